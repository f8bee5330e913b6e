#pragma once

// Lines of open bills never sent to the kitchen: left pending by a station that stopped while it
// sent, or whose ticket failed. A settlement would charge them while the kitchen never had
// them, so before one the person is asked to send them now or remove them (or, for those the
// kitchen may have, to settle with them billed as they stand); the table's tile and the ordering
// screens mark such a bill.

#include "core/datamodule.h"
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

// The kinds of unsent lines the bill itself holds (none of either: nothing unsent).
struct TUnsentKinds {
    bool NeverHanded = false; // never handed to a printer: the kitchen surely has nothing of them
    bool Unconfirmed = false; // handed to one that did not confirm them: the kitchen may have them
};
TUnsentKinds UnsentLineKinds(const QString &billId, const QSqlDatabase &db = QSqlDatabase());

// How a table's tile and an ordering screen mark a bill holding unsent lines: "未送单".
QString UnsentLinesMark();
// The first question, naming each line, those the kitchen may have apart: send them now?
QString SendUnsentLinesQuestion(const QList<TUnsentLine> &lines);
// The second, when they are not sent, of those never handed to a printer: remove them? (else
// nothing is settled). `named` are named when given (others the kitchen may have were asked about
// in the first question too).
QString RemoveUnsentLinesQuestion(const QList<TUnsentLine> &named = {});
// The question, when they are not sent, of those the kitchen may have, naming them: settle with
// them billed as they stand, the decision logged? (else nothing is settled)
QString BillUnsentLinesQuestion(const QList<TUnsentLine> &lines);

// The answers, each bill under its ordering session (EBillRefused with BillInSessionText while
// another station orders on it): sent as an ordering form sends (a ticket that fails is shown by
// the ticket service and its line stays unsent), or removed with their SaleQty given back (only
// those never handed to a printer: a line a printer took meanwhile stays, made final, and one it
// may have printed stays unsent). The connection holds no transaction: the tickets print in
// between.
void SendUnsentLines(const QList<TUnsentLine> &lines, const QSqlDatabase &db = QSqlDatabase());
void RemoveUnsentLines(const QList<TUnsentLine> &lines, const QSqlDatabase &db = QSqlDatabase());

// Where the decision to bill the lines the kitchen may have is logged (SysLog): the desk's type
// and station unless a program says its own.
struct TUnsentLog {
    QString Type = QStringLiteral("POS");
    TLogStation Station = TLogStation::Current();
};
// The third answer: the lines the kitchen may have are billed as they stand, made final with no
// ticket (never printed again), each bill under its ordering session in one transaction with
// its log row naming the lines, table and bill. Only the lines still pending and handed to a
// printer before, read again under the bill's lock, are taken (none of this program's sends in
// flight); none taken, nothing is logged.
void BillUnsentLines(const QList<TUnsentLine> &lines, const TUnsentLog &log, const QSqlDatabase &db = QSqlDatabase());

enum class TUnsentOutcome {
    NoneUnsent, // nothing to ask: settle
    Sent,       // all sent now (their lines are final: read the bills again)
    Removed,    // removed (and any the kitchen may have billed): the amount changed, read the bills again
    Billed,     // those the kitchen may have billed as they stand, made final: read the bills again
    Cancelled,  // the person settles nothing now
    Refused,    // another station orders on a bill, or the database failed (said already)
};
// Before a settlement of the bills (with their groups), never inside a transaction: names their
// unsent lines and asks through the prompt seam whether to send them now (again, naming what is
// left, while a ticket fails); else whether to remove those never handed to a printer and whether
// to bill those the kitchen may have as they stand (logged as `log` says), and does both once
// both are agreed. A line the kitchen may have is never removed so: its kitchen hears of it only
// by its return. A refusal or failure is shown.
TUnsentOutcome AskAboutUnsentLines(const QStringList &billIds, const QSqlDatabase &db = QSqlDatabase(),
                                   const TUnsentLog &log = TUnsentLog());
