#include "service/kitchenorders.h"

#include "service/billguard.h"
#include "service/tablelink.h"
#include "core/lookups.h"

#include <QHash>
#include <QStringList>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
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

// Runs `update`, a statement over the bill's pending lines among :ids, on its own (the caller
// holds no transaction while it prints); the rows it returns, each as its integer columns.
QList<QList<int>> UpdateLines(const QSqlDatabase &db, const QString &billId, const QList<int> &lines,
                              const QString &update, const TParameterMaps &extra = {})
{
    QList<QList<int>> rows;
    if (lines.isEmpty())
        return rows;
    TParameterMaps params{{QStringLiteral("bill"), billId}, {QStringLiteral("ids"), IdArrayParam(lines)}};
    params.insert(params.end(), extra.begin(), extra.end());
    RunBillStatement(db, [&] {
        rows.clear();
        TQuery q = OpenSqlOn(db, update, params);
        for (q.First(); !q.Eof(); q.Next()) {
            QList<int> row;
            for (int c = 0; c < q.FieldCount(); ++c)
                row << q.Fields(c).AsInteger();
            rows << row;
        }
    });
    return rows;
}

QList<int> FirstColumn(const QList<QList<int>> &rows)
{
    QList<int> ids;
    for (const QList<int> &row : rows)
        ids << row.value(0);
    return ids;
}

// The kitchen states one send writes as its printers answer, each a statement of its own. It
// remembers which lines it marked on their way, when, and which of them no printer had been
// handed before, so a printer that surely got nothing puts each back as it was; and how each
// line reads for the person (its table, dish and quantity), should an answer not be written.
class TOrderMarks {
public:
    TOrderMarks(const QSqlDatabase &db, const QString &billId) : m_db(db), m_billId(billId) {}

    // Before a printer's jobs go: its lines on their way (a line a stopped send left on its way
    // becomes this send's). A line taken by its printer already is left alone.
    void Sending(const QList<int> &lines)
    {
        if (lines.isEmpty())
            return;
        RunBillStatement(m_db, [&] {
            TQuery q = OpenSqlOn(
                m_db,
                QStringLiteral("update BillDetail d set dKitchenPrint = :onItsWay, dKitchenPrintTime = localtimestamp "
                               "from BillDetail o where o.dID = d.dID and d.dBillID = :bill and d.dIsTemp = 1 "
                               "and d.dID = any(cast(:ids as integer[])) and d.dKitchenPrint <> :printed "
                               "returning d.dID, o.dKitchenPrint, cast(cast(localtimestamp as timestamp(3)) as text), "
                               "(select bTableName from BillInfo where bID = d.dBillID), "
                               "d.dGoodsName || ' ' || trim_scale(d.dGoodsNum) || d.dGoodsUnit"),
                {{QStringLiteral("bill"), m_billId},
                 {QStringLiteral("ids"), IdArrayParam(lines)},
                 {QStringLiteral("onItsWay"), int(kpOnItsWay)},
                 {QStringLiteral("printed"), int(kpPrinted)}});
            for (q.First(); !q.Eof(); q.Next()) {
                const int id = q.Fields(0).AsInteger();
                m_marked << id;
                if (q.Fields(1).AsInteger() == kpNotPrinted)
                    m_fresh << id;
                m_latest = q.Fields(2).AsString();
                m_table = q.Fields(3).AsString();
                m_dishes.insert(id, q.Fields(4).AsString());
            }
        });
    }
    // The printer took them: marked taken, and with `makeFinal` made final in the same statement.
    QList<int> Taken(const QList<int> &lines, bool makeFinal)
    {
        return FirstColumn(UpdateLines(
            m_db, m_billId, lines,
            QStringLiteral("update BillDetail set dKitchenPrint = :printed, "
                           "dIsTemp = case when cast(:final as boolean) then 0 else dIsTemp end where dBillID = :bill "
                           "and dIsTemp = 1 and dID = any(cast(:ids as integer[])) returning dID"),
            {{QStringLiteral("printed"), int(kpPrinted)}, {QStringLiteral("final"), makeFinal}}));
    }
    // The printer surely got none of them: back to unsent, a line handed to a printer before
    // (it may have printed then) unconfirmed; the lines written.
    QList<int> Missed(const QList<int> &lines) { return Back(lines, m_fresh); }
    // The printer answered for them without taking them whole, or not in time: unconfirmed.
    QList<int> Unconfirmed(const QList<int> &lines) { return Back(lines, {}); }
    // The lines as the person reads them: "餐台 二号桌：宫保鸡丁 2份、米饭 4碗".
    QString LinesText(const QList<int> &lines) const
    {
        QStringList dishes;
        for (int id : lines)
            if (m_dishes.contains(id))
                dishes << m_dishes.value(id);
        return QStringLiteral("餐台 ") + m_table + QStringLiteral("：") + dishes.join(QStringLiteral("、"));
    }

private:
    // This send's lines among `lines` still on their way: those of `fresh` unsent, the others
    // unconfirmed.
    QList<int> Back(const QList<int> &lines, const QList<int> &fresh)
    {
        QList<int> own = lines;
        own.removeIf([&](int id) { return !m_marked.contains(id); });
        // Only while the line is still this send's: one marked again since (another station's
        // send of it, once it read unconfirmed) is that send's to answer for, should this answer
        // be written late.
        return FirstColumn(UpdateLines(
            m_db, m_billId, own,
            QStringLiteral("update BillDetail set dKitchenPrint = case when dID = any(cast(:fresh as integer[])) "
                           "then cast(:unsent as smallint) else cast(:unconfirmed as smallint) end "
                           "where dBillID = :bill and dIsTemp = 1 and dID = any(cast(:ids as integer[])) "
                           "and dKitchenPrint = :onItsWay and dKitchenPrintTime <= cast(:marked as timestamp) "
                           "returning dID"),
            {{QStringLiteral("fresh"), IdArrayParam(fresh)},
             {QStringLiteral("unsent"), int(kpNotPrinted)},
             {QStringLiteral("unconfirmed"), int(kpUnconfirmed)},
             {QStringLiteral("onItsWay"), int(kpOnItsWay)},
             {QStringLiteral("marked"), m_latest}}));
    }

