#pragma once

// The server's side of an evening, watched on a connection of its own while the stations run:
// every 100 ms, the database's backends waiting on a lock (pg_stat_activity, by wait event) and
// the processor time of each of its backends (/proc, the server runs on this machine). At the
// end, the statements that took the server's time (pg_stat_statements, where the server loads it).

#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>

class TServerSampler {
public:
    explicit TServerSampler(const QString &database);
    ~TServerSampler();
    TServerSampler(const TServerSampler &) = delete;
    TServerSampler &operator=(const TServerSampler &) = delete;

    // Stops the sampling; the figures as lines of text.
    QStringList Stop();

private:
    void Sample();

    QString m_database;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    int m_samples = 0, m_samplesWaiting = 0, m_mostWaiting = 0;
    QMap<QString, int> m_waits;        // wait event -> samples of a backend waiting on it
    QMap<qint64, double> m_cpuSeconds; // backend pid -> its processor time, as last read
    QStringList m_statements;
};
