#pragma once

// The company account at checkout without its dialogs: the companies that may take an
// account with what each owes, which of them may be chosen and how much may go on one. The
// settlement tests the same rule again under the company's row lock.

#include "service/checkout.h"
#include "core/sqlhelper.h"

#include <QSqlDatabase>
#include <QString>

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

// What is left to put on the account: limit − used, never below 0 (shown as "还可挂账").
Money CompanyLeft(const TCompanyCredit &company);
// The upper bound of the account amount: what is left, or 100000 without a limit.
Money CompanyRoom(const TCompanyCredit &company);
// Why the company cannot be chosen, or empty.
QString CompanyChoiceRefusal(const TCompanyCredit &company);
// The refusal of an amount above the company's limit; empty without a limit.
QString CompanyLimitRefusal(const TCompanyCredit &company);
// Why `amount` cannot go on the company's account, or empty.
QString CompanyAmountRefusal(const TCompanyCredit &company, Money amount);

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
