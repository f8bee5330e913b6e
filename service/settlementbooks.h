#pragma once

// What a settlement books beyond its own rows, and what its undo gives back, by one rule
// whichever program settled: the stock its goods take (and their movements in the ledger), the
// member's card debit, visit and points. The one settlement writer (settlementwriter.h) takes
// them at the sale, the undo (settlementundo.h) gives them back; both inside the caller's
// transaction, in the lock order of the settlement (the member card before the stock rows).

#include "core/money.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct TSettlement;
class TQuery;

// Lowers the stock of what `s` sold in its depot through the one stock routine, its ledger rows
// under the settlement's number and moment: with bills, their lines and spoiled cancellations,
// the recipes' use recorded per line (rounded to four places per line); without bills (a fast-food sale), its lines.
// Goods kept in stock and the ingredients of recipes, summed per goods.
void TakeSettlementStock(const QSqlDatabase &db, const TSettlement &s);

// The bills' part of TakeSettlementStock: lowers the stock of the bills' sold and spoiled goods
// and of their recipes in the depot and records the recipe use; the movement ledger names
// settlement `docNo`.
void DeductStock(const QSqlDatabase &db, const QStringList &billIds, const QString &depotId, const QString &depotName,
                 const QString &when, const QString &docNo);

// Gives back what DeductStock took for the bills (their lines back in BillDetail) of settlement
// `docNo`: every goods into the depot the settlement's ledger rows name, the quantity they took.
// A settlement without ledger rows of its own (older than the ledger): goods kept in stock into
// `depotId`, the recorded ingredients into their depots. Removes the recipe records. The
// movement ledger names the undone settlement `docNo`.
void ReturnStock(const QSqlDatabase &db, const QStringList &billIds, const QString &depotId, const QString &docNo);

// The points a settlement of `amount` (an SQL expression of type numeric) earns under the rule
// SystemSet holds when the statement runs, as an SQL expression of type integer (the settlement
// keeps them, ReckonBF.bIntegral, for its undo): sUseIntegral 0 none; 1 whole yuan of the amount
// div whole yuan of sMIntegral (none below 1 yuan); 2 sTimeInteg; else none; none without a
// settings row.
QString SettlementPointsSql(const QString &amount);

// The member's visit, spending and points on the amount due (s.PointsEarned set), and the card's
// debit to the cent (s.Card; a return paid back to the card is a negative debit) with its
// record, in one statement: the debit is checked in it, so that two stations on one card cannot
// both pay from one balance. The settlement's head keeps the member's key (ReckonBF.bMebKey) and
// the points given. Only the member the till read pays and earns: its number and key
// (s.CardNo, s.CardKey) name the row. A card that no longer exists, a number that names another
// member now (changed card, the old number given to someone new), one the card rule refuses as
// the locked row holds it (MemberCardRefusal: lost, stopped, expired), or a balance that no
// longer covers the debit throws EBillRefused.
void BookMemberVisit(const QSqlDatabase &db, TSettlement &s);

// The undo's side of BookMemberVisit for the locked settlement head `head` (bDocNo, bICCard,
// bMebID, bMebKey, bIntegral, bIncomeM): the card paid back, the visit, spending and the points
// the settlement gave taken back, in one statement, from the member who paid under whatever
// number their card has now (none for a settlement without a member). A settlement paid by a
// card whose member is gone throws EBillRefused (CardMoneyOwnerGoneText). The card's rows
// (ReckonIC) go with the settlement's other rows.
void GiveBackSettlementMember(const QSqlDatabase &db, const TQuery &head);
// The refusal of the undo of settlement `docNo` whose card money has no member to go back to, ''
// when it has one or took none: read before the undo is asked for.
QString SettlementMemberRefusal(const QSqlDatabase &db, const QString &docNo);
// "会员“C1”已不存在（可能已被删除或换卡），结账单[…]的储值卡付款50.00元无法退回，不能反结账！"
QString CardMoneyOwnerGoneText(const QString &docNo, const QString &cardNo, Money paid);
