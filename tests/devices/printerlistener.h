#pragma once

// A network receipt printer on the loopback: it serves one connection at a time, reads the
// job to its end, keeps it and closes, as a printer on port 9100 does; or one of the faulty
// kinds met in kitchens.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A TCP socket bound to a free loopback port, which `port` receives.
inline int BindLoopbackPort(int &port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

class TPrinterListener {
public:
    enum TMode {
        Serving,      // takes jobs
        DroppingJobs, // resets each connection unread, as a printer that loses the job
        Busy,         // refuses connections until StartServing
        NeverReading, // takes the connection and never reads from it (out of paper, hung)
        Slow,         // takes the job 2 KB at a time, 10 ms apart
        Holding,      // reads each job to its end, then ends it only kHoldMs later, as a printer
                      // busy printing a long ticket
        DroppingSome, // resets one connection in kDropEvery unread and takes the others' jobs, as
                      // a printer with a loose cable
    };
    // How long a holding printer keeps a job it has read before it ends it: well within the
    // time the station waits for a printer to end a job.
    static constexpr int kHoldMs = 3000;
    static constexpr int kDropEvery = 4;

    // `holdMs`: how long a holding printer keeps each job.
    explicit TPrinterListener(TMode mode = Serving, int holdMs = kHoldMs) : m_mode(mode), m_holdMs(holdMs)
    {
        m_fd = BindLoopbackPort(m_port);
        if (mode == NeverReading) {
            // A small receive buffer, as a printer's: a large job stalls instead of vanishing
            // into this machine's buffers.
            const int size = 4096;
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        }
        if (::pipe2(m_stop, O_CLOEXEC) != 0)
            m_stop[0] = m_stop[1] = -1;
        if (mode != Busy)
            StartServing();
    }

    ~TPrinterListener()
    {
        if (m_thread.joinable()) {
            [[maybe_unused]] const auto n = ::write(m_stop[1], "x", 1);
            m_thread.join();
        }
        for (const int client : m_hung)
            ::close(client);
        ::close(m_fd);
        ::close(m_stop[0]);
        ::close(m_stop[1]);
    }

    void StartServing()
    {
        ::listen(m_fd, 8);
        m_thread = std::thread([this] { Serve(); });
    }

    QString Name() const { return QStringLiteral("socket://127.0.0.1:%1").arg(m_port); }

    // The jobs received so far, after waiting (a while at most) for `count` of them.
    QList<QByteArray> Jobs(int count = 0)
    {
        std::unique_lock lock(m_mutex);
        m_arrived.wait_for(lock, std::chrono::seconds(30), [&] { return m_jobs.size() >= count; });
        return m_jobs;
    }

    // The connections reset unread so far.
    int Dropped() const { return m_mode == DroppingSome ? m_accepted / kDropEvery : 0; }

    // The one job expected.
    QByteArray Job() { return Jobs(1).value(0); }

private:
    void Serve()
    {
        for (;;) {
            pollfd p[2] = {{m_fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (::poll(p, 2, -1) < 0 || p[1].revents)
                return;
            const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            if (m_mode == DroppingJobs || (m_mode == DroppingSome && ++m_accepted % kDropEvery == 0)) {
                linger reset{1, 0};
                ::setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                ::close(client);
                continue;
            }
            if (m_mode == NeverReading) {
                m_hung << client;
                continue;
            }
            QByteArray job;
            char buffer[4096];
            const size_t chunk = m_mode == Slow ? 2048 : sizeof buffer;
            ssize_t n;
            while ((n = ::read(client, buffer, chunk)) > 0) {
                job.append(buffer, n);
                if (m_mode == Slow)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            {
                std::lock_guard lock(m_mutex);
                m_jobs << job;
            }
            m_arrived.notify_all();
            if (m_mode == Holding) {
                pollfd stop{m_stop[0], POLLIN, 0};
                if (::poll(&stop, 1, m_holdMs) != 0) {
                    ::close(client);
                    return;
                }
            }
            ::close(client);
        }
    }

    TMode m_mode;
    int m_holdMs = kHoldMs;
    std::atomic<int> m_accepted{0};
    QList<int> m_hung; // the connections a never-reading printer holds
    int m_fd = -1;
    int m_stop[2] = {-1, -1};
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    QList<QByteArray> m_jobs;
};

// Connections this machine's TCP has seen refused or dropped while opening, so far.
inline long RefusedConnections()
{
    QFile snmp(QStringLiteral("/proc/net/snmp"));
    if (!snmp.open(QIODevice::ReadOnly))
        return 0;
    QList<QByteArray> names;
    for (const QByteArray &line : snmp.readAll().split('\n')) {
        if (!line.startsWith("Tcp:"))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (names.isEmpty())
            names = fields;
        else
            return fields.value(names.indexOf("AttemptFails")).toLong();
    }
    return 0;
}
