// Pending order lines: the merge rule, SaleOut moved with every quantity, the confirmation and
// the close without it, timed promotions, and two stations at once.
#include "service/billguard.h"
#include "service/linedisposal.h"
#include "service/foodnotes.h"
#include "service/openbill.h"
#include "service/orderops.h"
#include "service/orderlines.h"
#include "service/promotions.h"
#include "devices/posprint.h"
#include "devices/printqueue.h"
#include "devices/core/rawprinter.h"
#include "core/bounds.h"
#include "core/gbk.h"
#include "tests/desk/tableservice.h"
#include "tests/devices/printerlistener.h"
#include "tests/devices/ticketdishes.h"

#include <mutex>

namespace {

const QString kA2 = QStringLiteral("BI01261214001");
const QString kB1 = QStringLiteral("BI01261214004");

Money Q(int n)
{
    return Money::FromInt(n);
}

} // namespace

class OrderLines : public TableService {
protected:
    void SetUp() override
    {
        TableService::SetUp();
        Exec("delete from BillDetail");
    }
    QString Lines(const QString &bill) const
    {
        return Text(
            "select coalesce(string_agg(concat_ws(':', dGoodsID, dGoodsName, dGoodsNum, dIsTemp, dDishIdx, dAgioPrice), ',' "
            "order by dID), '') from BillDetail where dBillID = '"
            + bill + "'");
    }
    QString Sold(const char *goods) const
    {
        return Text(QStringLiteral("select SaleQty from SaleOut where GoodsID = '%1'").arg(goods));
    }
    void Add(const QString &bill, const char *goods, int qty, int price = -1)
    {
        AddGoodsToBill(bill, goods, "[0001]张三", true, Q(qty), Q(price), false, QString());
    }
    // Station 0 runs `hold` in a transaction and keeps what it locked until station 1, running
    // `waiting` once `hold` is done, waits for it.
    void WhileTheOtherWaits(const std::function<void(QSqlDatabase &)> &hold,
                            const std::function<void(QSqlDatabase &)> &waiting)
    {
        std::barrier begun(2);
        TwoStations([&](int station, QSqlDatabase &con) {
            if (station == 1) {
                begun.arrive_and_wait();
                waiting(con);
                return;
            }
            RunBillTransaction(con, [&] {
                hold(con);
                begun.arrive_and_wait();
                for (int i = 0;
                     i < 500
                     && OpenSqlOn(con, "select count(*) from pg_locks where not granted").Fields(0).AsInteger() == 0;
                     ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            });
        });
    }
};

TEST_F(OrderLines, OnlyThePendingLineOfTheSameDishTakesMore)
{
    Add(kA2, "G001", 1);
    Add(kA2, "G001", 2);
    EXPECT_EQ(Lines(kA2), "G001:宫保鸡丁:3.0000:1:1:38.0000");
    // Lines that never take more: complimentary, a set-meal item, another price, a sent line.
    Exec("update BillDetail set dState = 2 where dBillID = '" + kA2 + "'");
    Add(kA2, "G001", 1);
    Exec("update BillDetail set dIsAttributeMeal = 1, dMealAutoID = 7 where dBillID = '" + kA2 + "' and dState = 0");
    Add(kA2, "G001", 1);
    Add(kA2, "G001", 1, 30);
    CommitBillItems(kA2, true);
    Add(kA2, "G001", 4);
    EXPECT_EQ(Lines(kA2), "G001:宫保鸡丁:3.0000:0:1:38.0000,G001:宫保鸡丁:1.0000:0:2:38.0000,"
                          "G001:宫保鸡丁:1.0000:0:3:38.0000,G001:宫保鸡丁:1.0000:0:4:30.0000,"
                          "G001:宫保鸡丁:4.0000:1:5:38.0000");
    EXPECT_EQ(Sold("G001"), "10.0000");
    EXPECT_EQ(Int("select bCountAdd from BillInfo where bID = '" + kA2 + "'"), 1);
    // Goods without a limit row, not for sale, or unknown.
    Add(kA2, "G004", 1);
    Exec("update GoodsInfo set gIsSell = 0 where gID = 'G002'");
    Add(kA2, "G002", 1);
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID = '" + kA2 + "'"), 5);
}

// A portion is cooked as its note says: only a pending line of the same note (or none) takes it;
// a portion of another note goes on a line of its own, and the next portion of that note joins it.
TEST_F(OrderLines, APortionOfAnotherNoteIsALineOfItsOwn)
{
    const struct {
        const char *first, *then;
        const char *lines; // quantity:note, oldest first
    } cases[] = {
        {"", "", "3:"},
        {"少辣", "少辣", "3:少辣"},
        {"少辣", "", "1:少辣,2:"},
        {"", "少辣", "1:,2:少辣"},
        {"少辣", "多辣", "1:少辣,2:多辣"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.then);
        Exec("delete from BillDetail");
        // One portion, then two more.
        for (const char *note : {c.first, c.then, c.then})
            AddGoodsToBill(kA2, "G001", "[0001]张三", true, Q(1), Q(-1), false, QString::fromUtf8(note));
        EXPECT_EQ(Text("select string_agg(trim_scale(dGoodsNum) || ':' || dMemo, ',' order by dID) "
                       "from BillDetail where dBillID = '"
                       + kA2 + "'"),
                  QString::fromUtf8(c.lines));
    }
    EXPECT_EQ(Sold("G001"), "15.0000"); // every portion counted once
}

TEST_F(OrderLines, ASettledBillTakesNothing)
{
    Exec("update BillInfo set bInRoom = 0 where bID = '" + kA2 + "'");
    try {
        Add(kA2, "G001", 1);
        ADD_FAILURE();
    } catch (const EHallError &e) {
        EXPECT_TRUE(e.Text().startsWith("添加项目 [G001]宫保鸡丁 时发生错误!原因:<br>")) << e.Text().toStdString();
    }
    EXPECT_EQ(Lines(kA2), "");
    EXPECT_EQ(Sold("G001"), "0.0000");
}

TEST_F(OrderLines, QuantitiesAndPricesOutOfBoundsAreRefusedAndNothingIsStored)
{
    const QString head = "添加项目 [G001]宫保鸡丁 时发生错误!原因:<br>";
    const struct {
        const char *quantity, *price, *refusal;
    } cases[] = {{"0", "-1", "数量必须大于0!"},
                 {"-1", "-1", "数量必须大于0!"},
                 // A line amount of 1e14 x 38 once wrapped negative and settled for nothing.
                 {"100000000000000", "-1", "数量不能大于99999!"},
                 {"100000", "-1", "数量不能大于99999!"},
                 {"1", "1000000", "商品单价不能大于999999，请重新录入！"},
                 {"1", "-5", "商品单价不能小于零，请重新录入！"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quantity + std::string(" at ") + c.price);
        try {
            AddGoodsToBill(kA2, "G001", "[0001]张三", true, Money::FromString(c.quantity), Money::FromString(c.price),
                           false, QString());
            ADD_FAILURE() << "not refused";
        } catch (const EBillRefused &e) {
            EXPECT_EQ(e.Text(), head + c.refusal);
        }
    }
    EXPECT_EQ(Lines(kA2), "");
    EXPECT_EQ(Sold("G001"), "0.0000");
    // The bounds themselves go through.
    AddGoodsToBill(kA2, "G001", "[0001]张三", true, kMaxQuantity, kMaxPrice, false, QString());
    EXPECT_EQ(Lines(kA2), "G001:宫保鸡丁:99999.0000:1:1:999999.0000");
}

TEST_F(OrderLines, ConfirmSendsWhatWasPendingAndEscKeepsWhatWasSent)
{
    Add(kB1, "G001", 2);
    Add(kB1, "G003", 1);
    TOrderConfirmation confirm(kB1);
    confirm.Send();
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID = '" + kB1 + "' and dIsTemp = 0"), 2);
    EXPECT_EQ(Int("select bCountAdd from BillInfo where bID = '" + kB1 + "'"), 1);
    EXPECT_TRUE(confirm.Unsent().isEmpty());

    // Three more dishes, then Esc: the three go, with their sold quantities.
    Add(kB1, "G001", 1);
    Add(kB1, "G002", 2);
    Add(kB1, "G003", 3);
    TOrderConfirmation(kB1).Discard();
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID = '" + kB1 + "'"), 2);
    EXPECT_EQ(Sold("G001") + Sold("G002") + Sold("G003"), "2.00000.00001.0000");

    // A bill whose commit failed after printing: Esc keeps the printed lines, sent.
    TPrinterListener printer;
    WriteSettingInt("KWComboBox_Hc", 1);
    WriteSetting("KWComboBox_Hc_Dyj", printer.Name());
    Add(kB1, "G002", 1);
    TOrderConfirmation failed(kB1);
    Exec("create function refuse() returns trigger language plpgsql as $$ begin raise exception 'refused'; end $$");
    Exec("create trigger refuse before update on BillInfo for each row execute function refuse()");
    EXPECT_THROW(failed.Send(), EDatabaseError);
    Exec("drop trigger refuse on BillInfo");
    Add(kB1, "G003", 1);
    // Esc while the ticket is on its way keeps it too.
    failed.Discard();
    AwaitPrintingAside();
    failed.Discard();
    EXPECT_EQ(
        Text("select string_agg(dGoodsID || dIsTemp, ',' order by dID) from BillDetail where dBillID = '" + kB1 + "'"),
        "G0010,G0030,G0020");
    EXPECT_EQ(Sold("G002") + Sold("G003"), "1.00001.0000");
}

TEST_F(OrderLines, LinkedBillsGetTheSameOrder)
{
    const QString b2 = "BI01261214005";
    Add(kB1, "G001", 2);
    TOrderConfirmation(kB1).Send({b2});
    EXPECT_EQ(Text("select string_agg(dBillID || dGoodsNum || dIsTemp, ',' order by dID) from BillDetail "
                   "where dBillID in ('"
                   + kB1 + "', '" + b2 + "')"),
              kB1 + "2.00000," + b2 + "2.00000");
    EXPECT_EQ(Sold("G001"), "4.0000");
}

// One order sent to linked tables while the kitchen printer is off: one box per table, each
// headed with the table whose dishes its printer missed, never two boxes alike.
TEST_F(OrderLines, AFailedLinkedSendNamesTheTableInEachBox)
{
    TPrinterListener dead(TPrinterListener::Busy);
    WriteSettingInt("KWComboBox_Hc", 1);
    WriteSetting("KWComboBox_Hc_Dyj", dead.Name());
    Add(kB1, "G001", 2);
    TOrderConfirmation(kB1).Send({"BI01261214005"});
    AwaitPrintingAside();
    QStringList boxes = db->prompts.Texts();
    boxes.sort();
    ASSERT_EQ(boxes.size(), 2) << boxes.join("\n---\n").toStdString();
    const QString failure = "打印失败:打印机 " + dead.Name() + " 连接不上，没有送到：宫保鸡丁 2份";
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(boxes[i].startsWith(QStringLiteral("餐台 [%1] 的点菜单没有送到厨房：\n").arg(i == 0 ? "B1" : "B2")
                                        + failure))
            << boxes[i].toStdString();
}

TEST_F(OrderLines, TwoStationsAddingPortions)
{
    TwoStations([&](int, QSqlDatabase &con) {
        for (int i = 0; i < 500; ++i)
            AddGoodsToBill(kA2, "G001", QString(), true, Q(1), Q(-1), false, QString(), con, "[0000]admin");
    });
    EXPECT_EQ(Sold("G001"), "1000.0000");
    EXPECT_EQ(Text("select sum(dGoodsNum) from BillDetail where dBillID = '" + kA2 + "'"), "1000.0000");
}

TEST_F(OrderLines, ALineSentWhileTheAddWaitedTakesNoMore)
{
    // Station 0 sends the pending line and holds the bill's row until station 1's add of the same
    // dish waits for it: the add, which read the line as pending, puts its portion on a new line.
    Add(kA2, "G001", 1);
    WhileTheOtherWaits([&](QSqlDatabase &con) { CommitBillItems(kA2, true, con); },
                       [&](QSqlDatabase &con) {
                           AddGoodsToBill(kA2, "G001", QString(), true, Q(1), Q(-1), false, QString(), con,
                                          "[0000]admin");
                       });
    EXPECT_EQ(Lines(kA2), "G001:宫保鸡丁:1.0000:0:1:38.0000,G001:宫保鸡丁:1.0000:1:2:38.0000");
    EXPECT_EQ(Sold("G001"), "2.0000");
}

TEST_F(OrderLines, AnOrderAnotherStationSentWhileTheSendWaitedIsCountedOnce)
{
    // Station 0 sends the bill's pending lines and holds them until station 1's send of the same
    // order waits: station 1 finds nothing left to send and counts no second order.
    Add(kA2, "G001", 1);
    Add(kA2, "G002", 2);
    QList<int> unsent{-1};
    WhileTheOtherWaits([&](QSqlDatabase &con) { CommitBillItems(kA2, true, con); },
                       [&](QSqlDatabase &con) {
                           TOrderConfirmation confirm(kA2, con);
                           confirm.Send();
                           unsent = confirm.Unsent();
                       });
    EXPECT_EQ(Int("select bCountAdd from BillInfo where bID = '" + kA2 + "'"), 1);
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID = '" + kA2 + "' and dIsTemp = 0"), 2);
    EXPECT_TRUE(unsent.isEmpty()) << unsent.size();
}

// Three stations add portions to one bill and send its order, round after round. An add holds
// the bill's row shared before it touches a line, and a send takes the row before the lines:
// the server finds no deadlock, nothing is refused, and every portion is on the bill, sent.
TEST_F(OrderLines, ThreeStationsAddingAndSendingOnOneBillNeverDeadlock)
{
    const QString deadlocks = "select deadlocks from pg_stat_database where datname = current_database()";
    const int before = Int(deadlocks);
    std::mutex mutex;
    QStringList refused;
    Stations(3).Run([&](int, QSqlDatabase &con) {
        for (int i = 0; i < 150; ++i) {
            try {
                AddGoodsToBill(kA2, "G001", QString(), true, Q(1), Q(-1), false, QString(), con, "[0000]admin");
                TOrderConfirmation(kA2, con).Send();
            } catch (const EHallError &e) {
                const std::lock_guard lock(mutex);
                refused << e.Text();
            }
        }
        // The station's counts reach the server's statistics at its next statement's end.
        OpenSqlOn(con, "select pg_stat_force_next_flush()");
        OpenSqlOn(con, "select 1");
    });
    EXPECT_EQ(refused, QStringList());
    EXPECT_EQ(Int(deadlocks), before);
    EXPECT_EQ(Text("select sum(dGoodsNum) from BillDetail where dBillID = '" + kA2 + "'"), "450.0000");
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID = '" + kA2 + "' and dIsTemp = 1"), 0);
}

// A line whose ticket a printer holds is on its way, the kitchen's: deleting it, changing its
// quantity or its note is refused with words that say so and leaves it as it was. Once its
// printer has ended the ticket, its send makes it final.
TEST_F(OrderLines, ALineOnItsWayIsNeitherDeletedNorChanged)
{
    TPrinterListener printer(TPrinterListener::Holding);
    WriteSettingInt("KWComboBox_Hc", 1);
    WriteSetting("KWComboBox_Hc_Dyj", printer.Name());
    Add(kB1, "G001", 2);
    TOrderConfirmation(kB1).Send();
    TOrderLine line;
    line.Id = Int("select dID from BillDetail where dBillID = '" + kB1 + "'");
    line.GoodsId = "G001";
    line.GoodsName = "宫保鸡丁";
    line.Quantity = Q(2);
    line.Pending = true; // as a form read before the send would show it
    const QString onItsWay = "该菜品正在送往厨房，不能再修改或删除；厨房收到后可以退菜。";
    const struct {
        const char *what;
        std::function<void()> change;
        QString refusal;
    } cases[] = {
        {"delete", [&] { DeletePendingLine(line); }, "将项目 [G001]宫保鸡丁 退单时发生错误!原因:<br>" + onItsWay},
        {"quantity", [&] { SetLineQuantity(line, Q(1)); },
         "修改项目 [G001]<red>宫保鸡丁</c> 数量时发生错误!原因:<br><RED>" + onItsWay + "</C>"},
        {"weighed", [&] { SetLineQuantity(line, Q(3), true); },
         "称重项目 [G001]<red>宫保鸡丁</c> 数量时发生错误!原因:<br><RED>" + onItsWay + "</C>"},
        {"note", [&] { SetLineNote(kB1, line.Id, line.GoodsName, "少辣", {}); },
         "更新 [宫保鸡丁] 的菜品备注时发生错误!原因:<br>" + onItsWay},
        {"part given",
         [&] {
             GiftLine(kB1, line, TDisposal{Q(1), "老客户"});
         },
         "赠送 [G001]宫保鸡丁 时发生错误!原因:<br><RED>" + onItsWay + "</C>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.change();
            ADD_FAILURE() << "not refused";
        } catch (const EBillRefused &e) {
            EXPECT_EQ(e.Text(), c.refusal);
        }
        EXPECT_EQ(Lines(kB1), "G001:宫保鸡丁:2.0000:1:1:38.0000");
        EXPECT_EQ(Text("select dMemo from BillDetail where dID = " + QString::number(line.Id)), "");
        EXPECT_EQ(Sold("G001"), "2.0000");
    }
    AwaitPrintingAside();
    EXPECT_EQ(Lines(kB1), "G001:宫保鸡丁:2.0000:0:1:38.0000");
}

class Promotions : public OrderLines {
protected:
    void SetUp() override
    {
        OrderLines::SetUp();
        // Saturday 2026-12-12, 12:00.
        SetCurrentDateTimeForTests(QDateTime(QDate(2026, 12, 12), QTime(12, 0)));
    }
    void TearDown() override
    {
        SetCurrentDateTimeForTests(QDateTime());
        OrderLines::TearDown();
    }
};

TEST_F(Promotions, TheSharesOfAnOrder)
{
    struct Case {
        const char *what;
        std::function<void(Promotions &)> setup;
        int order;
        QString lines;
        QString saleNum;
    };
    const Case cases[] = {
        {"per bill 2, order 3", [](Promotions &p) { p.Promotion("AG1", 0, "0", "1234567", 0, 2); }, 3,
         "G001:宫保鸡丁(促销):2.0000:1:1:19.0000,G001:宫保鸡丁:1.0000:1:1:38.0000", "2.0000"},
        {"total 10 with 9 sold, order 3", [](Promotions &p) { p.Promotion("AG1", 0, "0", "1234567", 10, 0, 9); }, 3,
         "G001:宫保鸡丁(促销):1.0000:1:1:19.0000,G001:宫保鸡丁:2.0000:1:1:38.0000", "10.0000"},
        {"another room", [](Promotions &p) { p.Promotion("AG1", 0, "002", "1234567", 0, 0); }, 1,
         "G001:宫保鸡丁:1.0000:1:1:38.0000", "0.0000"},
        {"a higher sibling without the goods",
         [](Promotions &p) {
             p.Promotion("AG1", 1, "0", "1234567", 0, 0);
             p.Promotion("AG2", 0, "0", "1234567", 0, 0, 0, "G002");
         },
         1, "G001:宫保鸡丁:1.0000:1:1:38.0000", "0.0000"},
        {"week days 6 and 7 on a Saturday", [](Promotions &p) { p.Promotion("AG1", 0, "0", "67", 0, 0); }, 1,
         "G001:宫保鸡丁(促销):1.0000:1:1:19.0000", "1.0000"},
        {"week days 1 to 5 on a Saturday", [](Promotions &p) { p.Promotion("AG1", 0, "0", "12345", 0, 0); }, 1,
         "G001:宫保鸡丁:1.0000:1:1:38.0000", "0.0000"},
        {"equal priorities: the lower id",
         [](Promotions &p) {
             p.Promotion("AG2", 0, "0", "1234567", 0, 0, 0, "G002");
             p.Promotion("AG1", 0, "0", "1234567", 0, 0);
         },
         1, "G001:宫保鸡丁(促销):1.0000:1:1:19.0000", "1.0000"},
    };
    for (const Case &c : cases) {
        Exec("delete from GoodsAgioTimeBill");
        Exec("delete from GoodsAgioTimeBillInfo");
        Exec("delete from BillDetail where dBillID = '" + kA2 + "'");
        c.setup(*this);
        Add(kA2, "G001", c.order);
        EXPECT_EQ(Lines(kA2), c.lines) << c.what;
        EXPECT_EQ(Text("select sum(GSaleNum) from GoodsAgioTimeBillInfo where Gid = 'G001'"), c.saleNum) << c.what;
    }
    // The per-bill allowance used up: one more is sold plain.
    Exec("delete from GoodsAgioTimeBill");
    Exec("delete from GoodsAgioTimeBillInfo");
    Exec("delete from BillDetail where dBillID = '" + kA2 + "'");
    Promotion("AG1", 0, "0", "1234567", 0, 2);
    Add(kA2, "G001", 2);
    Add(kA2, "G001", 1);
    EXPECT_EQ(Lines(kA2), "G001:宫保鸡丁(促销):2.0000:1:1:19.0000,G001:宫保鸡丁:1.0000:1:2:38.0000");
}

TEST_F(Promotions, TwoStationsOrderTheLastPromotionalPortion)
{
    Promotion("AG1", 0, "0", "1234567", 10, 0, 9);
    const QString bills[] = {kA2, "BI01261214002"};
    TwoStations([&](int i, QSqlDatabase &con) {
        AddGoodsToBill(bills[i], "G001", QString(), true, Q(3), Q(-1), false, QString(), con, "[0000]admin");
    });
    EXPECT_EQ(Text("select sum(dGoodsNum) from BillDetail where dIsSaleAgio = 1"), "1.0000");
    EXPECT_EQ(Text("select sum(dGoodsNum) from BillDetail where dIsSaleAgio = 0 and dGoodsID = 'G001'"), "5.0000");
    EXPECT_EQ(Text("select GSaleNum from GoodsAgioTimeBillInfo"), "10.0000");
}

// A kitchen printer that is switched off: the failure names it and the dishes, which stay
// pending (not sent) until a second send, once it serves again, prints and marks them.
TEST_F(OrderLines, DishesADeadKitchenPrinterMissedStayUnsentUntilSentAgain)
{
    TPrinterListener dead(TPrinterListener::Busy);
    WriteSettingInt("KWComboBox_Hc", 1);
    WriteSetting("KWComboBox_Hc_Dyj", dead.Name());
    Add(kB1, "G001", 2);
    Add(kB1, "G003", 1);
    TOrderConfirmation confirm(kB1);
    confirm.Send();
    AwaitPrintingAside();
    ASSERT_EQ(db->prompts.Texts().size(), 1);
    const QString failure = db->prompts.Texts().first();
    EXPECT_TRUE(failure.startsWith("餐台 [B1] 的点菜单没有送到厨房：\n打印失败:打印机 " + dead.Name()
                                   + " 连接不上，没有送到："))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains("宫保鸡丁")) << failure.toStdString();
    EXPECT_EQ(confirm.Unsent().size(), 2);
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID = '" + kB1 + "' and dIsTemp = 1"), 2);

