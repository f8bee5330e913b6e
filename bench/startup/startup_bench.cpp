// The programs' start-up on an empty database and on a busy restaurant's year (109,800
// settlements with 8 lines each, built into "hall_bench_busy" as bench_reportforms --busy does):
// the time from a program's start to its first window after the splash (the login; HallOrder's
// map) on screen, and the most memory it held by then (VmHWM). Runs the programs of a copy of
// this build's program folder (without the engine manager) on the X display of DISPLAY (xdotool
// finds their windows; a window manager such as openbox should run there) against the server of
// PGHOST/PGPORT/PGUSER/PGPASSWORD: the copy's system.ini leads there, and the programs' database
// is made anew before each run, from the empty template or from the year, alternating.
// "--rounds N" (5 unless told); "--only NAME" runs one program. Prints min, median and max.
#include "bench/support/benchyear.h"
#include "core/dblink.h"
#include "core/globals.h"
#include "core/protectedsettings.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

struct TProgram {
    TProgram(const QString &name, const QString &window) : Name(name), Window(window) {}
    QString Name;
    QString Window;                         // the title of its first window after the splash (a regular expression)
    QList<double> Seconds[2], Megabytes[2]; // per database: empty, busy year
};

// The program's database made anew from `source` (a template database).
void MakeDatabase(const TestServer &server, const QString &source)
{
    {
        QSqlDatabase admin = server.open(QStringLiteral("postgres"), QStringLiteral("startup_admin"));
        Exec(admin, QStringLiteral("drop database if exists tavrin_cy with (force)"));
        Exec(admin, QStringLiteral("create database tavrin_cy template %1").arg(source));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("startup_admin"));
}

// Copies the folder `from` into `to`, without the entries named in `leftOut` at its top.
void CopyFolder(const QString &from, const QString &to, const QStringList &leftOut = {})
{
    QDir().mkpath(to);
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (leftOut.contains(entry.fileName()))
            continue;
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir())
            CopyFolder(entry.filePath(), target);
        else
            QFile::copy(entry.filePath(), target);
    }
}

// The most memory the process has held, in MB (VmHWM).
double PeakMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// Whether a window of the process titled `title` is on screen.
bool WindowShown(qint64 pid, const QString &title)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"), title});
    search.waitForFinished(5000);
    return search.exitCode() == 0 && !search.readAllStandardOutput().trimmed().isEmpty();
}

// One start of `program`: the seconds to its window and the memory then; -1 when it never came.
QPair<double, double> StartOnce(const QString &folder, const TProgram &program)
{
    QProcess run;
    run.setProgram(folder + QLatin1Char('/') + program.Name);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    run.start();
    run.waitForStarted();
    QPair<double, double> result{-1, -1};
    while (clock.elapsed() < 60000 && run.state() == QProcess::Running) {
        if (WindowShown(run.processId(), program.Window)) {
            result = {clock.nsecsElapsed() / 1e9, PeakMegabytes(run.processId())};
            break;
        }
        QThread::msleep(10);
    }
    run.terminate();
    if (!run.waitForFinished(5000)) {
        run.kill();
        run.waitForFinished(5000);
    }
    return result;
}

// "min/median/max" of `values`; "never" when a start never showed its window.
QString Spread(QList<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.isEmpty() || values.first() < 0)
        return QStringLiteral("never");
    return QStringLiteral("%1/%2/%3")
        .arg(values.first(), 0, 'f', 2)
        .arg(values[values.size() / 2], 0, 'f', 2)
        .arg(values.last(), 0, 'f', 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = args.contains(QStringLiteral("--rounds"))
                           ? args.value(args.indexOf(QStringLiteral("--rounds")) + 1).toInt()
                           : 5;
    const QString only =
        args.contains(QStringLiteral("--only")) ? args.value(args.indexOf(QStringLiteral("--only")) + 1) : QString();
    // A copy of this build's program folder without the engine manager, which a program would
    // otherwise start (with an engine of its own) before it connects.
    const QString built = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../dist")).absolutePath();
    QTemporaryDir copy;
    const QString folder = copy.path();
    CopyFolder(built, folder, {QStringLiteral("MSDE"), QStringLiteral("system.ini"), QStringLiteral("protected.key")});

    OpenBenchYear(false, kBusyYear); // the year and the empty template, made when missing
    const TestServer server = TestServer::fromEnvironment();
    InitGlobals(folder);
    // The password protected with the programs' key, in their folder.
    SetProtectedSettingsKeyPath(folder + QStringLiteral("/protected.key"));
    TDbLink link;
    link.sevIP = server.host + QLatin1Char(',') + QString::number(server.port);
    link.sevPort = QString::number(server.port);
    link.sevName = server.user;
    link.sevPwd = server.password;
    WriteDbLink(link);

    QList<TProgram> programs{{QStringLiteral("HallDesk"), QStringLiteral("^登陆$")},
                             {QStringLiteral("HallOffice"), QStringLiteral("^登陆$")},
                             {QStringLiteral("HallQuick"), QStringLiteral("^登录$")},
                             {QStringLiteral("HallOrder"), QStringLiteral("v5\\.3$")}};
    const QString sources[2] = {QStringLiteral("hall_template"), QLatin1String(kBusyYear.Database)};
    for (int round = 0; round < rounds; ++round)
        for (int db = 0; db < 2; ++db) {
            MakeDatabase(server, sources[db]);
            for (TProgram &program : programs) {
                if (!only.isEmpty() && program.Name != only)
                    continue;
                const auto [seconds, megabytes] = StartOnce(folder, program);
                program.Seconds[db] << seconds;
                program.Megabytes[db] << megabytes;
            }
        }
    std::printf("%-12s %-22s %-22s %-22s %-22s\n", "program", "start s, empty", "start s, busy year",
                "max RSS MB, empty", "max RSS MB, busy year");
    for (TProgram &program : programs)
        if (!program.Seconds[0].isEmpty())
            std::printf("%-12s %-22s %-22s %-22s %-22s\n", qPrintable(program.Name),
                        qPrintable(Spread(program.Seconds[0])), qPrintable(Spread(program.Seconds[1])),
                        qPrintable(Spread(program.Megabytes[0])), qPrintable(Spread(program.Megabytes[1])));
    return 0;
}
