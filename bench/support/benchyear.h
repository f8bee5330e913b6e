#pragma once

// A year of business for the benchmarks: 366 days of 2024, 500,000 settlements with 5,000,000
// lines, 600 goods, 500 tables, 50 staff, 50,000 members, gifts, returns, credits, signed bills
// and commissions. Built once into the database "hall_bench_year" on the server named by
// PGHOST/PGPORT/PGUSER/PGPASSWORD and kept for the next run of any benchmark that uses it.
// A busy restaurant's year (300 settlements a day with 8 lines each: 109,800 settlements) is
// built the same way into "hall_bench_busy", and its December alone into "hall_bench_month" (a
// month's reports there against the same month with a year before it); three such years, 2022
// to 2024, into "hall_bench_busy3".

#include "bench/support/databasebench.h"
#include "core/datamodule.h"
#include "tests/support/testdatabase.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

// The size of a year: its database, its settlements, how many a day and the lines of each, and
// the number of its first settlement (a later one leaves out the days before it).
struct TBenchYear {
    const char *Database;
    int Settlements;
    int PerDay;
    int Lines;
    int First = 1;
    const char *FirstDay = "2024-01-01"; // the day of settlement 0
};

inline constexpr TBenchYear kYear{"hall_bench_year", 500000, 1367, 10};
inline constexpr TBenchYear kBusyYear{"hall_bench_busy", 109800, 300, 8};
inline constexpr TBenchYear kBusyDecember{"hall_bench_month", 109800, 300, 8, 300 * 335};
inline constexpr TBenchYear kBusyThreeYears{"hall_bench_busy3", 328800, 300, 8, 1, "2022-01-01"};

inline void Exec(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql.left(200)), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

inline double Seconds(QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e9;
}

