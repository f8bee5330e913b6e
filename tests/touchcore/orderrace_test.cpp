// Two stations at the same moment, 200 rounds each: check-ins on one free table (also against
// the front desk's opening), returns of one line, the last promotional portion, a return
// against a settlement; and a station whose server process dies in the middle of a check-in.
#include "tests/support/lockwait.h"
#include "tests/touchcore/orderfixture.h"

#include "service/checkout.h"
#include "service/openbill.h"
#include "service/settle.h"

#include <QThread>

#include <atomic>
#include <mutex>

namespace {

constexpr int kRounds = 200;
const QString kA2 = QStringLiteral("BI01261214001");

// A query on a station's own connection (con_Global belongs to the test's thread).
QString On(const QSqlDatabase &db, const QString &sql)
{
    return OpenSqlOn(db, sql).Fields(0).AsString();
}

} // namespace

class OrderRace : public OrderTest {
protected:
    struct TStation {
        int Index = 0;
        TOrder *Order = nullptr;
        QSqlDatabase Db;
    };
    using TStep = std::function<void(TStation &, int round)>;

    // Each round: station 0 resets, both prepare, both act at once behind a barrier, station 0
    // checks and says what was wrong ("" when nothing).
    void Race(const TStep &reset, const TStep &prepare, const TStep &act,
              const std::function<QString(TStation &, int)> &check)
    {
        std::barrier sync(2);
        std::mutex lock;
        QStringList wrong;
        RunOnThreads(2, [&](int i) {
            TOrder order(QStringLiteral("station%1").arg(i));
            // Both of site 01: their bill ids and serial numbers come from one stem.
            order.SetSession(QStringLiteral("触摸屏"), QStringLiteral("01"), QStringLiteral("站%1").arg(i), "0001",
                             "张三");
            TStation station{i, &order, order.Connection()};
            for (int round = 0; round < kRounds; ++round) {
                if (i == 0)
                    reset(station, round);
                sync.arrive_and_wait();
                prepare(station, round);
                sync.arrive_and_wait();
                act(station, round);
                sync.arrive_and_wait();
                if (i == 0)
                    if (const QString w = check(station, round); !w.isEmpty()) {
                        std::lock_guard guard(lock);
                        wrong << QString::number(round) + ": " + w;
                    }
            }
            station.Db = QSqlDatabase();
        });
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
    }

    static void FreeTable(const QSqlDatabase &db, const QString &table)
    {
        ExecSqlOn(
            db,
            "delete from BillDetail where dBillID in (select bID from BillInfo where bTableID = :t and bInRoom = 1)",
            {{"t", table}});
        ExecSqlOn(db, "delete from BillInfo where bTableID = :t and bInRoom = 1", {{"t", table}});
        ExecSqlOn(db, "update TableInfo set tState = 0 where tID = :t", {{"t", table}});
    }
};

// Two check-ins, or one against the front desk's opening, on one free table: one open bill,
// the other station told why.
TEST_F(OrderRace, CheckInsOnOneFreeTable)
{
    for (const bool againstDesk : {false, true}) {
        SCOPED_TRACE(againstDesk ? "against the front desk" : "two terminals");
        std::atomic<int> opened = 0;
        Race([&](TStation &s, int) { FreeTable(s.Db, "A1"); }, [](TStation &, int) {},
             [&](TStation &s, int) {
                 if (againstDesk && s.Index == 1) {
                     try {
                         QString bill;
                         CreateBill("A1", 0, 2, QString(), QString(), bill, QString(), true, s.Db);
                         ++opened;
                     } catch (const EHallError &) {
                     }
                 } else if (s.Order->CheckIn("A1", 2, "", "", "", 0)) {
                     ++opened;
                 } else if (!s.Order->GetLastError().contains("已被其他操作员开台")) {
                     ADD_FAILURE() << s.Order->GetLastError().toStdString();
                 }
             },
             [&](TStation &s, int) -> QString {
                 const QString open = On(s.Db, "select count(*) from BillInfo where bTableID = 'A1' and bInRoom = 1");
                 return open == "1" ? QString() : "open bills " + open;
             });
        EXPECT_EQ(opened, kRounds);
    }
}

// Two returns of 3 from a line of 3: 3 returned in all, one BillCancel row, the line gone.
TEST_F(OrderRace, TwoReturnsOfOneLine)
{
    std::atomic<int> returned = 0;
    int line = 0;
    Race(
        [&](TStation &s, int) {
            ExecSqlOn(s.Db, "delete from BillCancel");
            ExecSqlOn(s.Db, "delete from BillDetail where dBillID = :b", {{"b", kA2}});
            line =
                OpenSqlOn(s.Db,
                          "insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, "
                          "dAgioPrice, dGoodsNum) values (:b, 'G001', '宫保鸡丁', '份', 38, 1, 38, 3) returning dID",
                          {{"b", kA2}})
                    .Fields(0)
                    .AsInteger();
        },
        [](TStation &, int) {},
        [&](TStation &s, int) {
            if (s.Order->BackDish(kA2, line, Money::FromInt(3), "重复"))
                ++returned;
        },
        [&](TStation &s, int) -> QString {
            const QString state =
                On(s.Db, "select (select count(*) from BillCancel) || '/' || (select coalesce(sum(cGoodsNum), 0) "
                         "from BillCancel)::int || '/' || (select count(*) from BillDetail where dBillID = '"
                             + kA2 + "')");
            return state == "1/3/0" ? QString() : state;
        });
    EXPECT_EQ(returned, kRounds);
}

