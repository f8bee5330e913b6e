#pragma once

// Lines of open bills never sent to the kitchen: left pending by a station that stopped while it
// sent, or whose ticket failed. A settlement would charge them while the kitchen never had
// them, so before one the person is asked to send them now or remove them; the table's tile and
// the ordering screens mark such a bill.

#include "core/money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct TUnsentLine {
    int LineId = 0;
    QString BillId;
    QString TableName;
    QString GoodsName;
    Money Quantity;
    QString Unit;
    // Handed to a printer before (unconfirmed, or left on its way): the kitchen may have it.
    bool MayBeInTheKitchen = false;
};

// The unsent lines of the open bills among `billIds` and of the link groups they belong to (a
// settlement takes the whole group), by table and line, with the lines a send left on their way
// when it ended not knowing whether their printer kept them (not those a send of this program
// is still printing).
QList<TUnsentLine> UnsentLines(const QStringList &billIds, const QSqlDatabase &db = QSqlDatabase());

// True while the bill itself holds unsent lines.
bool HasUnsentLines(const QString &billId, const QSqlDatabase &db = QSqlDatabase());

// How a table's tile and an ordering screen mark a bill holding unsent lines: "未送单".
QString UnsentLinesMark();
// The first question, naming each line: send them now?
QString SendUnsentLinesQuestion(const QList<TUnsentLine> &lines);
// The second, when they are not sent: remove them? (else nothing is settled)
QString RemoveUnsentLinesQuestion();
// Told instead of the second when some of them may be in the kitchen, naming those: they are not
// removed unannounced, and nothing is settled until they are sent or returned.
QString UnsentLinesKeptText(const QList<TUnsentLine> &lines);

// The answers, each bill under its ordering session (EBillRefused with BillInSessionText while
// another station orders on it): sent as an ordering form sends (a ticket that fails is shown by
// the ticket service and its line stays unsent), or removed with their SaleQty given back (only
// those never handed to a printer: a line a printer took meanwhile stays, made final, and one it
// may have printed stays unsent). The connection holds no transaction: the tickets print in
// between.
void SendUnsentLines(const QList<TUnsentLine> &lines, const QSqlDatabase &db = QSqlDatabase());
void RemoveUnsentLines(const QList<TUnsentLine> &lines, const QSqlDatabase &db = QSqlDatabase());

enum class TUnsentOutcome {
    NoneUnsent, // nothing to ask: settle
    Sent,       // all sent now (their lines are final: read the bills again)
    Removed,    // removed: the amount changed, read the bills again
    Cancelled,  // the person settles nothing now
    Refused,    // another station orders on a bill, or the database failed (said already)
};
// Before a settlement of the bills (with their groups), never inside a transaction: names their
// unsent lines and asks through the prompt seam whether to send them now (again, naming what is
// left, while a ticket fails), else whether to remove them, and does it. Lines the kitchen may
// have are never removed so: UnsentLinesKeptText is told instead of the second question and
// nothing is settled (Cancelled). A refusal or failure is shown.
TUnsentOutcome AskAboutUnsentLines(const QStringList &billIds, const QSqlDatabase &db = QSqlDatabase());