// The settlements spread over 10:00 to 22:59 of every day of 2024.
inline void BuildYear(QSqlDatabase db, const TBenchYear &year)
{
    const QString perDay = QString::number(year.PerDay);
    const QString spacing = QString::number(46500 / year.PerDay);
    QStringList steps{
        "insert into RoomInfo (rID, rName) select lpad(r::text, 3, '0'), '餐厅' || r from generate_series(1, 10) r",
        "insert into TableInfo (tID, tName, tRoomID) select 'T' || lpad(t::text, 3, '0'), '台' || t,"
        " lpad((1 + t % 10)::text, 3, '0') from generate_series(1, 500) t",
        "insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSellM, gIsSell) select 'G' || lpad(g::text, 3, '0'),"
        " 1 + g % 20, '菜品' || g, '份', 5 + g % 95, 1 from generate_series(1, 600) g",
        "insert into GType (tID, tName) select t, '类别' || t from generate_series(1, 20) t"
        " where not exists (select 1 from GType where tID = t)",
        "insert into PersonnelInfo (pID, pName, pJM, pState) select 'P' || lpad(p::text, 2, '0'), '员工' || p,"
        " 'yg' || p, 1 from generate_series(1, 50) p",
        "insert into Custom (cId, cName) select 'M' || lpad(m::text, 6, '0'), '会员' || m from generate_series(1, 50000) m",
        // The settlements: number n on day n / PerDay of the year.
        "create temporary table s as select n, 'ZD' || lpad(n::text, 7, '0') as doc,"
        " to_char(timestamp '"
            + QString::fromLatin1(year.FirstDay) + " 10:00' + (n / " + perDay
            + ") * interval '1 day'"
              "   + ((n % "
            + perDay + ") * " + spacing
            + ") * interval '1 second', 'YYYY-MM-DD HH24:MI:SS') as at"
              " from generate_series("
            + QString::number(year.First) + ", " + QString::number(year.Settlements) + ") n",
        "insert into ReckonBF (bDocNo, bDate, bUser, bMebID, bPOSID, bConsumeM, bIncomeM, bCash, bICCard,"
        " bBankCard, bArrear, bSignDoc, bTruncM, bDeductM, bZfb, bWx)"
        " select doc, at, 'P' || lpad((1 + n % 50)::text, 2, '0'), case when n % 7 = 0 then 'M' || lpad((n % 50000)::text, 6, '0') else '' end,"
        " lpad((1 + n % 4)::text, 2, '0'), 300 + n % 500, 300 + n % 500 - n % 3,"
        " case when n % 5 = 0 then 300 + n % 500 - n % 3 else 0 end, case when n % 5 = 1 then 300 + n % 500 - n % 3 else 0 end,"
        " case when n % 5 = 2 then 300 + n % 500 - n % 3 else 0 end, case when n % 50 = 3 then 300 + n % 500 - n % 3 else 0 end,"
        " case when n % 100 = 4 then 300 + n % 500 - n % 3 else 0 end, n % 3, 0,"
        " case when n % 5 = 3 and n % 50 <> 3 then 300 + n % 500 - n % 3 else 0 end,"
        " case when n % 5 = 4 and n % 100 <> 4 then 300 + n % 500 - n % 3 else 0 end from s",
        // A bill per settlement; every 30th settlement closed a linked pair.
        "insert into BillInfo (bID, bPosID, bRoomID, bRoomName, bTableID, bTableName, bManNum, bInTime, bOutTime,"
        " bUser, bWaiter, bMDocNo, bDocNo)"
        " select 'K' || lpad(n::text, 7, '0'), lpad((1 + n % 4)::text, 2, '0'), lpad((1 + (n % 500) % 10)::text, 3, '0'),"
        " '餐厅' || (1 + (n % 500) % 10), 'T' || lpad((n % 500)::text, 3, '0'), '台' || (n % 500), 2 + n % 6,"
        " to_char(to_timestamp(at, 'YYYY-MM-DD HH24:MI:SS') - interval '50 minutes', 'YYYY-MM-DD HH24:MI:SS'), at,"
        " 'P' || lpad((1 + n % 50)::text, 2, '0'), '[P01]员工1', case when n % 30 = 0 then 'K' || lpad(n::text, 7, '0') else '' end, doc from s",
        "insert into BillInfo (bID, bPosID, bRoomID, bRoomName, bTableID, bTableName, bManNum, bInTime, bOutTime,"
        " bUser, bMDocNo, bDocNo)"
        " select 'L' || lpad(n::text, 7, '0'), '01', '001', '餐厅1', 'T' || lpad(((n + 1) % 500)::text, 3, '0'),"
        " '台' || ((n + 1) % 500), 4, at, at, 'P01', 'K' || lpad(n::text, 7, '0'), doc from s where n % 30 = 0",
        // The lines of a settlement: every 20th a gift, every 101st a return.
        "insert into ReckonDT (dDocNo, dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsNum, dGoodsPrice, dAgioPrice,"
        " dState, dWaiter, dBeginTime)"
        " select doc, 'K' || lpad(n::text, 7, '0'), 'G' || lpad((1 + (n * 7 + k * 61) % 600)::text, 3, '0'),"
        " '菜品' || (1 + (n * 7 + k * 61) % 600), '份', case when (n + k) % 101 = 0 then -1 else 1 + k % 3 end,"
        " 5 + (n + k) % 95, case when (n + k) % 20 = 0 then 0 else 5 + (n + k) % 95 end,"
        " case when (n + k) % 20 = 0 then 2 else 0 end, '[P' || lpad((1 + (n + k) % 50)::text, 2, '0') || ']员工',"
        " at from s, generate_series(1, "
            + QString::number(year.Lines) + ") k",
        "insert into ReckonSign (sDocNo, sDate, sUser, sBillMoney, sSignMoney) select doc, at, '经理', 300, 300"
        " from s where n % 100 = 4",
        "insert into ReckonArrear (oDocNo, oClientID, oDate, oMoney) select doc, 'CP0001', at, 300 from s where n % 50 = 3",
        "insert into ReckonDM (mDocNo, mDateTime, mTableID, mGoodsID, mGoodsNum, mDeduct)"
        " select doc, at, 'T001', 'G001', 1, 2 from s where n % 10 = 0",
        // Returns, withdrawn openings with two lines each, reservations with a table and three
        // dishes each, and 100 open bills with lines (every 20th a gift).
        "insert into BillCancel (cDocNo, cTableID, cDate, cGoodsID, cGoodsName, cGoodsUnit, cGoodsNum, cGoodsPrice,"
        " cAddMan, cUser, cWhys) select 'K' || lpad(n::text, 7, '0'), 'T' || lpad((n % 500)::text, 3, '0'), at,"
        " 'G' || lpad((1 + n % 600)::text, 3, '0'), '菜品' || (1 + n % 600), '份', 1, 20, '[P01]员工1', 'P01', '上错菜'"
        " from s where n % 50 = 0",
        "insert into WithdrawTableMain (wID, wPosID, wRoomID, wTableID, wManNum, wInTime, wUser, wWaiter)"
        " select 'W' || lpad(n::text, 7, '0'), '01', lpad((1 + (n % 500) % 10)::text, 3, '0'),"
        " 'T' || lpad((1 + n % 500)::text, 3, '0'), 2 + n % 4, at, 'P01', '[P01]员工1' from s where n % 25 = 0",
        "insert into WithdrawTableDetail (wBillID, wGoodsID, wGoodsName, wGoodsUnit, wGoodsPrice, wGoodsNum, wAddMan, wUser)"
        " select 'W' || lpad(n::text, 7, '0'), 'G' || lpad((1 + (n + k) % 600)::text, 3, '0'), '菜品' || (1 + (n + k) % 600),"
        " '份', 20, 1, '[P01]员工1', 'P01' from s, generate_series(1, 2) k where n % 25 = 0",
        "insert into DestineInfo (dID, dName, dTel, dState, dArriveTime, dMoney, dPersonNum, dCriterion, dSaveTimes)"
        " select 'Y' || lpad(n::text, 7, '0'), '客人' || n, '138' || lpad(n::text, 8, '0'), n % 4, at, 100, '6', '6', '30'"
        " from s where n % 25 = 1",
        "insert into DestineTable (tID, tBillID, tTabelID, tRoomID) select 'Y' || lpad(n::text, 7, '0') || '-1',"
        " 'Y' || lpad(n::text, 7, '0'), 'T' || lpad((1 + n % 500)::text, 3, '0'), lpad((1 + (n % 500) % 10)::text, 3, '0')"
        " from s where n % 25 = 1",
        "insert into DestineGoods (gBillTableID, gBillID, gGoodsID, gGoodsPrice, gGoodsNum, gGoodsMoney)"
        " select 'Y' || lpad(n::text, 7, '0') || '-1', 'Y' || lpad(n::text, 7, '0'), 'G' || lpad((1 + (n + k) % 600)::text, 3, '0'),"
        " 20, 1, 20 from s, generate_series(1, 3) k where n % 25 = 1",
        "insert into BillInfo (bID, bPosID, bRoomID, bRoomName, bTableID, bTableName, bManNum, bInTime, bInRoom, bUser,"
        " bWaiter) select 'O' || lpad(t::text, 7, '0'), '01', lpad((1 + t % 10)::text, 3, '0'), '餐厅' || (1 + t % 10),"
        " 'T' || lpad(t::text, 3, '0'), '台' || t, 4, '2024-12-31 18:00:00', 1, 'P01', '[P01]员工1'"
        " from generate_series(1, 100) t",
        "insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsNum, dGoodsPrice, dAgioPrice, dState,"
        " dBeginTime, dAddMan, dUser) select 'O' || lpad(t::text, 7, '0'), 'G' || lpad((1 + (t * 7 + k) % 600)::text, 3, '0'),"
        " '菜品' || (1 + (t * 7 + k) % 600), '份', 1, 20, case when (t + k) % 20 = 0 then 0 else 20 end,"
        " case when (t + k) % 20 = 0 then 2 else 0 end, '2024-12-31 18:10:00', '[P01]员工1', 'P01'"
        " from generate_series(1, 100) t, generate_series(1, 10) k",
        // A year of settlements has long been vacuumed: its pages are marked all-visible.
        "vacuum analyze",
    };
    for (const QString &sql : steps) {
        QElapsedTimer t;
        t.start();
        Exec(db, sql);
        std::printf("  %6.1f s  %s\n", Seconds(t), qPrintable(sql.left(60)));
        std::fflush(stdout);
    }
}