    dead.StartServing();
    confirm.Send();
    AwaitPrintingAside();
    EXPECT_TRUE(confirm.Unsent().isEmpty());
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID = '" + kB1 + "' and dIsTemp = 0"), 2);
    EXPECT_TRUE(dead.Job().contains(ToGbk("宫保鸡丁")));
}

// A changed guest count sends the room's new defaults and nothing else: a dish the waiter has
// not sent yet stays unsent and off the kitchen's ticket.
TEST_F(OrderLines, AChangedGuestCountSendsOnlyItsDefaults)
{
    TPrinterListener printer;
    WriteSettingInt("KWComboBox_Hc", 1);
    WriteSetting("KWComboBox_Hc_Dyj", printer.Name());
    Add(kB1, "G001", 2);
    SaveRegistration(kB1, 8, "[0001]张三", QString(), true);
    AwaitPrintingAside(); // the defaults print as an order does
    EXPECT_EQ(Text("select string_agg(concat_ws(':', dGoodsID, dGoodsNum, dIsTemp), ',' order by dID) from BillDetail "
                   "where dBillID = '"
                   + kB1 + "'"),
              "G001:2.0000:1,G003:8.0000:0,G002:3.0000:0");
    // A marker job after it: the printer's jobs are the defaults' ticket and the marker.
    ASSERT_TRUE(SendRawJob(printer.Name(), "END"));
    const QList<QByteArray> jobs = printer.Jobs(2);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_TRUE(jobs[0].contains(ToGbk("米饭")));
    EXPECT_FALSE(jobs[0].contains(ToGbk("宫保鸡丁")));
    EXPECT_EQ(jobs[1], "END");
}

