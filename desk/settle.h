#pragma once

// The settlement of a checkout model: one transaction that locks the group's tables and bills,
// checks they are as loaded, deducts stock, closes the bills, writes the settlement and takes
// an online payment last; then the follow-up (cleaning timer, redraw, receipt, member SMS, log).

#include "desk/checkout.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>

struct TSettleResult {
    bool Committed = false;
    // The messages for the person, in order (info dialogs).
    QStringList Messages;
    // The bills changed since the load: the checkout must be loaded again.
    bool Reload = false;
    // Refused before the transaction: a bill was settled already (an error message).
    bool AlreadySettled = false;
};

// Settles the included bills of `model` on `db` (con_Global when invalid) at `now`; the model
// takes the settlement number drawn and the points earned. Shows nothing.
TSettleResult SettleBillsOn(TCheckoutModel &model, const QSqlDatabase &db = QSqlDatabase(),
                            const QDateTime &now = QDateTime());
// As SettleBillsOn on con_Global, its messages shown; true when committed. `result`, when
// given, receives the outcome (the checkout window reloads on Reload).
bool SettleBills(TCheckoutModel &model, TSettleResult *result = nullptr);
// SettleBills and, once committed, the cleaning timer, the redraw, the receipt, the member's
// SMS and the log.
bool SettleAndFinish(TCheckoutModel &model, TSettleResult *result = nullptr);

// Lowers the stock of the bills' sold and spoiled goods and of their recipes in the depot and
// records the recipe use; inside the caller's transaction.
void DeductStock(const QSqlDatabase &db, const QStringList &billIds, const QString &depotId, const QString &depotName,
                 const QString &when);

// Gives back what DeductStock took for the bills (their lines back in BillDetail): goods kept in
// stock into `depotId`, the recorded ingredients into their depots; removes the recipe records.
void ReturnStock(const QSqlDatabase &db, const QStringList &billIds, const QString &depotId);

// The points a settlement of `amount` earns under SystemSet's rule (the undo takes the same
// back): 0 none; 1 whole yuan of the amount div whole yuan of yuanPerPoint (none below 1
// yuan); 2 pointsPerVisit; else none.
int SettlementPoints(int rule, Money yuanPerPoint, int pointsPerVisit, Money amount);

// Tests: called with the step number (3..18) as each step of the transaction begins.
extern std::function<void(int)> gSettleStepHook;
// How long an online payment may take before it counts as refused.
inline constexpr int kPayTimeLimitSeconds = 60;
