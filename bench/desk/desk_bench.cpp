// The table map with 500 tables in 20 rooms: reading it from the database and laying it out,
// painting every tile, the main window's whole rebuild, and the longest the window's events
// wait while its map refreshes and another station changes tables. Runs against the server named by
// PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made from the shipped one; widgets on
// the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "bench/support/databasebench.h"
#include "controls/kwroomview.h"
#include "desk/deskmainform.h"
#include "tablemap/core/tablemap.h"
#include "tablemap/tilepainter.h"
#include "core/globals.h"
#include "core/datamodule.h"
#include "core/lookups.h"
#include "core/sqlhelper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlQuery>
#include <QTimer>

#include <atomic>
#include <ctime>
#include <functional>
#include <thread>

#include <benchmark/benchmark.h>

namespace {

constexpr int kMapWidth = 1200;

void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

// 20 rooms of 25 tables; a third occupied with four lines each, some shared tables with two
// bills, a few of each other state, and bills settled today.
void StoreTables()
{
    Exec("insert into RoomInfo (rID, rName) select lpad(r::text, 3, '0'), '厅' || r from generate_series(1, 20) r");
    Exec("insert into TableInfo (tID, tName, tRoomID, tState, tSeatQty, tCanJoin)"
         " select lpad(r::text, 2, '0') || lpad(t::text, 2, '0'), '桌' || r || '-' || t, lpad(r::text, 3, '0'),"
         " case when t % 3 = 0 then 1 when t % 11 = 0 then 2 when t % 13 = 0 then 3 else 0 end, 4 + t % 8,"
         " case when t = 24 then 1 else 0 end"
         " from generate_series(1, 20) r, generate_series(1, 25) t");
    Exec("update TableInfo set tState = 1 where tCanJoin = 1");
    Exec("insert into BillInfo (bID, bTableID, bTableName, bManNum, bInRoom, bInTime, bSubTableID)"
         " select 'B' || tID, tID, tName, 3, 1, '2026-12-14 11:00', 0 from TableInfo where tState = 1");
    Exec("insert into BillInfo (bID, bTableID, bTableName, bManNum, bInRoom, bInTime, bSubTableID)"
         " select 'C' || tID, tID, tName || '+1', 2, 1, '2026-12-14 11:30', 1 from TableInfo where tCanJoin = 1");
    Exec("insert into BillInfo (bID, bTableID, bTableName, bInRoom, bInTime, bOutTime)"
         " select 'S' || tID, tID, tName, 0, to_char(now(), 'YYYY-MM-DD') || ' 08:00',"
         " to_char(now(), 'YYYY-MM-DD') || ' 09:00' from TableInfo where tState = 0");
    Exec("insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsPrice, dRateAgio, dGoodsNum)"
         " select bID, n % 2, '99999', 12.5, 1, n from BillInfo, generate_series(1, 4) n where bInRoom = 1");
    // A working database has its statistics (autovacuum keeps them); without them the planner
    // guesses one row per table and joins the bills by nested loops.
    Exec("analyze");
}

void FillTableMap(benchmark::State &state)
{
    QList<TTableInfo> tiles;
    QList<TGroupInfo> groups;
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadTableMap(TMapScope{}, kMapWidth, tiles, groups));
    state.counters["tiles"] = tiles.size();
}

void PaintTableMap(benchmark::State &state)
{
    QList<TTableInfo> tiles;
    QList<TGroupInfo> groups;
    const int height = LoadTableMap(TMapScope{}, kMapWidth, tiles, groups);
    for (auto _ : state) {
        QImage bitmap = NewMapImage(kMapWidth, height);
        for (const TTableInfo &tile : tiles)
            PaintTile(bitmap, tile, MapTileLook(tile, false, false, true));
        benchmark::DoNotOptimize(bitmap.bits());
    }
}

// Every table changed since the last paint (a new day's amounts, say): no tile's picture can
// be reused.
void PaintChangedTableMap(benchmark::State &state)
{
    QList<TTableInfo> tiles;
    QList<TGroupInfo> groups;
    const int height = LoadTableMap(TMapScope{}, kMapWidth, tiles, groups);
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (TTableInfo &tile : tiles)
            tile.TableName = QStringLiteral("桌%1").arg(round);
        QImage bitmap = NewMapImage(kMapWidth, height);
        for (const TTableInfo &tile : tiles)
            PaintTile(bitmap, tile, MapTileLook(tile, false, false, true));
        benchmark::DoNotOptimize(bitmap.bits());
    }
}

