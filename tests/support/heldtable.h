#pragma once

// A slow server made real: another session holds a table in access exclusive mode for a while,
// and whatever reads the table meanwhile waits for it.

#include "core/sqlhelper.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <atomic>
#include <chrono>
#include <thread>

class THeldTable {
public:
    // Returns once `table` is held (or holding it failed); it is let go `ms` later.
    THeldTable(const QString &table, int ms)
    {
        m_holder = std::thread([this, table, ms] {
            const QString name = QStringLiteral("holder of ") + table;
            {
                QSqlDatabase other = QSqlDatabase::cloneDatabase(kGlobalConnectionName, name);
                if (other.open()) {
                    QSqlQuery q(other);
                    const bool held = q.exec("begin") && q.exec("lock table " + table + " in access exclusive mode");
                    m_taken = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(held ? ms : 0));
                    q.exec("commit");
                }
                m_taken = true; // the wait ends either way
            }
            QSqlDatabase::removeDatabase(name);
        });
        while (!m_taken)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Waits until the table is let go.
    ~THeldTable() { m_holder.join(); }
    THeldTable(const THeldTable &) = delete;
    THeldTable &operator=(const THeldTable &) = delete;

private:
    std::atomic<bool> m_taken{false};
    std::thread m_holder;
};
