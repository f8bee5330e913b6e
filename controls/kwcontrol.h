#pragma once

#include <QWidget>

// A control of the library: takes the focus with Tab, has a flat-look switch, and gives the
// form it sits on the library font.
class TKWControl : public QWidget {
    Q_OBJECT
public:
    explicit TKWControl(QWidget *parent = nullptr);

    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);

    bool TabStop() const { return focusPolicy() & Qt::TabFocus; }
    void SetTabStop(bool tabStop);

protected:
    bool event(QEvent *e) override;

private:
    void giveFormLibraryFont();
    bool m_flat = false;
};
