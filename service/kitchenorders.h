#pragma once

// The kitchen tickets that the order rules send: a new order's, a return's, a hurry's (of one
// dish or of a whole table) and a table transfer's. The printing
// itself lives above the core (devices/kitchentickets.h, `InstallKitchenTickets`), where the
// printers and the message about a failed ticket are; each program installs it when it starts.
// The rules call it outside their transaction: a printer may take seconds to answer.

#include "core/stephook.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

// BillDetail.dKitchenPrint of a pending line.
enum TKitchenPrint : int {
    kpNotPrinted = 0,
    kpOnItsWay = 1, // sent to a printer; whether it arrived is not known should the station stop
    kpPrinted = 2,  // taken by its printer, or printing nowhere
    // Unsent again after its printer answered without taking all of it, or not within the
    // printing's time limit: it may have printed, so the next send prints it under "补打".
    kpUnconfirmed = 3,
};

// How long a new order's printing may take: a printer's jobs not ended by then are given up (one
// not begun is not sent, one under way is cut off), so every line's fate is known by then.
inline constexpr int kOrderPrintingLimitSeconds = 30;
// The limit above and time for a printer's answer to be written: a send under way as the server
// restarted has answered for its lines by this long after the server's start.
inline constexpr int kOnItsWaySeconds = kOrderPrintingLimitSeconds + 10;

// What a new order's printing tells as it goes, job by job, so that the lines' kitchen state
// (BillDetail.dKitchenPrint) is written before and after each printer is tried: a station that
// stops in between leaves lines marked as on their way, which the next send prints as "补打".
// The lines a printer answered for neither way (it may have printed part) end unconfirmed.
struct TTicketJournal {
    // The lines a job is about to carry.
    std::function<void(const QList<int> &lines)> Sending;
    // The lines whose tickets the printer took, or that print nowhere.
    std::function<void(const QList<int> &lines)> Reached;
    // The lines of a job that surely never reached a printer (it could not be reached at all, or
    // its time had passed before it began).
    std::function<void(const QList<int> &lines)> Missed;
};

// What a new order's printing aside tells once every printer has answered: the lines that
// reached their printers, with those that print nowhere.
using TNewOrderPrinted = std::function<void(const QList<int> &reached)>;

// What a ticket printed aside tells once its printers have answered, on the application's thread
// (at once when nothing was handed to a printer): true when every printer took its jobs or none
// was to print; when false the failure is being shown.
using TTicketsPrinted = std::function<void(bool printed)>;

// One entry of the whole-table hurry list: a goods type id or a goods id, its text, ticked.
struct THastenItem {
    QString Key;
    QString Text;
    bool Selected = false;
};

// What the keys of a hurry list are.
enum THastenMode {
    hmGoodsTypes = 0,   // goods type ids
    hmGoods = 1,        // goods ids
    hmWaitingGoods = 2, // goods ids of the dishes waiting to be called
};

struct TKitchenTickets {
    // Prints the tickets of the bill's pending lines not yet taken by a printer (nor listed in
    // `printed`), those that may have printed already under the mark "补打", and returns the
    // lines whose tickets reached their printers, with those that print nowhere: only these
    // may be marked sent.
    QList<int> (*NewOrder)(const QString &billId, const QList<int> &printed, const TTicketJournal &journal) = nullptr;
    // As NewOrder without waiting for a printer: returns once the jobs are handed over (the
    // journal told of the lines that print nowhere, of those whose printer cannot be tried and
    // of those sent); the journal hears of each printer and `done` of the whole as they end, on
    // the application's thread, and a failure is shown then.
    void (*NewOrderAside)(const QString &billId, const QList<int> &printed, const TTicketJournal &journal,
                          const TNewOrderPrinted &done) = nullptr;
    // True when the station prints kitchen tickets at all: without, a send reads no ticket.
    bool (*Prints)() = nullptr;
    // The tickets after a committed change print aside as a new order's do: each returns once its
    // jobs are handed to their printers' queues, behind what those printers already hold, and
    // what failed is shown once the printers have answered, naming the ticket.
    // The ticket of a returned dish; `goodsTypeId` chooses the type line and the printer.
    void (*Return)(const QString &table, const QString &dish, const QString &quantity, const QString &unit,
                   const QString &goodsTypeId) = nullptr;
    // The ticket of a hurried dish (the note under it).
    void (*Hurry)(const QString &table, const QString &dish, const QString &quantity, const QString &unit,
                  const QString &goodsTypeId, const QString &note, const TTicketsPrinted &done) = nullptr;
    // The whole-table hurry of the bill's sent lines, restricted to the ticked keys of `items`
    // (THastenMode `mode`).
    void (*TableHurry)(const QString &billId, int mode, const QList<THastenItem> &items,
                       const TTicketsPrinted &done) = nullptr;
    // "餐台：" + old table + "  转到  " + new table.
    void (*Transfer)(const QString &newTable, const QString &oldTable) = nullptr;
    // Tells the person, when nothing opened since is in front, that the kitchen got dishes whose
    // arrival the server could not take yet (`text` names them); the station writes it once it can.
    void (*Unrecorded)(const QString &text) = nullptr;
};

