#pragma once

// A loopback TCP proxy in front of the test server that passes the bytes of each connection
// through untouched (TLS end to end) and makes the network's faults on demand: the answer to a
// COMMIT that never reaches the client, or every connection cut without a word. It cannot read
// the encrypted traffic, so it learns that the server has just answered a COMMIT from the
// server itself: the server process behind the connection (found by the proxy's own port) is
// idle after a "commit" when the answer is on its way.

#include "tests/support/testdatabase.h"

#include <QByteArray>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class TFaultProxy {
public:
    explicit TFaultProxy(const TestServer &server);
    ~TFaultProxy();
    TFaultProxy(const TFaultProxy &) = delete;
    TFaultProxy &operator=(const TFaultProxy &) = delete;

    int Port() const { return m_port; }
    // The server's answer to the next COMMIT through the proxy is dropped and that connection
    // closed on both sides, as a network failing at that moment would.
    void DropNextCommitAnswer() { DropNextAnswerEnding(QByteArray()); }
    // The same for a transaction of one statement, committed where the pipeline carrying it ends:
    // the answer dropped is the one that ends the transaction whose last statement starts with
    // `statementStart` (or a COMMIT).
    void DropNextAnswerEnding(const QByteArray &statementStart)
    {
        std::lock_guard lock(m_mutex);
        m_statementStart = statementStart.toLower();
        m_dropCommit = true;
    }
    // How many answers were dropped so far.
    int Dropped() const { return m_dropped; }
    // Closes every connection open through the proxy without a word to either side.
    void CutAll();
    // While on, a new connection is closed at once, unanswered: the server is out of reach.
    void Refuse(bool on) { m_refusing = on; }

private:
    void Accept();
    void Serve(int client);
    bool AnswersCommit(int serverSocket);

    TestServer m_server;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_dropCommit{false};
    std::atomic<bool> m_refusing{false};
    QByteArray m_statementStart; // under m_mutex
    std::atomic<int> m_dropped{0};
    std::mutex m_mutex;
    std::vector<int> m_open; // both sockets of every connection served
    std::thread m_acceptor;
    std::vector<std::thread> m_sessions;
};