    QSqlDatabase m_db;
    QString m_billId;
    QList<int> m_marked;          // on their way by this send
    QList<int> m_fresh;           // of those, the lines no printer had been handed before
    QString m_latest;             // the server's time of the last mark, as dKitchenPrintTime keeps it
    QString m_table;              // the bill's table name
    QHash<int, QString> m_dishes; // each marked line: dish, quantity and unit
};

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

// A printer's answer for lines of a bill that the server did not take (out of reach: an engine
// outage, a network cut): written again every kAnswerRetryMs, on the application's thread, until
// it is, then the table told. Meanwhile its lines are this station's on their way
// (LinesOnTheirWay): its own sends leave them alone, as they did while the printer worked. Left
// unwritten they would read unconfirmed once their time is over, and a dish the kitchen has would
// print again.
struct TUnwrittenAnswer {
    QString Key; // AsideKey of its bill
    QSqlDatabase Db;
    QString BillId;
    QList<int> Lines;
    std::function<QList<int>()> Write; // the lines written
};
constexpr int kAnswerRetryMs = 2000;
std::vector<std::shared_ptr<TUnwrittenAnswer>> gUnwritten; // under gAsidesMutex
bool gRetryPlanned = false;                                // the application's thread only

void RetryUnwrittenAnswers();

void PlanAnswerRetry()
{
    if (gRetryPlanned)
        return;
    gRetryPlanned = true;
    QTimer::singleShot(kAnswerRetryMs, [] { RetryUnwrittenAnswers(); });
}

void RetryUnwrittenAnswers()
{
    gRetryPlanned = false;
    std::vector<std::shared_ptr<TUnwrittenAnswer>> waiting;
    {
        const std::lock_guard lock(gAsidesMutex);
        waiting = gUnwritten;
    }
    for (const auto &answer : waiting) {
        try {
            const bool changed = !answer->Write().isEmpty();
            {
                const std::lock_guard lock(gAsidesMutex);
                std::erase(gUnwritten, answer);
            }
            if (changed)
                TellTableOfBill(answer->Db, answer->BillId);
        } catch (const EHallError &e) {
            qWarning("The kitchen state of bill %s is still not written: %s", qPrintable(answer->BillId),
                     qPrintable(e.Text()));
        }
    }
    const std::lock_guard lock(gAsidesMutex);
    if (!gUnwritten.empty())
        PlanAnswerRetry();
}

// Writes a printer's answer for `lines` of the bill (`write`: the lines written) and tells its
// table; true when written. One the server did not take is written later (TUnwrittenAnswer).
bool WriteAnswer(const QSqlDatabase &db, const QString &billId, const QList<int> &lines,
                 const std::function<QList<int>()> &write)
{
    try {
        if (!write().isEmpty())
            TellTableOfBill(db, billId);
        return true;
    } catch (const EHallError &e) {
        qWarning("The kitchen state of bill %s was not written, it is tried again: %s", qPrintable(billId),
                 qPrintable(e.Text()));
    }
    {
        const std::lock_guard lock(gAsidesMutex);
        gUnwritten.push_back(
            std::make_shared<TUnwrittenAnswer>(TUnwrittenAnswer{AsideKey(db, billId), db, billId, lines, write}));
    }
    PlanAnswerRetry();
    return false;
}

// True while an answer for any of `lines` of the bill waits to be written.
bool AnswerUnwritten(const QSqlDatabase &db, const QString &billId, const QList<int> &lines)
{
    const QString key = AsideKey(db, billId);
    const std::lock_guard lock(gAsidesMutex);
    return std::any_of(gUnwritten.begin(), gUnwritten.end(), [&](const auto &answer) {
        return answer->Key == key
               && std::any_of(lines.begin(), lines.end(), [&](int id) { return answer->Lines.contains(id); });
    });
}

