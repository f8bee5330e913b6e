#pragma once

// A slow server or a busy station made real: another session holds a lock for a while (a table
// in access exclusive mode, or the rows a statement locks), and whatever needs it meanwhile
// waits for it.

#include "core/sqlhelper.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <atomic>
#include <chrono>
#include <thread>

class THeldLock {
public:
    // Returns once `statement` has run in a transaction of a session of its own (or failed);
    // the transaction ends `ms` later, or at LetGo. `sessionName`: the session is named so, as
    // a program names its own (SessionName of core/lockholders.h; the program's own otherwise).
    THeldLock(const QString &statement, int ms, const QString &sessionName = QString())
    {
        m_holder = std::thread([this, statement, ms, sessionName] {
            const QString name = QStringLiteral("holder of ") + statement;
            {
                QSqlDatabase other = QSqlDatabase::cloneDatabase(kGlobalConnectionName, name);
                if (!sessionName.isEmpty())
                    other.setConnectOptions(other.connectOptions()
                                            + QStringLiteral(" application_name='%1'").arg(sessionName));
                if (other.open()) {
                    QSqlQuery q(other);
                    const bool held = q.exec("begin") && q.exec(statement);
                    m_taken = true;
                    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(held ? ms : 0);
                    while (!m_letGo && std::chrono::steady_clock::now() < end)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    q.exec("commit");
                }
                m_taken = true; // the wait ends either way
            }
            QSqlDatabase::removeDatabase(name);
        });
        while (!m_taken)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Waits until the lock is let go.
    ~THeldLock() { m_holder.join(); }
    THeldLock(const THeldLock &) = delete;
    THeldLock &operator=(const THeldLock &) = delete;

    // Lets go now.
    void LetGo() { m_letGo = true; }

private:
    std::atomic<bool> m_taken{false};
    std::atomic<bool> m_letGo{false};
    std::thread m_holder;
};

class THeldTable : public THeldLock {
public:
    THeldTable(const QString &table, int ms) : THeldLock("lock table " + table + " in access exclusive mode", ms) {}
};
