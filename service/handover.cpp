/*
 * Reads what an operator, or the whole house, took in and closes a shift or a day by tying rows to
 * its number. The public readers all end in ReadSums, which builds one statement from the
 * conditions of HandOverRowsCondition and one shared parameter list. ConfirmHandOver keeps a
 * strict order inside one transaction: ClaimShiftRows draws a number and ties the open rows to it,
 * ReadHandOverSums sums the rows of that number, and InsertHandOver stores the result under it.
 * ClaimDayRows only ties; its caller supplies the number and the transaction.
 */
#include "service/handover.h"

#include "service/billguard.h"
#include "core/datamodule.h"
#include "core/globals.h"
#include "core/settlementfigures.h"
#include "core/textutil.h"

namespace {

// The columns the figures sum, alike in the settlements and their reversals (whose change, given
// when the settlement was made, stays given). The consumption and the reductions follow them: a
// settlement's in the one meaning the reports read whichever program stored it
// (core/settlementfigures.h), a reversal's as the undo stored them, in that meaning already.
const QString kSummed = QStringLiteral(
    "bIncomeM, bCash, bICCard, bTicket, bBankCard, bArrear, bSignDoc, bOther, bTruncM, bZfb, bWx, bInvoice, "
    "bDate, bUser, bZt, bHandOver, bDayClose, bDocNo");
// Named as the columns ReckonUndo stores, so the outer sums read both halves of the union alike. A
// union goes by position: a column added to one half needs its partner at the same place in the
// other.
const QString kSettlementFigures =
    SettlementConsumeSql() + QStringLiteral(" as bConsumeM, ") + SettlementDeductSql() + QStringLiteral(" as bDeductM");

// The figures of the rows; `byUser` limits every source to the operator bound as :user,
// `source` the settlements to one program's.
THandOverSums ReadSums(TParameterMaps params, bool byUser, TSettlementSource source, const THandOverRows &rows,
                       const QSqlDatabase &db)
{
    // The answer ends in "and ", so it can stand before any condition; without an operator it is
    // empty and the statement holds no :user to bind.
    const auto who = [byUser](const char *column) {
        return byUser ? QStringLiteral("%1 = :user and ").arg(QLatin1String(column)) : QString();
    };
    // Deposits, top-ups, reservation deposits and vouchers are taken only at the front desk:
    // another program's hand-over has none of them, so an operator of both stations has them
    // once.
    const bool deskTakings = source == TSettlementSource::All || source == TSettlementSource::Desk;
    // A leading "false and " empties the subquery but leaves it in the statement: its sum becomes
    // 0 and the result columns keep their places.
    const auto taken = [&](const char *column) { return deskTakings ? who(column) : QStringLiteral("false and "); };
    // A drawer holds the top-ups of its front desk; the back office's are in none, and only the
    // figures of every program (the day close) count them.
    const QString topUps =
        taken("aUser") + (source == TSettlementSource::Desk ? QStringLiteral("aOffice = 0 and ") : QString());
    // Adds the parameters it needs to `params` as a side effect, so every call has to come before
    // the statement is run.
    const auto of = [&](const char *handOver, const char *dayClose, const char *time) {
        return HandOverRowsCondition(rows, {QLatin1String(handOver), QLatin1String(dayClose), QLatin1String(time)},
                                     params);
    };
    // The prefix r. lets this text serve twice: over the union named r, with its reversals, and in
    // the vouchers' subquery, where r is ReckonBF alone.
    QString settlements = who("r.bUser") + of("r.bHandOver", "r.bDayClose", "r.bDate");
    if (source != TSettlementSource::All) {
        // The placeholder and its parameter are added together; for every program neither is
        // there.
        settlements += QStringLiteral(" and r.bZt = :source");
        params.push_back({QStringLiteral("source"), static_cast<int>(source)});
    }
    // The vouchers given go with their settlement's hand-over or day close; a window takes them
    // by their time.
    const QString tickets =
        rows.Kind == THandOverRows::Window
            ? of("", "", "tBillDate")
            : QStringLiteral("tDocNo in (select r.bDocNo from ReckonBF r where %1)").arg(settlements);
    // The settlements and the reversals of those an undo took back after a hand-over or day
    // close counted them; a window takes only what stands.
    const QString undone = rows.Kind == THandOverRows::Window ? QStringLiteral("false") : QStringLiteral("true");
    // A shift's numbers, what its hand-over ties; the other kinds need none.
    const QString numbers = rows.Kind == THandOverRows::OpenShift
                                ? QStringLiteral("coalesce(string_agg(distinct bDocNo, ',' order by bDocNo), '')")
                                : QStringLiteral("''");
    // The numbered places belong to the last literal only and are filled in one pass, %10 being
    // the tenth. Each of s, d, f, a and t is an aggregate of exactly one row, so joining them
    // without a condition gives one row even when nothing was taken. A reversal is summed with the
    // settlements and once more alone: settlements of 300 and a reversal of -80 give an income of
    // 220 and undone -80. least() skips nulls, so the first time is '' only when none of the four
    // sources has one; a reservation without a deposit does not count for it.
    const TQuery r = OpenSqlOn(
        db,
        QStringLiteral("with r as (select ") + kSummed + QStringLiteral(", ") + kSettlementFigures
            + QStringLiteral(", bChange, 0 as undone from ReckonBF union all select ") + kSummed
            + QStringLiteral(", bConsumeM, bDeductM, 0, 1 from ReckonUndo where ") + undone
            + QStringLiteral(
                  "), "
                  "s as (select coalesce(sum(bIncomeM), 0) as income, coalesce(sum(bCash), 0) as cash, "
                  "coalesce(sum(bICCard), 0) as ic, coalesce(sum(bTicket), 0) as ticket, "
                  "coalesce(sum(bBankCard), 0) as bank, coalesce(sum(bArrear), 0) as arrear, "
                  "coalesce(sum(bSignDoc), 0) as sign, coalesce(sum(bOther), 0) as other, "
                  "coalesce(sum(bTruncM), 0) as trunc, coalesce(sum(bZfb), 0) as zfb, coalesce(sum(bWx), 0) as wx, "
                  "coalesce(sum(bInvoice), 0) as invoice, coalesce(sum(bConsumeM), 0) as consume, "
                  "coalesce(sum(bDeductM), 0) as deduct, coalesce(sum(bChange), 0) as change, "
                  "coalesce(sum(bIncomeM) filter (where undone = 1), 0) as undone, "
                  "min(bDate) as first, %10 as numbers from r where %5), "
                  "d as (select coalesce(sum(dMoney2), 0) as m, min(dNowDate) filter (where dMoney2 <> 0) as f "
                  "from DestineInfo where %1%6), "
                  // Every deposit when it was taken: one used by a settlement of the same
                  // shift is in no tender of that settlement.
                  "f as (select coalesce(sum(FForegift), 0) as m, min(FDate) as f from Foregift "
                  "where %2%7), "
                  "a as (select coalesce(sum(aMoneyFact), 0) as m, min(aTime) as f from AppendMInfo "
                  "where %3%8), "
                  "t as (select coalesce(sum(tParValue), 0) as m from ReckonTicket where %4%9) "
                  "select s.income, s.cash, s.ic, s.ticket, s.bank, s.arrear, s.sign, s.other, s.trunc, s.zfb, "
                  "s.wx, s.invoice, s.consume, s.deduct, d.m, f.m, a.m, t.m, s.change, s.undone, "
                  "coalesce(least(s.first, d.f, f.f, a.f), ''), s.numbers from s, d, f, a, t")
                  .arg(taken("dAdmin"), taken("FAdmin"), topUps, taken("tUser"), settlements,
                       of("dHandOver", "dDayClose", "dNowDate"), of("FHandOver", "FDayClose", "FDate"),
                       of("aHandOver", "aDayClose", "aTime"), tickets, numbers),
        params);
    THandOverSums s;
    // In the order of the final select, which is read by position: the 20 amounts are columns 0 to
    // 19, the first time is 20 and the numbers are 21. A new amount goes into both lists at the
    // same place.
    Money *const fields[] = {&s.Income,    &s.Cash,     &s.ICCard, &s.Ticket,       &s.BankCard, &s.Arrear,  &s.SignDoc,
                             &s.Other,     &s.Trunc,    &s.Zfb,    &s.Wx,           &s.Invoice,  &s.Consume, &s.Deduct,
                             &s.DestMoney, &s.Foregift, &s.TopUps, &s.GivenTickets, &s.Change,   &s.Undone};
    int i = 0;
    for (Money *field : fields)
        *field = r.Fields(i++).AsMoney();
    s.First = r.Fields(i++).AsString();
    // Skipping empty parts turns the '' of the other kinds, or of a shift without settlements,
    // into an empty list and not into one empty number.
    s.Settlements = r.Fields(i).AsString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    return s;
}

} // namespace

