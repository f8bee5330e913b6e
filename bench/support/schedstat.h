#pragma once

// A thread's processor time and its wait for a processor, read from the kernel's schedstat
// ("/proc/<pid>/schedstat", "/proc/thread-self/schedstat": nanoseconds run, nanoseconds waited on
// the run queue). The file is kept open and read with one pread, so a reading between two timed
// actions costs one system call and touches no connection.

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>

class TSchedStat {
public:
    explicit TSchedStat(const QByteArray &path) : m_fd(::open(path.constData(), O_RDONLY | O_CLOEXEC)) {}
    ~TSchedStat()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TSchedStat(const TSchedStat &) = delete;
    TSchedStat &operator=(const TSchedStat &) = delete;

    // False where the thread is not on this machine (a server elsewhere) or already gone.
    bool Readable() const { return m_fd >= 0; }

    struct TTimes {
        qint64 ran = 0;
        qint64 waited = 0;
    };
    // False when the file cannot be read (the thread has ended since it was opened).
    bool Read(TTimes &times) const
    {
        char text[128];
        const ssize_t n = m_fd >= 0 ? ::pread(m_fd, text, sizeof text - 1, 0) : -1;
        if (n <= 0)
            return false;
        text[n] = 0;
        char *end = nullptr;
        times.ran = std::strtoll(text, &end, 10);
        times.waited = end ? std::strtoll(end, nullptr, 10) : 0;
        return true;
    }
    qint64 Waited() const
    {
        TTimes times;
        return Read(times) ? times.waited : 0;
    }

private:
    int m_fd;
};
