#pragma once

// An action of the program and the bare SQL it needs, measured side by side in one benchmark:
// each round runs both (Pair: the bare side first in one round, the program first in the next),
// each timed here, their round trips counted at the loopback proxy every connection of the
// benchmark goes through. Nothing else touches either side's connection between timed actions:
// statements are counted by the server (pg_stat_statements, when the server loads it: the
// connections are encrypted, the proxy sees their flights but not their statements) on the
// meter's own connection, around the first action of each side only, which is not timed.
// Reported per timed action: "ms" and "bare_ms" (the mean times), "cpu_ms" and "bare_cpu_ms"
// (the processor time of the thread that ran them: the client's own work, its sends and reads
// included), "srv_ms" and "bare_srv_ms" (the processor time the server's backends of the
// benchmark's database ran during the action, by their own clocks in the kernel's schedstat, read
// just before and after the timer: only one side runs at a time, so it is that side's; absent
// where the server runs on another machine), "ratio" (program / bare), "round_trips",
// "bare_round_trips", "statements", "bare_statements".
//
// StartProxy() in main, before the database is opened, points PGHOST/PGPORT at the proxy (it
// delays each round trip by HALL_BENCH_RTT_US microseconds, 0 by default).

#include "bench/mainroad/roundtripproxy.h"
#include "bench/support/barelibpq.h"
#include "bench/support/schedstat.h"

#include "core/sqlhelper.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

inline std::unique_ptr<TRoundTripProxy> &BenchProxy()
{
    static std::unique_ptr<TRoundTripProxy> proxy;
    return proxy;
}

inline void StartProxy(int defaultDelayMicroseconds = 0)
{
    const QByteArray host = qEnvironmentVariableIsEmpty("PGHOST") ? QByteArray("127.0.0.1") : qgetenv("PGHOST");
    const int port = qEnvironmentVariableIsEmpty("PGPORT") ? 5432 : qEnvironmentVariableIntValue("PGPORT");
    const int delay = qEnvironmentVariableIsSet("HALL_BENCH_RTT_US") ? qEnvironmentVariableIntValue("HALL_BENCH_RTT_US")
                                                                     : defaultDelayMicroseconds;
    BenchProxy() = std::make_unique<TRoundTripProxy>(host.toStdString(), port, delay);
    qputenv("PGHOST", "127.0.0.1");
    qputenv("PGPORT", QByteArray::number(BenchProxy()->Port()));
}

class TActionMeter {
public:
    // The meter's connection is made here, before the benchmark's clock runs; the counted
    // actions stop `state`'s clock (it sizes its runs by their time).
    explicit TActionMeter(benchmark::State &state)
        : m_state(state), m_counter(std::make_unique<TBareSession>(DM->GlobalSettings()))
    {
        m_counter->Try("create extension if not exists pg_stat_statements");
        m_countable = m_counter->Try("select 1 from pg_stat_statements limit 1");
    }

    template <class F>
    void Program(F &&action)
    {
        Measure(m_program, action);
    }
    template <class F>
    void Bare(F &&action)
    {
        Measure(m_bare, action);
    }
    // One round of both sides, which goes first turning each round: neither side always starts
    // right after the other's work.
    template <class B, class P>
    void Pair(B &&bare, P &&program)
    {
        if (m_rounds++ % 2 == 0) {
            Bare(bare);
            Program(program);
        } else {
            Program(program);
            Bare(bare);
        }
    }

