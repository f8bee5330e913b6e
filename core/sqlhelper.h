#pragma once

// All SQL of a program runs through these: TSqlHelper on the program's connection con_Global
// (or a worker's own connection), named parameters ":name" matched without regard to case,
// and TQuery, the rows a query returns, which grids and reports both read.

#include "core/hallerror.h"
#include "core/money.h"

#include <QList>
#include <QMetaType>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlError;
struct pg_result;

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>
#include <stdexcept>
#include <vector>

struct TKeyLock;

// The name of the program's one connection.
inline const QString kGlobalConnectionName = QStringLiteral("con_Global");

// Every database failure: carries the server's own text, or the sentence for its kind
// (core/sqlstate.h). A lock wait that ran out in a statement outside a transaction (or in a
// transaction of one statement) names who holds the row at once; in a transaction, once it is
// rolled back (RollbackTransaction). A refusal is not one (core/hallerror.h).
class EDatabaseError : public THallErrorKind<EDatabaseError, EHallError> {
public:
    using THallErrorKind::THallErrorKind;
};

// A name (database, role) as an SQL identifier: in double quotes, inner quotes doubled.
QString QuotedName(const QString &name);
// Texts as one array parameter, bound to "= any(cast(:x as varchar[]))".
QString TextArrayParam(const QStringList &values);
// Ids as one array parameter, bound to "= any(cast(:x as integer[]))".
QString IdArrayParam(const QList<int> &ids);

// The server's own text of a failure, else the driver's.
QString ServerText(const QSqlError &error);

// SQL text with its ":name" marks replaced by "$1", "$2" ..., and the names in that order.
// String literals, quoted names, "::" casts and comments are left alone.
struct TParsedSql {
    QString text;
    QByteArray utf8;   // `text` as sent to the server
    QStringList names; // one per distinct parameter, as first written
};
TParsedSql ParseSqlParameters(const QString &sql);

// One named parameter handed to TSqlHelper::OpenQueryParams.
class TParameterMap {
public:
    TParameterMap(const QString &key, const QVariant &value) : key(key), value(value) {}
    QString key;
    QVariant value;
    QMetaType::Type dataType = QMetaType::UnknownType;
    int size = -1; // -1: leave the parameter's derived type alone
};
using TParameterMaps = std::vector<TParameterMap>;

class TParam {
public:
    QString Name;
    QVariant Value;
    QMetaType::Type DataType = QMetaType::UnknownType;
    int Size = -1;
};

// The parameters derived from a query's text.
class TParams {
public:
    // The parameter of that name (case-insensitive); throws EDatabaseError naming it if absent.
    TParam &ParamByName(const QString &name);
    TParam *FindParam(const QString &name);
    const TParam *FindParam(const QString &name) const;
    int Count() const { return static_cast<int>(m_items.size()); }
    TParam &operator[](int index) { return m_items[index]; }

private:
    friend class TQuery;
    QList<TParam> m_items;
};

// One value of the current row.
class TField {
public:
    TField() = default;
    explicit TField(const QVariant &value) : m_value(value) {}
    QVariant Value() const { return m_value; }
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    long long AsLargeInt() const;
    double AsFloat() const;
    Money AsMoney() const;
    bool AsBoolean() const;

private:
    QVariant m_value;
};

// Rows' values one after another, a field count to a row, in blocks of 64 KB: a list per row
// (35 values, over a kilobyte) or a small block per few values made the allocator the main
// cost of 100,000 goods read, and one block of them all is memory mapped and touched afresh at
// every read.
class TCells {
public:
    TCells() = default;
    TCells(const TCells &other) { *this = other; }
    TCells(TCells &&) noexcept = default;
    TCells &operator=(TCells &&) noexcept = default;
    TCells &operator=(const TCells &other)
    {
        if (this == &other)
            return *this;
        clear();
        for (size_t at = 0; at < other.m_size; ++at)
            push_back(other[at]);
        return *this;
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    QVariant &operator[](size_t at) { return m_blocks[at / kBlock][at % kBlock]; }
    const QVariant &operator[](size_t at) const { return m_blocks[at / kBlock][at % kBlock]; }
    void push_back(QVariant value)
    {
        if (m_size == m_blocks.size() * kBlock)
            m_blocks.push_back(std::make_unique<QVariant[]>(kBlock));
        (*this)[m_size++] = std::move(value);
    }
    // Keeps the first `count` values.
    void truncate(size_t count)
    {
        for (size_t at = count; at < m_size; ++at)
            (*this)[at] = QVariant();
        m_size = std::min(count, m_size);
        m_blocks.resize((m_size + kBlock - 1) / kBlock);
    }
    void clear()
    {
        m_blocks.clear();
        m_size = 0;
    }

private:
    static constexpr size_t kBlock = 2048;
    std::vector<std::unique_ptr<QVariant[]>> m_blocks;
    size_t m_size = 0;
};

// A query and the rows it returned (all fetched at Open), read through a current row as a
// form reads a dataset, or by row and column as a grid model does. Rows read in one result
// stay in it and a value is made when it is read: a long list costs what the server sent,
// not a value object per cell, and copies of the query share the one result.
class TQuery {
public:
    // A query on `db`; a default connection means con_Global when the query runs.
    explicit TQuery(const QSqlDatabase &db = QSqlDatabase());

