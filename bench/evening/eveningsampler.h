#pragma once

// The server's side of an evening, watched on a connection of its own while the stations run:
// every 100 ms, the database's backends waiting on a lock (pg_stat_activity, by wait event), where
// each backend was (running, waiting on a kind of wait, idle inside a transaction, idle) and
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
    QMap<QString, int> m_waits;          // wait event -> samples of a backend waiting on it
    QMap<QString, int> m_states;         // running, waiting on a kind, idle in a transaction, idle
    QMap<qint64, double> m_cpuSeconds;   // backend pid -> its processor time, as last read
    QMap<qint64, double> m_queueSeconds; // backend pid -> its time waiting for a processor
    QStringList m_statements;
};