// The condition comes without a leading "and". Column names go into the text as they are, only
// values are bound; a kind reads just its own column, so the others may be left empty.
QString HandOverRowsCondition(const THandOverRows &rows, const TTiedColumns &columns, TParameterMaps &params)
{
    // ReadSums asks for several tables with one list, so a name is bound once and the first value
    // stays. A caller's own parameter called b, e, handover or dayclose would therefore be taken
    // for this one.
    const auto bind = [&params](const QString &name, const QVariant &value) {
        for (const TParameterMap &p : params)
            if (p.key == name)
                return;
        params.push_back({name, value});
    };
    switch (rows.Kind) {
    case THandOverRows::OpenShift: return columns.HandOver + QStringLiteral(" is null");
    case THandOverRows::OneHandOver:
        bind(QStringLiteral("handover"), rows.Number);
        return columns.HandOver + QStringLiteral(" = :handover");
    case THandOverRows::OpenDay: return columns.DayClose + QStringLiteral(" is null");
    case THandOverRows::OneDayClose:
        bind(QStringLiteral("dayclose"), rows.Number);
        return columns.DayClose + QStringLiteral(" = :dayclose");
    case THandOverRows::Window: break;
    }
    // Begin is left out and End is counted, so windows that meet at 12:00 count a row of 12:00
    // once, in the earlier one.
    bind(QStringLiteral("b"), rows.Begin);
    bind(QStringLiteral("e"), rows.End);
    return QStringLiteral("%1 > :b and %1 <= :e").arg(columns.Time);
}

