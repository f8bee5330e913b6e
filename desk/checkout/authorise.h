#pragma once

// The consent of a supervisor at checkout: the operator named by number and password must be
// active and hold the right in his own rights group; his group's limits come back with him.
// No window: the dialogs of desk/checkout/authorisedialog.h show the refusal.

#include "core/money.h"
#include "core/prompts.h"

#include <QSqlDatabase>
#include <QString>

// The texts of the discount and fixed-discount dialogs, or those of the amount dialog
// (which also tests the account before the password and compares passwords untrimmed).
enum class TAuthTexts { Discount, Account };

struct TAuthoriser {
    QString Id, Name;
    Money MaxRound;     // largest fixed discount of his group
    Money MaxArrearage; // largest amount on account of his group
};

struct TAuthRefusal {
    TPromptKind Kind = TPromptKind::Error;
    QString Text; // empty: consent given
    enum TFocus { fcNone, fcNumber, fcPassword } Focus = fcNone;
    bool Refused() const { return !Text.isEmpty(); }
};

// Checks `number` and `password` for front-desk right `right` (1-based, as HasFrontRight
// counts); fills `who` when the operator exists.
TAuthRefusal AuthoriseOperator(TAuthTexts texts, const QString &number, const QString &password, int right,
                               TAuthoriser &who, const QSqlDatabase &db = QSqlDatabase());
