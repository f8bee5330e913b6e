#include "service/orderlinesunsent.h"

#include "service/billguard.h"
#include "service/kitchenorders.h"
#include "service/orderlines.h"
#include "service/unconfirmedlines.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QHash>

#include <functional>

QList<TUnsentLine> UnsentLines(const QStringList &billIds, const QSqlDatabase &db)
{
    // With the unsent lines, those a send left on their way when it ended without knowing whether
    // the printer kept them (the connection broke after the ticket went out): settled so, the
    // kitchen may never have cooked them. Sent now they print again under "补打". Those a send of
    // this program is still printing are its own to finish.
    TQuery q = OpenSqlOn(
        db,
        QStringLiteral(
            "with named as (select bID, bUseUnite, bMDocNo from BillInfo where bID = any(cast(:ids as varchar[]))) "
            "select dID, dBillID, bTableName, dGoodsName, dGoodsNum, dGoodsUnit, dKitchenPrint <> :never "
            "from BillDetail join BillInfo on bID = dBillID where bInRoom = 1 and (bID in (select bID from named) "
            "or (upper(bUseUnite) in ('M', 'D') and bMDocNo in (select bMDocNo from named "
            "where upper(bUseUnite) in ('M', 'D')))) and (")
            + UnsentLineCondition()
            + QStringLiteral(" or dIsTemp = 1 and dKitchenPrint = %1) order by bTableID, dID").arg(int(kpOnItsWay)),
        {{QStringLiteral("ids"), TextArrayParam(billIds)}, {QStringLiteral("never"), int(kpNotPrinted)}});
    QList<TUnsentLine> lines;
    QHash<QString, QList<int>> printing;
    for (q.First(); !q.Eof(); q.Next()) {
        const TUnsentLine line{
            q.Fields(0).AsInteger(),          q.Fields(1).AsString(), q.Fields(2).AsString().trimmed(),
            q.Fields(3).AsString().trimmed(), q.Fields(4).AsMoney(),  q.Fields(5).AsString().trimmed(),
            q.Fields(6).AsBoolean()};
        if (!printing.contains(line.BillId))
            printing.insert(line.BillId, LinesOnTheirWay(line.BillId, db));
        if (!printing.value(line.BillId).contains(line.LineId))
            lines << line;
    }
    return lines;
}

TUnsentKinds UnsentLineKinds(const QString &billId, const QSqlDatabase &db)
{
    const TQuery q =
        OpenSqlOn(db,
                  QStringLiteral("select coalesce(bool_or(") + LineNeverHandedCondition()
                      + QStringLiteral("), false), coalesce(bool_or(") + UnconfirmedLineCondition()
                      + QStringLiteral("), false) from BillDetail where dBillID = :bill and ") + UnsentLineCondition(),
                  {{QStringLiteral("bill"), billId}});
    return {q.Fields(0).AsBoolean(), q.Fields(1).AsBoolean()};
}

QString UnsentLinesMark()
{
    return QStringLiteral("未送单");
}

namespace {

// "[table] dish quantity unit" of each line, one a row.
QString NamedLines(const QList<TUnsentLine> &lines)
{
    QStringList named;
    for (const TUnsentLine &line : lines)
        named << QStringLiteral("[") + line.TableName + QStringLiteral("] ") + line.GoodsName + QLatin1Char(' ')
                     + PlainNumberText(line.Quantity) + line.Unit;
    return named.join(QStringLiteral("<br>"));
}

} // namespace

namespace {

// The lines the kitchen may have (`mayBe`), or those it surely has nothing of.
QList<TUnsentLine> LinesOfKind(const QList<TUnsentLine> &lines, bool mayBe)
{
    QList<TUnsentLine> kind = lines;
    kind.removeIf([&](const TUnsentLine &line) { return line.MayBeInTheKitchen != mayBe; });
    return kind;
}

} // namespace

QString SendUnsentLinesQuestion(const QList<TUnsentLine> &lines)
{
    const QList<TUnsentLine> never = LinesOfKind(lines, false), mayBe = LinesOfKind(lines, true);
    QStringList parts;
    if (!never.isEmpty())
        parts << QStringLiteral("以下菜品还没有送单，厨房没有收到：<br>") + NamedLines(never);
    if (!mayBe.isEmpty())
        parts << UnconfirmedLinesHeading() + QStringLiteral("<br>") + NamedLines(mayBe);
    return parts.join(QStringLiteral("<br>")) + QStringLiteral("<br>现在送单吗？");
}

QString RemoveUnsentLinesQuestion(const QList<TUnsentLine> &named)
{
    if (named.isEmpty())
        return QStringLiteral("不送单就删除这些菜品再结账吗？<br>选择取消则不结账。");
    return QStringLiteral("不送单就删除以下没有送到厨房的菜品再结账吗？<br>") + NamedLines(named)
           + QStringLiteral("<br>选择取消则不结账。");
}

QString BillUnsentLinesQuestion(const QList<TUnsentLine> &lines)
{
    return QStringLiteral("以下菜品的") + MayBeInTheKitchenWords() + QStringLiteral("：<br>") + NamedLines(lines)
           + QStringLiteral("<br>不再送单，按账单照常收费结账吗？这一决定将记入系统日志。<br>选择取消则不结账。");
}

