// The stored-value top-up's booking without a window: what it refuses whoever calls it, two
// stations topping up one card at once, a backend lost before the commit, and whose drawer holds
// it.
#include "service/handover.h"
#include "service/topup.h"
#include "tests/members/core/memberdatabase.h"
#include "tests/support/threads.h"

#include <QThread>

#include <barrier>
#include "tests/support/globalsql.h"

namespace {

class TopUpRules : public ::testing::Test {
protected:
    TopUpRules()
    {
        db.Exec("insert into Member_CdsSds (Money_Sx, Money_Xx, Money_Je) values (100, 499, 20), (500, 999, 100)");
    }

    static TTopUp Sample(const QString &cardNo, int received, int credited, TTopUpPlace place = TTopUpPlace::FrontDesk)
    {
        TTopUp t;
        t.Place = place;
        t.Member.CardNo = cardNo;
        t.Member.Key = MemberKeyOf(t.Member.CardNo);
        t.Member.Name = QStringLiteral("张三");
        t.Received = Money::FromInt(received);
        t.Credited = Money::FromInt(credited);
        return t;
    }

    MemberRulesDatabase db;
};

} // namespace

TEST_F(TopUpRules, TheBookingRefusesWhatTheDialogWouldWithoutItsPreCheck)
{
    // Called directly, as another caller might: no refunds through negative amounts, no zero
    // top-ups, nothing beyond the bound.
    const struct {
        int received, credited;
        const char *refusal;
    } cases[] = {{-100, -100, "实收金额必须大于0！"},
                 {0, 0, "实收金额必须大于0！"},
                 {100, -100, "充值金额必须大于0！"},
                 {100, 100000000, "充值金额不能大于99999999！"}};
    const QString balance = db.Value("select cMoney from Custom where cId = 'M01'");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refusal);
        try {
            BookTopUp(QSqlDatabase::database(kGlobalConnectionName), Sample("M01", c.received, c.credited));
            ADD_FAILURE() << "booked";
        } catch (const ETopUpRefused &e) {
            EXPECT_EQ(e.Text(), c.refusal);
        }
    }
    EXPECT_EQ(db.Value("select cMoney from Custom where cId = 'M01'"), balance);
    EXPECT_EQ(db.Value("select count(*) from AppendMInfo"), "0");
    EXPECT_EQ(db.Value("select count(*) from SysLog where sType = '充值'"), "0");
}

TEST_F(TopUpRules, TwoStationsToppingUpOneCardAtOnceBothCount)
{
    const TTopUp topUps[] = {Sample("M01", 50, 60), Sample("M01", 70, 80)};
    std::barrier start(2);
    QString numbers[2];
    RunOnThreads(2, [&](int i) {
        QSqlDatabase station = db.database.open();
        start.arrive_and_wait();
        numbers[i] = BookTopUp(station, topUps[i]);
    });
    EXPECT_NE(numbers[0], numbers[1]);
    EXPECT_EQ(db.Value("select cMoney from Custom where cId = 'M01'"), "240.0000");
    EXPECT_EQ(db.Value("select sum(aMoneyAppe) from AppendMInfo where aMebID = 'M01'"), "140.0000");
}

TEST_F(TopUpRules, ABackendLostBeforeTheCommitWritesNothing)
{
    // Another station holds the log table, so the top-up waits after raising the balance;
    // its backend is ended right there.
    QSqlDatabase holder = db.database.open();
    ASSERT_TRUE(holder.transaction());
    QSqlQuery lock(holder);
    ASSERT_TRUE(lock.exec("lock table SysLog in access exclusive mode"));
    bool failed = false;
    const TTopUp topUp = Sample("M01", 500, 600);
    RunOnThreads(2, [&](int i) {
        if (i == 0) {
            QSqlDatabase station = db.database.open();
            try {
                BookTopUp(station, topUp);
            } catch (const EHallError &) {
                failed = true;
            }
            return;
        }
        QSqlDatabase watcher = db.database.open();
        QSqlQuery q(watcher);
        for (int tries = 0; tries < 500; ++tries) {
            q.exec("select pg_terminate_backend(pid) from pg_stat_activity"
                   " where datname = current_database() and wait_event_type = 'Lock'"
                   " and query ilike '%insert into SysLog%'"
                   " and pid <> pg_backend_pid()");
            if (q.next())
                return;
            QThread::msleep(10);
        }
    });
    holder.rollback();
    EXPECT_TRUE(failed);
    EXPECT_EQ(db.Value("select cMoney from Custom where cId = 'M01'"), "100.0000");
    EXPECT_EQ(db.Value("select count(*) from AppendMInfo"), "0");
    EXPECT_EQ(db.Value("select count(*) from SysLog where sType = '充值'"), "0");
}

// On one computer, station 01, the front desk and the back office: 张三 (0001) tops up 100 at
// the desk and 300 in the back office, the manager (0000) 50 in the back office. 张三's desk
// hand-over holds the 100 his drawer took, not the 400 his name took; the manager's first desk
// hand-over, made later, holds none of his office's 50. The day close counts all 450.
TEST_F(TopUpRules, OnlyAFrontDesksTopUpGoesOnAHandOverAndTheDayCloseCountsEvery)
{
    const struct {
        const char *what;
        TTopUpPlace place;
        const char *op;
        int received;
        const char *handOver; // the operator whose desk hand-over holds it, '' for none
    } cases[] = {{"at the desk", TTopUpPlace::FrontDesk, "0001", 100, "0001"},
                 {"at the office by the desk's operator", TTopUpPlace::BackOffice, "0001", 300, ""},
                 {"at the office by another", TTopUpPlace::BackOffice, "0000", 50, ""}};
    QStringList booked;
    for (const auto &c : cases) {
        gOperatorId = QString::fromLatin1(c.op);
        booked << BookTopUp(QSqlDatabase(), Sample("M01", c.received, c.received, c.place));
    }
    EXPECT_EQ(MoneyText(ReadHandOverSums("0001", THandOverRows::Open()).TopUps), "100.00");
    QString end;
    for (const char *op : {"0001", "0000"})
        ConfirmHandOver({TSettlementSource::Desk, QString::fromLatin1(op), QStringLiteral("01")}, QString(), end);
    EXPECT_EQ(db.Rows("select bUser || ' ' || trim_scale(bTopUp) from HandOver order by bID"),
              (QStringList{"0001 100", "0000 0"}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(
            db.Value("select coalesce(h.bUser, '') from AppendMInfo a left join HandOver h on h.bID = a.aHandOver "
                     "where a.id = '"
                     + booked[i] + "'"),
            cases[i].handOver);
    }
    EXPECT_EQ(MoneyText(ReadAllTakings(THandOverRows::Day()).TopUps), "450.00");
    ClaimDayRows(1);
    EXPECT_EQ(db.Value("select count(*) from AppendMInfo where aDayClose = 1"), "3");
}
