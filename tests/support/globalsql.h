#pragma once

// Statements of a test on the program's con_Global: a value read as text, a statement run.

#include "core/sqlhelper.h"
#include "tests/support/testdatabase.h"

#include <QSqlQuery>
#include <QVariant>

// The first column of the first row, or "<none>" when there is none or the query fails.
inline QString GlobalText(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    return q.value(0).toString();
}

// Runs statements; a database error fails the current test.
inline void GlobalExec(const QString &sql)
{
    QSqlDatabase g = QSqlDatabase::database(kGlobalConnectionName);
    execOrFail(g, sql);
}

// The member who holds card `cardNo` now (Custom.cKey), 0 when nobody: what reading the card
// gives the rules that book money on it.
inline int MemberKeyOf(const QString &cardNo)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    q.prepare(QStringLiteral("select cKey from Custom where cId = :id"));
    q.bindValue(QStringLiteral(":id"), cardNo);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}
