/*
 * Declares the group box's state and setters; the caption also supplies the shortcut that leads
 * into the box.
 */
#pragma once

// The group box. Its client rectangle (contentsRect) is where aligned children go.
#include "controls/kwalign.h"
#include "controls/kwcommon.h"
#include "controls/kwmnemonic.h"

#include <QWidget>

class TKWCustomGroupBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color)
public:
    explicit TKWCustomGroupBox(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    // Fills only the strip behind the caption; the body is painted white.
    QColor Color() const { return m_color; }
    void SetColor(QColor color);
    bool Flated() const { return m_flated; }
    // True also resets Color to white.
    void SetFlated(bool flated);

    // The same size the constructor gives a new box.
    QSize sizeHint() const override { return QSize(185, 105); }

protected:
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *e) override;
    bool event(QEvent *e) override;

private:
    // To be called whenever the caption or font changes, as both decide the top margin.
    void updateClientRect();

    QString m_caption;
    QColor m_color;
    bool m_flated = true;
    TKWMnemonic m_mnemonic;
};

class TKWGroupBox : public TKWCustomGroupBox {
    Q_OBJECT
public:
    using TKWCustomGroupBox::TKWCustomGroupBox;
};
