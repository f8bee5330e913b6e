#pragma once

// The start of the benchmark programs that run the program's own code on a database: widgets
// on the offscreen platform unless QT_QPA_PLATFORM says otherwise, the globals over a
// throwaway program folder, a fresh database made from the shipped one on the server named by
// PGHOST/PGPORT/PGUSER/PGPASSWORD, station "01" with "[0000]admin" logged in, filled by
// `store`, then the benchmarks of the command line. RunYearCopyBenchmarks (bench/support/
// benchyear.h) does the same on a copy of a bench year.

#include "core/datamodule.h"
#include "core/globals.h"
#include "core/latestread.h"
#include "tests/support/globaldatabase.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

// The windows' reads aside (core/latestread.h) answer through the event loop: what a person
// waits for after a key lasts until every answer asked for has been shown. The tests' wait
// (tests/support/keys.h) looks every millisecond; this one wakes as the answer arrives, so a timed
// key does not count the polling.
inline void AwaitShownAnswers()
{
    while (TLatestRead::Awaited() > 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

namespace BenchDetail {

// Station "01" with "[0000]admin" logged in on `dm`, filled by `store`, then the benchmarks.
inline int RunOn(TDM &dm, int argc, char **argv, const std::function<void()> &store)
{
    DM = &dm;
    gMachineNo = QStringLiteral("01");
    gOperator = QStringLiteral("[0000]admin");
    gOperatorId = QStringLiteral("0000");
    store();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    DM = nullptr;
    return 0;
}

inline void OffscreenUnlessTold()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace BenchDetail

inline int RunDatabaseBenchmarks(int argc, char **argv, const std::function<void()> &store)
{
    BenchDetail::OffscreenUnlessTold();
    QApplication app(argc, argv);
    QTemporaryDir folder;
    InitGlobals(folder.path());
    GlobalDatabase database;
    return BenchDetail::RunOn(database.dm, argc, argv, store);
}
