#pragma once

// Stations for race tests: threads that each hold a connection of their own for the whole
// test and run work together, round after round. A race needs its stations lined up behind a
// barrier, not new connections: opening one costs a TLS handshake and a password exchange,
// more than most rounds' work.

#include <QSqlDatabase>
#include <QString>

#include <barrier>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TStations {
public:
    using Work = std::function<void(int, QSqlDatabase &)>;

    // open(i) opens station i's connection on its own thread; the connection must be named
    // uniquely (it is removed when the stations go).
    TStations(int count, std::function<QSqlDatabase(int)> open);
    ~TStations();
    TStations(const TStations &) = delete;
    TStations &operator=(const TStations &) = delete;

    int count() const { return int(m_threads.size()); }
    // Each station runs prepare(i, con), all wait for each other, then each runs act(i, con).
    // Returns when every station has ended the round. A connection that the round closed (a
    // killed backend) is opened again for the next one.
    void Run(const Work &prepare, const Work &act);
    void Run(const Work &act) { Run(Work(), act); }

private:
    void Station(int i);

    std::function<QSqlDatabase(int)> m_open;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    long m_round = 0;
    int m_finished = 0;
    bool m_stop = false;
    const Work *m_prepare = nullptr;
    const Work *m_act = nullptr;
    std::barrier<> m_start;
    std::vector<std::thread> m_threads;
};
