#include "controls/kwtimeedit.h"

#include <QFocusEvent>
#include <QKeyEvent>

TKWTimeEdit::TKWTimeEdit(QWidget *parent) : QTimeEdit(parent)
{
}

TKWTimeEdit::TKWTimeEdit(QTime time, QWidget *parent) : QTimeEdit(time, parent)
{
}

void TKWTimeEdit::focusInEvent(QFocusEvent *event)
{
    QTimeEdit::focusInEvent(event);
    m_typing = false;
    m_sectionDigits = 0;
}

void TKWTimeEdit::keyPressEvent(QKeyEvent *event)
{
    const bool digit = event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9
                       && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!digit) {
        // A key that leaves the edit keeps what the typing left for the leave to judge.
        const bool leaving = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab
                             || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (!leaving) {
            m_typing = false;
            m_sectionDigits = 0;
        }
        QTimeEdit::keyPressEvent(event);
        return;
    }
    // The first digit starts at the hours, whatever the cursor was on; the edit then moves
    // on from section to section as each is filled.
    if (!m_typing) {
        m_typing = true;
        m_before = time();
        setSelectedSection(sectionAt(0));
    }
    const Section typedInto = currentSection();
    QTimeEdit::keyPressEvent(event);
    // A section is whole once the edit moves on from it ("9" is 09) or holds two digits.
    if (currentSection() != typedInto || ++m_sectionDigits == 2)
        m_sectionDigits = 0;
}

void TKWTimeEdit::focusOutEvent(QFocusEvent *event)
{
    const bool halfTyped = m_sectionDigits != 0;
    QTimeEdit::focusOutEvent(event);
    m_typing = false;
    m_sectionDigits = 0;
    if (halfTyped) {
        setTime(m_before);
        return;
    }
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit Left();
}
