#pragma once

// A connection the server closed (a restore, a restart, a failover, an idle cut) is opened
// again once before the next statement outside a transaction and before a transaction begins;
// the query layer (sqlhelper.cpp) and the report connection do it.

#include <QSqlDatabase>
#include <QString>

// True when `db` was set up but its connection is gone: the server closed it (seen without
// sending anything) or an earlier reopen failed.
bool ConnectionLost(const QSqlDatabase &db);
// Opens `db` again with its own settings; throws EDatabaseError(ConnectionLostText of
// core/linktexts.h, naming the server) when the server cannot be reached.
void ReopenConnection(QSqlDatabase db);
