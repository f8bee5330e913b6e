#pragma once

// A loopback TCP proxy in front of the database server that holds every flight of client bytes
// for a set delay before passing it on, as a restaurant's network would, and counts what crosses
// it: round trips (client flights), statements (simple queries and executes of the extended
// protocol), and the PREPARE/EXECUTE/DEALLOCATE texts among the simple queries.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

class TRoundTripProxy {
public:
    TRoundTripProxy(const std::string &serverHost, int serverPort, int delayMicroseconds);
    ~TRoundTripProxy();
    int Port() const { return m_port; }

    struct TCounts {
        long roundTrips = 0;
        long statements = 0;    // what the server ran: queries and executes
        long preparedTexts = 0; // PREPARE, EXECUTE and DEALLOCATE sent as queries
    };
    TCounts Counts() const;
    void Reset();

private:
    void Accept();
    void Serve(int client);

    std::string m_host;
    int m_serverPort;
    int m_delay;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    std::vector<std::thread> m_sessions;
    std::atomic<long> m_roundTrips{0};
    std::atomic<long> m_statements{0};
    std::atomic<long> m_prepared{0};
};
