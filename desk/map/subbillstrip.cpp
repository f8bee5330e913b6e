/*
 * Answers two questions about a table: how many of its bills were settled today, by a query, and
 * which menu commands suit its state, by a fixed mapping.
 */
#include "desk/map/subbillstrip.h"

#include "tablemap/core/tablemap.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"

int SubTableTurnover(const QString &tableName)
{
    const QString today = DateText(0, CurrentDateTime().date());
    TSqlHelper helper;
    TQuery q;
    helper.OpenQueryParams(
        q,
        QStringLiteral("select bTableName, count(bTableName) as BillQty from BillInfo where bInRoom = :InRoom"
                       " and bOutTime >=:BTime and bOutTime <=:ETime and bTableName = :TableName group by bTableName"),
        {TParameterMap(QStringLiteral("InRoom"), 0),
         TParameterMap(QStringLiteral("BTime"), today + QStringLiteral(" 00:00")),
         TParameterMap(QStringLiteral("ETime"), today + QStringLiteral(" 23:59")),
         TParameterMap(QStringLiteral("TableName"), tableName)});
    // Because of the group by, a name without matching bills gives no row at all instead of a
    // zero.
    return q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("BillQty")).AsInteger();
}

bool TableMenuFor(int state, TTableMenuState &menu)
{
    switch (state) {
    case tsFree:
    case tsReserved: menu = {true, false, true}; return true;
    case tsOccupied: menu = {false, true, false}; return true;
    case tsDirty:
    case tsDisabled: menu = {false, false, true}; return true;
    // The menu is left untouched here, so the caller must test the result before applying it.
    default: return false;
    }
}
