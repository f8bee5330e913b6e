#pragma once

// Kitchen tickets: new orders, hurries, returns, reprints and table transfers, sent raw to the
// one common kitchen printer or to the printer of each dish's goods type, as the station's
// kitchen print mode (`KWComboBox_Hc`) says: 0 none, 1 the common printer, 2 per goods type.
//
// The routines only read (bills, lines, goods types, settings) and change no row; a new order's
// printing tells its journal (service/kitchenorders.h) how each printer's jobs went. Every
// printer is served on its own, through its printer queue (printqueue.h): a ticket counts as
// printed only when the printer took all of it. What did not reach its printer is reported in
// one message box naming each printer, why it failed and the dishes it did not get; a new
// order's lines that did not reach their printer are left for the caller to keep unsent.
// Callers print outside their transaction: a printer may take seconds to answer.
//
// Every ticket but the waiting new order (PrintNewOrderTickets) prints aside: the call hands its
// jobs to the printers' queues and returns, no window waits on a printer, and a failure is shown
// once the printer has answered (ShowLatePrintFailure), headed with the ticket's name as it prints
// ("退菜单", "催菜单", "转台单", "补打单") and ending with what to do. A ticket is told as not
// delivered only where its printer surely got none of it; one the printer may have printed (it
// broke off or never ended the job after taking bytes) is told so, with what to ask the kitchen.

#include "service/kitchenorders.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The selected keys, joined with ",".
QString JoinSelectedHastenIds(const QList<THastenItem> &items);

// Makes PrintNewOrderTickets, PrintReturnTicket and the hurries the tickets of the order rules
// (service/kitchenorders.h). Done when this
// file is linked into a program; a program calls it at start all the same, so that it is.
void InstallKitchenTickets();

// Tickets of the bill's pending lines (`dIsTemp` = 1) but those a printer took already
// (`dKitchenPrint` 2) or listed in `printed`, before the lines are made final; lines an earlier
// send left on their way (1) print on a ticket of their own marked "补打". Each printer's lines
// are told to `journal` before and after their jobs. Returns the lines whose tickets reached
// their printers, with those that print nowhere (no kitchen printing, a goods type without
// tickets): only these may be marked sent. Every printer answers within kOrderPrintingLimitSeconds
// (a job not ended by then is given up), here and aside.
QList<int> PrintNewOrderTickets(const QString &billId, const QList<int> &printed = {},
                                const TTicketJournal &journal = {});
// As PrintNewOrderTickets without waiting for the printers: every printer's jobs are handed to
// its queue and the journal hears of each as it ends, on the application's thread; once all
// have ended `done` gets the lines that reached their printers or print nowhere, and what failed
// is shown in one message that says the order is stored.
void PrintNewOrderTicketsAside(const QString &billId, const QList<int> &printed, const TTicketJournal &journal,
                               const TNewOrderPrinted &done);
// The station prints kitchen tickets (per goods type or on the common printer).
bool PrintKitchenTickets();
// Whole-table hurry of the bill's sent lines, restricted to the selected keys of `items`; `done`
// hears whether every ticket got out once the printers have answered.
void PrintTableHurryTickets(const QString &billId, int mode, const QList<THastenItem> &items,
                            const TTicketsPrinted &done = {});
// One-dish tickets; `goodsTypeId` chooses the type line and, per goods type, the printer. The
// hurry's `done` as the whole table's.
void PrintHurryTicket(const QString &table, const QString &dish, const QString &quantity, const QString &unit,
                      const QString &goodsTypeId, const QString &note, const TTicketsPrinted &done = {});
// A hurry's `done` that tells `success` in the tip box once every ticket got out, over nothing
// the person opened since this call (TellWhenFree); a failure tells itself.
TTicketsPrinted TellSuccessWhenPrinted(const QString &success);
void PrintReturnTicket(const QString &table, const QString &dish, const QString &quantity, const QString &unit,
                       const QString &goodsTypeId);
void PrintKitchenReprint(const QString &table, const QString &dish, const QString &quantity, const QString &unit,
                         const QString &goodsTypeId);
// "餐台：" + old table + "  转到  " + new table.
void PrintTransferTicket(const QString &newTable, const QString &oldTable);

// The tickets that follow a change already stored, for what their failure says.
enum class TChangeTicket { Return, Hurry, Reprint, Transfer, DishPassSlip };
// A ticket of a kind of its own (the dish-pass slip) printed aside as those above: `printer`
// checked as the station checks the common kitchen printer (installed, chosen), then `bytes`
// handed to its queue as one job; `items` are what it carries, named in the failure.
void PrintTicketJobAside(const QString &printer, const QByteArray &bytes, const QStringList &items, TChangeTicket kind);

// Runs the application's events, under a busy cursor and with keys and clicks held back, until
// every send of this program printing aside a new order of one of `billIds` has been answered by
// its printers (LinesOnTheirWay), at most kOnItsWaySeconds: a checkout reads what the kitchen got
// of its own bills and waits for nothing else (a return, hurry or transfer ticket, another bill's
// order). At once when none is printing.
void AwaitOrdersOfBills(const QStringList &billIds, const QSqlDatabase &db = QSqlDatabase());

// Characters per line and the width of the dish-name column of a ticket.
struct TTicketWidths {
    int CharsPerLine = 32;
    int NameColumn = 24;
};
// By paper width index 0..4 (58, 76, 80, 100, 120 mm); the name column is halved when the
// whole tickets print double width (size 2 or 3).
TTicketWidths TicketWidths(int widthIndex, int wholeSize);
// The common kitchen printer's widths.
TTicketWidths KitchenTicketWidths();