// The main window as the program shows it, its map 1200 pixels wide.
void Show(TDeskMainForm &window)
{
    gMainWindow = &window;
    window.FinishCreation();
    window.resize(kMapWidth + 330, 800);
    window.show();
    QApplication::processEvents();
}

void RedrawMainWindowMap(benchmark::State &state)
{
    TDeskMainForm window;
    Show(window);
    for (auto _ : state)
        window.RedrawTableMap();
    state.counters["tiles"] = window.Tiles.size();
    gMainWindow = nullptr;
}

// Another station: every 50 ms a table's state changes and the programs are told, as
// NotifyTablesChanged tells them, on a connection of its own.
class TOtherStation {
public:
    explicit TOtherStation(const TConnectionSettings &settings)
        : m_thread([this, settings] {
              const QString name = QStringLiteral("other_station");
              {
                  QSqlQuery q(OpenConnection(settings, name));
                  for (int n = 0; !m_stop; ++n) {
                      const QString table = QStringLiteral("%1%2")
                                                .arg(1 + n % 20, 2, 10, QLatin1Char('0'))
                                                .arg(1 + n * 7 % 25, 2, 10, QLatin1Char('0'));
                      q.exec(QStringLiteral(
                                 "update TableInfo set tState = case tState when 0 then 3 when 3 then 0 else tState end"
                                 " where tID = '%1'")
                                 .arg(table));
                      q.exec(QStringLiteral("select pg_notify('hall_tables', '''%1'',')").arg(table));
                      std::this_thread::sleep_for(std::chrono::milliseconds(50));
                  }
              }
              CloseConnection(name);
          })
    {}
    ~TOtherStation()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The longest wait of the window's events in `ms` of them: a 2 ms timer's longest gap, less
// its 2 ms.
double LongestStall(int ms)
{
    QElapsedTimer since;
    since.start();
    qint64 last = 0, longest = 0;
    QTimer probe;
    probe.setInterval(2);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = since.nsecsElapsed();
        longest = qMax(longest, now - last);
        last = now;
    });
    probe.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return qMax(0.0, longest / 1e6 - 2);
}

// The main window's map refreshed four times a second (in the program every 30 s) while
// another station changes a table every 50 ms, each round two seconds of each in turn: the
// notices alone ("notices_ms"), with the whole map read and drawn on the window's thread at
// each refresh, as the refresh was ("whole_ms"), and with the map read aside and only the
// changed tiles drawn, as it is ("changed_ms"). Each figure is the longest stall of the
// window's events over the rounds. "logins_per_min": the server's logins to this database over
// the rounds (its own count of sessions), a minute's worth: the map reads on a connection it
// keeps, so only the stations' own connections made before the rounds are not among them.
void RefreshStallWhileOthersChange(benchmark::State &state)
{
    TDeskMainForm window;
    Show(window);
    window.SelectTableTile(QStringLiteral("0101"));
    const TTablesListener listener;
    const TOtherStation other(DM->GlobalSettings());
    QTimer whole;
    whole.setInterval(250);
    QObject::connect(&whole, &QTimer::timeout, &window, [&window] {
        const QString id = gCurTableInfo.TableId;
        window.RedrawTableMap();
        window.SelectTableTile(id);
    });
    window.Timer_RefreshTable->stop();
    window.Timer_RefreshTable->setInterval(250);
    // A round unmeasured: the first drawings of each kind load fonts and pictures.
    whole.start();
    window.Timer_RefreshTable->start();
    LongestStall(1000);
    whole.stop();
    window.Timer_RefreshTable->stop();
    double wholeMs = 0, changedMs = 0, noticesMs = 0;
    const auto logins = [] {
        QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
        q.exec(QStringLiteral("select sessions from pg_stat_database where datname = current_database()"));
        return q.next() ? q.value(0).toDouble() : 0.0;
    };
    QElapsedTimer rounds;
    rounds.start();
    const double loginsBefore = logins();
    for (auto _ : state) {
        noticesMs = qMax(noticesMs, LongestStall(2000));
        whole.start();
        wholeMs = qMax(wholeMs, LongestStall(2000));
        whole.stop();
        window.Timer_RefreshTable->start();
        changedMs = qMax(changedMs, LongestStall(2000));
        window.Timer_RefreshTable->stop();
    }
    state.counters["notices_ms"] = noticesMs;
    state.counters["whole_ms"] = wholeMs;
    state.counters["changed_ms"] = changedMs;
    state.counters["tiles"] = window.Tiles.size();
    // The server counts a session when its backend next reports, within a second of its work.
    LongestStall(1500);
    state.counters["logins_per_min"] = (logins() - loginsBefore) * 60e9 / static_cast<double>(rounds.nsecsElapsed());
    gMainWindow = nullptr;
}

