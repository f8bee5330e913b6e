/*
 * Turns the stored period text into a list and back, and builds the statement that sums sales per
 * period. ParsePeriods and PeriodsText are inverses around the settings entry that ReadPeriods and
 * WritePeriods use. The parser cuts times by fixed offsets and the statement compares them as
 * text, so both need five-character "HH:MM" times; NormalisedTime brings typed times to that form.
 */
#include "reports/forms/periods.h"

#include "core/globals.h"
#include "core/inifile.h"
#include "core/textutil.h"
#include "reports/forms/daysummaries.h"

namespace {

const QString kSection = QStringLiteral("frm_PeriodSetting");
const QString kKey = QStringLiteral("001");

} // namespace

QList<TPeriod> ParsePeriods(const QString &text)
{
    QList<TPeriod> periods;
    QString rest = text;
    while (rest.contains(QLatin1Char(']'))) {
        const int open = rest.indexOf(QLatin1Char('['));
        const int bar = rest.indexOf(QLatin1Char('|'), open + 1);
        const int close = rest.indexOf(QLatin1Char(']'));
        // A malformed group ends the reading, and the groups found before it are kept.
        if (open < 0 || bar < 0 || bar > close)
            break;
        TPeriod p;
        p.Name = rest.mid(open + 1, bar - open - 1);
        // The offsets skip "从" and "到": in "[早餐|从06:00到10:00]" the bar is at 3, so From starts at
        // 5 and To at 11.
        p.From = rest.mid(bar + 2, 5);
        p.To = rest.mid(bar + 8, 5);
        periods << p;
        rest = rest.mid(close + 1);
    }
    return periods;
}

QString PeriodsText(const QList<TPeriod> &periods)
{
    QString text;
    for (const TPeriod &p : periods)
        text += QLatin1Char('[') + p.Name + QLatin1Char('|') + p.Range() + QLatin1Char(']');
    return text;
}

QString NormalisedTime(const QString &time)
{
    const QString compact = QString(time).remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
    const int colon = compact.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return compact;
    // Pads both sides, so "9:5" gives "09:05". Unpadded, "9:30" would sort after "10:00" as text.
    return compact.left(colon).rightJustified(2, QLatin1Char('0')) + QLatin1Char(':')
           + compact.mid(colon + 1).rightJustified(2, QLatin1Char('0'));
}

QList<TPeriod> ReadPeriods()
{
    return ParsePeriods(gSettingsIni->ReadString(kSection, kKey, QString()));
}

bool WritePeriods(const QList<TPeriod> &periods)
{
    return gSettingsIni->WriteString(kSection, kKey, PeriodsText(periods));
}

TBoundSql PeriodSummarySql(const QList<TPeriod> &periods, const QString &firstDay, const QString &lastDay)
{
    // The goods per minute of settlement, whole past days from the minute summary; the end
    // "yyyy-mm-dd~" takes the last day whole, the seconds of its last minute too. A period whose
    // start is after its end runs through midnight ("夜宵" 22:00 to 02:00): its minutes are those
    // from its start on and those up to its end, of every day of the range.
    TBoundSql sql =
        SummedSql(DaySummaryBy(QStringLiteral("SumDayMinute"), {QStringLiteral("sMinute")},
                               {QStringLiteral("sQty"), QStringLiteral("sPriceMoney"), QStringLiteral("sMoney")}),
                  firstDay, lastDay + QStringLiteral("~"), CurrentDateTime().date());
    // Each period becomes one row of the values list with its own parameters, :n0, :f0 and :t0 for
    // the first. The list must not be empty, or "values" would have no row; RunQuery returns
    // before that.
    QStringList rows;
    for (int i = 0; i < periods.size(); ++i) {
        rows << QStringLiteral("(%1, cast(:n%1 as varchar), cast(:f%1 as varchar), cast(:t%1 as varchar))").arg(i);
        sql.Bind(QStringLiteral("n%1").arg(i), periods[i].Name);
        sql.Bind(QStringLiteral("f%1").arg(i), periods[i].From);
        sql.Bind(QStringLiteral("t%1").arg(i), periods[i].To);
    }
    // The left join with coalesce keeps a period without sales as a row of zeros. Grouping by Ord
    // holds the list order and keeps two periods of the same name apart.
    sql.Text =
        QStringLiteral("with minutes as (") + sql.Text
        + QStringLiteral(") select p.Period, coalesce(sum(m.sQty), 0) as SellNum,"
                         " coalesce(sum(m.sPriceMoney), 0) as SellMoney, coalesce(sum(m.sMoney), 0) as AfterAgioMon"
                         " from (values ")
        + rows.join(QStringLiteral(", "))
        + QStringLiteral(") as p(Ord, Period, PFrom, PTo)"
                         " left join minutes as m on case when p.PFrom <= p.PTo"
                         " then m.sMinute between p.PFrom and p.PTo else m.sMinute >= p.PFrom or m.sMinute <= p.PTo end"
                         " group by p.Ord, p.Period order by p.Ord");
    return sql;
}
