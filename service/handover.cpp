#include "service/handover.h"

#include "service/billguard.h"
#include "core/datamodule.h"
#include "core/globals.h"
#include "core/textutil.h"

namespace {

// The figures of the window; `byUser` limits every source to the operator bound as :user.
THandOverSums ReadSums(const TParameterMaps &params, bool byUser, const QSqlDatabase &db)
{
    const auto who = [byUser](const char *column) {
        return byUser ? QStringLiteral("%1 = :user and ").arg(QLatin1String(column)) : QString();
    };
    const TQuery r = OpenBillSql(
        db,
        QStringLiteral("select coalesce(sum(bIncomeM), 0), coalesce(sum(bCash), 0), coalesce(sum(bICCard), 0), "
                       "coalesce(sum(bTicket), 0), coalesce(sum(bBankCard), 0), coalesce(sum(bArrear), 0), "
                       "coalesce(sum(bSignDoc), 0), coalesce(sum(bOther), 0), coalesce(sum(bTruncM), 0), "
                       "coalesce(sum(bZfb), 0), coalesce(sum(bWx), 0), coalesce(sum(bInvoice), 0), "
                       "(select coalesce(sum(dMoney2), 0) from DestineInfo where %1dNowDate > :b and dNowDate <= :e), "
                       // Deposits of bills still open; a settled bill's deposit is in its settlement.
                       "(select coalesce(sum(FForegift), 0) from Foregift where %2FDate > :b and FDate <= :e "
                       "and FDocSign = 0), "
                       "(select coalesce(sum(tParValue), 0) from ReckonTicket where %3tBillDate > :b "
                       "and tBillDate <= :e) "
                       "from ReckonBF where %4bDate > :b and bDate <= :e")
            .arg(who("dAdmin"), who("FAdmin"), who("tUser"), who("bUser")),
        params);
    THandOverSums s;
    Money *const fields[] = {&s.Income, &s.Cash, &s.ICCard, &s.Ticket, &s.BankCard, &s.Arrear, &s.SignDoc, &s.Other,
                             &s.Trunc, &s.Zfb, &s.Wx, &s.Invoice, &s.DestMoney, &s.Foregift, &s.GivenTickets};
    int i = 0;
    for (Money *field : fields)
        *field = r.Fields(i++).AsMoney();
    return s;
}

} // namespace

QString HandOverStart(const QString &operatorId, const QSqlDatabase &db, const QString &first)
{
    const TQuery q = OpenBillSql(db, QStringLiteral("select bDate from HandOver where bUser = :user order by bDate desc limit 1"),
                                 {{QStringLiteral("user"), operatorId}});
    return q.IsEmpty() ? first : q.Fields(0).AsString();
}

THandOverSums ReadHandOverSums(const QString &operatorId, const QString &begin, const QString &end,
                               const QSqlDatabase &db)
{
    return ReadSums({{QStringLiteral("user"), operatorId}, {QStringLiteral("b"), begin}, {QStringLiteral("e"), end}},
                    true, db);
}

THandOverSums ReadAllTakings(const QString &begin, const QString &end, const QSqlDatabase &db)
{
    return ReadSums({{QStringLiteral("b"), begin}, {QStringLiteral("e"), end}}, false, db);
}

void InsertHandOver(const QString &operatorId, const QString &posId, const QString &end, const THandOverSums &s,
                    const QString &memo, const QSqlDatabase &db)
{
    const auto m = [](Money v) { return MoneyText(v); };
    ExecBillSql(db,
                QStringLiteral("insert into HandOver (bPOSID, bUser, bDate, bConsumeM, bDeductM, bIncomeM, bTruncM, bCash, "
                               "bICCard, bTicket, bBankCard, bArrear, bSignDoc, bOther, bZfb, bWx, bInvoice, bDestMoney, "
                               "bMemo) values (:pos, :user, :date, 0, 0, :income, :trunc, :cash, :ic, :ticket, :bank, "
                               ":arrear, :sign, :other, :zfb, :wx, :invoice, :dest, :memo)"),
                {{QStringLiteral("pos"), posId}, {QStringLiteral("user"), operatorId}, {QStringLiteral("date"), end},
                 {QStringLiteral("income"), m(s.Income)}, {QStringLiteral("trunc"), m(s.Trunc)},
                 {QStringLiteral("cash"), m(s.Cash)}, {QStringLiteral("ic"), m(s.ICCard)},
                 {QStringLiteral("ticket"), m(s.Ticket)}, {QStringLiteral("bank"), m(s.BankCard)},
                 {QStringLiteral("arrear"), m(s.Arrear)}, {QStringLiteral("sign"), m(s.SignDoc)},
                 {QStringLiteral("other"), m(s.Other)}, {QStringLiteral("zfb"), m(s.Zfb)},
                 {QStringLiteral("wx"), m(s.Wx)}, {QStringLiteral("invoice"), m(s.Invoice)},
                 {QStringLiteral("dest"), m(s.DestMoney)}, {QStringLiteral("memo"), memo}});
}

THandOverSums ConfirmHandOver(const QString &operatorId, const QString &posId, const QString &begin,
                              const QString &memo, QString &end, const QSqlDatabase &db)
{
    THandOverSums s;
    RunBillTransaction(db, [&] {
        ExecBillSql(db, QStringLiteral("update GoodsInfo set gSaleOut = 0 where gSaleOut <> 0"));
        // Summed again up to the stored time, so a settlement made while the form was open
        // belongs to this shift and not to none.
        end = NowText(0);
        s = ReadHandOverSums(operatorId, begin, end, db);
        InsertHandOver(operatorId, posId, end, s, memo, db);
    });
    return s;
}
