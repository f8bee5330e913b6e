/*
 * Counts how many times each table was opened and how many guests those openings had. The database
 * does all the grouping and summing in one statement, built by TurnoverView, which supplies both
 * the form's grid and the print list, so a change there reaches both.
 */
#include "reports/forms/tableturnoverreport.h"

#include "foundation/formregistry.h"
#include "reports/forms/placefilters.h"

namespace {

// Uses union all because a plain union would merge openings that agree in room, table, guests and
// time, and lose them from the count. Two withdrawals with 4 and 2 guests plus three bills of 2
// guests each give RollbackTableNum 5 and ManNumSum 12.
TReportView TurnoverView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    // Withdrawn openings and opened bills alike, per room and table; a table that no longer
    // exists drops out.
    v.Select =
        QStringLiteral("select TableInfo.tRoomID, TableInfo.tID, TableInfo.tName, sum(openings.Guests) as ManNumSum,"
                       " count(*) as RollbackTableNum"
                       " from (select wRoomID as RoomID, wTableID as TableID, wManNum as Guests, wInTime as OpenedAt"
                       "       from WithdrawTableMain"
                       "       union all select bRoomID, bTableID, bManNum, bInTime from BillInfo) as openings"
                       " join TableInfo on TableInfo.tID = openings.TableID");
    // Names the unioned column, so one date range limits withdrawals and bills alike.
    v.DateColumn = QStringLiteral("openings.OpenedAt");
    v.Filters << TFilterUse{kRoomFilter, {QStringLiteral("TableInfo.tRoomID")}}
              << TFilterUse{kTableFilter, {QStringLiteral("TableInfo.tID"), QStringLiteral("TableInfo.tName")}};
    // The room recorded on the opening is part of the key, so a table with openings under two
    // rooms gets two rows.
    v.GroupBy = QStringLiteral("openings.RoomID, TableInfo.tRoomID, TableInfo.tID, TableInfo.tName");
    v.OrderBy = QStringLiteral("TableInfo.tRoomID, TableInfo.tID");
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("tID"), QStringLiteral("餐台编号")),
                 TextColumn(QStringLiteral("tName"), QStringLiteral("餐台名称")),
                 TextColumn(QStringLiteral("ManNumSum"), QStringLiteral("人数"), 60),
                 TextColumn(QStringLiteral("RollbackTableNum"), QStringLiteral("翻台次数"), 60)};
    v.Template = QStringLiteral("FrRollbackTableDegree");
    v.Title = QStringLiteral("翻台率统计");
    return v;
}

} // namespace

TTableTurnoverReport::TTableTurnoverReport(QWidget *parent) : TReportForm(QStringLiteral("翻台率统计"), parent)
{
    AddFilter(RoomFilter(kRoomFilter, true));
    AddFilter(TableFilter(kTableFilter, kRoomFilter, true));
    cxGrid1 = AddGrid(TurnoverView(), this);
    Body->addWidget(cxGrid1);
}

void RegisterTableTurnoverReport()
{
    RegisterFormClass(QStringLiteral("TF_RollbackTableDegree"), [] { return new TTableTurnoverReport; });
}

QList<TReportView> TableTurnoverReportPrints()
{
    return {TurnoverView()};
}
