#pragma once

// The bare side of a benchmark that sets the program beside the SQL it needs: a plain libpq
// connection of its own (encrypted, as the program's), its statements prepared once on the
// session as the program keeps its plans, each run one round trip. Any failure ends the
// benchmark with the server's message: a bare statement that fails measures nothing.

#include "core/datamodule.h"

#include <libpq-fe.h>

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

// A statement's rows a bare side keeps (to set beside the program's after the timed run).
using TBareRows = std::shared_ptr<PGresult>;

class TBareSession {
public:
    explicit TBareSession(const TConnectionSettings &s)
    {
        const QByteArray info = "host=" + s.host.toUtf8() + " port=" + QByteArray::number(s.port)
                                + " dbname=" + s.database.toUtf8() + " user=" + s.user.toUtf8()
                                + " password=" + s.password.toUtf8() + " sslmode=require";
        m_conn = PQconnectdb(info.constData());
        if (PQstatus(m_conn) != CONNECTION_OK)
            Fail("connect", PQerrorMessage(m_conn));
    }
    ~TBareSession() { PQfinish(m_conn); }
    int BackendPid() const { return PQbackendPID(m_conn); }
    TBareSession(const TBareSession &) = delete;
    TBareSession &operator=(const TBareSession &) = delete;

    // Prepares `sql` under `name` (parameters $1, $2, ... typed by the server).
    void Prepare(const char *name, const char *sql) { Check(name, PQprepare(m_conn, name, sql, 0, nullptr)); }
    void Prepare(const char *name, const QByteArray &sql) { Prepare(name, sql.constData()); }
    // Runs the prepared statement with the values as text; the rows it returned (kept in
    // `kept` when given).
    int Run(const char *name, std::initializer_list<QByteArray> values, TBareRows *kept = nullptr)
    {
        std::vector<const char *> texts;
        for (const QByteArray &v : values)
            texts.push_back(v.constData());
        return Check(name,
                     PQexecPrepared(m_conn, name, static_cast<int>(texts.size()), texts.data(), nullptr, nullptr, 0),
                     kept);
    }
    // A statement without parameters (begin, commit).
    void Exec(const char *sql) { Check(sql, PQexec(m_conn, sql)); }
    // A statement without parameters that may fail: whether it ran.
    bool Try(const char *sql)
    {
        PGresult *result = PQexec(m_conn, sql);
        const ExecStatusType status = PQresultStatus(result);
        PQclear(result);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    // The first value of the first row of a statement without parameters.
    QByteArray Value(const char *sql)
    {
        PGresult *result = PQexec(m_conn, sql);
        if (PQresultStatus(result) != PGRES_TUPLES_OK || PQntuples(result) < 1) {
            const QByteArray message = PQresultErrorMessage(result);
            PQclear(result);
            Fail(sql, message.constData());
        }
        const QByteArray value = PQgetvalue(result, 0, 0);
        PQclear(result);
        return value;
    }
    // BEGIN (`begin`) and the prepared statement in one round trip (libpq's pipeline), as the
    // program sends a transaction's begin with its first statement; the statement's rows (kept
    // in `kept` when given).
    int RunAfterBegin(const char *name, std::initializer_list<QByteArray> values, TBareRows *kept = nullptr,
                      const char *begin = "begin")
    {
        std::vector<const char *> texts;
        for (const QByteArray &v : values)
            texts.push_back(v.constData());
        if (PQenterPipelineMode(m_conn) != 1
            || PQsendQueryParams(m_conn, begin, 0, nullptr, nullptr, nullptr, nullptr, 0) != 1
            || PQsendQueryPrepared(m_conn, name, static_cast<int>(texts.size()), texts.data(), nullptr, nullptr, 0) != 1
            || PQpipelineSync(m_conn) != 1)
            Fail(name, PQerrorMessage(m_conn));
        int rows = 0;
        for (int k = 0; k < 2; ++k) {
            PGresult *first = PQgetResult(m_conn);
            while (PGresult *more = PQgetResult(m_conn))
                PQclear(more);
            rows = Check(name, first, k == 1 ? kept : nullptr);
        }
        PQclear(PQgetResult(m_conn)); // the sync point
        if (PQexitPipelineMode(m_conn) != 1)
            Fail(name, PQerrorMessage(m_conn));
        return rows;
    }

private:
    [[noreturn]] static void Fail(const char *what, const char *message)
    {
        std::fprintf(stderr, "bare %s: %s\n", what, message);
        std::exit(1);
    }
    int Check(const char *what, PGresult *result, TBareRows *kept = nullptr)
    {
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const QByteArray message = PQresultErrorMessage(result);
            PQclear(result);
            Fail(what, message.constData());
        }
        const int rows = PQntuples(result);
        if (kept)
            *kept = TBareRows(result, PQclear);
        else
            PQclear(result);
        return rows;
    }

    PGconn *m_conn = nullptr;
};
