#include "service/kitchenorders.h"

#include "service/billguard.h"
#include "service/tablelink.h"
#include "core/lookups.h"

#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <mutex>
#include <vector>

TStepHook<TOrderTicketStep> gOrderTicketStepHook;

namespace {

TKitchenTickets gKitchenTickets;

// The sends printing aside whose printers have not all answered, each under its bill and
// database; one gone (its printing ended or torn down) drops out as it is read.
struct TAsideSend {
    QString Key;
    std::weak_ptr<TOrderAside> Aside;
};
std::mutex gAsidesMutex;
std::vector<TAsideSend> gAsides;

QString AsideKey(const QSqlDatabase &db, const QString &billId)
{
    return db.hostName() + QLatin1Char(':') + QString::number(db.port()) + QLatin1Char('/') + db.databaseName()
           + QLatin1Char('/') + billId;
}

// Writes the kitchen state of the bill's pending lines among `lines` (only of those in state
// `onlyFrom`, -1 for any); the lines written.
// With `makeFinal` the lines are made final in the same statement.
QList<int> MarkLines(const QSqlDatabase &db, const QString &billId, const QList<int> &lines, TKitchenPrint state,
                     int onlyFrom = -1, bool makeFinal = false)
{
    QList<int> marked;
    if (lines.isEmpty())
        return marked;
    QStringList ids;
    for (int id : lines)
        ids << QString::number(id);
    RunBillStatement(db, [&] {
        marked.clear();
        TQuery q = OpenSqlOn(
            db,
            QStringLiteral("update BillDetail set dKitchenPrint = cast(:state as smallint), "
                           "dIsTemp = case when cast(:final as boolean) then 0 else dIsTemp end where dBillID = :bill "
                           "and dIsTemp = 1 and dID = any(cast(:ids as integer[])) "
                           "and (cast(:from as integer) = -1 or dKitchenPrint = cast(:from as integer)) returning dID"),
            {{QStringLiteral("state"), int(state)},
             {QStringLiteral("bill"), billId},
             {QStringLiteral("ids"), QLatin1Char('{') + ids.join(QLatin1Char(',')) + QLatin1Char('}')},
             {QStringLiteral("from"), onlyFrom},
             {QStringLiteral("final"), makeFinal}});
        for (q.First(); !q.Eof(); q.Next())
            marked << q.Fields(0).AsInteger();
    });
    return marked;
}

// Every map and order screen, here and at the other stations, hears of the bill's table: a
// printer's answer made lines of it final, or unsent again.
void TellTableOfBill(const QSqlDatabase &db, const QString &billId)
{
    try {
        NotifyTablesChanged(LinkedTablesText({billId}, db));
    } catch (const EHallError &e) {
        // The maps' own refreshes show it later.
        qWarning("The table of bill %s was not told: %s", qPrintable(billId), qPrintable(e.Text()));
    }
}

} // namespace

void SetKitchenTickets(const TKitchenTickets &tickets)
{
    gKitchenTickets = tickets;
}

namespace {

// The new order's tickets through what is installed, each line's kitchen state written as the
// printers answer; the lines that reached the kitchen. A line that prints nowhere is marked
// taken only with `markNowhere`: no printer had it, so there is nothing to remember should the
// station stop before the lines are made final.
QList<int> PrintOrder(const QString &billId, const QList<int> &printed, const QSqlDatabase &con, bool markNowhere)
{
    if (!gKitchenTickets.NewOrder) {
        qWarning("No kitchen tickets installed: the order of bill %s stays pending", qPrintable(billId));
        return {};
    }
    // The lines this send marked as on their way: only those go back when their printer could
    // not be reached at all. A line already on its way keeps that mark, as it may have printed
    // at an earlier send. `toPrinters`: every line handed to a printer.
    QList<int> marked, toPrinters;
    TTicketJournal journal;
    journal.Sending = [&](const QList<int> &lines) {
        gOrderTicketStepHook(TOrderTicketStep::MarkingOnItsWay);
        toPrinters << lines;
        marked << MarkLines(con, billId, lines, kpOnItsWay, kpNotPrinted);
        gOrderTicketStepHook(TOrderTicketStep::MarkedOnItsWay);
    };
    journal.Reached = [&](const QList<int> &lines) {
        gOrderTicketStepHook(TOrderTicketStep::MarkingPrinted);
        QList<int> taken = lines;
        if (!markNowhere)
            taken.removeIf([&](int id) { return !toPrinters.contains(id); });
        MarkLines(con, billId, taken, kpPrinted);
        gOrderTicketStepHook(TOrderTicketStep::MarkedPrinted);
    };
    journal.Missed = [&](const QList<int> &lines) {
        QList<int> back;
        for (int id : lines)
            if (marked.contains(id))
                back << id;
        MarkLines(con, billId, back, kpNotPrinted, kpOnItsWay);
    };
    return gKitchenTickets.NewOrder(billId, printed, journal);
}

} // namespace

QList<int> SendNewOrderTickets(const QString &billId, const QList<int> &printed, const QSqlDatabase &db)
{
    const QSqlDatabase con = ConnectionOrGlobal(db);
    QList<int> reached = PrintOrder(billId, printed, con, true);
    if (!gKitchenTickets.NewOrder)
        return reached;
    // The lines a printer took at an earlier send that stopped before they were made final.
    TQuery taken = OpenSqlOn(con,
                             QStringLiteral("select dID from BillDetail where dBillID = :bill and dIsTemp = 1 "
                                            "and dKitchenPrint = :printed order by dID"),
                             {{QStringLiteral("bill"), billId}, {QStringLiteral("printed"), int(kpPrinted)}});
    for (taken.First(); !taken.Eof(); taken.Next())
        if (!reached.contains(taken.Fields(0).AsInteger()))
            reached << taken.Fields(0).AsInteger();
    return reached;
}

