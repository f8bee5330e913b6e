#pragma once

// The printer queues: every raw job leaves through the queue of its printer, a thread of its
// own per printer name, so jobs to one printer print in order and never interleave, and a
// printer that is slow, dead or never reads holds up only its own queue, never the window.
//
// The caller still gets the outcome before it goes on (a ticket that did not reach its printer
// must stay unsent): on the user-interface thread the wait keeps painting and timers running
// under a busy cursor, and keys and clicks wait until the job has ended.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>

#include <functional>

struct TPrintOutcome {
    bool Printed = false;
    QString Error; // why not, in the staff's words ("连接不上", ...); empty when printed
};

// Sends `bytes` to `printer` as one job through the printer's queue and waits for its end.
TPrintOutcome PrintRawJob(const QString &printer, const QByteArray &bytes);

// Sends `jobs` to `printer` in order through its queue, each only when the one before it
// printed, and waits for their end: the outcome of the last job tried; `printedJobs` gets how
// many printed. What is not done by `deadline` is given up: a job not begun is not sent, one
// under way is cut off (RawPrinter::SetDeadline).
TPrintOutcome PrintRawJobs(const QString &printer, const QList<QByteArray> &jobs, int *printedJobs = nullptr,
                           const QDeadlineTimer &deadline = QDeadlineTimer(QDeadlineTimer::Forever));

// The same, true when printed.
bool SendRawJob(const QString &printer, const QByteArray &bytes);

// What a caller that does not wait hears once its jobs have ended: the outcome of the last job
// tried and how many of the jobs printed.
using TPrintedAside = std::function<void(const TPrintOutcome &outcome, int printedJobs)>;

// Hands `jobs` to `printer`'s queue and returns at once: they print in order, each only when the
// one before it printed, and `told` runs afterwards on the application's thread (from its event
// loop), so a dead printer never holds the window. `deadline` as for PrintRawJobs.
void PrintRawJobsAside(const QString &printer, const QList<QByteArray> &jobs, const TPrintedAside &told,
                       const QDeadlineTimer &deadline = QDeadlineTimer(QDeadlineTimer::Forever));

// Runs the application's events until every job handed over without waiting has been told (a
// program's end, tests).
void AwaitPrintingAside();

// Runs the application's events until `answered` holds or `deadline` has passed, for a caller
// that must know how some jobs handed over without waiting ended: on the user-interface thread
// under a busy cursor, keys and clicks waiting until it returns, as a waiting job's caller.
void AwaitAnswersAside(const std::function<bool()> &answered, const QDeadlineTimer &deadline);
