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
    // Deposits, top-ups, reservation deposits and vouchers are taken only at the front desk:
    // another program's hand-over has none of them, so an operator of both stations has them
    // once.
    const bool deskTakings = source == ssAll || source == ssDesk;
    const auto taken = [&](const char *column) { return deskTakings ? who(column) : QStringLiteral("false and "); };
    QString settlements = QStringLiteral("%1r.bDate > :b and r.bDate <= :e").arg(who("r.bUser"));
    if (source != ssAll) {
        settlements += QStringLiteral(" and r.bZt = :source");
        params.push_back({QStringLiteral("source"), static_cast<int>(source)});
    }
    const TQuery r = OpenSqlOn(
        db,
        QStringLiteral("with s as (select coalesce(sum(bIncomeM), 0) as income, coalesce(sum(bCash), 0) as cash, "
                       "coalesce(sum(bICCard), 0) as ic, coalesce(sum(bTicket), 0) as ticket, "
                       "coalesce(sum(bBankCard), 0) as bank, coalesce(sum(bArrear), 0) as arrear, "
                       "coalesce(sum(bSignDoc), 0) as sign, coalesce(sum(bOther), 0) as other, "
                       "coalesce(sum(bTruncM), 0) as trunc, coalesce(sum(bZfb), 0) as zfb, coalesce(sum(bWx), 0) as wx, "
                       "coalesce(sum(bInvoice), 0) as invoice, coalesce(sum(bConsumeM), 0) as consume, "
                       "coalesce(sum(bDeductM), 0) as deduct, coalesce(sum(bChange), 0) as change, "
                       "min(bDate) as first from ReckonBF r where %5), "
                       "d as (select coalesce(sum(dMoney2), 0) as m, min(dNowDate) filter (where dMoney2 <> 0) as f "
                       "from DestineInfo where %1dNowDate > :b and dNowDate <= :e), "
                       // Every deposit when it was taken: one used by a settlement of the same
                       // shift is in no tender of that settlement.
                       "f as (select coalesce(sum(FForegift), 0) as m, min(FDate) as f from Foregift "
                       "where %2FDate > :b and FDate <= :e), "
                       "a as (select coalesce(sum(aMoneyFact), 0) as m, min(aTime) as f from AppendMInfo "
                       "where %3aTime > :b and aTime <= :e), "
                       "t as (select coalesce(sum(tParValue), 0) as m from ReckonTicket where %4tBillDate > :b "
                       "and tBillDate <= :e) "
                       "select s.income, s.cash, s.ic, s.ticket, s.bank, s.arrear, s.sign, s.other, s.trunc, s.zfb, "
                       "s.wx, s.invoice, s.consume, s.deduct, d.m, f.m, a.m, t.m, s.change, "
                       "coalesce(least(s.first, d.f, f.f, a.f), '') from s, d, f, a, t")
            .arg(taken("dAdmin"), taken("FAdmin"), taken("aUser"), taken("tUser"), settlements),
        params);
    THandOverSums s;
    Money *const fields[] = {&s.Income,  &s.Cash,   &s.ICCard,    &s.Ticket,   &s.BankCard, &s.Arrear, &s.SignDoc,
                             &s.Other,   &s.Trunc,  &s.Zfb,       &s.Wx,       &s.Invoice,  &s.Consume, &s.Deduct,
                             &s.DestMoney, &s.Foregift, &s.TopUps, &s.GivenTickets, &s.Change};
    int i = 0;
    for (Money *field : fields)
        *field = r.Fields(i++).AsMoney();
    s.First = r.Fields(i).AsString();
    return s;
}

} // namespace

QString HandOverStart(const QString &operatorId, TSettlementSource program, const QSqlDatabase &db)
{
    const TQuery q = OpenSqlOn(
        db, QStringLiteral("select bDate from HandOver where bUser = :user and bZt = :program order by bDate desc limit 1"),
        {{QStringLiteral("user"), operatorId}, {QStringLiteral("program"), static_cast<int>(program)}});
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

QString WindowStartText(const QString &start, const THandOverSums &sums)
{
    if (!start.isEmpty())
        return start;
    return sums.First.isEmpty() ? QStringLiteral("无") : sums.First;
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

void InsertHandOver(const THandOverShift &shift, const QString &end, const THandOverSums &s, const QString &memo,
                    const QSqlDatabase &db)
{
    const auto m = [](Money v) { return MoneyText(v); };
    ExecSqlOn(db,
                QStringLiteral("insert into HandOver (bPOSID, bUser, bDate, bConsumeM, bDeductM, bIncomeM, bTruncM, bCash, "
                               "bICCard, bTicket, bBankCard, bArrear, bSignDoc, bOther, bZfb, bWx, bInvoice, bDestMoney, "
                               "bMemo, bZt) values (:pos, :user, :date, :consume, :deduct, :income, :trunc, :cash, :ic, "
                               ":ticket, :bank, :arrear, :sign, :other, :zfb, :wx, :invoice, :dest, :memo, "
                               "cast(:program as smallint))"),
                {{QStringLiteral("pos"), shift.PosId}, {QStringLiteral("user"), shift.OperatorId},
                 {QStringLiteral("date"), end}, {QStringLiteral("consume"), m(s.Consume)},
                 {QStringLiteral("deduct"), m(s.Deduct)}, {QStringLiteral("income"), m(s.Income)},
                 {QStringLiteral("trunc"), m(s.Trunc)}, {QStringLiteral("cash"), m(s.Cash)},
                 {QStringLiteral("ic"), m(s.ICCard)}, {QStringLiteral("ticket"), m(s.Ticket)},
                 {QStringLiteral("bank"), m(s.BankCard)}, {QStringLiteral("arrear"), m(s.Arrear)},
                 {QStringLiteral("sign"), m(s.SignDoc)}, {QStringLiteral("other"), m(s.Other)},
                 {QStringLiteral("zfb"), m(s.Zfb)}, {QStringLiteral("wx"), m(s.Wx)},
                 {QStringLiteral("invoice"), m(s.Invoice)}, {QStringLiteral("dest"), m(s.DestMoney)},
                 {QStringLiteral("memo"), memo}, {QStringLiteral("program"), static_cast<int>(shift.Program)}});
}

THandOverSums ConfirmHandOver(const THandOverShift &shift, const QString &begin, const QString &memo, QString &end,
                              const QSqlDatabase &db)
{
    THandOverSums s;
    RunBillTransaction(db, [&] {
        if (shift.Program == ssDesk)
            ExecSqlOn(db, QStringLiteral("update GoodsInfo set gSaleOut = 0 where gSaleOut <> 0"));
        // Summed again up to the stored time, so a settlement made while the form was open
        // belongs to this shift and not to none.
        end = NowText(0);
        s = ReadHandOverSums(shift.OperatorId, begin, end, db, shift.Program);
        InsertHandOver(shift, end, s, memo, db);
    });
    return s;
}