// Gives an expression without an alias; a null or a code not listed, such as 1, reads as ''.
QString HandOverProgramSql(const QString &column)
{
    // The codes of the settlements' bZt.
    return QStringLiteral("case %1 when 0 then '前台' when 2 then '触摸屏点菜' when 3 then '快餐' else '' end")
        .arg(column);
}

QString HandOverStart(const QString &operatorId, TSettlementSource program, const QSqlDatabase &db)
{
    // Two hand-overs stored with the same time are told apart by the higher number. The time found
    // here does not decide which rows the next shift counts: those are found by their missing tie.
    const TQuery q = OpenSqlOn(
        db,
        QStringLiteral(
            "select bDate from HandOver where bUser = :user and bZt = :program order by bDate desc, bID desc limit 1"),
        {{QStringLiteral("user"), operatorId}, {QStringLiteral("program"), static_cast<int>(program)}});
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

QString WindowStartText(const QString &start, const THandOverSums &sums)
{
    if (!start.isEmpty())
        return start;
    return sums.First.isEmpty() ? QStringLiteral("无") : sums.First;
}

THandOverSums ReadHandOverSums(const QString &operatorId, const THandOverRows &rows, const QSqlDatabase &db,
                               TSettlementSource source)
{
    // The parameter must be called user, the name ReadSums writes into its conditions when it
    // limits them to an operator.
    return ReadSums({{QStringLiteral("user"), operatorId}}, true, source, rows, db);
}

THandOverSums ReadHandOverSums(const QString &operatorId, const QString &begin, const QString &end,
                               const QSqlDatabase &db, TSettlementSource source)
{
    return ReadHandOverSums(operatorId, THandOverRows::Between(begin, end), db, source);
}

THandOverSums ReadAllTakings(const THandOverRows &rows, const QSqlDatabase &db)
{
    // No operator means no :user in the statement, hence the empty list. Taking every program also
    // lets in the top-ups of the back office, which a front desk's figures leave out.
    return ReadSums({}, false, TSettlementSource::All, rows, db);
}

THandOverSums ReadAllTakings(const QString &begin, const QString &end, const QSqlDatabase &db)
{
    return ReadAllTakings(THandOverRows::Between(begin, end), db);
}

int ClaimShiftRows(const THandOverShift &shift, const QSqlDatabase &db, const std::optional<QStringList> &settlements)
{
    // The number is drawn from the sequence of HandOver.bID before its row exists, because the
    // rows are tied first and the row is inserted with their sums. A sequence does not roll back,
    // so a failed hand-over leaves a gap in the numbers.
    const int id = OpenSqlOn(db, QStringLiteral("select nextval(pg_get_serial_sequence('handover', 'bid'))"))
                       .Fields(0)
                       .AsInteger();
    TParameterMaps params{{QStringLiteral("id"), id},
                          {QStringLiteral("user"), shift.OperatorId},
                          {QStringLiteral("program"), static_cast<int>(shift.Program)}};
    QString only;
    // An empty list is not the same as none: the condition is still added, while without a list
    // every open settlement of the shift is tied.
    if (settlements) {
        only = QStringLiteral(" and bDocNo = any(cast(:docs as varchar[]))");
        params.push_back({QStringLiteral("docs"), TextArrayParam(*settlements)});
    }
    // Only a null tie is claimed, so rows of an earlier hand-over, and reversals marked -1, stay
    // as they are. The program keeps an operator's stations apart: quick sales stay open when the
    // same person hands over the front desk.
    for (const char *table : {"ReckonBF", "ReckonUndo"})
        ExecSqlOn(db,
                  QStringLiteral("update %1 set bHandOver = :id where bHandOver is null and bUser = :user "
                                 "and bZt = :program")
                          .arg(QLatin1String(table))
                      + only,
                  params);
    // What only the front desk takes goes with its hand-overs.
    if (shift.Program == TSettlementSource::Desk) {
        // A list of its own, as these statements have no :program or :docs. The chosen settlement
        // numbers do not limit them: every open deposit and top-up of the operator goes with this
        // hand-over.
        const TParameterMaps desk{{QStringLiteral("id"), id}, {QStringLiteral("user"), shift.OperatorId}};
        ExecSqlOn(db, QStringLiteral("update Foregift set FHandOver = :id where FHandOver is null and FAdmin = :user"),
                  desk);
        ExecSqlOn(db,
                  QStringLiteral("update DestineInfo set dHandOver = :id where dHandOver is null and dAdmin = :user"),
                  desk);
        // The same aOffice test as in ReadSums, so the top-ups tied are the ones the front desk's
        // figures count.
        ExecSqlOn(db,
                  QStringLiteral("update AppendMInfo set aHandOver = :id where aHandOver is null and aUser = :user "
                                 "and aOffice = 0"),
                  desk);
    }
    return id;
}

void ClaimDayRows(int dayClose, const QSqlDatabase &db)
{
    // Vouchers are not listed because they have no tie of their own: ReadSums finds them through
    // the day close of their settlement. A table that joins the day's figures needs its tie here,
    // or its rows stay open for good.
    const std::pair<const char *, const char *> ties[] = {{"ReckonBF", "bDayClose"},
                                                          {"ReckonUndo", "bDayClose"},
                                                          {"Foregift", "FDayClose"},
                                                          {"DestineInfo", "dDayClose"},
                                                          {"AppendMInfo", "aDayClose"}};
    for (const auto &[table, tie] : ties)
        ExecSqlOn(
            db, QStringLiteral("update %1 set %2 = :id where %2 is null").arg(QLatin1String(table), QLatin1String(tie)),
            {{QStringLiteral("id"), dayClose}});
}

// `handOver` must be the number the rows were tied to, and `end` is what HandOverStart later
// answers. The change, the vouchers given, the first time and the settlement numbers are not
// stored; they can be read again from the tied rows.
void InsertHandOver(const THandOverShift &shift, int handOver, const QString &end, const THandOverSums &s,
                    const QString &memo, const QSqlDatabase &db)
{
    const auto m = [](Money v) { return MoneyText(v); };
    ExecSqlOn(
        db,
        QStringLiteral("insert into HandOver (bID, bPOSID, bUser, bDate, bConsumeM, bDeductM, bIncomeM, bTruncM, "
                       "bCash, bICCard, bTicket, bBankCard, bArrear, bSignDoc, bOther, bZfb, bWx, bInvoice, "
                       "bDestMoney, bForegift, bTopUp, bUndoM, bMemo, bZt) values (:id, :pos, :user, :date, "
                       ":consume, :deduct, :income, :trunc, :cash, :ic, :ticket, :bank, :arrear, :sign, :other, "
                       ":zfb, :wx, :invoice, :dest, :foregift, :topup, :undone, :memo, cast(:program as smallint))"),
        {{QStringLiteral("id"), handOver},
         {QStringLiteral("pos"), shift.PosId},
         {QStringLiteral("user"), shift.OperatorId},
         {QStringLiteral("date"), end},
         {QStringLiteral("consume"), m(s.Consume)},
         {QStringLiteral("deduct"), m(s.Deduct)},
         {QStringLiteral("income"), m(s.Income)},
         {QStringLiteral("trunc"), m(s.Trunc)},
         {QStringLiteral("cash"), m(s.Cash)},
         {QStringLiteral("ic"), m(s.ICCard)},
         {QStringLiteral("ticket"), m(s.Ticket)},
         {QStringLiteral("bank"), m(s.BankCard)},
         {QStringLiteral("arrear"), m(s.Arrear)},
         {QStringLiteral("sign"), m(s.SignDoc)},
         {QStringLiteral("other"), m(s.Other)},
         {QStringLiteral("zfb"), m(s.Zfb)},
         {QStringLiteral("wx"), m(s.Wx)},
         {QStringLiteral("invoice"), m(s.Invoice)},
         {QStringLiteral("dest"), m(s.DestMoney)},
         {QStringLiteral("foregift"), m(s.Foregift)},
         {QStringLiteral("topup"), m(s.TopUps)},
         {QStringLiteral("undone"), m(s.Undone)},
         {QStringLiteral("memo"), memo},
         {QStringLiteral("program"), static_cast<int>(shift.Program)}});
}

THandOverSums ConfirmHandOver(const THandOverShift &shift, const QString &memo, QString &end, const QSqlDatabase &db,
                              const std::optional<QStringList> &settlements)
{
    THandOverSums s;
    // `end` is overwritten below; the copy keeps what the caller passed, so a body run again would
    // not take an earlier run's time for the caller's.
    const QString shown = end;
    RunBillTransaction(db, [&] {
        if (shift.Program == TSettlementSource::Desk)
            ExecSqlOn(db, QStringLiteral("update GoodsInfo set gSaleOut = 0 where gSaleOut <> 0"));
        // Every row still open belongs to this shift, a settlement made while the form was open
        // included.
        const int id = ClaimShiftRows(shift, db, settlements);
        // The time only labels the end of the shift; the ties made above have already decided
        // which rows it counts.
        end = shown.isEmpty() ? NowText(0) : shown;
        // Read by the new number and not as the open shift: a row committed after the claim would
        // otherwise be in the figures without being tied, and be counted again next time. For the
        // same reason the answer's Settlements list is empty, as only an open shift fills it.
        s = ReadHandOverSums(shift.OperatorId, THandOverRows::Of(id), db, shift.Program);
        InsertHandOver(shift, id, end, s, memo, db);
    });
    return s;
}
