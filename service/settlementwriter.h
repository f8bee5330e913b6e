#pragma once

// The one writer of a settlement, whichever program settles: the front desk's checkout, the
// touch terminal's cashier and the fast-food sale each lock what their sale stands on and hand
// it one description; the writer books the head, the lines, the stock, the card, the member's
// visit and points (those two by settlementbooks.h, which the undo gives back by), the
// company's account, the signed bill and the commissions, inside the caller's transaction, so
// that each column means the same whoever settled:
//   bConsumeM  what the goods came to before the settlement's reductions;
//   bIncomeM   the amount due: what the guest owed and paid (change is never takings);
//   bCash      the cash kept (tendered less the change);
//   iAMT       the card debit, to the cent;
//   dCostPrice what one of the line's goods cost: a goods kept in stock its depot's moving
//              average (else its own cost price), a recipe dish the sum of its ingredients by
//              that rule, any other goods its own cost price.
// Each program's own steps (tables, bills, deposits, vouchers, the cashier's columns) stay
// with its entry point.

#include "service/checkout.h"
#include "service/companyaccount.h"
#include "service/settlementsource.h"
#include "core/money.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct TSettlement {
    TSettlementSource Source = TSettlementSource::Desk;
    QString DocNo, When;
    QString UserId;                              // bUser
    QString PosId;                               // bPOSID
    QString Memo, TicketId, PayOrders, PayKinds; // bMemo, bTicketID, bZfID, bFkfs

    // The head's figures, as each program works them out (stored to the cent).
    Money Consume, Due, RoundOff, Discount, Invoice, Deposit;
    // The tenders as kept: cash after the change, vouchers after theirs.
    Money Cash, Card, Voucher, Bank, Other, Zfb, Wx;
    // The change given back (bChange): never takings, but what the drawer paid out.
    Money Change;

    std::vector<TCheckoutLine> Lines;

    // Each line's dCostPrice is set by the writer, whatever the line carried in;
    // a line whose goods are not in the goods list keeps its own. A line of a bill (dID and
    // dBillID of its stored line) keeps the rate the stored line carries as its own
    // (ReckonDT.dLineRate), whatever rate the settlement gives it: the undo gives the line back
    // at that rate.
    // The bills the settlement closes: their lines and spoiled cancellations leave the stock
    // (and their recipe use is recorded), whichever program settles. Without bills (a
    // fast-food sale) the lines leave it (settlementbooks.h).
    QStringList BillIds;
    QString DepotId, DepotName;

    // The member: the card paid from (Card above), the visit and the points on Due. CardKey is
    // the member read with the card (Custom.cKey): the number must still name that person.
    QString CardNo;
    int CardKey = 0;
    QString CardOperator; // ReckonIC.iUser

    // A company's account and a signed bill. The company's credit is tested again under its
    // row's lock by the one rule (CheckCompanyCredit), told in the program's own words.
    Money Account;
    QString CompanyId, CompanyName;
    TCreditTexts CreditTexts = DeskCreditTexts();
    Money Signed;
    QString SignUser, SignMemo;

    // Commissions: the goods with a rule for the line's waiter or for everyone ("TC000", booked
    // to CommissionOperator); only goods switched to commissions (gUseDeduct) when asked.
    bool Commissions = true;
    bool CommissionNeedsSwitch = true;
    QString CommissionOperator;

    // Set by the writer: the points the visit earned.
    int PointsEarned = 0;
};

// The steps of WriteSettlement in call order, reported as each begins (the entry points' test
// hooks).
enum class TWriteStep { HeadAndLines, Visit, Card, Account, Signed, Stock };

// Writes `s` on `db` inside the caller's transaction. A refusal (card short or gone, the
// company's credit) throws EBillRefused; a database error EDatabaseError.
void WriteSettlement(const QSqlDatabase &db, TSettlement &s, const std::function<void(TWriteStep)> &step = {});
