// Birthday greetings' rules: which members are due in a window, and one greeting per member
// when two stations start together.
#include "devices/core/smsbirthdayrules.h"
#include "tests/devices/core/smsfixture.h"
#include "tests/support/threads.h"

#include <QMutex>
#include <QSqlQuery>

#include <barrier>
#include <gtest/gtest.h>

namespace {

QStringList Ids(const QList<Thyxx_SMS> &due)
{
    QStringList ids;
    for (const Thyxx_SMS &r : due)
        ids << r.CardNo + " " + r.Birthday;
    return ids;
}

} // namespace

TEST(SmsBirthdayTest, DueMembersInSolarLunarAndYearEndWindows)
{
    SmsFixture f;
    AddMember(f, "S1", "13800000001", "1990-12-30", 1);
    AddMember(f, "S2", "13800000002", "1985-12-31", 1);
    AddMember(f, "S3", "13800000003", "2001-01-01", 1);
    AddMember(f, "S4", "13800000004", "2001-01-03", 1);
    AddMember(f, "S5", "13800000005", "1990-12-29", 1);
    AddMember(f, "S6", "13800000006", "1990-12-30", 1, "2026");       // greeted this year
    AddMember(f, "S7", "13800000007", "1990-12-30", 1, "2025");       // greeted last year
    AddMember(f, "S8", "13800000008", "1990-12-30", 1, QString(), 1); // card not normal
    AddMember(f, "S9", "13800000009", "1990-12-30", 0);               // no kind of birthday
    // Lunar: 2026-02-15 is the 28th of the twelfth month, 2026-02-17 the new year.
    AddMember(f, "L1", "13900000001", "1970-12-28", 2);
    AddMember(f, "L2", "13900000002", "1970-01-02", 2);
    AddMember(f, "L3", "13900000003", "1970-01-03", 2);
    AddMember(f, "L4", "13900000004", "1970-02-15", 2); // the solar date of the window is no lunar match

    struct Case {
        QDate today;
        int days;
        QStringList due;
    } cases[] = {
        {QDate(2026, 12, 30), 1, {"S1 公历12-30", "S2 公历12-31", "S7 公历12-30"}},
        {QDate(2026, 12, 30), 2, {"S1 公历12-30", "S2 公历12-31", "S3 公历01-01", "S7 公历12-30"}},
        {QDate(2026, 2, 15), 3, {"L1 农历12-28", "L2 农历01-02"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Ids(SelectDueBirthdays(f.dm.con_Global(), c.today, c.days)), c.due)
            << c.today.toString().toStdString();
}

TEST(SmsBirthdayTest, TwoStationsStartingTogetherGreetEachMemberOnce)
{
    SmsFixture f;
    for (int i = 1; i <= 6; ++i)
        AddMember(f, QStringLiteral("M%1").arg(i), QStringLiteral("1380000000%1").arg(i), "1990-05-20", 1);
    AddMember(f, "B1", "   ", "1990-05-20", 1); // no number: skipped, not marked

    QMutex lock;
    QStringList greeted;
    std::barrier bothSelected(2);
    RunOnThreads(2, [&](int station) {
        QSqlDatabase db = f.database.open();
        const QList<Thyxx_SMS> due = SelectDueBirthdays(db, QDate(2026, 5, 20), 1);
        bothSelected.arrive_and_wait(); // both stations saw every member due
        GreetDueBirthdays(
            db, due, "2026",
            [&](const Thyxx_SMS &r) {
                QMutexLocker locker(&lock);
                greeted << r.CardNo;
                Q_UNUSED(station);
            },
            0);
    });
    greeted.sort();
    EXPECT_EQ(greeted, QStringList({"M1", "M2", "M3", "M4", "M5", "M6"}));
    QSqlQuery q(f.dm.con_Global());
    q.exec("select cId, SrSMS_ZT from Custom order by cId");
    QStringList marks;
    while (q.next())
        marks << q.value(0).toString() + "=" + q.value(1).toString();
    EXPECT_EQ(marks, QStringList({"B1=", "M1=2026", "M2=2026", "M3=2026", "M4=2026", "M5=2026", "M6=2026"}));
}
