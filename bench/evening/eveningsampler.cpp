/*
 * Polls pg_stat_activity from a background thread, adds what it sees to counters and maps, and
 * turns them into lines of text at the end. The constructor starts the thread and Stop ends it, by
 * the flag and a join. While the thread runs, only the atomic flag is shared between the two
 * sides; the counters and maps belong to the thread until the join, which is why they need no
 * lock. Anything that reads them has to come after that join.
 */
#include "bench/evening/eveningsampler.h"
#include "bench/support/schedstat.h"

#include "tests/support/testdatabase.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <unistd.h>

#include <algorithm>

#include <chrono>

namespace {

// The processor time of a process so far, in seconds; -1 when it is gone.
double CpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The command's name may itself hold spaces and parentheses, so the fields are counted from
    // the last ')'; the 2 skips it and the space behind it.
    const QByteArray text = stat.readAll();
    // The fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // Both fields are in clock ticks: at 100 ticks a second, 250 and 50 give 3.0 s.
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}

// The time a process's main thread has waited for a processor so far, in seconds; -1 when it is
// gone.
double RunQueueSeconds(qint64 pid)
{
    TSchedStat::TTimes times;
    // The kernel counts in nanoseconds, hence the division by 1e9.
    return TSchedStat("/proc/" + QByteArray::number(pid) + "/schedstat").Read(times) ? double(times.waited) / 1e9 : -1;
}

} // namespace

TServerSampler::TServerSampler(const QString &database) : m_database(database)
{
    // Started in the body, not in the initialiser list: m_thread is declared before the counters
    // and maps, which have to exist before Sample writes to them.
    m_thread = std::thread([this] { Sample(); });
}

TServerSampler::~TServerSampler()
{
    // A std::thread destroyed while still joinable ends the program. After an earlier Stop there
    // is nothing left to join.
    Stop();
}

void TServerSampler::Sample()
{
    const QString name = QStringLiteral("evening_sampler");
    {
        // Opened inside this thread, since a Qt SQL connection may only be used by the thread that
        // made it. The enclosing block destroys the query and the handle before removeDatabase,
        // which needs them gone.
        QSqlDatabase db = TestServer::fromEnvironment().open(m_database, name);
        QSqlQuery q(db);
        // When either statement fails, only the closing statement list is dropped; the sampling
        // goes on. The reset makes that list count from here.
        const bool statements = q.exec(QStringLiteral("create extension if not exists pg_stat_statements"))
                                && q.exec(QStringLiteral("select pg_stat_statements_reset()"));
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Leaves out the sampler's own backend. Blanks are collapsed and the query cut to 60
            // characters, so waits whose event and shortened text agree share one key in m_waits.
            if (!q.exec(QStringLiteral(
                    "select pid, coalesce(case when wait_event_type = 'Lock' then wait_event || ' in \"' || "
                    "left(regexp_replace(query, '\\s+', ' ', 'g'), 60) || '\"' end, ''), "
                    "case when state = 'active' and wait_event_type is null then 'running' "
                    "when state = 'active' then 'waiting on ' || wait_event_type "
                    "when state like 'idle in transaction%' then 'idle in a transaction' else 'idle' end "
                    "from pg_stat_activity where datname = current_database() and pid <> pg_backend_pid()")))
                continue;
            // Counted after the query succeeded, so a failed poll does not enter the number of
            // samples.
            ++m_samples;
            int waiting = 0;
            while (q.next()) {
                const qint64 pid = q.value(0).toLongLong();
                const double cpu = CpuSeconds(pid);
                // The reading is a running total, so it replaces the previous one instead of being
                // added. A backend that has ended keeps its last reading.
                if (cpu >= 0)
                    m_cpuSeconds[pid] = cpu;
                const double queued = RunQueueSeconds(pid);
                if (queued >= 0)
                    m_queueSeconds[pid] = queued;
                ++m_states[q.value(2).toString()];
                const QString wait = q.value(1).toString();
                if (!wait.isEmpty()) {
                    ++waiting;
                    ++m_waits[wait];
                }
            }
            // Adds one per sample however many backends wait: three waiting at one poll add 1
            // here, but 3 over the entries of m_waits.
            m_samplesWaiting += waiting > 0;
            m_mostWaiting = std::max(m_mostWaiting, waiting);
        }
        // Read once the loop has ended, so the totals cover the whole sampling time.
        if (statements
            && q.exec(
                QStringLiteral("select calls, round(total_exec_time::numeric, 0), round(mean_exec_time::numeric, 2), "
                               "round(max_exec_time::numeric, 1), left(regexp_replace(query, '\\s+', ' ', 'g'), 110) "
                               "from pg_stat_statements where dbid = (select oid from pg_database where datname = "
                               "current_database()) order by total_exec_time desc limit 12"))) {
            while (q.next())
                m_statements << QStringLiteral("%1 calls, %2 ms in all, mean %3 ms, max %4 ms: %5")
                                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                         q.value(3).toString(), q.value(4).toString());
        }
    }
    QSqlDatabase::removeDatabase(name);
}

QStringList TServerSampler::Stop()
{
    // A second call skips this and builds the lines again from the same figures.
    if (m_thread.joinable()) {
        m_stop = true;
        m_thread.join();
    }
    double cpu = 0, queued = 0;
    for (const double s : m_cpuSeconds)
        cpu += s;
    for (const double s : m_queueSeconds)
        queued += s;
    // The statements that waited longest, with what they waited on.
    QList<std::pair<int, QString>> byCount;
    for (auto it = m_waits.cbegin(); it != m_waits.cend(); ++it)
        byCount.append({it.value(), it.key()});
    std::sort(byCount.begin(), byCount.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList waits;
    for (const auto &[count, what] : byCount.mid(0, 6))
        waits << QStringLiteral("%1 × %2").arg(count).arg(what);
    QStringList lines;
    // arg() fills the lowest-numbered marker left, so the queue time, %6, is passed last although
    // it stands second in the text.
    lines << QStringLiteral(
                 "server: %1 s of processor time in the database's backends (%6 s waiting for a processor); a "
                 "backend waiting on a lock in %2 of %3 samples (100 ms apart), at most %4 at once%5")
                 .arg(cpu, 0, 'f', 1)
                 .arg(m_samplesWaiting)
                 .arg(m_samples)
                 .arg(m_mostWaiting)
                 .arg(waits.isEmpty() ? QString()
                                      : QStringLiteral("; backend-samples by wait:\n  ") + waits.join("\n  "))
                 .arg(queued, 0, 'f', 1);
    // Where the backends were at each sample: on the processor, waiting (on what kind), or idle
    // inside a transaction while its station works or its answer travels.
    QStringList states;
    int backendSamples = 0;
    for (const int n : m_states)
        backendSamples += n;
    // Shares are of backend-samples, not of polls: 30 of 120 prints as 25.0 %.
    for (auto it = m_states.cbegin(); it != m_states.cend(); ++it)
        states << QStringLiteral("%1 %2 %").arg(it.key()).arg(100.0 * it.value() / std::max(1, backendSamples), 0, 'f',
                                                              1);
    if (!states.isEmpty())
        lines << QStringLiteral("backend-samples by state: ") + states.join(QStringLiteral(", "));
    if (!m_statements.isEmpty())
        lines << QStringLiteral("statements by the server's time (pg_stat_statements):") << m_statements;
    return lines;
}
