#pragma once

// A PostgreSQL server of a case's own, for what happens to the programs when their server goes
// away and comes back (the engine manager's stop and start), or that is set up otherwise than
// the suite's: a cluster made in a temporary folder and run with pg_ctl on a free loopback port,
// over TLS (unless asked otherwise) with a password as the suite's server is. While it lives the environment names it as scripts/test names the suite's server
// (PGHOST, PGPORT, PGUSER, PGPASSWORD), so the throwaway databases made meanwhile and the
// stations started meanwhile use it; the suite's server is named again when it goes.

#include "tests/support/testdatabase.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <functional>
#include <map>

class TOwnServer {
public:
    // Makes the cluster and starts it; fails the case (and ready() is false) when it cannot.
    // Without `tls` the server offers no encrypted connection (as one set up by hand may).
    explicit TOwnServer(bool tls = true);
    // Stops the server at once and removes the cluster.
    ~TOwnServer();
    TOwnServer(const TOwnServer &) = delete;
    TOwnServer &operator=(const TOwnServer &) = delete;

    bool ready() const { return m_ready; }
    const TestServer &server() const { return m_server; }

    // A fast shutdown, as the engine manager stops its server: every session is ended and the
    // port refuses connections; true once the server is down.
    bool Stop();
    // Starts the stopped server again on the same port; true once it accepts connections.
    bool Start();
    // Stops the server, lets the program run until `noticed` says it saw the server go, keeps
    // the server away `awayMs` longer and starts it again; true when each step came to pass.
    bool Restart(const std::function<bool()> &noticed, int awayMs);

private:
    void Make(bool tls);
    // Runs a PostgreSQL program as the account that owns the cluster; false (and the case
    // failed with its output) when it fails.
    bool Run(const QString &program, const QStringList &arguments) const;

    QTemporaryDir m_folder;
    TestServer m_server;
    bool m_ready = false;
    std::map<QByteArray, QByteArray> m_namedBefore; // the environment's names of the suite's server
};

// A fixture's first base: its server is named before the fixture's databases are made and stays
// until they are gone.
struct TOwnServerFirst {
    TOwnServer own;
};
