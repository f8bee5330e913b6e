// A busy evening: N stations of the four programs on one server at once (bench/evening/evening.h),
// the day closed at the end and the books checked (eveningchecks.h). Runs against the server
// named by PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the shipped one.
//
//   bench_evening [--stations N] [--seconds S] [--tables T] [--pace MS] [--seed K] [--mix LETTERS]
//                 [--kill] [--plant NAME[,NAME]] [--server-log FILE] [--kitchen-out FILE]
//
// The mix is a pattern of roles repeated over the stations: D HallDesk, O HallOrder, Q HallQuick,
// F HallOffice (default DQFODDQDOD). A fixed seed draws the same actions in the same order. With
// --kill one station chosen by the seed is killed (SIGKILL) once, between the shift change and the
// end, and started again, as a restarted program would be. --plant gives the evening a fault of
// eveningplants.h (overcharge, short-tender) before the stations start: its end checks must then
// fail. Prints per action kind the count, the
// refusals and failures, the throughput, p50, p99 and the slowest, then the end checks; exits 1
// when an end check fails or an action failed.
#include "bench/evening/evening.h"
#include "bench/evening/eveningchecks.h"
#include "bench/evening/eveningplants.h"
#include "bench/evening/eveningsampler.h"
#include "bench/evening/eveningstore.h"

#include "core/datamodule.h"
#include "core/globals.h"
#include "core/textutil.h"
#include "tests/devices/printerlistener.h"
#include "tests/support/globaldatabase.h"
#include "touchcore/orderclearing.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <random>
#include <sys/resource.h>

namespace {

// Plays two parts from one executable: started plainly it directs the evening, and started with
// --station it runs a single station and exits with that station's code. The director fills the
// database, starts copies of itself and follows them as child processes until all have ended.
// Stations report back through files in a temporary folder, which are read once they are finished.
// The day is closed after that, the figures are printed and the books are checked, in that order,
// because the later steps use what the earlier ones gathered. The printers live in the director
// for the whole run, and their jobs are handed to the checks.
struct TOptions {
    int Stations = 20;
    int Seconds = 120;
    int Tables = 500;
    int PaceMs = 50;
    quint32 Seed = 1;
    QString Mix = QStringLiteral("DQFODDQDOD");
    bool Kill = false;
    bool Floor = false; // one more station, of plain statements (TFloor)
    QStringList Plants; // the faults given to the evening (eveningplants.h)
    QString ServerLog;
    QString KitchenOut;
};

// Returns the argument after the name, or the fallback when the name is absent or comes last. The
// match is on the whole argument, so --station is not found in --stations. An empty value that was
// passed counts as a value and does not bring in the fallback.
QString Arg(const QStringList &args, const QString &name, const QString &fallback = QString())
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

// The first three fields of the file, the averages over 1, 5 and 15 minutes. Where the file cannot
// be opened the text is empty and the run goes on.
QString LoadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2) : QString();
}

// One timed action, read from a station's file or, for the day close, made in Figures. Times are
// in milliseconds here, while the files hold microseconds.
struct TRecord {
    QString Kind;
    double Ms = 0;
    QString Outcome, Text;
    bool First = false;  // the station's first action of its kind
    double QueuedMs = 0; // the station's thread and its backend waiting for a processor meanwhile
};

// A file that cannot be opened gives an empty list, so a station that wrote nothing adds nothing
// to the figures.
QList<TRecord> ReadRecords(const QString &path)
{
    QList<TRecord> records;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return records;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> cells = line.split('\t');
        // Skips the empty piece after the last newline and lines cut off before their outcome. The
        // later cells are read with value(), which gives an empty cell when one is missing, so a
        // line of three cells still counts.
        if (cells.size() < 3)
            continue;
        records << TRecord{QString::fromUtf8(cells[0]), cells[1].toDouble() / 1000.0,
                           QString::fromUtf8(cells[2]), QString::fromUtf8(cells.value(3)),
                           cells.value(4) == "1",       cells.value(5).toDouble() / 1000.0};
    }
    return records;
}

