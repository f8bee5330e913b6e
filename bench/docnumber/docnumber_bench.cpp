// A document number's draw at 100 and at 5,000 numbers stored under its stem (the day's bills
// of one station), on a table that holds a year of the station's bills besides (300 a day), on
// a new database and after ANALYZE. The program draws as a settlement does: inside a transaction
// that keeps its statements' plans on the session, generic ones (plan_cache_mode
// force_generic_plan), here a transaction of the draw alone (its begin riding with it, then the
// commit: two round trips). The session's plan is made at its first draw: on the new database
// that comes before any bill is stored, and the table has no statistics until the last two runs
// analyze it (autovacuum is off for the tables drawn from; each run draws on a day of its own, so
// that none reads what another deleted). Beside it the least a draw needs, through a plain libpq
// connection whose statement is prepared once: the stem's counter moved one up in one
// autocommitted statement, which is all a draw can be when every stored number was drawn (as
// here; the program looks past the counter at the numbers stored as well). Both sides draw from
// stems that hold the same numbers (stations 01 and 02); their numbers and counter rows are
// compared every round. Runs against the server named by PGHOST/PGPORT/PGUSER/PGPASSWORD on a
// fresh database made from the shipped one.
#include "bench/support/actionmeter.h"
#include "bench/support/barelibpq.h"
#include "bench/support/databasebench.h"
#include "bench/support/samerows.h"
#include "core/docnumber.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "service/billguard.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The first day drawn on; each run of a benchmark draws on a day of its own after it, so that
// no run reads the numbers another deleted (no vacuum runs to clear them).
const QDate kDay(2026, 12, 14);

void Exec(const QString &sql)
{
    ExecSqlOn(QSqlDatabase(), sql);
}

// The program's draw on its session, as the first draw of a new database made it; the numbers of
// station 09 stay out of the runs' stems.
QString ProgramDraw(const QString &machineNo, const QDate &day)
{
    const QSqlDatabase db = GlobalConnection();
    QString number;
    RunBillTransaction(
        db, [&] { number = NextDocumentNumberOn(db, "bID", "BillInfo", "BI", machineNo, day); }, true);
    return number;
}

// A stem of the bills of station `machineNo` on `day`.
QString Stem(const char *machineNo, const QDate &day)
{
    return QStringLiteral("BI") + QLatin1String(machineNo) + CompactDateText(day);
}

// The session's generic plans, its first draw made on the empty table of the new database (no
// statistics, none gathered behind the runs' backs), then a year of station 01's bills before
// the day, 300 a day.
void StoreYear()
{
    Exec("alter table BillInfo set (autovacuum_enabled = false)");
    Exec("alter table DocNumberSeq set (autovacuum_enabled = false)");
    Exec("set plan_cache_mode = force_generic_plan");
    ProgramDraw(QStringLiteral("09"), kDay);
    Exec("insert into BillInfo (bID, bInTime) select 'BI01' || to_char(d, 'YYMMDD') || lpad(n::text, 3, '0'), "
         "to_char(d, 'YYYY-MM-DD') || ' 12:00' from generate_series(date '2025-12-14', date '2026-12-13', "
         "interval '1 day') d, generate_series(1, 300) n");
}

// `count` numbers stored under each side's stem of `day`, and each stem's counter where those
// draws left it; the statistics gathered when `analyzed`.
void StoreDay(int count, const QDate &day, bool analyzed)
{
    for (const QString &stem : {Stem("01", day), Stem("02", day)}) {
        ExecSqlOn(QSqlDatabase(),
                  "insert into BillInfo (bID, bInTime) select :stem || lpad(n::text, greatest(3, length(n::text)), "
                  "'0'), :day || ' 12:00' from generate_series(1, :count) n",
                  {{"stem", stem}, {"count", count}, {"day", day.toString(Qt::ISODate)}});
        ExecSqlOn(QSqlDatabase(), "insert into DocNumberSeq (sTable, sStem, sLast) values ('billinfo', :stem, :count)",
                  {{"stem", stem}, {"count", count}});
    }
    if (analyzed)
        Exec("analyze BillInfo");
}

// The bare draw: the counter one up, the number in the program's form.
class TBareDraw {
public:
    explicit TBareDraw(const TConnectionSettings &settings) : m_session(settings)
    {
        m_session.Exec("set plan_cache_mode = force_generic_plan");
        m_session.Prepare("draw", "insert into DocNumberSeq (sTable, sStem, sLast) values ('billinfo', $1, 1)"
                                  " on conflict (sTable, sStem) do update set sLast = DocNumberSeq.sLast + 1"
                                  " returning $1 || lpad(sLast::text, greatest(3, length(sLast::text)), '0')");
    }
    QString Draw(const QString &stem)
    {
        TBareRows rows;
        m_session.Run("draw", {stem.toUtf8()}, &rows);
        return QString::fromUtf8(PQgetvalue(rows.get(), 0, 0));
    }

private:
    TBareSession m_session;
};

void Draw(benchmark::State &state)
{
    static int runs = 0;
    const QDate day = kDay.addDays(runs++);
    const QString programStem = Stem("01", day), bareStem = Stem("02", day);
    StoreDay(static_cast<int>(state.range(0)), day, state.range(1) != 0);
    TBareDraw bare(DM->GlobalSettings());
    TActionMeter meter(state);
    for (auto _ : state) {
        QString bareNumber, number;
        meter.Pair([&] { bareNumber = bare.Draw(bareStem); }, [&] { number = ProgramDraw(QStringLiteral("01"), day); });
        state.PauseTiming();
        if (number.mid(programStem.size()) != bareNumber.mid(bareStem.size())) {
            std::fprintf(stderr, "program %s, bare %s\n", qPrintable(number), qPrintable(bareNumber));
            state.SkipWithError("the bare side's number differs from the program's");
            break;
        }
        if (!SameRows(state, QStringLiteral("counter"),
                      QStringLiteral("select to_jsonb(s) - 'sstem' from DocNumberSeq s where sStem = %1"), programStem,
                      bareStem))
            break;
        state.ResumeTiming();
    }
    meter.Report(state);
}

} // namespace

// Numbers of the stem, and whether the table has statistics: the runs on the new database first.
BENCHMARK(Draw)
    ->ArgNames({"numbers", "analyzed"})
    ->Args({100, 0})
    ->Args({5000, 0})
    ->Args({100, 1})
    ->Args({5000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    StartProxy();
    return RunDatabaseBenchmarks(argc, argv, [] { StoreYear(); });
}
