#pragma once

// The server's SQLSTATE of the last statement (or commit) that failed on a connection, for the
// few callers that act on the kind of failure rather than show its text.

#include <QSqlDatabase>
#include <QString>

// The SQLSTATE of the connection's last failure since the previous call ("" for none), and
// forgets it.
QString TakeFailedState(const QSqlDatabase &db);