    void Report(benchmark::State &state) const
    {
        const auto per = [](double total, long runs) { return runs > 0 ? total / static_cast<double>(runs) : 0.0; };
        const double ms = per(m_program.Ns / 1e6, m_program.Runs);
        const double bareMs = per(m_bare.Ns / 1e6, m_bare.Runs);
        state.counters["ms"] = ms;
        state.counters["cpu_ms"] = per(m_program.CpuNs / 1e6, m_program.Runs);
        if (m_serverClocks)
            state.counters["srv_ms"] = per(m_program.ServerNs / 1e6, m_program.Runs);
        state.counters["round_trips"] = per(m_program.RoundTrips, m_program.Runs);
        if (m_program.Statements >= 0)
            state.counters["statements"] = m_program.Statements;
        if (m_bare.Runs > 0) {
            state.counters["bare_ms"] = bareMs;
            state.counters["ratio"] = bareMs > 0 ? ms / bareMs : 0.0;
            state.counters["bare_cpu_ms"] = per(m_bare.CpuNs / 1e6, m_bare.Runs);
            if (m_serverClocks)
                state.counters["bare_srv_ms"] = per(m_bare.ServerNs / 1e6, m_bare.Runs);
            state.counters["bare_round_trips"] = per(m_bare.RoundTrips, m_bare.Runs);
            if (m_bare.Statements >= 0)
                state.counters["bare_statements"] = m_bare.Statements;
        }
    }

private:
    struct TTotals {
        double Ns = 0;
        double CpuNs = 0;    // the calling thread's processor time: the client's own work
        double ServerNs = 0; // the backends' processor time
        double RoundTrips = 0;
        long Runs = 0;
        bool Counted = false;   // the first action, counted and not timed, has run
        double Statements = -1; // of that action; -1 without pg_stat_statements
    };

    // The statements the server has run on this database so far, read on the meter's own
    // connection; -1 without pg_stat_statements.
    double ServerStatements()
    {
        if (!m_countable)
            return -1;
        return m_counter
            ->Value("select coalesce(sum(calls), 0) from pg_stat_statements(false) "
                    "where dbid = (select oid from pg_database where datname = current_database())")
            .toDouble();
    }

    // The backends of the benchmark's database but the meter's own, found again after each
    // side's first (untimed) action, when that side's connection is sure to be open; none when
    // one of them cannot be read (a server on another machine).
    void FindServerClocks()
    {
        m_backends.clear();
        const QByteArray pids =
            m_counter->Value("select coalesce(string_agg(pid::text, ' '), '') from pg_stat_activity "
                             "where datname = current_database() and pid <> pg_backend_pid()");
        for (const QByteArray &pid : pids.split(' '))
            if (!pid.isEmpty())
                m_backends.push_back(std::make_unique<TSchedStat>("/proc/" + pid + "/schedstat"));
        m_serverClocks = !m_backends.empty();
        for (const auto &backend : m_backends)
            m_serverClocks = m_serverClocks && backend->Readable();
    }
    // The backends' processor time so far; -1 when one of them has ended since (a connection
    // opened again), and from then on the figures are left out.
    double ServerRan()
    {
        double ran = 0;
        TSchedStat::TTimes times;
        for (const auto &backend : m_backends) {
            if (!m_serverClocks || !backend->Read(times)) {
                m_serverClocks = false;
                return -1;
            }
            ran += static_cast<double>(times.ran);
        }
        return ran;
    }

    template <class F>
    void Measure(TTotals &totals, F &action)
    {
        if (!totals.Counted) {
            totals.Counted = true;
            m_state.PauseTiming();
            const double before = ServerStatements();
            action();
            // Less the count's own statement before the action.
            if (before >= 0)
                totals.Statements = ServerStatements() - before - 1;
            FindServerClocks();
            m_state.ResumeTiming();
            return;
        }
        const double serverBefore = ServerRan();
        TRoundTripProxy *proxy = BenchProxy().get();
        const TRoundTripProxy::TCounts before = proxy ? proxy->Counts() : TRoundTripProxy::TCounts{};
        QElapsedTimer timer;
        timespec cpuBefore{}, cpuAfter{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuBefore);
        timer.start();
        action();
        totals.Ns += static_cast<double>(timer.nsecsElapsed());
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuAfter);
        totals.CpuNs += static_cast<double>(cpuAfter.tv_sec - cpuBefore.tv_sec) * 1e9
                        + static_cast<double>(cpuAfter.tv_nsec - cpuBefore.tv_nsec);
        if (proxy)
            totals.RoundTrips += static_cast<double>(proxy->Counts().roundTrips - before.roundTrips);
        ++totals.Runs;
        const double serverAfter = ServerRan();
        if (serverBefore >= 0 && serverAfter >= 0)
            totals.ServerNs += serverAfter - serverBefore;
    }

    TTotals m_program;
    TTotals m_bare;
    long m_rounds = 0;
    benchmark::State &m_state;
    std::unique_ptr<TBareSession> m_counter;
    bool m_countable = false;
    std::vector<std::unique_ptr<TSchedStat>> m_backends;
    bool m_serverClocks = false;
};
