#include "controls/kwtimeedit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

TKWTimeEdit::TKWTimeEdit(QWidget *parent) : QTimeEdit(parent)
{
    lineEdit()->installEventFilter(this);
}

TKWTimeEdit::TKWTimeEdit(QTime time, QWidget *parent) : QTimeEdit(time, parent)
{
    lineEdit()->installEventFilter(this);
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

bool TKWTimeEdit::eventFilter(QObject *watched, QEvent *event)
{
    // A click while typing puts the cursor anywhere, often past the last section, where a
    // digit would be refused: the next digit starts the time again.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress)
        m_typing = false;
    return QTimeEdit::eventFilter(watched, event);
}

void TKWTimeEdit::focusOutEvent(QFocusEvent *event)
{
    // The edit takes what it shows, a section half-typed included ("19:3" is 19:03).
    QTimeEdit::focusOutEvent(event);
    m_typing = false;
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit Left();
}
