#pragma once

// Who holds a record a write waited for until the bound of every lock wait ran out, and what
// record it is, in the staff's words: every connection names its program and station to the
// server (application_name), and the failure of a lock wait names the table and the row it
// waited for. Asked only after such a failure, never on the way of a write that succeeds.

#include <QString>

struct pg_conn;

// The programs of the suite, as their connections name their sessions.
enum class TProgram { None, Desk, Office, Order, Quick, DbTool };

// This program; set by its main block before it connects (None: the sessions are not named).
extern TProgram gProgram;

// The session name of a connection of `program` at station `station` ("HallDesk 02"; the engine
// manager, which has no station, "HallDbTool"); "" for TProgram::None.
QString SessionName(TProgram program, const QString &station);

// A lock the suite takes on a key rather than on a row (an advisory lock, held to the end of the
// transaction): the key's text hashed alone (hashtext(Key)) or with a space (hashtext(Space),
// hashtext(Key)), and what the staff call what it guards ("预订时段").
struct TKeyLock {
    QString Space; // "" for a key hashed alone
    QString Key;
    QString Words;
};

// The record a lock wait waited for, as the server's text of its failure names it ("while
// updating tuple (0,1) in relation "personnelinfo""): the table and the row's place in it; no
// table when the text names none (a wait for a whole table, a lock refused without a wait). Or
// the key of a key lock the wait was for (TakeKeyLock of core/sqlhelper.h).
struct TLockWaitPlace {
    QString Table; // as the server names it
    QString Tuple; // "(0,1)"
    TKeyLock Key;  // its Words empty but for a key lock
    bool IsValid() const { return !Table.isEmpty() || !Key.Words.isEmpty(); }
};
TLockWaitPlace LockWaitPlaceOf(const QString &serverText);

// What the staff call a record of `table` (as the server names it: "reckonbf"): "结账记录";
// "" for a table they have no name for.
QString RecordWords(const QString &table);

// The lock wait's sentence naming the station and program that hold the record and the
// record's kind, read on `conn` (which must hold nothing: the failure's transaction has
// ended); "" when the table is not one the staff know by name, or no other session holds the
// row or the key any longer (the lock wait's own sentence then stays).
QString LockHolderText(pg_conn *conn, const TLockWaitPlace &place);
