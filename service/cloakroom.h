#pragma once

// The cloakroom "物品寄存": guests' items kept under a printed number ("CK" + day + sequence),
// listed and searched, handed out and deleted, each on the caller's connection.

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The states of a deposit (CheckResInfo.cState).
inline const QString kDepositKept = QStringLiteral("寄存");
inline const QString kDepositTaken = QStringLiteral("取走");

struct TDeposit {
    QString Id; // "CK" + yyyymmdd + the day's sequence, four digits (more past 9999)
    QString Date, Waiter, Name, Item, Description, TakeDate, TakePassWord, State, Memo, TakeOperation;
};

// The next number of `day`. Inside a transaction the day's numbers stay locked until it ends,
// so two stations adding at once draw different numbers.
QString NextDepositNumber(const QDate &day, const QSqlDatabase &db = QSqlDatabase());
// The number a new deposit of `day` would take now, read in a transaction of its own (shown
// before the deposit is saved; the save draws its number again).
QString NewDepositNumber(const QDate &day, const QSqlDatabase &db = QSqlDatabase());
// A new deposit ("寄存") numbered inside its own transaction; returns the number.
QString AddDeposit(const TDeposit &deposit, const QString &operatorText, const QSqlDatabase &db = QSqlDatabase());
// Rewrites name, item, description, note and quick codes of deposit `deposit.Id`; the date
// becomes today without a time.
void ChangeDeposit(const TDeposit &deposit, const QString &operatorText, const QSqlDatabase &db = QSqlDatabase());
// Marks a deposit "取走"; false when it had already been handed out (or is gone).
bool HandOutDeposit(const QString &id, const QString &operatorText, const QSqlDatabase &db = QSqlDatabase());
void DeleteDeposit(const QString &id, const QSqlDatabase &db = QSqlDatabase());

// The deposits of the date range (deposit or hand-out day), holding `search` in one of the
// searched columns or numbered exactly `search`, of state `state` ("全部" for all).
QList<TDeposit> SearchDeposits(const QDate &from, const QDate &to, const QString &search, const QString &state,
                               const QSqlDatabase &db = QSqlDatabase());
