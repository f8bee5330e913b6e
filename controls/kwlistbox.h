#pragma once

#include "controls/kwcommon.h"

#include <QListWidget>

// A list box of 14-pixel rows in a one-pixel frame of clKWBorder.
class TKWListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TKWListBox(QWidget *parent = nullptr);
    bool Flated() const { return m_flated; }
    void SetFlated(bool flated);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style);

protected:
    bool event(QEvent *e) override;

private:
    bool m_flated = true;
    TBorderStyle m_borderStyle = bsSingle;
};