// The window's own work in each kind of refresh, on its thread, measured alone with 500
// tables shown and one selected (the probe above also counts the machine's other loads): the
// whole map read and drawn ("whole_ms"), a map read aside with five changed tables applied
// ("changed_ms", the read itself not counted), the program's own change of one table, read and
// drawn ("notice_ms"), and another station's change of one table heard of, read aside and its
// tile drawn ("heard_ms", the read aside not counted). Each figure is the longest of the rounds;
// "cpu" figures are the thread's processor time.
void RepaintOnTheWindowsThread(benchmark::State &state)
{
    TDeskMainForm window;
    Show(window);
    window.SelectTableTile(QStringLiteral("0101"));
    const auto threadCpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    };
    struct TFigure {
        double Wall = 0, Cpu = 0;
    } whole, changed, notice, heard;
    const auto measure = [&](TFigure &figure, const std::function<void()> &work) {
        QElapsedTimer wall;
        const double cpu = threadCpu();
        wall.start();
        work();
        figure.Wall = qMax(figure.Wall, wall.nsecsElapsed() / 1e6);
        figure.Cpu = qMax(figure.Cpu, threadCpu() - cpu);
    };
    int round = 0;
    for (auto _ : state) {
        ++round;
        measure(whole, [&] { window.RedrawTableMap(); });
        window.SelectTableTile(QStringLiteral("0101"));
        TMapRead map;
        map.Scope = TMapScope{};
        map.Width = window.sb_Table->viewport()->width();
        map.Height = LoadTableMap(map.Scope, map.Width, map.Tiles, map.Groups);
        for (int k = 0; k < 5; ++k)
            map.Tiles[k * 97 % map.Tiles.size()].Guests += round;
        measure(changed, [&] { window.ApplyMapRead(map); });
        Exec(QStringLiteral("update TableInfo set tState = case tState when 0 then 3 else 0 end where tID = '%1'")
                 .arg(round % 2 ? QStringLiteral("0202") : QStringLiteral("0101")));
        measure(notice, [&] {
            gPendingTables += round % 2 ? QStringLiteral("'0202',") : QStringLiteral("'0101',");
            window.RefreshListedTables();
            QApplication::processEvents(); // the areas painted
        });
        Exec(QStringLiteral("update TableInfo set tState = case tState when 0 then 3 else 0 end where tID = '%1'")
                 .arg(round % 2 ? QStringLiteral("0303") : QStringLiteral("0404")));
        TTilesRead read;
        {
            TTilesReader reader(DM->GlobalSettings(), TMapScope{}, window.MapGeneration(), window.Tiles,
                                round % 2 ? QStringLiteral("'0303'") : QStringLiteral("'0404'"));
            QObject::connect(&reader, &TTilesReader::Read, [&read](const TTilesRead &tiles) { read = tiles; });
            reader.start();
            reader.wait();
        }
        measure(heard, [&] {
            window.ApplyTilesRead(read);
            QApplication::processEvents(); // the areas painted
        });
    }
    state.counters["whole_ms"] = whole.Wall;
    state.counters["whole_cpu"] = whole.Cpu;
    state.counters["changed_ms"] = changed.Wall;
    state.counters["changed_cpu"] = changed.Cpu;
    state.counters["notice_ms"] = notice.Wall;
    state.counters["notice_cpu"] = notice.Cpu;
    state.counters["heard_ms"] = heard.Wall;
    state.counters["heard_cpu"] = heard.Cpu;
    gMainWindow = nullptr;
}

} // namespace

BENCHMARK(FillTableMap)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintTableMap)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintChangedTableMap)->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawMainWindowMap)->Unit(benchmark::kMillisecond);
// On real time: the rounds wait in the window's event loop.
BENCHMARK(RepaintOnTheWindowsThread)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(RefreshStallWhileOthersChange)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char **argv)
{
    return RunDatabaseBenchmarks(argc, argv, StoreTables);
}
