#pragma once

// The settlement of a checkout model: the online payment taken first (no lock held while the
// provider answers), then one short transaction that locks the group's tables and bills, checks
// they are as loaded, hands the settlement to the one writer (settlementwriter.h) and closes the
// bills. The front desk's follow-up (cleaning timer, redraw, receipt, member
// SMS, log) is desk/checkout/settlefinish.h.

#include "service/billguard.h"
#include "service/checkout.h"
#include "core/datamodule.h"
#include "core/globals.h"
#include "core/stephook.h"

#include <QDateTime>
#include "core/outcome.h"

#include <QSqlDatabase>
#include <QStringList>

// LockGroup's refusals that the caller words or acts on: a bill of the group settled already
// (the text names its tables), and a group no longer what was loaded (a bill moved, withdrawn,
// joined, unlinked, its deposit or its lines changed).
class EBillsSettled : public THallErrorKind<EBillsSettled, EBillRefused> {
public:
    using THallErrorKind::THallErrorKind;
};
class EBillsChanged : public THallErrorKind<EBillsChanged, EBillRefused> {
public:
    using THallErrorKind::THallErrorKind;
};

struct TSettleResult {
    // Refused when a bill was settled already or changed since the load (Reload: the checkout
    // must be loaded again) or a rule refused (an amount beyond what a Money holds); failed,
    // "结账失败：" and the reason, when the server failed. The texts tell the online payments
    // on record for a settlement that did not go through.
    TOutcome Outcome;
    // Refused: a bill was settled already.
    bool AlreadySettled = false;
};

// Settles the included bills of `model` on `db` (con_Global when invalid) at `now`; the model
// takes the settlement number drawn and the points earned. Shows nothing.
TSettleResult SettleBillsOn(TCheckoutModel &model, const QSqlDatabase &db = QSqlDatabase(),
                            const QDateTime &now = QDateTime());
// The front desk shows the messages and does the follow-up in SettleAndFinish
// (desk/checkout/settlefinish.h).

// The tables of `tableIds` that a settlement left to be cleaned (state 3) made free, as the
// front desk's cleaning timer does once the set delay has passed; a table taken meanwhile (opened,
// reserved, cleaned by hand and opened again) keeps its state.
void FreeCleanedTables(const QStringList &tableIds, const QSqlDatabase &db = QSqlDatabase());

// The online payments on record for the model's included bills and not booked by a settlement
// (`model.PaidOnline`), the first of each kind, as the next settlement uses them.
void ReadPaidOnline(TCheckoutModel &model, const QSqlDatabase &db = QSqlDatabase());

// The steps of the settlement that other programs' sales take too, each on the caller's
// connection inside the caller's transaction (a refusal throws EBillRefused):
// Locks the group in the order every writer of bills keeps (the tables, the bills, their lines,
// the member card `cardNo`; each in key order) and checks that it is exactly the `bills` loaded
// with lines whose key was `linesKey` (StoredLinesKey). Refuses by a throw: EBillsSettled when a
// bill was settled already, EBillsChanged when the group is no longer what was loaded (it must be
// loaded again), EBillRefused when an ordering session holds a bill. With `numberDay` valid, the
// settlement number of the station `machineNo` for that day is drawn last, under the same locks,
// and returned.
QString LockGroup(const QSqlDatabase &db, const std::vector<TOutTable> &bills, const QString &linesKey,
                  const QString &cardNo, const QString &machineNo = QString(), const QDate &numberDay = QDate());
// The last of the group's locks, once its tables and bills (`ids`, in id order, on the tables
// named `tableNames`) are locked, in one statement: each bill's ordering session (EBillRefused
// naming the bill's table when another station holds it), the bills' lines as `linesSql` reads
// them (a query of one text column over the bills :ids that locks their lines in dID order; its
// other values in `params`), the member card `cardNo` and, with `numberDay` valid, the
// settlement number of the station `machineNo` for that day, drawn last.
struct TGroupRest {
    QString Lines; // what linesSql read
    QString DocNo; // the number drawn, or empty
};
TGroupRest LockGroupRest(const QSqlDatabase &db, const QStringList &ids, const QStringList &tableNames,
                         const QString &linesSql, TParameterMaps params, const QString &cardNo,
                         const QString &machineNo = QString(), const QDate &numberDay = QDate());
// One call of the payment library with the time limit kPayTimeLimitSeconds; 0 when refused
// or late.
int PayWithin(bool zfb, const QByteArray &code, const QByteArray &order, const QByteArray &op, double amount);
// The station words of a payment's log row made here: the operator and this computer's name.
TLogStation PaymentStation();
// The log row of a payment taken while the settlement is open, on a connection of its own
// (cloned from `db`) so that it survives a commit that fails.
void RecordPayment(const QSqlDatabase &db, const QString &kind, const QString &orderNo, Money amount,
                   const QString &when, const TLogStation &station = PaymentStation());

// The steps of SettleBillsOn's transaction in call order, each reported as it begins.
enum class TSettleStep {
    HeadAndLines, // the settlement's head and lines
    Visit,        // the member's visit and points
    Card,         // the member's card debit
    Account,      // the company account's row
    Signed,       // the fixed discount's signed row
    Stock,        // the writer takes the goods' stock
    Reservations, // the reservation's amount
    CloseBills,   // the one statement closing the bills and freeing their tables
    ReturnVoucher,
    Commit, // everything written, before the commit
};
// Tests: called at each step.
extern TStepHook<TSettleStep> gSettleStepHook;
// How long an online payment may take before it counts as refused.
inline constexpr int kPayTimeLimitSeconds = 60;
