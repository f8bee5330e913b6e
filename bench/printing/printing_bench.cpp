// How long printing holds up the user-interface thread, with a healthy printer and with each
// faulty kind met in kitchens: one refusing connections, one resetting them, one that takes
// the connection and never reads, and a slow one. A receipt of about 1 KB and one of about
// 61 KB go to each through the route every receipt takes (PrintRichEditLines); a 1 ms timer on
// the user-interface thread records the longest gap between its ticks while the job runs.
// No database is needed. Run: QT_QPA_PLATFORM=offscreen build/bench/printing/bench_printing
#include "devices/posprint.h"
#include "bench/support/windowstall.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "tests/devices/printerlistener.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct TMeasure {
    qint64 worstBlockMs = 0;
    qint64 totalMs = 0;
    bool printed = false;
};

TMeasure Measure(const QStringList &lines)
{
    TWindowStall stall;
    const bool printed = PrintRichEditLines(lines, -1, -1, 1);
    return {stall.WorstMs(), stall.ElapsedMs(), printed};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    InitGlobals(folder.path());
    LoadStationSettings();
    TRecordedPrompts prompts; // the failure messages are recorded, not shown
    gPosPrint.PosOpenBox = false;

    const QStringList small(30, QStringLiteral("宫保鸡丁            1/份  28.00"));
    const QStringList large(2000, QStringLiteral("宫保鸡丁            1/份  28.00"));
    const struct {
        const char *name;
        TPrinterListener::TMode mode;
    } kinds[] = {
        {"healthy", TPrinterListener::Serving},
        {"refusing", TPrinterListener::Busy},
        {"resetting", TPrinterListener::DroppingJobs},
        {"never reading", TPrinterListener::NeverReading},
        {"slow", TPrinterListener::Slow},
    };
    std::printf("%-14s %-8s %10s %14s %8s\n", "printer", "job", "printed", "worst block ms", "total ms");
    for (const auto &kind : kinds)
        for (const QStringList *lines : {&small, &large}) {
            TPrinterListener printer(kind.mode);
            gPosPrint.PosPrint = printer.Name();
            const TMeasure m = Measure(*lines);
            std::printf("%-14s %-8s %10s %14lld %8lld\n", kind.name, lines == &small ? "1 KB" : "61 KB",
                        m.printed ? "yes" : "no", static_cast<long long>(m.worstBlockMs),
                        static_cast<long long>(m.totalMs));
        }
    return 0;
}
