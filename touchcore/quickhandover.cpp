#include "touchcore/quickhandover.h"

#include "service/billguard.h"

TQuickShiftSums ReadQuickShiftSums(const QString &operatorId, const QString &operatorText, const QString &begin,
                                   const QString &end, const QSqlDatabase &db)
{
    const QSqlDatabase con = BillConnection(db);
    const TParameterMap from{QStringLiteral("from"), begin};
    const TParameterMap to{QStringLiteral("to"), end};
    TQuickShiftSums s;
    RunBillSnapshot(con, [&] {
        const TQuery heads = OpenBillSql(
            con,
            QStringLiteral("select count(*), coalesce(sum(bConsumeM), 0), coalesce(sum(bIncomeM), 0), coalesce(sum(bCash), 0), "
                           "coalesce(sum(bICCard), 0), coalesce(sum(bOther), 0), coalesce(sum(bBankCard), 0), "
                           "coalesce(sum(bWx), 0), coalesce(sum(bZfb), 0), coalesce(sum(bTicket), 0) from ReckonBF "
                           "where bZt = 3 and left(bDate, 16) between :from and :to and bUser = :user"),
            {from, to, {QStringLiteral("user"), operatorId}});
        s.Sales = heads.Fields(0).AsInteger();
        Money *figures[] = {&s.Consume, &s.Income, &s.Cash, &s.ICCard, &s.Other, &s.BankCard, &s.WeChat, &s.Alipay, &s.Voucher};
        for (int i = 0; i < 9; ++i)
            *figures[i] = heads.Fields(i + 1).AsMoney();
        s.Quantity = OpenBillSql(con,
                                 QStringLiteral("select coalesce(sum(dGoodsNum), 0) from ReckonDT "
                                                "where dZt = 3 and left(dBeginTime, 16) between :from and :to and dUser = :user"),
                                 {from, to, {QStringLiteral("user"), operatorText}})
                         .Fields(0)
                         .AsMoney();
    });
    return s;
}
