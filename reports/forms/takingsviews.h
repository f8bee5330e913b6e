#pragma once

// What the takings forms build their views from: the tenders of a settlement as columns, sums
// and fields, and the settlements joined to their bills, rooms, tables and cashier.

#include "reports/forms/reportview.h"

// The settlements with their bills' rooms and tables and their cashier; a sale without a bill
// (the fast-food counter's) has no room or table and goes by its settlement number.
inline const QString kBillJoins =
    QStringLiteral(" from ReckonBF left join BillInfo on BillInfo.bDocNo = ReckonBF.bDocNo"
                   " left join RoomInfo on RoomInfo.rID = BillInfo.bRoomID"
                   " left join TableInfo on TableInfo.tID = BillInfo.bTableID"
                   " join PersonnelInfo on PersonnelInfo.pID = ReckonBF.bUser");
inline const QString kBillNo = QStringLiteral("coalesce(BillInfo.bID, ReckonBF.bDocNo)");

// The tender columns as stored or summed; `arrear` captions bArrear, `ticket` shows vouchers.
QList<TGridColumn> TenderColumns(bool summed, const QString &arrear, bool ticket);
// Every tender under its summed name: summed over the settlements (ReckonBF) or, with a
// `format`, as it takes the field's name after its "b" (a day summary's "s" column).
QString TenderSums(const QString &format = QString());
// Every tender of the settlement, under its name: as stored, the consumption and the reductions
// as they mean the same whichever program settled (settlementfigures.h).
QString TenderFields();
// Every tender at 0, under its name: the row of something that is no settlement.
QString NoTenderFields();
// "收取押金": the table deposits a drawer took (Foregift), beside the deposits settlements used.
TGridColumn DepositsTakenColumn(const QString &field);
// "收取订金": the reservation deposits a drawer took and no table has used yet (DestineInfo).
TGridColumn BookingDepositsTakenColumn(const QString &field);
// The tenders on a settlement's first bill only (a linked group's master bill), zero on the
// other bills of the group: a row per bill then counts the group's money once. A sale without
// a bill is its own row.
QString FirstBillTenderFields();

// A view of the settlements in the range by their time, its rows few when grouped.
TReportView TakingsView(const QString &name, const QString &select, const QString &groupBy, QList<TGridColumn> columns,
                        const QString &templ, const QString &title);
