#pragma once

// A settlement's consumption and reductions as the reports show them, one meaning whichever
// program settled. The front desk and the fast-food counter store the goods at their list
// prices as bConsumeM and every reduction (gifts, discount rates, 定额优惠, the round-off) in
// bDeductM. The touch terminal (bZt 2) stores its bill as it showed it: bConsumeM is its lines at
// the prices they were sold at (a gift at 0, a scheme's rate taken) less the 抹零 (bTruncM), and
// bDeductM 0. Its lines keep their list prices beside the prices sold at, so what they took off
// and the 抹零 are its reductions, and they with what it stored its consumption. Either way
//   consumption - reductions - on account - signed = bIncomeM.

#include <QString>

// What the settled lines of settlement `r` (a ReckonBF row's alias) took off their list prices:
// the terminal's gifts and rates.
inline QString SettledLinesOffSql(const QString &r)
{
    return QStringLiteral("coalesce((select sum((l.dGoodsPrice - l.dAgioPrice) * l.dGoodsNum) from ReckonDT l"
                          " where l.dDocNo = %1.bDocNo), 0)")
        .arg(r);
}

// The goods of settlement `r` at their list prices, before its reductions.
inline QString SettlementConsumeSql(const QString &r = QStringLiteral("ReckonBF"))
{
    return QStringLiteral("(case when %1.bZt = 2 then round(%1.bConsumeM + %1.bTruncM + %2, 2) else %1.bConsumeM end)")
        .arg(r, SettledLinesOffSql(r));
}

// Everything settlement `r` took off its goods' list prices: gifts, discount rates, 定额优惠 and
// the round-off.
inline QString SettlementDeductSql(const QString &r = QStringLiteral("ReckonBF"))
{
    return QStringLiteral("(case when %1.bZt = 2 then round(%1.bTruncM + %2, 2) else %1.bDeductM end)")
        .arg(r, SettledLinesOffSql(r));
}
