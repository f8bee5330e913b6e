/*
 * Finds the members whose birthday falls in a window of days and greets each at most once a year.
 * SelectDueBirthdays builds the solar and lunar windows and reads the matching members with one
 * query; GreetDueBirthdays then walks that list, claims each row and calls the sender. The year
 * stored in SrSMS_ZT joins the two halves: the query leaves out members marked with it, and the
 * claim writes it.
 */
#include "devices/core/smsbirthdayrules.h"

#include "core/calendar/lunar.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// Month-day inside the window, both ends included; the window may wrap the year's end.
QString WindowCondition(const TBirthdayWindow &w, const QString &prefix)
{
    const QString md = QStringLiteral("right(cBirthday, 5)");
    // The texts compare in calendar order because month and day have fixed width. A window from
    // 12-28 to 01-04 has From > To, so a day need pass only one end: 12-30 passes the first, 01-02
    // the second, and 06-15 neither.
    const QString op = w.From <= w.To ? QStringLiteral(" and ") : QStringLiteral(" or ");
    return QStringLiteral("(%1 >= :%2From%3%1 <= :%2To)").arg(md, prefix, op);
}

void Pause(int ms)
{
    if (ms <= 0)
        return;
    // The splash keeps painting while it waits.
    QEventLoop loop;
    // Events go on being handled during this wait, so other code of the program can run between
    // two greetings.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

TBirthdayWindow SolarBirthdayWindow(const QDate &today, int days)
{
    const QString format = QStringLiteral("MM-dd");
    return {today.toString(format), today.addDays(days).toString(format)};
}

TBirthdayWindow LunarBirthdayWindow(const QDate &today, int days)
{
    return {LunarDateText(1, today), LunarDateText(1, today.addDays(days))};
}

QList<Thyxx_SMS> SelectDueBirthdays(QSqlDatabase db, const QDate &today, int days)
{
    const TBirthdayWindow solar = SolarBirthdayWindow(today, days);
    const TBirthdayWindow lunar = LunarBirthdayWindow(today, days);
    // The lunar half needs both ends; without them its SQL and its two parameters are left out
    // together.
    const bool withLunar = !lunar.From.isEmpty() && !lunar.To.isEmpty();
    // %2 is both the calendar kind to match and the sort key, 1 for solar and 2 for lunar. Both
    // halves share the one :Year parameter.
    const QString columns = QStringLiteral(
        "select cId, cName, cMobileTel, cSum, cLastInteg, %1 || right(cBirthday, 5) as sBirthday, %2 as nOrder "
        "from Custom where cCardStat = 0 and cBirthday <> '' and cBirthday_Zt = %2 "
        "and coalesce(SrSMS_ZT, '') <> :Year and %3");
    QString sql =
        columns.arg(QStringLiteral("'公历'"), QStringLiteral("1"), WindowCondition(solar, QStringLiteral("Solar")));
    if (withLunar)
        sql += QStringLiteral(" union all ")
               + columns.arg(QStringLiteral("'农历'"), QStringLiteral("2"),
                             WindowCondition(lunar, QStringLiteral("Lunar")));
    sql += QStringLiteral(" order by nOrder, cId");

    TSqlHelper helper(db);
    TQuery query(db);
    TParameterMaps maps{{QStringLiteral("Year"), today.toString(QStringLiteral("yyyy"))},
                        {QStringLiteral("SolarFrom"), solar.From},
                        {QStringLiteral("SolarTo"), solar.To}};
    if (withLunar) {
        // These names must equal the prefix given to WindowCondition plus "From" and "To".
        maps.emplace_back(QStringLiteral("LunarFrom"), lunar.From);
        maps.emplace_back(QStringLiteral("LunarTo"), lunar.To);
    }
    helper.OpenQueryParams(query, sql, maps);
    QList<Thyxx_SMS> due;
    for (query.First(); !query.Eof(); query.Next()) {
        Thyxx_SMS r;
        r.CardNo = query.FieldByName(QStringLiteral("cId")).AsString();
        r.MemberName = query.FieldByName(QStringLiteral("cName")).AsString();
        r.MobileNo = query.FieldByName(QStringLiteral("cMobileTel")).AsString();
        r.TotalConsume = query.FieldByName(QStringLiteral("cSum")).AsMoney();
        r.CurrentPoints = query.FieldByName(QStringLiteral("cLastInteg")).AsInteger();
        r.Birthday = query.FieldByName(QStringLiteral("sBirthday")).AsString();
        r.SmsKind = QStringLiteral("生日提醒");
        r.ShowForm = false;
        due << r;
    }
    return due;
}

bool ClaimBirthdayGreeting(QSqlDatabase db, const QString &cardNo, const QString &year)
{
    TSqlHelper helper(db);
    // Test and mark are one statement, so of two stations claiming the same member the second
    // changes no row and gets false. The coalesce lets a null mark count as not greeted, since a
    // comparison with null is never true in SQL.
    helper.SetSql(
        QStringLiteral("update Custom set SrSMS_ZT = :Year where cId = :cId and coalesce(SrSMS_ZT, '') <> :Year"));
    helper.Parameters().ParamByName(QStringLiteral("Year")).Value = year;
    helper.Parameters().ParamByName(QStringLiteral("cId")).Value = cardNo;
    return helper.ExecSql() == 1;
}

int GreetDueBirthdays(QSqlDatabase db, const QList<Thyxx_SMS> &due, const QString &year,
                      const std::function<void(const Thyxx_SMS &)> &send, int pauseMs)
{
    int sent = 0;
    for (const Thyxx_SMS &member : due) {
        if (SmsTrim(member.MobileNo).isEmpty())
            continue;
        // The mark stands before `send` runs and is not taken back here, so a member is not
        // offered again that year whatever becomes of the message.
        if (!ClaimBirthdayGreeting(db, member.CardNo, year))
            continue; // another station greets this member
        send(member);
        ++sent;
        Pause(pauseMs);
    }
    return sent;
}
