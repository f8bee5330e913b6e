/*
 * Relays each client connection to the server on a thread of its own and counts PostgreSQL
 * messages on the way. The constructor opens the listener and starts the accepting thread, which
 * hands each new socket to a session thread running Serve. A session copies bytes both ways but
 * delays and parses only the client's side. The sessions add to shared atomic counters, which
 * Counts reads and Reset clears from outside. The destructor raises the stop flag, wakes the
 * acceptor and joins all threads.
 */
#include "bench/mainroad/roundtripproxy.h"
#include "tests/support/loopbacksockets.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace {

int ConnectTo(const std::string &host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        throw std::runtime_error("proxy: cannot resolve " + host);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int rc = connect(fd, found->ai_addr, found->ai_addrlen);
    // Freed only after connect, because ai_addr points into this list.
    freeaddrinfo(found);
    if (rc != 0) {
        close(fd);
        throw std::runtime_error("proxy: cannot reach the server");
    }
    const int one = 1;
    // Without this, Nagle's algorithm could hold back small writes and add a delay of its own to
    // the set one.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

void Wait(int microseconds)
{
    // A busy wait: a sleep this short overshoots by more than the delay itself.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    while (std::chrono::steady_clock::now() < until) {
    }
}

} // namespace

TRoundTripProxy::TRoundTripProxy(const std::string &serverHost, int serverPort, int delayMicroseconds)
    : m_host(serverHost), m_serverPort(serverPort), m_delay(delayMicroseconds)
{
    m_listener = ListenOnLoopback(m_port);
    // Started last, since Accept reads m_listener at once.
    m_acceptor = std::thread([this] { Accept(); });
}

TRoundTripProxy::~TRoundTripProxy()
{
    m_stop = true;
    shutdown(m_listener, SHUT_RDWR);
    close(m_listener);
    // The acceptor must end before the loop below, because it appends to m_sessions without a
    // lock.
    m_acceptor.join();
    for (std::thread &t : m_sessions)
        t.join();
}

TRoundTripProxy::TCounts TRoundTripProxy::Counts() const
{
    return {m_roundTrips.load(), m_statements.load(), m_prepared.load()};
}

void TRoundTripProxy::Reset()
{
    // A session's `answered` flag is not touched, so a flight already counted is not counted again
    // after a reset.
    m_roundTrips = 0;
    m_statements = 0;
    m_prepared = 0;
}

void TRoundTripProxy::Accept()
{
    while (!m_stop) {
        const int client = accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        const int one = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_sessions.emplace_back([this, client] { Serve(client); });
    }
}

void TRoundTripProxy::Serve(int client)
{
    int server = -1;
    try {
        server = ConnectTo(m_host, m_serverPort);
    } catch (...) {
        // An exception leaving the thread's function would end the whole program, so a failed
        // connection just closes the client.
        close(client);
        return;
    }
    // The client's messages, parsed as they pass: one byte of type, four of length (the start-up
    // message has no type byte and is skipped whole).
    std::string pending;
    bool started = false;
    bool answered = true; // the server spoke since the client's last flight
    char buffer[65536];
    pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    while (!m_stop) {
        // The 200 ms timeout lets an idle session notice m_stop, so the destructor's join does not
        // wait for traffic.
        if (poll(fds, 2, 200) < 0)
            break;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0)
                break;
            // Reads that follow each other with no server bytes between them are one flight: a
            // query arriving in three reads adds one round trip. Counting comes before forwarding,
            // so a client that has its reply finds the request already counted.
            if (answered) {
                ++m_roundTrips;
                answered = false;
            }
            pending.append(buffer, static_cast<size_t>(n));
            for (;;) {
                if (!started) {
                    if (pending.size() < 8)
                        break;
                    const uint32_t length = ntohl(*reinterpret_cast<const uint32_t *>(pending.data()));
                    const uint32_t code = ntohl(*reinterpret_cast<const uint32_t *>(pending.data() + 4));
                    if (pending.size() < length)
                        break;
                    // The start-up length includes its own four bytes, so exactly `length` bytes
                    // go.
                    pending.erase(0, length);
                    if (code != 80877103) // an SSL request is answered, the start-up follows
                        started = true;
                    continue;
                }
                if (pending.size() < 5)
                    break;
                const uint32_t length = ntohl(*reinterpret_cast<const uint32_t *>(pending.data() + 1));
                // Here the length covers itself but not the type byte: a 'Q' with "SELECT 1" and
                // its closing zero has length 13 and takes 14 bytes. An incomplete message stays
                // in `pending` for the next read.
                if (pending.size() < length + 1)
                    break;
                const char type = pending[0];
                if (type == 'Q') {
                    const std::string text = pending.substr(5, 12);
                    if (text.rfind("PREPARE", 0) == 0 || text.rfind("EXECUTE", 0) == 0
                        || text.rfind("DEALLOCATE", 0) == 0)
                        ++m_prepared;
                    // EXECUTE adds to both counters, while PREPARE and DEALLOCATE add only to
                    // m_prepared.
                    if (text.rfind("PREPARE", 0) != 0 && text.rfind("DEALLOCATE", 0) != 0)
                        ++m_statements;
                } else if (type == 'E') {
                    ++m_statements;
                }
                pending.erase(0, length + 1);
            }
            Wait(m_delay);
            if (!WriteAll(server, buffer, static_cast<size_t>(n)))
                break;
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = read(server, buffer, sizeof buffer);
            if (n <= 0)
                break;
            answered = true;
            if (!WriteAll(client, buffer, static_cast<size_t>(n)))
                break;
        }
    }
    close(client);
    close(server);
}
