/*
 * Adds up one operator's HallQuick sales from the settlement table and the goods on their lines.
 * The overload taking two times turns them into a row selection and calls the other, so both share
 * the same queries. One condition text and one parameter map serve the head query and the line
 * query, and both run in one RunBillSnapshot call.
 */
#include "touchcore/quickhandover.h"

#include "core/settlementfigures.h"
#include "service/billguard.h"

TQuickShiftSums ReadQuickShiftSums(const QString &operatorId, const QString &begin, const QString &end,
                                   const QSqlDatabase &db)
{
    return ReadQuickShiftSums(operatorId, THandOverRows::Between(begin, end), db);
}

TQuickShiftSums ReadQuickShiftSums(const QString &operatorId, const THandOverRows &rows, const QSqlDatabase &db)
{
    const QSqlDatabase con = ConnectionOrGlobal(db);
    TParameterMaps window{{QStringLiteral("user"), operatorId}};
    const TTiedColumns columns{QStringLiteral("bHandOver"), QStringLiteral("bDayClose"), QStringLiteral("bDate")};
    // window is passed along here too, so this text must be built before either query uses the
    // map.
    const QString sales = QStringLiteral("from ReckonBF where bZt = 3 and bUser = :user and ")
                          + HandOverRowsCondition(rows, columns, window);
    TQuickShiftSums s;
    RunBillSnapshot(con, [&] {
        const TQuery heads =
            OpenSqlOn(con,
                      // The consumption in the one meaning of every program's settlement, as the reports
                      // and the other hand-overs read it.
                      QStringLiteral(
                          "select count(*), coalesce(sum(%1), 0), coalesce(sum(bIncomeM), 0), coalesce(sum(bCash), 0), "
                          "coalesce(sum(bICCard), 0), coalesce(sum(bOther), 0), coalesce(sum(bBankCard), 0), "
                          "coalesce(sum(bWx), 0), coalesce(sum(bZfb), 0), coalesce(sum(bTicket), 0), "
                          "coalesce(min(bDate), ''), coalesce(string_agg(bDocNo, ',' order by bDocNo), '') ")
                              .arg(SettlementConsumeSql())
                          + sales,
                      window);
        s.Sales = heads.Fields(0).AsInteger();
        // In the order of the select's sums, fields 1 to 9: Income takes field 2 (bIncomeM),
        // Voucher field 9 (bTicket). A sum added or moved there must move here, and shifts fields
        // 10 and 11 below.
        Money *figures[] = {&s.Consume,  &s.Income, &s.Cash,   &s.ICCard, &s.Other,
                            &s.BankCard, &s.WeChat, &s.Alipay, &s.Voucher};
        for (int i = 0; i < 9; ++i)
            *figures[i] = heads.Fields(i + 1).AsMoney();
        s.First = heads.Fields(10).AsString();
        // Without a sale the text is '', which SkipEmptyParts turns into an empty list, not one
        // blank number.
        s.DocNos = heads.Fields(11).AsString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        // The lines of exactly the sales counted above.
        s.Quantity = OpenSqlOn(con,
                               QStringLiteral("select coalesce(sum(d.dGoodsNum), 0) from ReckonDT d "
                                              "where d.dDocNo in (select bDocNo ")
                                   + sales + QLatin1Char(')'),
                               window)
                         .Fields(0)
                         .AsMoney();
    });
    return s;
}
