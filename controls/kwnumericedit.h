#pragma once

// The number edits: whole numbers and decimals with spin buttons. MinValue = MaxValue means
// no bounds. The typed characters are filtered; a pasted text is taken as it is, and one that
// is no number reads as MinValue.
#include "controls/kwbuttonedit.h"
#include "controls/kwnumbers.h"

// What the integer and decimal edits share: the character filter, Ctrl+Up/Down and the spin
// buttons stepping, and the bounds applied when the edit is left.
class TKWNumericEdit : public TKWCustomButtonEdit {
    Q_OBJECT
public:
    bool ShowButton() const { return ButtonVisible(2); }
    void SetShowButton(bool show) { SetButtonVisible(2, show); }

    // '+', '-', digits, the decimal separator and control characters; nothing while disabled.
    bool IsValidChar(QChar key) const;
    virtual void StepUp() = 0;
    virtual void StepDown() = 0;

protected:
    explicit TKWNumericEdit(QWidget *parent);
    virtual void LeaveEdit() = 0;

    void UpLeftClick() override { StepUp(); }
    void DownRightClick() override { StepDown(); }
    bool KeyDown(QKeyEvent *e) override;
    // A valid character passes, but a second decimal separator: a number holds one.
    bool KeyPress(QChar &key) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    bool HoldsDecimalSeparator() const;
};

class TKWIntEdit : public TKWNumericEdit {
    Q_OBJECT
public:
    explicit TKWIntEdit(QWidget *parent = nullptr);

    int Value() const;
    void SetValue(int value);
    int MinValue() const { return m_minValue; }
    void SetMinValue(int value) { m_minValue = value; }
    int MaxValue() const { return m_maxValue; }
    void SetMaxValue(int value) { m_maxValue = value; }
    int Increment() const { return m_increment; }
    void SetIncrement(int value) { m_increment = value; }

    void StepUp() override;
    void StepDown() override;

protected:
    void LeaveEdit() override;

private:
    int m_minValue = 0;
    int m_maxValue = 0;
    int m_increment = 1;
};

class TKWFloatEdit : public TKWNumericEdit {
    Q_OBJECT
public:
    explicit TKWFloatEdit(QWidget *parent = nullptr);

    double Value() const;
    void SetValue(double value);
    double MinValue() const { return m_minValue; }
    void SetMinValue(double value) { m_minValue = value; }
    double MaxValue() const { return m_maxValue; }
    void SetMaxValue(double value) { m_maxValue = value; }
    double Increment() const { return m_increment; }
    void SetIncrement(double value) { m_increment = value; }
    // Setting these writes the current Value again in the new format.
    int Digits() const { return m_digits; }
    void SetDigits(int digits);
    int Precision() const { return m_precision; }
    void SetPrecision(int precision);
    TFloatFormat FloatFormat() const { return m_floatFormat; }
    void SetFloatFormat(TFloatFormat format);

    void StepUp() override;
    void StepDown() override;

protected:
    void LeaveEdit() override;

private:
    double m_minValue = 0;
    double m_maxValue = 0;
    double m_increment = 0.5;
    int m_digits = 2;
    int m_precision = 9;
    TFloatFormat m_floatFormat = ffFixed;
};