namespace {

QStringList BillsOf(const QList<TUnsentLine> &lines)
{
    QStringList bills;
    for (const TUnsentLine &line : lines)
        if (!bills.contains(line.BillId))
            bills << line.BillId;
    return bills;
}

// Runs `work` on each bill of the lines under its ordering session; refused (EBillRefused) while
// another station orders on one of them.
void OnEachBillInSession(const QList<TUnsentLine> &lines, const QSqlDatabase &db,
                         const std::function<void(const QString &billId)> &work)
{
    const QSqlDatabase con = ConnectionOrGlobal(db);
    for (const QString &billId : BillsOf(lines)) {
        const TOrderingSession session(con, billId);
        if (!session.Held()) {
            QString table;
            for (const TUnsentLine &line : lines)
                if (line.BillId == billId)
                    table = line.TableName;
            throw EBillRefused(BillInSessionText(table));
        }
        work(billId);
    }
}

} // namespace

void SendUnsentLines(const QList<TUnsentLine> &lines, const QSqlDatabase &db)
{
    OnEachBillInSession(lines, db, [&](const QString &billId) { TOrderConfirmation(billId, db).Send({}, true); });
}

void RemoveUnsentLines(const QList<TUnsentLine> &lines, const QSqlDatabase &db)
{
    OnEachBillInSession(lines, db,
                        [&](const QString &billId) { DiscardPendingLines(billId, {}, ConnectionOrGlobal(db)); });
}

void BillUnsentLines(const QList<TUnsentLine> &lines, const TUnsentLog &log, const QSqlDatabase &db)
{
    const QSqlDatabase con = ConnectionOrGlobal(db);
    OnEachBillInSession(lines, db, [&](const QString &billId) {
        QList<int> ids;
        for (const TUnsentLine &line : lines)
            if (line.BillId == billId && line.MayBeInTheKitchen)
                ids << line.LineId;
        // What this program's own sends still print is theirs to decide as their printers answer, and
        // a line another station's send has on its way is not unconfirmed until its time is over.
        const QList<int> printing = LinesOnTheirWay(billId, con);
        RunBillTransaction(con, [&] {
            // The bill's row before its lines, as every statement making lines final takes them.
            TQuery made = OpenSqlOn(
                con,
                QStringLiteral(
                    "with b as (select bID, bTableName from BillInfo where bID = :bill and bInRoom = 1 "
                    "for no key update), made as (update BillDetail set dIsTemp = 0 where dBillID = (select bID from b) "
                    "and dID = any(cast(:ids as integer[])) and not (dID = any(cast(:printing as integer[]))) "
                    "and ")
                    + UnconfirmedLineCondition()
                    + QStringLiteral(" returning dID, dGoodsName, dGoodsNum, dGoodsUnit) "
                                     "select (select bTableName from b), dGoodsName, dGoodsNum, dGoodsUnit from made "
                                     "order by dID"),
                {{QStringLiteral("bill"), billId},
                 {QStringLiteral("ids"), IdArrayParam(ids)},
                 {QStringLiteral("printing"), IdArrayParam(printing)}});
            if (made.IsEmpty())
                return;
            QStringList dishes;
            QString table;
            for (made.First(); !made.Eof(); made.Next()) {
                table = made.Fields(0).AsString().trimmed();
                dishes << made.Fields(1).AsString().trimmed() + QLatin1Char(' ')
                              + PlainNumberText(made.Fields(2).AsMoney()) + made.Fields(3).AsString().trimmed();
            }
            InsertLogRow(con, log.Type,
                         QStringLiteral("不再送单，按账单照常收费结账（") + MayBeInTheKitchenWords()
                             + QStringLiteral("）：账单 [") + billId + QStringLiteral("] [") + table
                             + QStringLiteral("] ") + dishes.join(QStringLiteral("、")),
                         log.Station);
        });
    });
}

TUnsentOutcome AskAboutUnsentLines(const QStringList &billIds, const QSqlDatabase &db, const TUnsentLog &log)
{
    try {
        QList<TUnsentLine> lines = UnsentLines(billIds, db);
        if (lines.isEmpty())
            return TUnsentOutcome::NoneUnsent;
        // Asked again while a ticket fails: what is still unsent is named anew.
        while (Prompts().Message(TPromptKind::Confirm, SendUnsentLinesQuestion(lines), QString()) == prOK) {
            SendUnsentLines(lines, db);
            lines = UnsentLines(billIds, db);
            if (lines.isEmpty())
                return TUnsentOutcome::Sent;
        }
        // A dish the kitchen may be cooking is never removed unannounced (only its return tells the
        // kitchen): it is billed as it stands, or nothing is settled. Both questions are answered
        // before either is done.
        const QList<TUnsentLine> never = LinesOfKind(lines, false), mayBe = LinesOfKind(lines, true);
        if (!never.isEmpty()
            && Prompts().Message(TPromptKind::Confirm,
                                 RemoveUnsentLinesQuestion(mayBe.isEmpty() ? QList<TUnsentLine>() : never), QString())
                   != prOK)
            return TUnsentOutcome::Cancelled;
        if (!mayBe.isEmpty()
            && Prompts().Message(TPromptKind::Confirm, BillUnsentLinesQuestion(mayBe), QString()) != prOK)
            return TUnsentOutcome::Cancelled;
        if (!never.isEmpty())
            RemoveUnsentLines(never, db);
        if (!mayBe.isEmpty())
            BillUnsentLines(mayBe, log, db);
        return never.isEmpty() ? TUnsentOutcome::Billed : TUnsentOutcome::Removed;
    } catch (const EHallError &e) {
        Prompts().Message(TPromptKind::Error, e.Text(), QString());
        return TUnsentOutcome::Refused;
    }
}
