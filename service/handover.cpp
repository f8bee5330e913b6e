#include "service/handover.h"

#include "service/billguard.h"
#include "core/datamodule.h"
#include "core/globals.h"
#include "core/textutil.h"

namespace {

// The figures of the window; `byUser` limits every source to the operator bound as :user,
// `source` the settlements to one program's.
THandOverSums ReadSums(TParameterMaps params, bool byUser, TSettlementSource source, const QSqlDatabase &db)
{
    const auto who = [byUser](const char *column) {
        return byUser ? QStringLiteral("%1 = :user and ").arg(QLatin1String(column)) : QString();
    };
    // Deposits, reservation deposits and vouchers are taken only at the front desk: another
    // program's hand-over has none of them, so an operator of both stations has them once.
    const bool deskTakings = source == ssAll || source == ssDesk;
    const auto taken = [&](const char *column) { return deskTakings ? who(column) : QStringLiteral("false and "); };
    QString settlements = QStringLiteral("%1r.bDate > :b and r.bDate <= :e").arg(who("r.bUser"));
    if (source != ssAll) {
        settlements += QStringLiteral(" and r.bZt = :source");
        params.push_back({QStringLiteral("source"), static_cast<int>(source)});
    }
    const TQuery r = OpenBillSql(
        db,
        QStringLiteral("select coalesce(sum(bIncomeM), 0), coalesce(sum(bCash), 0), coalesce(sum(bICCard), 0), "
                       "coalesce(sum(bTicket), 0), coalesce(sum(bBankCard), 0), coalesce(sum(bArrear), 0), "
                       "coalesce(sum(bSignDoc), 0), coalesce(sum(bOther), 0), coalesce(sum(bTruncM), 0), "
                       "coalesce(sum(bZfb), 0), coalesce(sum(bWx), 0), coalesce(sum(bInvoice), 0), "
                       "(select coalesce(sum(dMoney2), 0) from DestineInfo where %1dNowDate > :b and dNowDate <= :e), "
                       // Every deposit when it was taken: one used by a settlement of the same
                       // shift is in no tender of that settlement.
                       "(select coalesce(sum(FForegift), 0) from Foregift where %2FDate > :b and FDate <= :e), "
                       "(select coalesce(sum(tParValue), 0) from ReckonTicket where %3tBillDate > :b "
                       "and tBillDate <= :e), "
                       // The change stays on the bills; a sale without a bill kept its cash net.
                       "(select coalesce(sum(b.BalanceMoney), 0) from ReckonBF r join BillInfo b on b.bDocNo = r.bDocNo "
                       "where b.bDocNo <> '' and %4) "
                       "from ReckonBF r where %4")
            .arg(taken("dAdmin"), taken("FAdmin"), taken("tUser"), settlements),
        params);
    THandOverSums s;
    Money *const fields[] = {&s.Income, &s.Cash,    &s.ICCard,   &s.Ticket,    &s.BankCard,     &s.Arrear,
                             &s.SignDoc, &s.Other,  &s.Trunc,    &s.Zfb,       &s.Wx,           &s.Invoice,
                             &s.DestMoney, &s.Foregift, &s.GivenTickets, &s.Change};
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
                               const QSqlDatabase &db, TSettlementSource source)
{
    return ReadSums({{QStringLiteral("user"), operatorId}, {QStringLiteral("b"), begin}, {QStringLiteral("e"), end}},
                    true, source, db);
}

THandOverSums ReadAllTakings(const QString &begin, const QString &end, const QSqlDatabase &db)
{
    return ReadSums({{QStringLiteral("b"), begin}, {QStringLiteral("e"), end}}, false, ssAll, db);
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
