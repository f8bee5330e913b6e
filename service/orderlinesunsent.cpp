#include "service/orderlinesunsent.h"

#include "service/billguard.h"
#include "service/kitchenorders.h"
#include "service/orderlines.h"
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

bool HasUnsentLines(const QString &billId, const QSqlDatabase &db)
{
    return !OpenSqlOn(db,
                      QStringLiteral("select 1 from BillDetail where dBillID = :bill and ") + UnsentLineCondition()
                          + QStringLiteral(" limit 1"),
                      {{QStringLiteral("bill"), billId}})
                .IsEmpty();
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

QString SendUnsentLinesQuestion(const QList<TUnsentLine> &lines)
{
    return QStringLiteral("以下菜品还没有送单，厨房没有收到：<br>") + NamedLines(lines)
           + QStringLiteral("<br>现在送单吗？");
}

QString RemoveUnsentLinesQuestion()
{
    return QStringLiteral("不送单就删除这些菜品再结账吗？<br>选择取消则不结账。");
}

QString UnsentLinesKeptText(const QList<TUnsentLine> &lines)
{
    return QStringLiteral("以下菜品的厨房单可能已经打印，不能删除：<br>") + NamedLines(lines)
           + QStringLiteral("<br>请送单，或退菜让厨房知道，再结账。");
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

TUnsentOutcome AskAboutUnsentLines(const QStringList &billIds, const QSqlDatabase &db)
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
        // A dish the kitchen may be cooking is taken off only by its return, which tells the kitchen.
        QList<TUnsentLine> kept = lines;
        kept.removeIf([](const TUnsentLine &line) { return !line.MayBeInTheKitchen; });
        if (!kept.isEmpty()) {
            Prompts().Message(TPromptKind::Info, UnsentLinesKeptText(kept), QString());
            return TUnsentOutcome::Cancelled;
        }
        if (Prompts().Message(TPromptKind::Confirm, RemoveUnsentLinesQuestion(), QString()) != prOK)
            return TUnsentOutcome::Cancelled;
        RemoveUnsentLines(lines, db);
        return TUnsentOutcome::Removed;
    } catch (const EHallError &e) {
        Prompts().Message(TPromptKind::Error, e.Text(), QString());
        return TUnsentOutcome::Refused;
    }
}
