#pragma once

// A rule's own word to the table maps of every program on the database (the channel they listen
// on, core/lookups.h), for a change the state trigger does not announce.

#include <QSqlDatabase>
#include <QString>

// Announces `tableId` when the transaction open on `db` commits (at once outside one): a change
// of a table's bill that leaves the table's state as it was (its guests). Throws EDatabaseError.
void AnnounceTableOn(const QSqlDatabase &db, const QString &tableId);