// The year's connection settings; the year is built first when it is missing or `rebuild`.
inline TConnectionSettings OpenBenchYear(bool rebuild, const TBenchYear &year = kYear)
{
    const TestServer server = TestServer::fromEnvironment();
    {
        TestDatabase made; // makes sure the template of a fresh database exists
        QSqlDatabase admin = server.open(QStringLiteral("postgres"));
        QSqlQuery q(admin);
        q.exec(QStringLiteral("select 1 from pg_database where datname = '%1'").arg(QLatin1String(year.Database)));
        const bool exists = q.next();
        if (!exists || rebuild) {
            Exec(admin, QStringLiteral("drop database if exists %1 with (force)").arg(QLatin1String(year.Database)));
            Exec(admin, QStringLiteral("create database %1 template hall_template").arg(QLatin1String(year.Database)));
            std::printf("Building the year:\n");
            QElapsedTimer t;
            t.start();
            {
                QSqlDatabase db = server.open(QLatin1String(year.Database));
                BuildYear(db, year);
            }
            std::printf("The year built in %.1f s\n", Seconds(t));
        }
    }
    TConnectionSettings settings;
    settings.host = server.host;
    settings.port = server.port;
    settings.user = server.user;
    settings.password = server.password;
    settings.database = QLatin1String(year.Database);
    return settings;
}

// A copy of `year` made for one run as the database `copy` (its connection settings): a
// benchmark that changes rows changes the copy's, the year stays as built. The year is built
// first when it is missing.
inline TConnectionSettings OpenBenchYearCopy(const TBenchYear &year, const char *copy)
{
    TConnectionSettings settings = OpenBenchYear(false, year);
    // The year is the copy's template: no connection of this program may stay on it.
    for (const QString &name : QSqlDatabase::connectionNames())
        if (QSqlDatabase::database(name, false).databaseName() == QLatin1String(year.Database))
            QSqlDatabase::database(name, false).close();
    {
        QSqlDatabase admin = TestServer::fromEnvironment().open(QStringLiteral("postgres"));
        Exec(admin, QStringLiteral("drop database if exists %1 with (force)").arg(QLatin1String(copy)));
        Exec(admin,
             QStringLiteral("create database %1 template %2").arg(QLatin1String(copy), QLatin1String(year.Database)));
    }
    settings.database = QLatin1String(copy);
    return settings;
}

// The benchmarks of the command line on a copy of `year` made for the run as `copy`, as
// RunDatabaseBenchmarks runs them on a fresh database.
inline int RunYearCopyBenchmarks(int argc, char **argv, const TBenchYear &year, const char *copy,
                                 const std::function<void()> &store)
{
    BenchDetail::OffscreenUnlessTold();
    QApplication app(argc, argv);
    QTemporaryDir folder;
    InitGlobals(folder.path());
    TDM dm;
    dm.ConnectGlobal(OpenBenchYearCopy(year, copy));
    return BenchDetail::RunOn(dm, argc, argv, store);
}
