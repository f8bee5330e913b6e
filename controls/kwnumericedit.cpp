/*
 * Implements spin edits whose text is the only store of their value: reading parses the text,
 * writing formats into it. Stepping and leaving are templates shared by the integer and the float
 * edit, and both write through SetValue, which applies the bounds. Typed keys are filtered as they
 * come, while a typed number meets the bounds only when the focus leaves, so a half-typed one is
 * not disturbed.
 */
#include "controls/kwnumericedit.h"

#include <QKeyEvent>

#include <climits>
#include <type_traits>

namespace {

// Writing a value keeps it inside [Min, Max] unless Min = Max.
template <class T>
T bounded(T value, T min, T max)
{
    if (min == max)
        return value;
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

// A step that would leave the range of the value's type is refused like a read-only step.
template <class Edit>
void step(Edit &edit, int direction)
{
    if (edit.isReadOnly()) {
        KWBeep();
        return;
    }
    if constexpr (std::is_integral_v<decltype(edit.Value())>) {
        // Computed in 64 bits, so that a step past INT_MAX can be seen instead of overflowing. A
        // step past Max is not refused but cut by SetValue: with Min 0 and Max 10, 9 + 3 gives 10.
        const long long next = (long long)edit.Value() + direction * (long long)edit.Increment();
        if (next > INT_MAX || next < INT_MIN) {
            KWBeep();
            return;
        }
        edit.SetValue(int(next));
    } else {
        edit.SetValue(edit.Value() + direction * edit.Increment());
    }
}

// Leaving the edit: an empty text becomes 0; otherwise a non-zero Max caps the value and then
// a non-zero Min raises it. A text that is no number stays as it is.
template <class Edit>
void leave(Edit &edit)
{
    if (edit.text().trimmed().isEmpty()) {
        // SetValue bounds this 0 as well: with Min 5 and Max 10 an emptied edit shows 5.
        edit.SetValue(0);
        return;
    }
    // Value() is read anew for each check, so Min sees the capped value. A number within the
    // bounds is not rewritten: "1.5" stays as typed.
    if (edit.MaxValue() != 0 && edit.Value() > edit.MaxValue())
        edit.SetValue(edit.MaxValue());
    if (edit.MinValue() != 0 && edit.Value() < edit.MinValue())
        edit.SetValue(edit.MinValue());
}

} // namespace

// ---------------------------------------------------------------- TKWNumericEdit

TKWNumericEdit::TKWNumericEdit(QWidget *parent) : TKWCustomButtonEdit(parent, false, true) {}

bool TKWNumericEdit::IsValidChar(QChar key) const
{
    // Backspace is named here because the last test below lets characters under 32 pass.
    if (!isEnabled() && (key.unicode() >= 32 || key == QLatin1Char('\b')))
        return false;
    return key == QLatin1Char('+') || key == QLatin1Char('-') || (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
           || key == KWDecimalSeparator || key.unicode() < 32;
}

bool TKWNumericEdit::KeyDown(QKeyEvent *e)
{
    // The modifiers must be Ctrl alone; Ctrl+Shift+Up goes on to the base class.
    if (e->modifiers() == Qt::ControlModifier && e->key() == Qt::Key_Up) {
        StepUp();
        return false;
    }
    if (e->modifiers() == Qt::ControlModifier && e->key() == Qt::Key_Down) {
        StepDown();
        return false;
    }
    return TKWCustomButtonEdit::KeyDown(e);
}

bool TKWNumericEdit::KeyPress(QChar &key)
{
    if (!IsValidChar(key) || (key == KWDecimalSeparator && HoldsDecimalSeparator())) {
        KWBeep();
        return false;
    }
    return TKWCustomButtonEdit::KeyPress(key);
}

bool TKWNumericEdit::HoldsDecimalSeparator() const
{
    // What the key replaces does not count.
    QString kept = text();
    // With ".5" selected in "1.50" only "10" is kept, so a new separator may be typed.
    if (hasSelectedText())
        kept.remove(selectionStart(), int(selectedText().size()));
    return kept.contains(KWDecimalSeparator);
}

void TKWNumericEdit::focusOutEvent(QFocusEvent *e)
{
    // The bounds apply before the form hears of the exit.
    LeaveEdit();
    TKWCustomButtonEdit::focusOutEvent(e);
}

// ---------------------------------------------------------------- TKWIntEdit

TKWIntEdit::TKWIntEdit(QWidget *parent) : TKWNumericEdit(parent)
{
    SetValue(0);
}

int TKWIntEdit::Value() const
{
    return IntFromText(text()).value_or(m_minValue);
}

void TKWIntEdit::SetValue(int value)
{
    setText(QString::number(bounded(value, m_minValue, m_maxValue)));
}

void TKWIntEdit::StepUp()
{
    step(*this, 1);
}

void TKWIntEdit::StepDown()
{
    step(*this, -1);
}

void TKWIntEdit::LeaveEdit()
{
    leave(*this);
}

// ---------------------------------------------------------------- TKWFloatEdit

TKWFloatEdit::TKWFloatEdit(QWidget *parent) : TKWNumericEdit(parent)
{
    setText(QLatin1Char('0') + KWDecimalSeparator + QStringLiteral("00"));
}

double TKWFloatEdit::Value() const
{
    return FloatFromText(text()).value_or(m_minValue);
}

void TKWFloatEdit::SetValue(double value)
{
    // The text keeps just the rounded value, and the next read or step starts from there: at two
    // decimals 1.004 is stored as 1.00, so an Increment of 0.004 would not move the edit.
    setText(FloatToStrF(bounded(value, m_minValue, m_maxValue), m_floatFormat, m_precision, m_digits));
}

void TKWFloatEdit::SetDigits(int digits)
{
    // The value comes from the shown text, so dropped digits are gone: in fixed format 1.25 at one
    // digit becomes 1.3, and back at two digits 1.30.
    const double value = Value();
    m_digits = digits;
    SetValue(value);
}

void TKWFloatEdit::SetPrecision(int precision)
{
    const double value = Value();
    m_precision = precision;
    SetValue(value);
}

void TKWFloatEdit::SetFloatFormat(TFloatFormat format)
{
    const double value = Value();
    m_floatFormat = format;
    if (format == ffCurrency) {
        // Works on copies of the current font and palette, so their other settings stay.
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
        QPalette colours = palette();
        colours.setColor(QPalette::Text, KWColor(clRed));
        setPalette(colours);
    }
    SetValue(value);
}

void TKWFloatEdit::StepUp()
{
    step(*this, 1);
}

void TKWFloatEdit::StepDown()
{
    step(*this, -1);
}

void TKWFloatEdit::LeaveEdit()
{
    leave(*this);
}
