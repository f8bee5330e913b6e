/*
 * Checks whether a login key is free and queues table changes for the main window.
 */
#include "desk/standins.h"

#include "desk/deskmessages.h"
#include "foundation/globals.h"
#include "foundation/sqlhelper.h"

#include <QWidget>

namespace StandIn {

bool IsLoginSlotFree(const QString &key)
{
    TSqlHelper helper;
    TQuery q;
    helper.OpenQueryParams(q, QStringLiteral("select LineData from p_LineData(:Key)"),
                           {TParameterMap(QStringLiteral("Key"), gDbName + key)});
    // A missing row counts as free, as does a value other than 1.
    return q.IsEmpty() || q.FieldByName(QStringLiteral("LineData")).AsInteger() != 1;
}

void NotifyTablesChanged(const QString &tables)
{
    // Appended before the message is sent, so its receiver finds the new text already there.
    gPendingTables += tables;
    SendDeskMessage(gMainWindow, WM_REFRESHTABLE);
}

} // namespace StandIn
