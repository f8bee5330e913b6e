#pragma once

// Every byte for a receipt or kitchen printer leaves through RawPrinter. A printer name is one
// of three kinds: a CUPS queue (a raw job), "socket://host[:port]" (a network printer, port
// 9100 when none is given) or the path of a printer device ("/dev/usb/lp0").
//
// A job buffers everything written and hands the whole stream over at Close, through one
// connection (or one CUPS job), so two stations printing to one kitchen printer never
// interleave. A RawPrinter belongs to the thread that uses it and blocks it while the printer
// answers: the programs print through the printer queues (printqueue.h), never on the
// user-interface thread.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

enum class TRawPrinterKind { Cups, Socket, Device };

TRawPrinterKind RawPrinterKind(const QString &name);

// The CUPS queues plus the raw printer names this station has configured (the receipt and
// the kitchen printer settings). Reads the station settings: user-interface thread only.
QStringList InstalledPrinters();
// True when some printer is installed: a CUPS queue, a raw printer of the station's settings,
// or one of `names` (the printers a job is about to use) that is a network or device printer.
bool AnyPrinterInstalled(const QStringList &names);

class RawPrinter {
public:
    // How long opening may take (resolving, connecting and waiting for a busy printer), how
    // long the printer may stall without taking a byte, and how long it may take to end the
    // job (read the rest and close its side) after the last byte.
    static constexpr int kOpenTimeoutMs = 3000;
    static constexpr int kWriteTimeoutMs = 5000;
    static constexpr int kCloseTimeoutMs = 5000;

    RawPrinter() = default;
    ~RawPrinter();
    RawPrinter(const RawPrinter &) = delete;
    RawPrinter &operator=(const RawPrinter &) = delete;

    // A limit for the whole job beyond the time-outs above (a new order's printing has one):
    // opening, writing and waiting for the printer's end all stop when it passes.
    void SetDeadline(const QDeadlineTimer &deadline) { m_deadline = deadline; }

    // Resolves the name and connects. A network printer that refuses the connection is taken
    // as busy with another station and tried again until the open time-out.
    bool Open(const QString &name);
    // Adds bytes to the job.
    void Write(const QByteArray &bytes);
    // Sends the whole job and closes. True only when every byte was taken and, for a network
    // printer, the printer ended the connection cleanly within the time limits.
    bool Close();
    // Why Open or Close failed, in the words shown to the staff; empty after success.
    const QString &Error() const { return m_error; }

private:
    bool SendSocket();
    bool SendDevice();
    bool SendCups();

    QString m_name;
    TRawPrinterKind m_kind = TRawPrinterKind::Cups;
    int m_fd = -1;
    bool m_open = false;
    QByteArray m_buffer;
    QString m_error;
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever};
};

// Opens `printer`, writes `bytes` and closes on the calling thread, all within `deadline`: true
// when the printer took them all; `error` (when given) receives why not. A deadline passed
// already sends nothing.
bool SendRawJobHere(const QString &printer, const QByteArray &bytes, QString *error = nullptr,
                    const QDeadlineTimer &deadline = QDeadlineTimer(QDeadlineTimer::Forever));
// True when the failure `error` left the printer without a byte of the job: it could not be
// connected to, did not accept it, or its time had passed before it began. Any other failure
// may have printed part of it.
bool JobNeverReachedPrinter(const QString &error);
