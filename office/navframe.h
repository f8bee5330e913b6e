#pragma once

// A navigation frame of the back office's main window: a panel of buttons, one per entry,
// which the main window keeps centred across the frames 40 pixels from their top.

#include "office/officeentries.h"

#include <QWidget>

class QPushButton;

class TNavFrame : public QWidget {
    Q_OBJECT
public:
    TNavFrame(const QString &name, const QList<TOfficeEntry> &entries, QWidget *parent = nullptr);

    QWidget *RzPanel1 = nullptr;
    QWidget *RzPanel2 = nullptr; // 697 x 505, the buttons
    // The button of that name ("AdvShapeButton3"); null when there is none.
    QPushButton *Button(const QString &name) const;

signals:
    void EntryClicked(const TOfficeEntry &entry);
};

// The colour of the back office's panels.
inline constexpr unsigned kOfficePanelColor = 0x4FAFAD; // RGB of the stored colour $ADAF4F
