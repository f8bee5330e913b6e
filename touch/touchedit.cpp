/*
 * A line edit that turns typed lower-case letters into capitals before QLineEdit inserts them.
 */
#include "touch/touchedit.h"

#include "touch/touchkeyboardform.h"
#include "touch/touchkeypad.h"

#include <QKeyEvent>

TTouchEdit::TTouchEdit(QWidget *parent) : QLineEdit(parent)
{
    MarkOwnKeypad(this);
    setMaxLength(10);
    setFont(TouchBoldFont(29));
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
}

void TTouchEdit::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isLetter() && text != text.toUpper()) {
        // QLineEdit inserts the event's text, so a new event carries "A" for "a". Text put in by
        // setText does not come this way.
        QKeyEvent upper(event->type(), event->key(), event->modifiers(), text.toUpper());
        QLineEdit::keyPressEvent(&upper);
        return;
    }
    QLineEdit::keyPressEvent(event);
}
