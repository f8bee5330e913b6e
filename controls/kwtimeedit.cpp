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
}

void TKWTimeEdit::keyPressEvent(QKeyEvent *event)
{
    const bool digit = event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9
                       && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!digit) {
        m_typing = false;
        QTimeEdit::keyPressEvent(event);
        return;
    }
    // The first digit starts a new time at the hours, whatever the cursor was on; the edit
    // then moves on from section to section as each is filled. The sections still to come
    // show 0 meanwhile, so the field always shows the time a leave will keep.
    if (!m_typing) {
        m_typing = true;
        setTime(QTime(0, 0));
        setSelectedSection(sectionAt(0));
    }
    QTimeEdit::keyPressEvent(event);
}

void TKWTimeEdit::focusOutEvent(QFocusEvent *event)
{
    // The edit takes what it shows, a section half-typed included ("19:3" is 19:03).
    QTimeEdit::focusOutEvent(event);
    m_typing = false;
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit Left();
}
