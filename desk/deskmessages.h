#pragma once

// The messages HallDesk's main window takes. They keep their historical numbers as offsets from
// QEvent::User. A message that its sender waits for goes through SendDeskMessage (handled
// before the call returns); one that is only queued goes through PostDeskMessage. Neither
// carries data: the table code travels in gFoundTable, the changed tables in gPendingTables.

#include "core/lookups.h" // WM_REFRESHTABLE

#include <QEvent>

class QObject;

enum TDeskMessage : int {
    WM_FINDTABLE = QEvent::User + 700,   // select the table found, then its default action
    WM_RECKONTABLE = QEvent::User + 701, // select it, then check it out
    WM_RELATTABLE = QEvent::User + 702,  // select it, then link tables
    WM_UNITETABLE = QEvent::User + 703,  // select it, then transfer it
};
// WM_REFRESHTABLE (QEvent::User + 777, core/lookups.h): redraw the tables listed in
// gPendingTables.

// Handled before returning; a null target does nothing.
void SendDeskMessage(QObject *target, int message);
// Queued for the target's thread; a null target does nothing.
void PostDeskMessage(QObject *target, int message);
