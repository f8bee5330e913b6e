#pragma once

// How the report statements tie settlements, bills and settled lines together so that each
// settlement and each line counts once. One settlement closes one bill or a whole linked group,
// and every bill of the group carries the settlement's number: joined on that number alone, a
// group's lines come once under each of its bills and its money once per bill.

#include <QString>

// The settlement's first bill: a linked group's master (the bill whose bMDocNo is its own id),
// else the lowest bill number. `docNo` is the settlement number's expression.
inline QString FirstBillOf(const QString &docNo)
{
    return QStringLiteral("(select f.bID from BillInfo f where f.bDocNo = %1 and f.bDocNo <> ''"
                          " order by f.bID <> f.bMDocNo, f.bID limit 1)")
        .arg(docNo);
}

// A settled line's bill joined as `BillInfo`: the bill it was ordered on, or for a line of no
// bill (the minimum charge) the settlement's first bill; no bill for a sale without one (the
// fast-food counter's). The line is `ReckonDT`; `kind` "join" leaves such a sale's lines out.
inline QString LineBillJoin(const QString &kind = QStringLiteral("left join"))
{
    return QStringLiteral(" %1 BillInfo on BillInfo.bDocNo = ReckonDT.dDocNo and BillInfo.bID = case"
                          " when ReckonDT.dBillID <> '' then ReckonDT.dBillID else %2 end")
        .arg(kind, FirstBillOf(QStringLiteral("ReckonDT.dDocNo")));
}

// `value` on the bill `bill` (or on a row of no bill) when `first` is the bill's id, else 0.
inline QString OnBillThatIs(const QString &first, const QString &value, const QString &bill)
{
    return QStringLiteral("case when %1.bID is null or %1.bID = %2 then %3 else 0 end").arg(bill, first, value);
}

// `value` (an expression of the settlement) on the settlement's first bill only and 0 on the
// other bills of its group, for a row per bill (joined as `bill`, or none) that sums the
// settlement's money once; `docNo` is the settlement's number.
inline QString OnFirstBill(const QString &value, const QString &bill = QStringLiteral("BillInfo"),
                           const QString &docNo = QStringLiteral("ReckonBF.bDocNo"))
{
    return OnBillThatIs(FirstBillOf(docNo), value, bill);
}

// The settlement's first bill joined as `FirstBill` (its bID) for OnJoinedFirstBill: a view that
// puts the settlement's money on that bill in several columns looks the bill up once per row,
// not once per column (a lookup per row and column was most of a year's listing).
inline QString FirstBillJoin(const QString &docNo = QStringLiteral("ReckonBF.bDocNo"))
{
    return QStringLiteral(" left join lateral %1 as FirstBill on true").arg(FirstBillOf(docNo));
}

// OnFirstBill with the first bill joined by FirstBillJoin.
inline QString OnJoinedFirstBill(const QString &value, const QString &bill = QStringLiteral("BillInfo"))
{
    return OnBillThatIs(QStringLiteral("FirstBill.bID"), value, bill);
}

// The station that took a settlement's money: its own bPOSID, which every program writes. A
// front-desk settlement stored before the desk wrote its station has none and reads as the
// station `billStation` (an expression of its bills' bPosID) where its bill was opened, as it
// always read.
inline QString TakingStation(const QString &billStation)
{
    return QStringLiteral("coalesce(nullif(ReckonBF.bPOSID, ''), %1, '')").arg(billStation);
}
