#pragma once

#include "order/numerickeypad.h"

// Table finder keypad: mode 1 table number, 2 bill number, 3 goods id, 4 amount paid (its "."
// key types "00"). A goods id may have letters (G001): in mode 3 the "." key is "字母", which
// opens the on-screen keyboard, and typed letters are taken. True when closed by "√" (or Enter).
bool ShowFindTable(int mode);
QString &FindTableResult(int mode);

class TFindTableKeypad : public TNumericKeypad {
    Q_OBJECT
public:
    explicit TFindTableKeypad(int mode, QWidget *parent = nullptr);

protected:
    QString *Result() override;
    QString DotText() const override;
    void DotClick() override;
    bool TakesLetters() const override { return Mode == 3; }
};
