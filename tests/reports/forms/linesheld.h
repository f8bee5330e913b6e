#pragma once

// Another station holding the settlement lines (ReckonDT) so that a report's statement really
// waits on the server: what a test of a window that must go on meanwhile needs.

#include "tests/support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class TLinesHeld {
public:
    explicit TLinesHeld(const TestDatabase &database) : m_database(database), m_admin(database.open()) {}

    // The other station takes the lines (or another table of the settlements) for itself, then
    // lets them go.
    void Hold(const QString &table = QStringLiteral("ReckonDT"))
    {
        m_holder = m_database.open();
        Run(m_holder, QStringLiteral("begin; lock table %1 in access exclusive mode").arg(table));
    }
    void Release() { Run(m_holder, "commit"); }

    // The statements of this database that wait for the lock.
    QStringList Waiting() const
    {
        QSqlQuery q(m_admin);
        q.exec(QStringLiteral("select query from pg_stat_activity where datname = '%1' and wait_event_type = 'Lock'")
                   .arg(m_database.name()));
        QStringList texts;
        while (q.next())
            texts << q.value(0).toString();
        return texts;
    }

    // A connection of its own for the test's reads and writes.
    QSqlDatabase &Admin() { return m_admin; }

private:
    static void Run(QSqlDatabase &db, const QString &sql)
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }

    const TestDatabase &m_database;
    QSqlDatabase m_admin;
    QSqlDatabase m_holder;
};
