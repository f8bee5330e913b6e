/*
 * Delivers bare event numbers to Qt objects: a sent event lives on the stack, a posted one on the
 * heap because postEvent takes ownership.
 */
#include "desk/deskmessages.h"

#include <QCoreApplication>

void SendDeskMessage(QObject *target, int message)
{
    if (!target)
        return;
    QEvent event(static_cast<QEvent::Type>(message));
    QCoreApplication::sendEvent(target, &event);
}

void PostDeskMessage(QObject *target, int message)
{
    if (!target)
        return;
    QCoreApplication::postEvent(target, new QEvent(static_cast<QEvent::Type>(message)));
}
