#pragma once

// The small answers that many forms ask of the database (a goods type's name, a table's
// waiter, a card's balance, the cash-back voucher and the top-up bonus of an amount), the
// single-login test, the date ranges of the query forms' presets, and the notice to the main
// window that tables changed. All run on con_Global.

#include "core/money.h"
#include "core/sqlhelper.h"

#include <QDate>
#include <QEvent>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// `tName` of the goods type with that id; empty when there is none.
QString GetGoodsTypeName(const QString &typeId);
// `gTypeID` of the goods with that id, as text; empty when there is none.
QString GetGoodsTypeId(const QString &goodsId);
// The waiter of a table (its `tPersonnelID`, even when empty); for a key that is no table, the
// id in brackets of the latest bill's `bWaiter` with that bill id; empty when neither exists.
QString GetWaiterId(const QString &key);
// The balance of a member card; 0 for an empty card number or an unknown card.
Money GetMemberBalance(const QString &cardNo);
// Opens on `query` every member whose card number, name or quick code contains `text`, with
// the columns of the member, its level and its type.
void SearchCustomers(TQuery &query, const QString &text);
// Opens "select <column> from SystemSet" on `query` and returns its first field. `column` is a
// column name (letters, digits and "_" only).
TField OpenSystemSetField(TQuery &query, const QString &column);

// The cash-back voucher rules of SystemSet: by amount (every `GiftPrice` spent gives
// `GiftMoney` back) or by rate (a percentage of the total); the rate rule wins when both are on.
struct TVoucherRule {
    bool GiftUse = false;
    Money GiftPrice;
    Money GiftMoney;
    bool RateUse = false;
    Money Rate;
};
// On `db` (con_Global when not given), so that a settlement reads it in its own transaction.
TVoucherRule LoadVoucherRule(const QSqlDatabase &db = QSqlDatabase());
Money ReturnVoucherFor(Money amount, const TVoucherRule &rule);
// The voucher for a paid amount under the stored rules.
Money CalcReturnVoucher(Money amount);
// The bonus of the first top-up band (in id order) whose bounds include the amount; 0 when
// none does.
Money GetRechargeBonus(Money amount);

// True unless the operator is already logged in at that program: `key` is the program's key
// followed by the operator's id ("Frnt0000"). The slot is taken by this call and held by this
// program's connection until the program ends or loses the connection. Database failures are
// thrown (EDatabaseError).
bool IsLoginSlotFree(const QString &key);
// The same test on a given connection for a whole slot name (database name + key).
bool IsLoginSlotFreeOn(const QSqlDatabase &db, const QString &slot);

// Sent to the main window when tables changed; the window redraws the tables listed in
// gPendingTables and empties it.
inline const QEvent::Type WM_REFRESHTABLE = QEvent::Type(QEvent::User + 777);
// Adds `tables` (each id quoted and followed by a comma: "'01','02',") to gPendingTables and
// sends WM_REFRESHTABLE to gMainWindow, returning when the window has dealt with it; nothing
// happens here while no main window is registered. Every other program on the database hears
// of them too (a notice on con_Global, delivered when its transaction commits). Call it on the
// user-interface thread.
void NotifyTablesChanged(const QString &tables);
// The same for tables whose state alone changed (tState): only this program's window is told
// here, the other programs hear of it from the database (the trigger on TableInfo announces
// every change of a table's state when it commits).
void NotifyTableStatesChanged(const QString &tables);

// Sent to gMainWindow by a TTablesListener with the tables other programs changed. A window
// that accepts it reads them in its own way; otherwise they are added to gPendingTables and
// WM_REFRESHTABLE is posted, as for the program's own changes.
inline const QEvent::Type WM_TABLESHEARD = QEvent::Type(QEvent::User + 778);
class TTablesHeardEvent : public QEvent {
public:
    explicit TTablesHeardEvent(QString tables) : QEvent(WM_TABLESHEARD), Tables(std::move(tables))
    {
        setAccepted(false);
    }
    const QString Tables; // as gPendingTables lists them, each table once
};

// While it lives, hears the table notices of every program on con_Global's database on a
// connection of its own and hands them to gMainWindow (TTablesHeardEvent), so a map follows the
// other stations at once. Notices arriving within a moment of each other (a burst, or a state
// change announced by the trigger and again by the program that made it) are handed over as one
// list naming each table once; the program's own notices that come back (from con_Global,
// naming tables it told its window of itself through NotifyTablesChanged a moment before) are
// left out. The connection is made like con_Global when the listener starts (the program waits
// for that one, as for its own), then watched by a thread of its own: when the server ends it (a
// restart, a killed backend, a restore) or con_Global's link changes, that thread makes it again,
// trying at least once a second for as long as the server is away without holding up the window,
// says so in the log and redraws every table once it listens again (what changed meanwhile was
// not heard). The thread does the same when the server has gone between con_Global's last answer
// and the listener's start. Without con_Global at the start the map has its own refreshes only.
struct TTableNoticeWorker;
class TTablesListener {
public:
    TTablesListener();
    ~TTablesListener();
    TTablesListener(const TTablesListener &) = delete;
    TTablesListener &operator=(const TTablesListener &) = delete;

    // Listening now (false while the connection is being made again).
    bool Listening() const;
    // How many times the connection was made again after it was lost.
    int Reconnects() const;

    // The server's application name of the listening connection (for the administrator's view
    // of the server's sessions).
    static const QString kApplicationName;

private:
    std::unique_ptr<TTableNoticeWorker> m_worker;
};

// The from and to days of a query form's date preset (0 today ... 7 since 2000-01-01);
// nothing for an unknown preset.
std::optional<std::pair<QDate, QDate>> DatePresetRange(int preset, const QDate &today);

// "空闲", "占用", "预订", "脏台", "停用"; "" for a state without a name.
QString GetTableStateName(int state);
