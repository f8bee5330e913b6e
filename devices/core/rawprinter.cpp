/*
 * Delivers raw byte jobs to a printer over a TCP socket, a device node or pipe, or a CUPS queue.
 * SendRawJobHere runs the sequence on the calling thread: it sets the deadline, Open picks the
 * transport from the name and connects, Write only fills the buffer, and Close sends it. Sockets
 * and devices are opened non-blocking, so their waits go through poll, bounded by the phase's
 * time-out or the job's deadline, whichever ends first. A failure is kept as one of a few fixed
 * texts, which JobNeverReachedPrinter later compares to classify it.
 */
#include "devices/core/rawprinter.h"

#include "core/globals.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <QUrl>

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNetworkPrinterPort = 9100;
constexpr int kBusyRetryMs = 100;
constexpr char kJobName[] = "POS_Print";

// The earlier of `deadline` and `timeoutMs` from now.
QDeadlineTimer Earlier(int timeoutMs, const QDeadlineTimer &deadline)
{
    // A Forever deadline compares later than a finite one, so an unlimited job still gets the
    // phase time-out. With 1200 ms of the job left and a 3000 ms phase, the result is 1200 ms.
    return std::min(QDeadlineTimer(timeoutMs), deadline);
}

// Waits until `fd` is ready for `events`; false on time-out or error.
bool WaitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    // A positive result can also mean only an error or hang-up on the descriptor, so callers learn
    // the real state from their next getsockopt, send, write or recv.
    return r > 0;
}

// One connection attempt; returns the socket or -1, with `refused` set when the printer
// answered but would not take the connection.
int ConnectOnce(const addrinfo *address, int timeoutMs, bool &refused)
{
    const int fd =
        ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->ai_protocol);
    if (fd < 0)
        return -1;
    int error = 0;
    if (::connect(fd, address->ai_addr, address->ai_addrlen) < 0) {
        error = errno;
        if (error == EINPROGRESS) {
            // Time-out is the assumed outcome; if the wait succeeds, SO_ERROR replaces it with the
            // real one, 0 once connected.
            error = ETIMEDOUT;
            if (WaitFor(fd, POLLOUT, timeoutMs)) {
                socklen_t length = sizeof error;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            }
        }
    }
    if (error == 0)
        return fd;
    refused = refused || error == ECONNREFUSED;
    ::close(fd);
    return -1;
}

int ConnectSocketPrinter(const QString &name, const QDeadlineTimer &limit)
{
    const QUrl url(name);
    const QByteArray host = url.host().toUtf8();
    const QByteArray port = QByteArray::number(url.port(kNetworkPrinterPort));
    if (host.isEmpty())
        return -1;
    // Set before the name lookup and shared by all addresses and retries, so each attempt gets
    // only the time still left.
    const QDeadlineTimer deadline = Earlier(RawPrinter::kOpenTimeoutMs, limit);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *addresses = nullptr;
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &addresses) != 0)
        return -1;
    int fd = -1;
    for (;;) {
        // Cleared each round: only a refusal in this round justifies another one.
        bool refused = false;
        for (addrinfo *a = addresses; a && fd < 0 && !deadline.hasExpired(); a = a->ai_next)
            fd = ConnectOnce(a, int(deadline.remainingTime()), refused);
        // A printer serving another station refuses until it is done with it.
        if (fd >= 0 || !refused || deadline.remainingTime() <= kBusyRetryMs)
            break;
        // Reached only with more than the pause left: at 250 ms it sleeps and retries with about
        // 150, at 80 ms it has already given up.
        QThread::msleep(kBusyRetryMs);
    }
    ::freeaddrinfo(addresses);
    return fd;
}

// These texts also serve as error codes, so each must stay distinct from the others.
const QString kNotConnected = QStringLiteral("连接不上");
const QString kStalled = QStringLiteral("在限时内没有收完");
const QString kNotEnded = QStringLiteral("收完后没有在限时内结束");
const QString kBroken = QStringLiteral("中断了连接");
const QString kRefused = QStringLiteral("没有接受打印");
const QString kTooLate = QStringLiteral("在限时内没有轮到打印");

// Writes all of `bytes`, waiting at most the write time-out each time the printer stalls, and
// never past `limit`; empty, or why not.
QString WriteAll(int fd, const QByteArray &bytes, bool isSocket, const QDeadlineTimer &limit)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A non-blocking call may take only part of the bytes, so `done` marks where the next one
        // resumes. MSG_NOSIGNAL turns a connection closed by the printer into an error return
        // instead of a SIGPIPE.
        const ssize_t n = isSocket ? ::send(fd, bytes.constData() + done, bytes.size() - done, MSG_NOSIGNAL)
                                   : ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The allowance starts afresh at each stall, so a long job that keeps moving may
            // outlast it; only `limit` bounds the whole.
            const QDeadlineTimer wait = Earlier(RawPrinter::kWriteTimeoutMs, limit);
            if (wait.hasExpired() || !WaitFor(fd, POLLOUT, int(wait.remainingTime())))
                return kStalled;
        } else {
            return kBroken;
        }
    }
    return QString();
}

