/*
 * Builds the keys of keypad forms and routes typed input. AddKeypadDigits lays out the digit keys
 * through TouchKeypadButton, which takes font and colours from the shared helpers here.
 * TypeOnKeypad turns text into key events for an edit, while TouchKeypadFormKey decides which keys
 * a form lets through.
 */
#include "touch/touchkeypad.h"

#include "core/prompts.h"
#include "touchcontrols/kwtouchbutton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

const TTouchKeypadColors &TouchKeypadColors()
{
    static const TTouchKeypadColors colors{KWColor(0xA4A719), KWColor(0xD9DC73), KWColor(0xFE92D7), KWColor(0x625EF7),
                                           KWColor(0xD4D902)};
    return colors;
}

QFont TouchBoldFont(int pixels)
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

bool TouchKeypadFormKey(TTouchForm &form, QKeyEvent *event, const std::function<bool(QChar)> &allowed)
{
    // The qualified name bypasses virtual dispatch, so an override of FormKeyPress can call this
    // function without re-entering itself.
    if (form.TTouchForm::FormKeyPress(event))
        return true;
    if (event->key() == Qt::Key_Escape) {
        form.done(prCancel);
        return true;
    }
    const QString text = event->text();
    // Keys without text, such as the arrows, pass without being tested by allowed.
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c == QLatin1Char('\b') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
        return false;
    return !allowed(c);
}

TKWTouchButton *TouchKeypadButton(QWidget *parent, const QString &caption, QRect geometry, QColor color)
{
    auto *b = new TKWTouchButton(parent);
    b->setObjectName(QStringLiteral("bt_") + caption);
    b->SetCaption(caption);
    b->SetColor(color);
    b->setFont(TouchBoldFont(24));
    b->setGeometry(geometry);
    if (caption.size() == 1 && caption.at(0).isDigit()) {
        // For "7" the tag is 55, the character code, not the number 7.
        b->setProperty("Tag", int(caption.at(0).unicode()));
        b->SetFontColor(TouchKeypadColors().Form);
    }
    return b;
}

void TypeOnKeypad(QLineEdit *edit, const QString &text)
{
    for (const QChar c : text) {
        // Sent synchronously one character at a time, so the edit has handled each before the
        // next.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
    edit->end(false);
}

void AddKeypadDigits(QWidget *parent, TKWTouchButton *(&digits)[10], int top)
{
    for (int d = 1; d <= 9; ++d) {
        // For d = 6, row 1 and column 2 give x = 153 and y = top + 63; the steps of 73 and 63
        // leave 3 pixels between keys.
        const int row = (d - 1) / 3, col = (d - 1) % 3;
        digits[d] = TouchKeypadButton(parent, QString::number(d), QRect(7 + col * 73, top + row * 63, 70, 60),
                                      TouchKeypadColors().Digit);
    }
}
