/*
 * Relays bytes between each accepted client and a connection of its own to the test server, with
 * one thread accepting and one per connection. When a drop is armed and the server sends bytes,
 * the session asks the server over a separate libpq connection whether the relayed backend has
 * just ended the awaited transaction, and if so closes both sides instead of passing them on. The
 * descriptors in m_open, guarded by m_mutex, let CutAll end sessions from another thread.
 */
#include "tests/support/faultproxy.h"
#include "tests/support/loopbacksockets.h"

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

int ConnectTo(const QString &host, int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    // inet_pton parses numbers and resolves no names, hence the mapping of "localhost".
    inet_pton(AF_INET, host == QLatin1String("localhost") ? "127.0.0.1" : host.toLatin1().constData(),
              &address.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

} // namespace

TFaultProxy::TFaultProxy(const TestServer &server) : m_server(server)
{
    m_listener = ListenOnLoopback(m_port);
    m_acceptor = std::thread([this] { Accept(); });
}

TFaultProxy::~TFaultProxy()
{
    // Set before the shutdown that wakes accept, so the acceptor returns. m_sessions is walked
    // only after that thread is joined and can add no more; a session not yet in m_open when
    // CutAll runs finds m_stop set before its first poll.
    m_stop = true;
    shutdown(m_listener, SHUT_RDWR);
    close(m_listener);
    m_acceptor.join();
    CutAll();
    for (std::thread &t : m_sessions)
        t.join();
}

void TFaultProxy::CutAll()
{
    std::lock_guard lock(m_mutex);
    // The sessions see their sockets end and close them.
    for (int fd : m_open)
        shutdown(fd, SHUT_RDWR);
}

void TFaultProxy::Accept()
{
    for (;;) {
        const int client = accept(m_listener, nullptr, nullptr);
        if (client < 0 || m_stop) {
            if (client >= 0)
                close(client);
            return;
        }
        if (m_refusing) {
            close(client);
            continue;
        }
        const int one = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_sessions.emplace_back([this, client] { Serve(client); });
    }
}

// The server knows the relayed connection by the proxy's own port: if serverSocket is bound to
// 40112, the row with client_port 40112 must be idle with a last query such as "COMMIT", lowered
// to "commit". A failed connection or query counts as no, and the bytes go through.
bool TFaultProxy::AnswersCommit(int serverSocket)
{
    const QByteArray info = QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=postgres")
                                .arg(m_server.host)
                                .arg(m_server.port)
                                .arg(m_server.user, m_server.password)
                                .toUtf8();
    const std::unique_ptr<PGconn, decltype(&PQfinish)> monitor(PQconnectdb(info.constData()), PQfinish);
    const std::string port = std::to_string(LocalPort(serverSocket));
    QByteArray statementStart;
    {
        std::lock_guard lock(m_mutex);
        statementStart = m_statementStart;
    }
    const char *values[] = {port.c_str(), statementStart.constData()};
    const std::unique_ptr<PGresult, decltype(&PQclear)> row(
        PQexecParams(monitor.get(),
                     "select 1 from pg_stat_activity where client_port = $1::int and state = 'idle'"
                     " and (lower(ltrim(query)) like 'commit%' or ($2 <> '' and starts_with(lower(ltrim(query)), $2)))",
                     2, nullptr, values, nullptr, nullptr, 0),
        PQclear);
    return PQresultStatus(row.get()) == PGRES_TUPLES_OK && PQntuples(row.get()) == 1;
}

void TFaultProxy::Serve(int client)
{
    const int server = ConnectTo(m_server.host, m_server.port);
    if (server < 0) {
        close(client);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_open.push_back(client);
        m_open.push_back(server);
    }
    char buffer[65536];
    pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    while (!m_stop) {
        // The 200 ms limit lets an idle session look at m_stop again.
        if (poll(fds, 2, 200) < 0)
            break;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0 || !WriteAll(server, buffer, static_cast<size_t>(n)))
                break;
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = read(server, buffer, sizeof buffer);
            if (n <= 0)
                break;
            // The bytes are read but not yet forwarded, so the transaction is over on the server
            // while the client sees only a closed connection.
            if (m_dropCommit && AnswersCommit(server)) {
                m_dropCommit = false;
                ++m_dropped;
                break;
            }
            if (!WriteAll(client, buffer, static_cast<size_t>(n)))
                break;
        }
    }
    {
        // Unlisted before closing, so CutAll cannot shut down a number already reused for another
        // socket.
        std::lock_guard lock(m_mutex);
        m_open.erase(std::remove_if(m_open.begin(), m_open.end(), [&](int fd) { return fd == client || fd == server; }),
                     m_open.end());
    }
    close(client);
    close(server);
}