    void SetConnection(const QSqlDatabase &db) { m_db = db; }
    QSqlDatabase Connection() const;

    QStringList SQL; // the statement's lines; callers clear and add
    // With parameters, the statement's plan is kept on the session outside a transaction too, as
    // a transaction of the service keeps its statements' plans: for the few statements the
    // service runs outside one on every order, which the server would otherwise plan every time.
    bool KeepPlan = false;
    // The parameters of the current text, re-derived when the text changed (values of
    // parameters that keep their name are kept).
    TParams &Parameters();

    void Open();   // runs the statement and fetches every row
    int ExecSQL(); // runs a statement without rows; returns the rows affected
    void Close();
    bool Active() const { return m_active; }

    int RecordCount() const { return m_recordCount; }
    bool IsEmpty() const { return m_recordCount == 0; }
    bool Eof() const { return m_recNo >= RecordCount(); }
    void First() { m_recNo = 0; }
    void Next() { ++m_recNo; }
    int RecNo() const { return m_recNo; }
    void SetRecNo(int row) { m_recNo = row; }

    // A copy holding only the given rows, in that order (a list filtered without the server).
    TQuery RowsSubset(const QList<int> &rows) const;

    int FieldCount() const { return static_cast<int>(m_fieldNames.size()); }
    QString FieldName(int index) const { return m_fieldNames.value(index); }
    // The column's type as the driver reports it (numeric columns: Double, read as exact text).
    QMetaType FieldType(int index) const { return m_fieldTypes.value(index); }
    int FieldIndex(const QString &name) const; // -1 when absent; case-insensitive
    QVariant Value(int row, int field) const;
    // The current row's field; throws EDatabaseError naming a field that does not exist.
    TField FieldByName(const QString &name) const;
    TField Fields(int index) const;

private:
    void Run(bool fetchRows);

    QSqlDatabase m_db;
    QString m_parsedFrom;
    TParsedSql m_parsed;
    TParams m_params;
    QStringList m_fieldNames;
    QList<QMetaType> m_fieldTypes;
    // The rows: a result of the server's (row r is m_rowMap[r] there, or r without a map), or
    // values read through the driver, FieldCount() to a row.
    std::shared_ptr<const pg_result> m_result;
    std::vector<int> m_rowMap;
    TCells m_cells;
    int m_recordCount = 0;
    int m_recNo = 0;
    int m_rowsAffected = 0;
    bool m_active = false;
};

// The small query object through which a user action runs its SQL.
class TSqlHelper {
public:
    TSqlHelper(); // on con_Global
    explicit TSqlHelper(const QSqlDatabase &db);

    // One transaction per connection: a second BeginTrans on the same connection is an error.
    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    QStringList &SQL() { return m_query.SQL; }
    TParams &Parameters() { return m_query.Parameters(); }
    void SetSql(const QString &text);
    int ExecSql();
    // Runs `sql` in the caller's query on this helper's connection.
    void OpenQuery(TQuery &query, const QString &sql);
    // As OpenQuery, setting the parameters from `maps` first; a map whose name is not a
    // parameter of the text fails before the query runs.
    void OpenQueryParams(TQuery &query, const QString &sql, TParameterMaps maps);
    // Fills `names` with the base tables of the connected database, in name order (views are
    // not tables); those of the system catalogs only with `systemTables`.
    void GetTableNames(QStringList &names, bool systemTables);

