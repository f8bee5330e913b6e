/*
 * Runs rounds of work on threads that outlive the single round. Run publishes the two callbacks
 * and a new round number under the mutex, wakes the stations and sleeps until the last one has
 * counted itself finished. Each station keeps its connection's name between rounds and looks the
 * connection up again.
 */
#include "tests/support/stations.h"

TStations::TStations(int count, std::function<QSqlDatabase(int)> open) : m_open(std::move(open)), m_start(count)
{
    for (int i = 0; i < count; ++i)
        m_threads.emplace_back([this, i] { Station(i); });
}

TStations::~TStations()
{
    {
        std::lock_guard guard(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

void TStations::Run(const Work &prepare, const Work &act)
{
    // The stations call the callbacks through bare pointers without the lock; this holds because
    // Run doesn't return before all have finished.
    std::unique_lock guard(m_mutex);
    m_prepare = &prepare;
    m_act = &act;
    m_finished = 0;
    ++m_round;
    m_wake.notify_all();
    m_done.wait(guard, [this] { return m_finished == count(); });
    m_prepare = m_act = nullptr;
}

void TStations::Station(int i)
{
    QString name;
    long seen = 0;
    while (true) {
        {
            std::unique_lock guard(m_mutex);
            // Comparing round numbers lets a station that comes late still find its round, and
            // keeps a stray wake from running one twice.
            m_wake.wait(guard, [&] { return m_stop || m_round != seen; });
            if (m_stop)
                break;
            seen = m_round;
        }
        {
            QSqlDatabase con;
            if (!name.isEmpty())
                con = QSqlDatabase::database(name, false);
            if (!con.isValid() || !con.isOpen()) {
                if (!name.isEmpty())
                    QSqlDatabase::removeDatabase(name);
                con = m_open(i);
                name = con.connectionName();
            }
            if (*m_prepare)
                (*m_prepare)(i, con);
            // An act starts only when every station has prepared, which is what lines the race up.
            m_start.arrive_and_wait();
            (*m_act)(i, con);
        }
        std::lock_guard guard(m_mutex);
        if (++m_finished == count())
            m_done.notify_all();
    }
    if (!name.isEmpty()) {
        {
            // The handle must be gone before removeDatabase, hence the inner block.
            QSqlDatabase con = QSqlDatabase::database(name, false);
            con.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}