// Nearest-rank quantile: the list must already be sorted ascending, and the result is a measured
// value, never an interpolated one. For 5 values and q 0.5, ceil(2.5) - 1 gives index 2, the
// middle one. With fewer than 100 values q 0.99 lands on the last, so p99 then equals the maximum.
double Quantile(QList<double> sorted, double q)
{
    if (sorted.isEmpty())
        return 0;
    const int i = std::clamp(int(std::ceil(q * sorted.size())) - 1, 0, int(sorted.size()) - 1);
    return sorted.at(i);
}

// Good for one evening: Run appends to the stations, processes and counts and does not clear them
// first.
class TEvening {
public:
    explicit TEvening(const TOptions &o) : m_o(o) {}

    // Returns the process's exit code, 0 when no station ended badly, no action failed and every
    // end check passed, otherwise 1. Refused actions are printed but do not fail the run.
    int Run()
    {
        std::printf("evening: %d stations, %d s, %d tables, pace %d ms, seed %u, mix %s%s%s; load %s\n", m_o.Stations,
                    m_o.Seconds, m_o.Tables, m_o.PaceMs, m_o.Seed, qPrintable(m_o.Mix), m_o.Kill ? ", one kill" : "",
                    m_o.Plants.isEmpty() ? "" : qPrintable(QStringLiteral(", planted: ") + m_o.Plants.join(", ")),
                    qPrintable(LoadAverage()));
        std::fflush(stdout);
        InitGlobals(m_folder.path());
        GlobalDatabase database;
        DM = &database.dm;
        // The director's own machine number, apart from the stations' numbers, which count up from
        // 01, as long as fewer than 99 stations run.
        gMachineNo = QStringLiteral("99");
        gOperatorId = QStringLiteral("0000");
        gOperator = QStringLiteral("[0000]admin");
        const QSqlDatabase db = QSqlDatabase::database(kGlobalConnectionName);

        QList<QChar> roles;
        int owners = 0;
        for (int i = 0; i < m_o.Stations; ++i) {
            // The mix wraps around: with the default ten letters, station index 13 takes letter 3,
            // an O.
            roles << m_o.Mix.at(i % m_o.Mix.size());
            owners += roles.last() == QLatin1Char('D') || roles.last() == QLatin1Char('O');
        }
        // Only desks and order terminals own tables. With 20 stations of the default mix there are
        // 10 D and 4 O, so 500 / 14 gives 35 tables each, 350 for the desks and 140 for the
        // terminals; the remainder of 10 is not used. The inner max avoids a division by zero when
        // the mix has no owner, and the outer one gives an owner at least two tables even if that
        // exceeds the number asked for.
        const int perOwner = std::max(2, m_o.Tables / std::max(owners, 1));
        int desks = 0, terminals = 0;
        for (const QChar r : roles) {
            desks += r == QLatin1Char('D');
            terminals += r == QLatin1Char('O');
        }
        // Stored before any station starts, with the same table totals that the slices below are
        // cut from.
        StoreEvening(db, desks * perOwner, terminals * perOwner, m_o.Stations,
                     {m_hot.Name(), m_cold.Name(), m_staple.Name()});
        for (const QString &plant : m_o.Plants)
            PlantEveningFault(db, plant);

        // Taken after the database is filled, so that the preparation does not eat into the
        // evening. The times are absolute, so stations started one after another still share one
        // shift change and one end.
        const qint64 start = QDateTime::currentMSecsSinceEpoch() + 500;
        const qint64 end = start + qint64(m_o.Seconds) * 1000;
        int desk = 0, terminal = 0;
        for (int i = 0; i < m_o.Stations; ++i) {
            TStationArgs a;
            a.Index = i;
            a.Role = roles.at(i);
            a.Database = database.database.name();
            a.Out = m_folder.filePath(QStringLiteral("station%1.tsv").arg(i));
            // Consecutive slices that do not overlap: at 35 tables each, the third desk gets
            // positions 70 to 104. The counter moves on for desks alone, and the terminals have
            // their own below.
            if (a.Role == QLatin1Char('D'))
                a.Tables = DeskTables(desks * perOwner).mid(desk++ * perOwner, perOwner);
            if (a.Role == QLatin1Char('O'))
                a.Tables = OrderTables(terminals * perOwner).mid(terminal++ * perOwner, perOwner);
            // Halfway through, 60 s after the start in a run of 120 s.
            a.HandOverAt = start + (end - start) / 2;
            a.EndAt = end;
            a.PaceMs = m_o.PaceMs;
            a.Seed = m_o.Seed;
            m_stations << a;
        }
        // Takes the index after the last ordinary station, so its number is its own. It has no
        // tables and no shift change, and the kill below cannot choose it, since the victim is
        // drawn from the first m_o.Stations entries.
        if (m_o.Floor) {
            TStationArgs a;
            a.Index = m_o.Stations;
            a.Role = QLatin1Char('B');
            a.Database = database.database.name();
            a.Out = m_folder.filePath(QStringLiteral("floor.tsv"));
            a.EndAt = end;
            a.PaceMs = m_o.PaceMs;
            a.Seed = m_o.Seed;
            m_stations << a;
        }
        // Created before the first station starts and stopped after the last has ended, so it
        // spans the whole load.
        TServerSampler sampler(database.database.name());
        // The stations come up one after another, as a restaurant's do.
        for (int i = 0; i < m_stations.size(); ++i) {
            m_processes.push_back(Start(m_stations[i]));
            QThread::msleep(20);
        }

        std::mt19937 rng(m_o.Seed);
        // Falls in the third quarter of the evening: for 120 s, between 60 and 90 s after the
        // start. The moment is drawn before the victim, and swapping the two draws would change
        // what a given seed does.
        const qint64 killAt =
            m_o.Kill ? start + (end - start) / 2 + std::uniform_int_distribution<qint64>(0, (end - start) / 4)(rng) : 0;
        const int victim = m_o.Kill ? std::uniform_int_distribution<int>(0, m_o.Stations - 1)(rng) : -1;
        bool killed = false;
        // No event loop runs here, so the waitForFinished calls at the bottom are also what brings
        // each process's state up to date. They wait up to 50 ms per running process, so with 20
        // stations a round can take about a second and the kill can come that much late.
        for (;;) {
            bool running = false;
            for (auto &p : m_processes)
                running = running || p->state() != QProcess::NotRunning;
            if (!running)
                break;
            if (m_o.Kill && !killed && QDateTime::currentMSecsSinceEpoch() >= killAt) {
                // Set even if the victim has already ended, so there is one attempt and no second.
                killed = true;
                QProcess &p = *m_processes[victim];
                if (p.state() == QProcess::Running) {
                    std::printf("killing station %d (%c) with SIGKILL and starting it again\n", victim + 1,
                                m_stations[victim].Role.toLatin1());
                    ::kill(pid_t(p.processId()), SIGKILL);
                    // Waits for the killed process to be gone before its successor starts with the
                    // same station number, tables and output file.
                    p.waitForFinished(10000);
                    // A new seed, since the old one would draw the station's first actions over
                    // again.
                    m_stations[victim].Seed += 1000;
                    // Replacing the pointer drops the killed process, so its crash is not counted
                    // below; the exit of its successor is.
                    m_processes[victim] = Start(m_stations[victim]);
                }
            }
            for (auto &p : m_processes)
                p->waitForFinished(50);
        }
        int crashed = 0;
        for (int i = 0; i < int(m_processes.size()); ++i)
            if (m_processes[i]->exitStatus() != QProcess::NormalExit || m_processes[i]->exitCode() != 0) {
                ++crashed;
                std::printf("station %d ended with %d\n", i + 1, m_processes[i]->exitCode());
            }
        // Runs until the last station has ended, which may be after the planned end. It is the
        // divisor of every throughput figure.
        const double seconds = double(QDateTime::currentMSecsSinceEpoch() - start) / 1000.0;
        const QString loadAtEnd = LoadAverage();
        const QStringList server = sampler.Stop();
        // The stations' own processor time: every station has ended and been waited for.
        rusage children{};
        ::getrusage(RUSAGE_CHILDREN, &children);
        const double stationCpu = double(children.ru_utime.tv_sec + children.ru_stime.tv_sec)
                                  + double(children.ru_utime.tv_usec + children.ru_stime.tv_usec) / 1e6;

        // HallOrder's day close (日结) ends the evening, with the takings its screen shows first.
        TEveningFacts facts;
        // Read before the close and passed to it, so the takings kept for the checks are the ones
        // the day was closed with.
        const TClearingFigures screen = ReadDayFigures(NowText(0), db);
        const THandOverSums &shown = screen.Takings;
        QElapsedTimer closing;
        closing.start();
        const TDayClose day = CloseTouchDay(screen, db);
        const double closeMs = double(closing.nsecsElapsed()) / 1e6;
        facts.DayClose = day.No;
        facts.DayCloseIncome = QString::number(shown.Income.ToDouble(), 'f', 2);
        facts.DayCloseTopUps = QString::number(shown.TopUps.ToDouble(), 'f', 2);
        for (const TStationArgs &a : m_stations)
            if (a.Role == QLatin1Char('D'))
                facts.DeskStations << StationNo(a.Index);
        facts.ServerLog = m_o.ServerLog;
        facts.KitchenOut = m_o.KitchenOut;
        // The printers have every job once no new one arrives for a while.
        for (qsizetype before = -1; before != Jobs().size();) {
            // The count starts at -1, which no list size equals, so there is at least one wait.
            // The loop ends when 500 ms pass without a new job.
            before = Jobs().size();
            QThread::msleep(500);
        }
        facts.Jobs = Jobs();

        // Has to come before the next line, because it fills m_done, from which the reversals are
        // taken.
        const bool failedActions = Figures(seconds, closeMs);
        facts.Reversals = m_done.value(QStringLiteral("reversal"));
        std::printf("load average %s at the end; cold printer dropped %d connections\n", qPrintable(loadAtEnd),
                    m_cold.Dropped());
        double stationQueue = 0, stationMainCpu = 0, floorCpu = 0;
        for (const TStationArgs &a : m_stations) {
            // Each station may leave a second file beside its actions: the first field is its main
            // thread's nanoseconds on a processor, the second those spent waiting for one. A
            // missing file is passed over and leaves the sums lower.
            QFile sched(a.Out + QStringLiteral(".sched"));
            if (!sched.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> fields = sched.readAll().split(' ');
            // The floor is kept out of the stations' sums and is subtracted from their total
            // processor time when printed.
            if (a.Role == QLatin1Char('B')) {
                floorCpu = fields.value(0).toDouble() / 1e9;
                continue;
            }
            stationMainCpu += fields.value(0).toDouble() / 1e9;
            stationQueue += fields.value(1).toDouble() / 1e9;
        }
        std::printf(
            "stations: %.1f s of processor time in %.0f s; their main threads %.1f s on a processor and %.1f "
            "s waiting for one%s\n",
            stationCpu - floorCpu, seconds, stationMainCpu, stationQueue,
            m_o.Floor ? qPrintable(QStringLiteral(" (the floor's thread %1 s besides)").arg(floorCpu, 0, 'f', 1)) : "");
        for (const QString &line : server)
            std::printf("%s\n", qPrintable(line));
        std::printf("end checks:\n");
        bool passed = crashed == 0 && !failedActions;
        // Goes through all the checks even after one has failed, so the output shows the full
        // list.
        for (const TEveningCheck &c : CheckEvening(db, facts)) {
            std::printf("  %s %s\n      %s\n", c.Passed ? "PASS" : "FAIL", qPrintable(c.Name), qPrintable(c.Detail));
            passed = passed && c.Passed;
        }
        std::printf("%s\n", passed ? "EVENING PASSED" : "EVENING FAILED");
        // DM points into the local database object, which is destroyed on return, so the pointer
        // is cleared first.
        DM = nullptr;
        return passed ? 0 : 1;
    }

private:
    // Passes the station's arguments as options that main reads back, so a new field needs a
    // change in both places. Tables travel as one comma-separated argument, which means a table id
    // cannot contain a comma.
    std::unique_ptr<QProcess> Start(const TStationArgs &a)
    {
        auto p = std::make_unique<QProcess>();
        // The station's output goes straight to the director's own; this must be set before the
        // start.
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--station"), QString::number(a.Index), QStringLiteral("--role"), QString(a.Role),
                  QStringLiteral("--database"), a.Database, QStringLiteral("--out"), a.Out, QStringLiteral("--tables"),
                  a.Tables.join(','), QStringLiteral("--handover"), QString::number(a.HandOverAt),
                  QStringLiteral("--end"), QString::number(a.EndAt), QStringLiteral("--pace"),
                  QString::number(a.PaceMs), QStringLiteral("--seed"), QString::number(a.Seed)});
        // Without an event loop this wait is what moves the process on to Running, the state the
        // kill tests for.
        p->waitForStarted();
        return p;
    }

    QList<QByteArray> Jobs() { return m_hot.Jobs() + m_cold.Jobs() + m_staple.Jobs(); }

    // The figures per action kind and the refusals by their text; true when an action failed.
    bool Figures(double seconds, double closeMs)
    {
        QList<TRecord> all;
        for (const TStationArgs &a : m_stations)
            all += ReadRecords(a.Out);
        // Timed by the director and in no station's file. It is not marked as a first action, so
        // it shows in the warm columns too.
        all << TRecord{QStringLiteral("dayclose"), closeMs, QStringLiteral("ok"), QString()};
        // "warm": each station's first action of the kind left out (a cold session's). "unqueued":
        // each action less the time its station's thread and its backend waited for a processor.
        std::printf("%-15s %7s %7s %6s %8s %8s %8s %8s %8s %8s %8s %8s\n", "action", "count", "refused", "failed",
                    "per_s", "p50_ms", "p99_ms", "max_ms", "warm_p99", "warm_max", "unq_p50", "unq_p99");
        QMap<QString, int> refusals;
        bool failed = false;
        for (const QString &kind : ActionKinds()) {
            QList<double> ms, warm, unqueued;
            int refused = 0, failures = 0;
            for (const TRecord &r : all) {
                if (r.Kind != kind)
                    continue;
                // Refused and failed actions count in the times and the throughput as well, while
                // m_done counts the ok ones alone.
                ms << r.Ms;
                unqueued << r.Ms - r.QueuedMs;
                if (!r.First)
                    warm << r.Ms;
                if (r.Outcome == QLatin1String("ok")) {
                    ++m_done[kind];
                } else if (r.Outcome == QLatin1String("refused")) {
                    ++refused;
                    refusals[kind + QStringLiteral(": ") + r.Text] += 1;
                } else if (r.Outcome == QLatin1String("failed")) {
                    ++failures;
                    refusals[kind + QStringLiteral(" FAILED: ") + r.Text] += 1;
                }
            }
            // A kind that never happened prints no line, and past this point ms has a last
            // element.
            if (ms.isEmpty())
                continue;
            // Quantile needs sorted lists, and the maximum is read as the last element.
            std::sort(ms.begin(), ms.end());
            std::sort(warm.begin(), warm.end());
            std::sort(unqueued.begin(), unqueued.end());
            // Empty when each action of the kind was its station's first.
            const double warmMax = warm.isEmpty() ? 0 : warm.last();
            failed = failed || failures > 0;
            std::printf("%-15s %7lld %7d %6d %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n", qPrintable(kind),
                        static_cast<long long>(ms.size()), refused, failures, double(ms.size()) / seconds,
                        Quantile(ms, 0.5), Quantile(ms, 0.99), ms.last(), Quantile(warm, 0.99), warmMax,
                        Quantile(unqueued, 0.5), Quantile(unqueued, 0.99));
            // The same figures again, tab-separated, with the station count in front and two
            // decimals, for a program to pick out.
            std::printf("FIGURE\t%d\t%s\t%lld\t%.1f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\n", m_o.Stations,
                        qPrintable(kind), static_cast<long long>(ms.size()), double(ms.size()) / seconds,
                        Quantile(ms, 0.5), Quantile(ms, 0.99), ms.last(), Quantile(warm, 0.99), warmMax,
                        Quantile(unqueued, 0.5), Quantile(unqueued, 0.99));
        }
        if (!refusals.isEmpty()) {
            std::printf("refusals and failures by kind:\n");
            for (auto it = refusals.cbegin(); it != refusals.cend(); ++it)
                std::printf("  %5d  %s\n", it.value(), qPrintable(it.key().left(300)));
        }
        return failed;
    }

    TOptions m_o;
    QTemporaryDir m_folder;
    // The kitchen's printers: the hot dishes' one slow, the cold dishes' one dropping a job now
    // and then.
    TPrinterListener m_hot{TPrinterListener::Slow};
    TPrinterListener m_cold{TPrinterListener::DroppingSome};
    TPrinterListener m_staple;
    QList<TStationArgs> m_stations;
    // Declared after the folder and the printers, so it is destroyed before them: a station still
    // running is ended before its files and printers go away.
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QMap<QString, int> m_done; // the actions done, by kind
};

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the QApplication is made, which reads it; this lets the program run
    // without a display. A platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--station"))) {
        TStationArgs a;
        a.Index = Arg(args, QStringLiteral("--station")).toInt();
        a.Role = Arg(args, QStringLiteral("--role"), QStringLiteral("D")).at(0);
        a.Database = Arg(args, QStringLiteral("--database"));
        a.Out = Arg(args, QStringLiteral("--out"));
        // Skipping empty parts turns the empty argument of a station without tables into an empty
        // list, not a list holding one empty name.
        a.Tables = Arg(args, QStringLiteral("--tables")).split(',', Qt::SkipEmptyParts);
        a.HandOverAt = Arg(args, QStringLiteral("--handover")).toLongLong();
        a.EndAt = Arg(args, QStringLiteral("--end")).toLongLong();
        a.PaceMs = Arg(args, QStringLiteral("--pace"), QStringLiteral("50")).toInt();
        a.Seed = Arg(args, QStringLiteral("--seed"), QStringLiteral("1")).toUInt();
        return RunStation(a);
    }
    TOptions o;
    // The default goes in as text and comes back as a number. A value that is not a number becomes
    // 0, not the default.
    o.Stations = Arg(args, QStringLiteral("--stations"), QString::number(o.Stations)).toInt();
    o.Seconds = Arg(args, QStringLiteral("--seconds"), QString::number(o.Seconds)).toInt();
    o.Tables = Arg(args, QStringLiteral("--tables"), QString::number(o.Tables)).toInt();
    o.PaceMs = Arg(args, QStringLiteral("--pace"), QString::number(o.PaceMs)).toInt();
    o.Seed = Arg(args, QStringLiteral("--seed"), QString::number(o.Seed)).toUInt();
    o.Mix = Arg(args, QStringLiteral("--mix"), o.Mix);
    o.Kill = args.contains(QStringLiteral("--kill"));
    o.Floor = args.contains(QStringLiteral("--floor"));
    o.Plants = Arg(args, QStringLiteral("--plant")).split(',', Qt::SkipEmptyParts);
    // Checked before any database is made. Exit code 2 tells a mistyped name from an evening that
    // failed, which gives 1.
    for (const QString &plant : o.Plants)
        if (!EveningPlants().contains(plant)) {
            std::fprintf(stderr, "no such fault: %s (%s)\n", qPrintable(plant), qPrintable(EveningPlants().join(", ")));
            return 2;
        }
    o.ServerLog = Arg(args, QStringLiteral("--server-log"));
    o.KitchenOut = Arg(args, QStringLiteral("--kitchen-out"));
    return TEvening(o).Run();
}
