#pragma once

// The printer queues: every raw job leaves through the queue of its printer, a thread of its
// own per printer name, so jobs to one printer print in order and never interleave, and a
// printer that is slow, dead or never reads holds up only its own queue, never the window.
//
// The caller still gets the outcome before it goes on (a ticket that did not reach its printer
// must stay unsent): on the user-interface thread the wait keeps painting and timers running
// under a busy cursor, and keys and clicks wait until the job has ended.

#include <QByteArray>
#include <QString>

struct TPrintOutcome {
    bool Printed = false;
    QString Error; // why not, in the staff's words ("连接不上", ...); empty when printed
};

// Sends `bytes` to `printer` as one job through the printer's queue and waits for its end.
TPrintOutcome PrintRawJob(const QString &printer, const QByteArray &bytes);

// The same, true when printed.
bool SendRawJob(const QString &printer, const QByteArray &bytes);