// A promotion of 10 with 9 sold: two stations order 3 at once; one promotional portion in all.
TEST_F(OrderRace, TheLastPromotionalPortion)
{
    Promotion("AG1", 0, "0", 10, 0, 9);
    Race(
        [&](TStation &s, int) {
            ExecSqlOn(s.Db, "update GoodsAgioTimeBillInfo set GSaleNum = 9");
            ExecSqlOn(s.Db, "delete from BillDetail where dBillID in ('BI01261214001', 'BI01261214002')");
        },
        [](TStation &, int) {},
        [&](TStation &s, int) {
            EXPECT_TRUE(s.Order->AddDish(s.Index == 0 ? kA2 : "BI01261214002", "G001", "", "", Money::FromInt(3),
                                         Money::FromInt(-1), "", false, "", 0))
                << s.Order->GetLastError().toStdString();
        },
        [&](TStation &s, int) -> QString {
            const QString state =
                On(s.Db, "select (select trim_scale(sum(dGoodsNum)) from BillDetail where dIsSaleAgio = 1) || '/' "
                         "|| (select trim_scale(sum(dGoodsNum)) from BillDetail where dBillID in "
                         "('BI01261214001', 'BI01261214002')) || '/' || (select trim_scale(GSaleNum) from "
                         "GoodsAgioTimeBillInfo)");
            return state == "1/6/10" ? QString() : state;
        });
}

// A return against the bill's settlement: the return comes first (and the settlement, loaded
// before it, is refused as stale or settles what is left), or it is refused and the counters
// stay as they were.
TEST_F(OrderRace, AReturnAgainstASettlement)
{
    gDepotId = QStringLiteral("01");
    Exec("insert into SetDepot (sID, sName) values ('01', '总仓') on conflict do nothing");
    Promotion("AG1", 0, "0", 0, 0, 5);
    TCheckoutModel model;
    int line = 0;
    Race(
        [&](TStation &s, int round) {
            const QString bill = QStringLiteral("R%1").arg(round, 3, 10, QLatin1Char('0'));
            FreeTable(s.Db, "A1");
            ExecSqlOn(s.Db, "update TableInfo set tState = 1 where tID = 'A1'");
            ExecSqlOn(s.Db, "update GoodsAgioTimeBillInfo set GSaleNum = 5");
            ExecSqlOn(s.Db,
                      "insert into BillInfo (bID, bRoomID, bTableID, bTableName, bInRoom, bUseUnite) "
                      "values (:b, '001', 'A1', '一号桌', 1, '*')",
                      {{"b", bill}});
            line =
                OpenSqlOn(
                    s.Db,
                    "insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, "
                    "dAgioPrice, dGoodsNum, dIsSaleAgio, dSaleAgioBillID) values (:b, 'G001', '宫保鸡丁(促销)', '份', "
                    "38, 0.5, 19, 2, 1, 'AG1') returning dID",
                    {{"b", bill}})
                    .Fields(0)
                    .AsInteger();
        },
        [&](TStation &s, int round) {
            if (s.Index == 1) {
                model = TCheckoutModel();
                QString error;
                LoadCheckoutBill(model, QStringLiteral("R%1").arg(round, 3, 10, QLatin1Char('0')), error, s.Db);
                ChoosePaymentType(model, ptCash);
                model.Tendered = std::max(model.StillToPay, Money());
                UpdateChange(model);
                CollectTenders(model);
            }
        },
        [&](TStation &s, int round) {
            const QString bill = QStringLiteral("R%1").arg(round, 3, 10, QLatin1Char('0'));
            if (s.Index == 1)
                SettleBillsOn(model, s.Db);
            else
                s.Order->BackDish(bill, line, Money::FromInt(1), "慢");
        },
        [&](TStation &s, int round) -> QString {
            const QString bill = QStringLiteral("R%1").arg(round, 3, 10, QLatin1Char('0'));
            // open/returned/settled/promotion count: what was settled and counted agrees with the return.
            const QString state =
                On(s.Db, "select concat_ws('/', (select bInRoom from BillInfo where bID = '" + bill
                             + "'), (select count(*) from "
                               "BillCancel where cDocNo = '"
                             + bill
                             + "'), coalesce((select trim_scale(sum(dGoodsNum))::text from ReckonDT "
                               "where dBillID = '"
                             + bill + "'), '-'), (select trim_scale(GSaleNum) from GoodsAgioTimeBillInfo))");
            return QStringList{"0/1/1/4", "1/1/-/4", "0/0/2/5"}.contains(state) ? QString() : state;
        });
}

// The server process of a station dies while its check-in waits for the table: nothing of the
// check-in is left.
TEST_F(OrderRace, BackendKilledInACheckIn)
{
    QSqlDatabase holder = db->database.open("holder");
    holder.transaction();
    QSqlQuery hold(holder);
    ASSERT_TRUE(hold.exec("select * from TableInfo where tID = 'B3' for update"));
    std::atomic<bool> failed = false;
    QString error;
    QThread *station = QThread::create([&] {
        {
            TOrder other("killed");
            other.SetSession("触摸屏", "01", "一号机", "0001", "张三");
            failed = !other.CheckIn("B3", 4, "", "", "", 0);
            error = other.GetLastError();
        }
    });
    station->start();
    QSqlDatabase watcher = db->database.open("watcher");
    const int pid = WaitForBackendOnLock(watcher, *station);
    ASSERT_NE(pid, 0);
    QSqlQuery(watcher).exec(QString("select pg_terminate_backend(%1)").arg(pid));
    holder.rollback();
    station->wait();
    delete station;
    EXPECT_TRUE(failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Int("select count(*) from BillInfo where bTableID = 'B3'"), 0);
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID not like 'BI01261214%'"), 0);
    EXPECT_EQ(Int("select tState from TableInfo where tID = 'B3'"), 0);
    EXPECT_EQ(Text("select string_agg(trim_scale(SaleQty)::text, ',' order by GoodsID) from SaleOut"), "0,0,0");
}
