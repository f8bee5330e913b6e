#pragma once

// The company account at checkout without its dialogs: the companies that may take an
// account with what each owes, which of them may be chosen and how much may go on one. The
// settlement tests the same rule again under the company's row lock.

#include "service/checkout.h"
#include "core/sqlhelper.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

struct TCompanyCredit {
    QString Id, Name;
    int State = 0; // 0 usable
    Money Limit;   // cTallyMone; 0 means no limit
    Money Used;    // the unpaid accounts
};

// The usable companies whose number, name, representative or tally identity contains `text`
// (as typed, no pattern), by number, with their unpaid accounts as SumArrear.
TQuery OpenCompanyAccounts(const QString &text, const QSqlDatabase &db = QSqlDatabase());
// The sum of the company's unpaid accounts.
Money CompanyUnpaid(const QString &companyId, const QSqlDatabase &db = QSqlDatabase());

// The words a program tells the refusals of the company's credit in (each till its own).
struct TCreditTexts {
    std::function<QString(const TCompanyCredit &chosen)> Gone; // the company was deleted
    std::function<QString(const TCompanyCredit &)> Stopped;    // its state is not 0
    std::function<QString(const TCompanyCredit &)> Full;       // nothing left under its limit
    std::function<QString(const TCompanyCredit &, Money room, Money amount)> Over;
};
// The front desk's words.
TCreditTexts DeskCreditTexts();

// The one credit rule of every till: a company whose account is stopped takes nothing; one with
// nothing left under its limit neither; an amount above what is left (CompanyRoom) is refused.
// An amount of 0 tests only whether the company may be chosen. The refusal, or empty.
QString CompanyCreditRefusal(const TCompanyCredit &company, Money amount, const TCreditTexts &texts);
// The same rule at the settlement, under the company row's lock (taken here, held to the
// caller's commit), on the row and the unpaid accounts as they stand then: two stations may both
// have passed the dialog's test. A company deleted since it was chosen (`chosen`: its id and
// name) is refused too. Throws EBillRefused.
void CheckCompanyCredit(const QSqlDatabase &db, const TCompanyCredit &chosen, Money amount, const TCreditTexts &texts);

// What is left to put on the account: limit − used, never below 0 (shown as "还可挂账").
Money CompanyLeft(const TCompanyCredit &company);
// The upper bound of the account amount: what is left, or 100000 without a limit.
Money CompanyRoom(const TCompanyCredit &company);
// Why the company cannot be chosen at the front desk, or empty.
QString CompanyChoiceRefusal(const TCompanyCredit &company);
// The refusal of an amount above the company's limit; empty without a limit.
QString CompanyLimitRefusal(const TCompanyCredit &company);

// The most the amount dialog takes on a bill of `due`: what the company has left (its
// refusal shown above it), never more than the bill (put back without a message).
struct TAccountBound {
    Money Max;
    QString Refusal;
};
TAccountBound AccountBound(const TCompanyCredit &company, Money due);

// 应收总额 as it would be without an account (what the amount dialog proposes).
Money DueWithoutAccount(const TCheckoutModel &model);
// Puts `amount` on the company's account: taken off what is due, the tender box follows.
void SetCompanyAccount(TCheckoutModel &model, const TCompanyCredit &company, Money amount);