// After the last byte: the printer ends the job by reading to the end and closing its side.
// Bytes still in this machine's buffers are not printed: a printer that keeps the connection
// open past the limit, or resets it, has not taken the job.
QString AwaitPrinterClose(int fd, const QDeadlineTimer &limit)
{
    ::shutdown(fd, SHUT_WR);
    // Fixed once, so a printer that keeps sending status bytes cannot extend the wait. Those bytes
    // are read and dropped to reach the end of the stream.
    const QDeadlineTimer deadline = Earlier(RawPrinter::kCloseTimeoutMs, limit);
    char scratch[256];
    for (;;) {
        if (deadline.hasExpired() || !WaitFor(fd, POLLIN, int(deadline.remainingTime())))
            return kNotEnded;
        const ssize_t n = ::recv(fd, scratch, sizeof scratch, 0);
        if (n == 0)
            return QString();
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return kBroken;
    }
}

bool IsPrinterDevice(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
}

} // namespace

bool JobNeverReachedPrinter(const QString &error)
{
    // The other texts arise after sending has begun, when paper may already be printed. An empty
    // text, meaning success, gives false.
    return error == kNotConnected || error == kRefused || error == kTooLate;
}

TRawPrinterKind RawPrinterKind(const QString &name)
{
    if (name.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive))
        return TRawPrinterKind::Socket;
    if (name.startsWith(QLatin1Char('/')))
        return TRawPrinterKind::Device;
    return TRawPrinterKind::Cups;
}

QStringList InstalledPrinters()
{
    QStringList names;
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance && !names.contains(QString::fromUtf8(dests[i].name)))
            names << QString::fromUtf8(dests[i].name);
    cupsFreeDests(count, dests);
    // An empty setting counts as a CUPS name and is therefore not added.
    for (const QString &configured : {gPosPrint.PosPrint, gBackPrint.BackPrint})
        if (RawPrinterKind(configured) != TRawPrinterKind::Cups && !names.contains(configured))
            names << configured;
    return names;
}

bool AnyPrinterInstalled(const QStringList &names)
{
    for (const QString &name : names)
        if (!name.isEmpty() && RawPrinterKind(name) != TRawPrinterKind::Cups)
            return true;
    return !InstalledPrinters().isEmpty();
}

RawPrinter::~RawPrinter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RawPrinter::Open(const QString &name)
{
    m_name = name;
    m_kind = RawPrinterKind(name);
    m_buffer.clear();
    m_error.clear();
    switch (m_kind) {
    case TRawPrinterKind::Socket:
        m_fd = ConnectSocketPrinter(name, m_deadline);
        m_open = m_fd >= 0;
        break;
    case TRawPrinterKind::Device:
        // Only a device or a pipe: a printer setting never writes over a file.
        if (IsPrinterDevice(name))
            m_fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        // A pipe that nobody reads also ends here unopened, because O_NONBLOCK makes open fail
        // instead of waiting for a reader.
        m_open = m_fd >= 0;
        break;
    case TRawPrinterKind::Cups: {
        // The lookup only proves that the queue exists; SendCups addresses it by name again.
        cups_dest_t *dest =
            name.isEmpty() ? nullptr : cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
        m_open = dest != nullptr;
        cupsFreeDests(dest ? 1 : 0, dest);
        break;
    }
    }
    if (!m_open)
        m_error = kNotConnected;
    return m_open;
}

void RawPrinter::Write(const QByteArray &bytes)
{
    m_buffer += bytes;
}

bool RawPrinter::Close()
{
    // Keeps the reason Open recorded. A second Close also lands here and returns false, even after
    // a successful first one.
    if (!m_open) {
        if (m_error.isEmpty())
            m_error = kNotConnected;
        return false;
    }
    m_open = false;
    bool sent = false;
    switch (m_kind) {
    case TRawPrinterKind::Socket: sent = SendSocket(); break;
    case TRawPrinterKind::Device: sent = SendDevice(); break;
    case TRawPrinterKind::Cups: sent = SendCups(); break;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // Only SendCups fails without setting a text of its own.
    if (!sent && m_error.isEmpty())
        m_error = kRefused;
    return sent;
}

bool RawPrinter::SendSocket()
{
    m_error = WriteAll(m_fd, m_buffer, true, m_deadline);
    if (m_error.isEmpty())
        m_error = AwaitPrinterClose(m_fd, m_deadline);
    return m_error.isEmpty();
}

bool RawPrinter::SendDevice()
{
    // The descriptor is write-only, so there is no answer to wait for: success means the device or
    // pipe accepted every byte.
    m_error = WriteAll(m_fd, m_buffer, false, m_deadline);
    return m_error.isEmpty();
}

bool RawPrinter::SendCups()
{
    const QByteArray queue = m_name.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), kJobName, 0, nullptr);
    if (job <= 0)
        return false;
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, kJobName, CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        // The job already exists in the queue at this point and would stay there without a
        // document.
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        return false;
    }
    // A failed write is remembered rather than returned at once, because cupsFinishDocument still
    // has to end the request. Success means CUPS accepted the data, not that it is on paper.
    const bool written =
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, m_buffer.constData(), size_t(m_buffer.size())) == HTTP_STATUS_CONTINUE;
    return cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) == IPP_STATUS_OK && written;
}

bool SendRawJobHere(const QString &printer, const QByteArray &bytes, QString *error, const QDeadlineTimer &deadline)
{
    // Checked before opening, so an expired job reports kTooLate rather than a connection failure.
    if (deadline.hasExpired()) {
        if (error)
            *error = kTooLate;
        return false;
    }
    RawPrinter job;
    job.SetDeadline(deadline);
    bool sent = job.Open(printer);
    if (sent) {
        job.Write(bytes);
        sent = job.Close();
    }
    if (error)
        *error = job.Error();
    return sent;
}
