#pragma once

// The shift hand-over "交班" without a window: what the operator took in since the previous
// hand-over, stored as a HandOver row that ends the shift. The form, its printing and the next
// login are desk/handoverform.h.

#include "core/money.h"

#include <QSqlDatabase>
#include <QString>

// The figures of one operator's window: start < time <= end, compared as text.
struct THandOverSums {
    Money Income, Cash, ICCard, Ticket, BankCard, Arrear, SignDoc, Other, Trunc, Zfb, Wx, Invoice;
    Money DestMoney; // reservation deposits still to be carried to a bill (dMoney2)
    Money Foregift;  // table deposits of bills not yet settled
    Money GivenTickets;
    // What the tenders counted beyond the income; Alipay and WeChat are not tenders of change.
    Money Change() const { return Cash + ICCard + Ticket + BankCard + Arrear + SignDoc + Other - Income; }
};

// The operator's latest hand-over time, `first` before the first.
QString HandOverStart(const QString &operatorId, const QSqlDatabase &db = QSqlDatabase(),
                      const QString &first = QStringLiteral("2000-01-01 00:00"));
THandOverSums ReadHandOverSums(const QString &operatorId, const QString &begin, const QString &end,
                               const QSqlDatabase &db = QSqlDatabase());
// The same figures over every operator (the touch terminal's day close).
THandOverSums ReadAllTakings(const QString &begin, const QString &end, const QSqlDatabase &db = QSqlDatabase());
// The HandOver row that ends the operator's shift at `end` with the figures `s`.
void InsertHandOver(const QString &operatorId, const QString &posId, const QString &end, const THandOverSums &s,
                    const QString &memo, const QSqlDatabase &db = QSqlDatabase());

// Ends the shift in one transaction: every temporary sold-out mark cleared, the figures read
// again up to the moment of confirmation (`end`, returned) and stored with the note. Throws
// EDatabaseError; nothing is written then.
THandOverSums ConfirmHandOver(const QString &operatorId, const QString &posId, const QString &begin,
                              const QString &memo, QString &end, const QSqlDatabase &db = QSqlDatabase());