// A changed guest count never cooks a default dish twice nor takes one off untold. The room's
// defaults (米饭 one a guest, 啤酒 three) first go to the kitchen at 8 guests through a printer
// that takes them, one that reads them and never ends the job (unconfirmed), or one that holds
// them (still on their way at the change); then the count moves to 10 or 4, the box ticked or
// not, against a second printer. From both printers' bytes and the rows: the portions the kitchen
// was told of (the first ticket counts, as it may have printed), less those its return tickets
// took back, plus those added with the box unticked (billed untold, as the box says), are the
// bill's.
TEST_F(OrderLines, AGuestCountChangeTellsTheKitchenTheDifferenceOnly)
{
    enum TFirst { Printed, Unconfirmed, OnItsWay };
    const struct {
        const char *name;
        TFirst first;
        int guests;
        bool ticked;
        int told, returned, untold; // 米饭 portions
    } cases[] = {
        {"printed, more, ticked", Printed, 10, true, 10, 0, 0},
        {"printed, more, unticked", Printed, 10, false, 8, 0, 2},
        {"printed, fewer, ticked", Printed, 4, true, 8, 4, 0},
        {"printed, fewer, unticked", Printed, 4, false, 8, 4, 0},
        {"unconfirmed, more, ticked", Unconfirmed, 10, true, 10, 0, 0},
        {"unconfirmed, more, unticked", Unconfirmed, 10, false, 8, 0, 2},
        {"unconfirmed, fewer, ticked", Unconfirmed, 4, true, 8, 4, 0},
        {"unconfirmed, fewer, unticked", Unconfirmed, 4, false, 8, 4, 0},
        {"on its way, more", OnItsWay, 10, true, 8, 0, 0},
        {"on its way, fewer", OnItsWay, 4, false, 8, 0, 0},
    };
    constexpr int kCases = int(std::size(cases));
    WriteSettingInt("KWComboBox_Hc", 1);
    std::vector<std::unique_ptr<TPrinterListener>> first, second;
    QStringList bills;
    for (int i = 0; i < kCases; ++i) {
        const QString table = QStringLiteral("B%1").arg(4 + i);
        Exec("insert into TableInfo (tID, tName, tRoomID, tState, tSeatQty, tCanJoin) values ('" + table + "', '"
             + table + "', '002', 0, 10, 0)");
        QString bill;
        ASSERT_TRUE(CreateBill(table, 0, 6, "[0001]张三", QString(), bill, QString(), false));
        bills << bill;
        // A printer that takes the job, one that reads it and never ends it within the station's
        // wait, one that ends it two seconds after reading it.
        first.push_back(cases[i].first == Printed
                            ? std::make_unique<TPrinterListener>()
                            : std::make_unique<TPrinterListener>(TPrinterListener::Holding,
                                                                 cases[i].first == Unconfirmed ? 8000 : 2000));
        second.push_back(std::make_unique<TPrinterListener>());
    }
    for (int i = 0; i < kCases; ++i) {
        SCOPED_TRACE(cases[i].name);
        WriteSetting("KWComboBox_Hc_Dyj", first[i]->Name());
        SaveRegistration(bills[i], 8, "[0001]张三", QString(), true);
        if (cases[i].first != OnItsWay)
            continue;
        try {
            SaveRegistration(bills[i], cases[i].guests, "[0001]张三", QString(), cases[i].ticked);
            ADD_FAILURE() << "changed while on its way";
        } catch (const EBillRefused &e) {
            EXPECT_EQ(e.Text(), "该菜品正在送往厨房，不能再修改或删除；厨房收到后可以退菜。");
        }
        EXPECT_EQ(Int("select bManNum from BillInfo where bID = '" + bills[i] + "'"), 8);
    }
    AwaitPrintingAside();
    const auto rice = [&](int i, const char *what) {
        return Text("select coalesce(string_agg(" + QString::fromLatin1(what)
                    + ", ',' order by dID), '') from BillDetail where dGoodsID = 'G003' and dBillID = '" + bills[i]
                    + "'");
    };
    for (int i = 0; i < kCases; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(rice(i, "trim_scale(dGoodsNum) || ':' || dIsTemp || '/' || dKitchenPrint"),
                  cases[i].first == Unconfirmed ? "8:1/3" : "8:0/2");
        if (cases[i].first == OnItsWay)
            continue;
        WriteSetting("KWComboBox_Hc_Dyj", second[i]->Name());
        SaveRegistration(bills[i], cases[i].guests, "[0001]张三", QString(), cases[i].ticked);
    }
    AwaitPrintingAside();
    for (int i = 0; i < kCases; ++i) {
        SCOPED_TRACE(cases[i].name);
        // The first printer's one ticket; a marker job behind the second's: every ticket of the
        // change has arrived before it.
        QList<QByteArray> jobs = first[i]->Jobs(1);
        ASSERT_EQ(jobs.size(), 1);
        ASSERT_TRUE(SendRawJob(second[i]->Name(), "END"));
        QList<QByteArray> changed = second[i]->Jobs();
        ASSERT_FALSE(changed.isEmpty());
        EXPECT_EQ(changed.takeLast(), "END");
        jobs << changed;
        QList<QByteArray> orders, returns;
        for (const QByteArray &job : std::as_const(jobs))
            (job.contains(ToGbk("【退菜】")) ? returns : orders) << job;
        const QMap<QString, double> told = TicketedQuantities(orders, {"米饭", "啤酒"});
        const QMap<QString, double> returned = TicketedQuantities(returns, {"米饭", "啤酒"});
        EXPECT_EQ(told["米饭"], cases[i].told);
        EXPECT_EQ(returned["米饭"], cases[i].returned);
        EXPECT_EQ(told["啤酒"], 3) << "a default of a fixed quantity is never ordered again";
        EXPECT_EQ(returned["啤酒"], 0);
        const int billed = Int("select coalesce(sum(dGoodsNum), 0)::integer from BillDetail where dGoodsID = 'G003' "
                               "and dBillID = '"
                               + bills[i] + "'");
        EXPECT_EQ(billed, cases[i].first == OnItsWay ? 8 : cases[i].guests);
        EXPECT_EQ(cases[i].told - cases[i].returned + cases[i].untold, billed);
        EXPECT_EQ(Int("select coalesce(sum(dGoodsNum), 0)::integer from BillDetail where dGoodsID = 'G003' "
                      "and dIsTemp = 0 and dKitchenPrint = 0 and dBillID = '"
                      + bills[i] + "'"),
                  cases[i].untold);
        // Each return is booked with its reason; the line the kitchen may have keeps what is left.
        EXPECT_EQ(Text("select coalesce(string_agg(trim_scale(cGoodsNum) || ':' || cWhys, ','), '') from BillCancel "
                       "where cDocNo = '"
                       + bills[i] + "'"),
                  cases[i].returned ? QStringLiteral("4:修改登记：人数由8改为4") : QString());
        if (cases[i].first == Unconfirmed)
            EXPECT_EQ(rice(i, "trim_scale(dGoodsNum) || ':' || dIsTemp || '/' || dKitchenPrint").section(',', 0, 0),
                      cases[i].guests < 8 ? "4:1/3" : "8:1/3");
    }
}

// A working one receives the ticket of exactly this order, once, even when the commit is
// tried again.
TEST_F(OrderLines, TheTicketIsPrintedOnceForARetriedConfirmation)
{
    TPrinterListener printer;
    WriteSettingInt("KWComboBox_Hc", 1);
    WriteSetting("KWComboBox_Hc_Dyj", printer.Name());
    Add(kB1, "G001", 2);
    TOrderConfirmation confirm(kB1);
    Exec("create function refuse() returns trigger language plpgsql as $$ begin raise exception 'refused'; end $$");
    Exec("create trigger refuse before update on BillInfo for each row execute function refuse()");
    EXPECT_THROW(confirm.Send(), EDatabaseError);
    Exec("drop trigger refuse on BillInfo");
    confirm.Send();
    AwaitPrintingAside();
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID = '" + kB1 + "' and dIsTemp = 0"), 1);
    // A marker job after it: the printer's second job is the marker, not a second ticket.
    ASSERT_TRUE(SendRawJob(printer.Name(), "END"));
    const QList<QByteArray> jobs = printer.Jobs(2);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_TRUE(jobs[0].contains(ToGbk("宫保鸡丁")));
    EXPECT_EQ(jobs[1], "END");
}