    QSqlDatabase Connection() const { return m_query.Connection(); }

private:
    TQuery m_query;
};

// Transaction bookkeeping per connection (by connection name).
bool InTransaction(const QSqlDatabase &db);
enum class TTransactionKind {
    Write,    // may store: when the answer to its COMMIT is lost, the server is asked the outcome
    Snapshot, // reads only, one moment of the database (repeatable read)
};
// Begins a transaction; a connection the server has ended is opened again first.
void BeginTransaction(QSqlDatabase db, TTransactionKind kind = TTransactionKind::Write);
// Settings of the server for one transaction (set_config's, local), by name and value, and the
// statement a transaction begun with them sends after its BEGIN: for a writing one its id first
// (the statements are written once, where the settings are made).
class TTransactionSettings {
public:
    TTransactionSettings(std::initializer_list<std::pair<QString, QString>> settings = {});
    // "select txid_current(), set_config(...), ..." for a writing transaction; for a snapshot the
    // settings alone, empty without any.
    const QByteArray &BeginRead(TTransactionKind kind) const
    {
        return kind == TTransactionKind::Write ? m_writeRead : m_snapshotRead;
    }

private:
    QByteArray m_writeRead;
    QByteArray m_snapshotRead;
};
// Begins a transaction whose BEGIN, with `settings` and the id of a writing one (read in one
// statement after the BEGIN, whose plan the session keeps), travels with its first statement in
// one round trip (libpq's pipeline): the begin costs no round trip of its own. Only statements through TQuery may run in it (a
// statement of the driver's own path sends the begin first). As BeginTransaction, a connection
// the server has ended is opened again before anything of the transaction runs. Its statements
// with parameters keep their plans on the connection's session (prepared the first time, in the
// same round trip), so the short statements of the service are not planned again on every run.
void BeginTransactionWithFirst(QSqlDatabase db, TTransactionKind kind, const TTransactionSettings &settings = {});
// As BeginTransactionWithFirst for a writing transaction of exactly one statement through TQuery:
// it commits as the round trip of the statement ends (the server's own commit at the end of a
// pipeline, with neither BEGIN nor COMMIT sent), and CommitTransaction reports the answer that
// came back with it (or asks the server, when it was lost). A second statement
// in it throws; the caller decides nothing after the statement, which is stored once it ran.
void BeginOneStatementTransaction(QSqlDatabase db, const TTransactionSettings &settings = {});
// Commits. When the connection ends before the answer comes, the server is asked on a new
// connection whether the transaction was stored: it returns when it was and throws
// kCommitNotStoredText or kCommitUnknownText (core/sqlstate.h) when it was not or no one can
// say; the transaction is never left running to be stored later.
void CommitTransaction(QSqlDatabase db);
// Rolls back; throws the rollback's own failure. Called while a failure is being handled whose
// text holds the lock wait's sentence (a statement of the transaction waited for a row until the
// bound ran out), it then throws that failure again, of its own kind and with the words put
// around it kept, naming the station and program that hold the row and the record's kind
// (core/lockholders.h): asked after the rollback, so nothing is held while the server is asked.
void RollbackTransaction(QSqlDatabase db);
// As RollbackTransaction for the rollback of a failure being handled, whose own failure (the
// connection gone) is not reported: the failure being handled is.
void RollbackAfterFailure(QSqlDatabase db);

// Takes the key lock `lock` (an advisory lock, TKeyLock of core/lockholders.h) for the caller's
// transaction on `db` (con_Global when not set up), waiting at most the session's bound for a
// station that holds it. A wait that runs out is told as a row's is: the failure names the
// station and program that hold the key and what it guards, once the transaction has ended
// (RollbackTransaction), or at once outside a transaction.
void TakeKeyLock(const QSqlDatabase &db, const TKeyLock &lock);

// The value PostgreSQL should receive: '' for an empty text, 0/1 for flags, exact money.
QVariant ToDatabaseValue(const QVariant &value);
// A money value as a statement's parameter, written exactly (ToDatabaseValue).
inline QVariant MoneyParam(Money m)
{
    return QVariant::fromValue(m);
}
// `db`, or con_Global when `db` is not set up (the default of every routine that takes a
// connection).
QSqlDatabase ConnectionOrGlobal(const QSqlDatabase &db);
// con_Global, the program's own connection (not opened when it is not).
QSqlDatabase GlobalConnection();
// One statement with named parameters on `db` (con_Global when not set up); the rows affected.
int ExecSqlOn(const QSqlDatabase &db, const QString &sql, const TParameterMaps &params = {});
// One query with named parameters on `db` (con_Global when not set up), opened; `keepPlan`:
// TQuery::KeepPlan.
TQuery OpenSqlOn(const QSqlDatabase &db, const QString &sql, const TParameterMaps &params = {}, bool keepPlan = false);