QList<int> PrintNewOrderLines(const QString &billId, const QList<int> &printed, const QSqlDatabase &db)
{
    return PrintOrder(billId, printed, ConnectionOrGlobal(db), false);
}

bool StationPrintsNoTickets()
{
    return gKitchenTickets.NewOrder && gKitchenTickets.Prints && !gKitchenTickets.Prints();
}

bool NewOrdersPrintAside()
{
    return gKitchenTickets.NewOrderAside != nullptr;
}

QList<int> LinesOnTheirWay(const QString &billId, const QSqlDatabase &db)
{
    const QString key = AsideKey(ConnectionOrGlobal(db), billId);
    QList<int> lines;
    const std::lock_guard lock(gAsidesMutex);
    std::erase_if(gAsides, [](const TAsideSend &send) { return send.Aside.expired(); });
    for (const TAsideSend &send : gAsides)
        if (send.Key == key)
            if (const auto aside = send.Aside.lock())
                lines << aside->OnTheirWay;
    return lines;
}

std::shared_ptr<TOrderAside> PrintNewOrderAside(const QString &billId, const QList<int> &printed,
                                                const QSqlDatabase &db)
{
    const QSqlDatabase con = ConnectionOrGlobal(db);
    // No other station orders on the bill, nor discards its pending lines, while they print: the
    // window ordering on it holds the session on this connection (taken again here). While another
    // station holds it (its send printing, its question before a settlement sending) this send is
    // refused: both would read the same unsent lines and print them as the new order.
    auto session = std::make_shared<TOrderingSession>(con, billId);
    if (!session->Held())
        throw EBillRefused(BillBusyText(con, billId));
    auto aside = std::make_shared<TOrderAside>();
    {
        const std::lock_guard lock(gAsidesMutex);
        gAsides.push_back({AsideKey(con, billId), aside});
    }
    // The lines this send marked as on their way: only those go back when their printer could
    // not be reached at all (as PrintOrder).
    auto marked = std::make_shared<QList<int>>();
    TTicketJournal journal;
    journal.Sending = [aside, marked, con, billId](const QList<int> &lines) {
        gOrderTicketStepHook(TOrderTicketStep::MarkingOnItsWay);
        aside->OnTheirWay << lines;
        *marked << MarkLines(con, billId, lines, kpOnItsWay, kpNotPrinted);
        gOrderTicketStepHook(TOrderTicketStep::MarkedOnItsWay);
    };
    // Before any line is sent only those that print nowhere are through: the send's commit
    // makes them final. A printer's lines are made final as it takes them.
    journal.Reached = [aside, con, billId](const QList<int> &lines) {
        QList<int> taken;
        for (int id : lines)
            (aside->OnTheirWay.contains(id) ? taken : aside->Nowhere) << id;
        if (taken.isEmpty())
            return;
        aside->OnTheirWay.removeIf([&](int id) { return taken.contains(id); });
        gOrderTicketStepHook(TOrderTicketStep::MarkingPrinted);
        try {
            if (!MarkLines(con, billId, taken, kpPrinted, -1, true).isEmpty())
                TellTableOfBill(con, billId);
        } catch (const EHallError &e) {
            // Left on their way: the next send prints them again under "补打".
            qWarning("The kitchen state of bill %s was not written: %s", qPrintable(billId), qPrintable(e.Text()));
        }
        gOrderTicketStepHook(TOrderTicketStep::MarkedPrinted);
    };
    journal.Missed = [aside, marked, con, billId](const QList<int> &lines) {
        QList<int> back;
        for (int id : lines)
            if (marked->contains(id))
                back << id;
        aside->OnTheirWay.removeIf([&](int id) { return lines.contains(id); });
        aside->Unsent << lines;
        try {
            if (!MarkLines(con, billId, back, kpNotPrinted, kpOnItsWay).isEmpty())
                TellTableOfBill(con, billId);
        } catch (const EHallError &e) {
            qWarning("The kitchen state of bill %s was not written: %s", qPrintable(billId), qPrintable(e.Text()));
        }
    };
    gKitchenTickets.NewOrderAside(billId, printed, journal, [aside, session](const QList<int> &) mutable {
        // What is left on its way failed after its printer may have taken part of it.
        aside->Unsent << aside->OnTheirWay;
        aside->OnTheirWay.clear();
        session.reset();
        if (aside->Answered)
            aside->Answered();
    });
    return aside;
}

void SendReturnTicket(const QString &table, const QString &dish, const QString &quantity, const QString &unit,
                      const QString &goodsTypeId)
{
    if (!gKitchenTickets.Return) {
        qWarning("No kitchen tickets installed: no return ticket for %s on table %s", qPrintable(dish),
                 qPrintable(table));
        return;
    }
    gKitchenTickets.Return(table, dish, quantity, unit, goodsTypeId);
}

void SendHurryTicket(const QString &table, const QString &dish, const QString &quantity, const QString &unit,
                     const QString &goodsTypeId, const QString &note, const TTicketsPrinted &done)
{
    if (gKitchenTickets.Hurry)
        gKitchenTickets.Hurry(table, dish, quantity, unit, goodsTypeId, note, done);
    else if (done)
        done(true);
}

void SendTableHurryTickets(const QString &billId, int mode, const QList<THastenItem> &items,
                           const TTicketsPrinted &done)
{
    if (gKitchenTickets.TableHurry)
        gKitchenTickets.TableHurry(billId, mode, items, done);
    else if (done)
        done(true);
}

void SendTransferTicket(const QString &newTable, const QString &oldTable)
{
    if (gKitchenTickets.Transfer)
        gKitchenTickets.Transfer(newTable, oldTable);
}