void SetKitchenTickets(const TKitchenTickets &tickets);

// Through what is installed, writing each line's kitchen state on `db` as the printers answer
// (own short writes: the caller holds no transaction while it prints). Returns the lines that
// reached the kitchen, with the bill's pending lines a printer took at an earlier send. Without
// an installed printing no line counts as printed, so every line stays pending: an order is
// never marked sent that the kitchen did not get.
QList<int> SendNewOrderTickets(const QString &billId, const QList<int> &printed = {},
                               const QSqlDatabase &db = QSqlDatabase());
// As SendNewOrderTickets for a caller that makes the lines final at once in a statement that
// also takes the pending lines a printer took at an earlier send (dKitchenPrint = kpPrinted):
// those are not read here, and lines that print nowhere are returned without a mark of their
// own (a send that stops before its commit prints them, nowhere, again).
QList<int> PrintNewOrderLines(const QString &billId, const QList<int> &printed = {},
                              const QSqlDatabase &db = QSqlDatabase());
// True when what is installed says this station prints no kitchen ticket (Prints): every
// pending line then reaches the kitchen, nowhere, without a ticket read.
bool StationPrintsNoTickets();
// True when what is installed prints a new order aside (NewOrderAside).
bool NewOrdersPrintAside();
// A new order printed aside: what is known at once, and what its printers have not answered.
struct TOrderAside {
    QList<int> Nowhere;             // the lines that print nowhere: the send's commit makes them final
    QList<int> OnTheirWay;          // handed to printers; each leaves as its printer answers
    QList<int> Unsent;              // those a printer did not take, once it has answered: still pending
    std::function<void()> Answered; // called once every printer has answered
};
// The bill's lines that a send of this program handed to a printer that has not answered yet:
// another send on the bill leaves them out, as they are on their way already.
QList<int> LinesOnTheirWay(const QString &billId, const QSqlDatabase &db = QSqlDatabase());
// Prints the bill's pending lines but `printed` aside (NewOrderAside): the lines are marked on
// their way before their printer gets them; as a printer answers, on the application's thread,
// its lines are made final on `db` when it took them, or are unsent again when it did not
// (kpNotPrinted when it surely got nothing, else kpUnconfirmed), as SendNewOrderTickets leaves
// them; either way the bill's table is told then (NotifyTablesChanged), so every map and order
// screen shows what the kitchen got. Every printer answers within kOrderPrintingLimitSeconds.
// An answer the server does not take (out of reach) is written again every few seconds until it
// is, its lines this station's on their way meanwhile (LinesOnTheirWay); dishes a printer took
// whose arrival is still not written once every printer has answered are told to the person
// (TKitchenTickets::Unrecorded).
// The bill's ordering session is held on `db` until every printer has answered, so no other
// station orders on it or discards its lines meanwhile.
std::shared_ptr<TOrderAside> PrintNewOrderAside(const QString &billId, const QList<int> &printed,
                                                const QSqlDatabase &db = QSqlDatabase());
// Through what is installed, aside; without it the return is booked and no ticket prints.
void SendReturnTicket(const QString &table, const QString &dish, const QString &quantity, const QString &unit,
                      const QString &goodsTypeId);
// Through what is installed, aside; without it nothing prints and `done` hears true at once.
void SendHurryTicket(const QString &table, const QString &dish, const QString &quantity, const QString &unit,
                     const QString &goodsTypeId, const QString &note, const TTicketsPrinted &done = {});
// The same for the whole table.
void SendTableHurryTickets(const QString &billId, int mode, const QList<THastenItem> &items,
                           const TTicketsPrinted &done = {});
// Through what is installed, aside.
void SendTransferTicket(const QString &newTable, const QString &oldTable);

// The steps of a new order's printing in call order, for each job.
enum class TOrderTicketStep {
    MarkingOnItsWay, // before the job's lines are marked on their way
    MarkedOnItsWay,  // after
    MarkingPrinted,  // the printer took them, before that is written
    MarkedPrinted,   // after
};
// Tests: called at each step.
extern TStepHook<TOrderTicketStep> gOrderTicketStepHook;