// What the person is told of dishes the kitchen got while their arrival could not be written.
QString UnrecordedText(const QString &lines)
{
    return QStringLiteral("以下菜品的厨房单已经打印，但是连接不上数据库，没有记到账单上：\n") + lines
           + QStringLiteral("\n本站连上数据库后会自动补记；在此之前不要再送这些菜品。");
}

void TellUnrecorded(const QString &text)
{
    if (gKitchenTickets.Unrecorded)
        gKitchenTickets.Unrecorded(text);
    else
        qWarning("%s", qPrintable(text));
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
    // `toPrinters`: every line handed to a printer; `answered`: those a printer took or surely
    // never got.
    TOrderMarks marks(con, billId);
    QList<int> toPrinters, answered;
    TTicketJournal journal;
    journal.Sending = [&](const QList<int> &lines) {
        gOrderTicketStepHook(TOrderTicketStep::MarkingOnItsWay);
        toPrinters << lines;
        marks.Sending(lines);
        gOrderTicketStepHook(TOrderTicketStep::MarkedOnItsWay);
    };
    journal.Reached = [&](const QList<int> &lines) {
        gOrderTicketStepHook(TOrderTicketStep::MarkingPrinted);
        QList<int> taken = lines;
        if (!markNowhere)
            taken.removeIf([&](int id) { return !toPrinters.contains(id); });
        answered << lines;
        marks.Taken(taken, false);
        gOrderTicketStepHook(TOrderTicketStep::MarkedPrinted);
    };
    journal.Missed = [&](const QList<int> &lines) {
        answered << lines;
        marks.Missed(lines);
    };
    const QList<int> reached = gKitchenTickets.NewOrder(billId, printed, journal);
    // What a printer answered for neither way may have printed: unsent, marked.
    toPrinters.removeIf([&](int id) { return answered.contains(id); });
    try {
        marks.Unconfirmed(toPrinters);
    } catch (const EHallError &e) {
        // Left on their way: the next send prints them again under "补打".
        qWarning("The kitchen state of bill %s was not written: %s", qPrintable(billId), qPrintable(e.Text()));
    }
    return reached;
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
    for (const auto &answer : gUnwritten)
        if (answer->Key == key)
            lines << answer->Lines;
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
    auto marks = std::make_shared<TOrderMarks>(con, billId);
    TTicketJournal journal;
    journal.Sending = [aside, marks](const QList<int> &lines) {
        gOrderTicketStepHook(TOrderTicketStep::MarkingOnItsWay);
        aside->OnTheirWay << lines;
        marks->Sending(lines);
        gOrderTicketStepHook(TOrderTicketStep::MarkedOnItsWay);
    };
    // Before any line is sent only those that print nowhere are through: the send's commit
    // makes them final. A printer's lines are made final as it takes them.
    // The lines a printer took whose arrival the server did not take at once.
    auto unrecorded = std::make_shared<QList<int>>();
    journal.Reached = [aside, marks, con, billId, unrecorded](const QList<int> &lines) {
        QList<int> taken;
        for (int id : lines)
            (aside->OnTheirWay.contains(id) ? taken : aside->Nowhere) << id;
        if (taken.isEmpty())
            return;
        aside->OnTheirWay.removeIf([&](int id) { return taken.contains(id); });
        gOrderTicketStepHook(TOrderTicketStep::MarkingPrinted);
        if (!WriteAnswer(con, billId, taken, [marks, taken] { return marks->Taken(taken, true); }))
            *unrecorded << taken;
        gOrderTicketStepHook(TOrderTicketStep::MarkedPrinted);
    };
    journal.Missed = [aside, marks, con, billId](const QList<int> &lines) {
        aside->OnTheirWay.removeIf([&](int id) { return lines.contains(id); });
        aside->Unsent << lines;
        WriteAnswer(con, billId, lines, [marks, lines] { return marks->Missed(lines); });
    };
    // What is left on its way once every printer has answered failed after its printer may have
    // taken part of it: unsent, marked, before another station may order on the bill. Dishes the
    // kitchen got whose arrival is still not written are told: the person must not send them
    // again meanwhile.
    const TNewOrderPrinted answered = [aside, marks, con, billId, session, unrecorded](const QList<int> &) mutable {
        const QList<int> left = aside->OnTheirWay;
        WriteAnswer(con, billId, left, [marks, left] { return marks->Unconfirmed(left); });
        aside->Unsent << aside->OnTheirWay;
        aside->OnTheirWay.clear();
        session.reset();
        if (!unrecorded->isEmpty() && AnswerUnwritten(con, billId, *unrecorded))
            TellUnrecorded(UnrecordedText(marks->LinesText(*unrecorded)));
        if (aside->Answered)
            aside->Answered();
    };
    gKitchenTickets.NewOrderAside(billId, printed, journal, answered);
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
