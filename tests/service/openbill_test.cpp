// Opening a table: the bill, its default goods, the re-test under the table's lock and the
// backstop of one open bill per table and sub-table.
#include "service/billguard.h"
#include "service/handover.h"
#include "service/openbill.h"
#include "service/orderlines.h"
#include "core/textutil.h"
#include "tests/desk/tableservice.h"
#include "tests/desk/tonightsbooking.h"
#include "tests/support/lockwait.h"

#include <QSqlError>
#include <QThread>

#include <atomic>

TEST_F(TableService, BillAndDefaultGoodsOfTheRoom)
{
    struct Case {
        const char *table;
        int guests;
        int countAdd;
        QString lines; // goods:quantity:pending, in line order
    };
    const Case cases[] = {
        {"B3", 5, 1, "G003:5.0000:0,G002:3.0000:0"}, // quantity 0 takes the guests, 3 stays 3
        {"A1", 4, 0, ""},                            // a room without defaults: no line, no count
    };
    for (const Case &c : cases) {
        QString bill;
        ASSERT_TRUE(CreateBill(c.table, 0, c.guests, "[0001]张三", "靠窗", bill, QString(), false));
        EXPECT_TRUE(bill.startsWith("BI01")) << bill.toStdString();
        EXPECT_EQ(Int("select tState from TableInfo where tID = '" + QString(c.table) + "'"), 1);
        EXPECT_EQ(
            Text(
                "select concat_ws('|', bTableName, bManNum, bCountAdd, bInRoom, bWaiter, bMemo, bUser, bUseUnite, bSubTableID) "
                "from BillInfo where bID = '"
                + bill + "'"),
            Text("select concat_ws('|', tName, " + QString::number(c.guests) + ", " + QString::number(c.countAdd)
                 + ", 1, '[0001]张三', '靠窗', '0000', '*', 0) from TableInfo where tID = '" + c.table + "'"));
        EXPECT_EQ(
            Text("select coalesce(string_agg(dGoodsID || ':' || dGoodsNum || ':' || dIsTemp, ',' order by dID), '') "
                 "from BillDetail where dBillID = '"
                 + bill + "' and dAutoInsert = 1"),
            c.lines);
    }
    EXPECT_EQ(Text("select SaleQty from SaleOut where GoodsID = 'G003'"), "5.0000");
}

TEST_F(TableService, TheTableIsTestedAgainUnderItsLock)
{
    struct Case {
        const char *table;
        int sub;
        QString message;
    };
    const Case cases[] = {
        {"A2", 0, "餐台 二号桌 已被其他操作员开台!"}, // occupied and not joinable
        {"S1", 1, "餐台 散座+1 已被其他操作员开台!"}, // the sub-table name is open
        {"A4", 0, "餐台 A4 处于 脏台 状态!不能进行 [开单] !"},
    };
    for (const Case &c : cases) {
        const int before = Int("select count(*) from BillInfo");
        QString bill;
        try {
            CreateBill(c.table, c.sub, 2, QString(), QString(), bill, QString(), false);
            ADD_FAILURE() << c.table;
        } catch (const EBillRefused &e) {
            EXPECT_EQ(e.Text(), c.message);
        }
        EXPECT_TRUE(bill.isEmpty());
        EXPECT_EQ(Int("select count(*) from BillInfo"), before);
    }
    QString bill;
    ASSERT_TRUE(CreateBill("S1", 2, 2, QString(), QString(), bill, QString(), false));
    EXPECT_EQ(Text("select bTableName from BillInfo where bID = '" + bill + "'"), "散座+2");
}

// Two stations press OK on one table at the same moment, round after round: one bill is
// opened, the other station hears that the table was taken.
TEST_F(TableService, TwoStationsOpeningOneTable)
{
    struct Case {
        const char *table;
        int sub;
        const char *name;
    };
    const Case cases[] = {{"A1", 0, "一号桌"}, {"S1", 2, "散座+2"}};
    for (const Case &c : cases) {
        std::atomic<int> opened = 0;
        std::atomic<int> refused = 0;
        std::atomic<int> otherErrors = 0;
        std::barrier round(2);
        TwoStations([&](int station, QSqlDatabase &con) {
            TBillWriter writer;
            writer.MachineNo = station == 0 ? "01" : "02";
            for (int i = 0; i < 200; ++i) {
                round.arrive_and_wait();
                try {
                    QString bill;
                    CreateBill(c.table, c.sub, 2, QString(), QString(), bill, QString(), false, con, writer);
                    ++opened;
                } catch (const EBillRefused &e) {
                    e.Text() == TableTakenText(c.name) ? ++refused : ++otherErrors;
                } catch (const EHallError &) {
                    ++otherErrors;
                }
                round.arrive_and_wait();
                if (station == 0) {
                    ExecSqlOn(con, "delete from BillInfo where bTableID = :t and bSubTableID = :s",
                              {{"t", c.table}, {"s", c.sub}});
                    ExecSqlOn(con, "update TableInfo set tState = :s where tID = :t",
                              {{"t", c.table}, {"s", c.sub == 0 ? 0 : 1}});
                }
            }
        });
        EXPECT_EQ(opened, 200) << c.table;
        EXPECT_EQ(refused, 200) << c.table;
        EXPECT_EQ(otherErrors, 0) << c.table;
    }
}

TEST_F(TableService, TheOpenBillIndexIsTheLastWord)
{
    Exec("insert into BillInfo (bID, bTableID, bTableName, bInRoom, bSubTableID) values ('X1', 'A10', 'x', 1, 0)");
    QSqlQuery q(Global());
    EXPECT_FALSE(q.exec(
        "insert into BillInfo (bID, bTableID, bTableName, bInRoom, bSubTableID) values ('X2', 'A10', 'y', 1, 0)"));
    EXPECT_TRUE(q.exec(
        "insert into BillInfo (bID, bTableID, bTableName, bInRoom, bSubTableID) values ('X3', 'A10', 'z', 0, 0)"));
}

// A station that dies while it opens a table leaves nothing behind.
TEST_F(TableService, ABackendKilledInTheMiddleLeavesNothing)
{
    // The sold-out row of a default goods is held, so the opening waits after its bill insert.
    QSqlDatabase holder = db->database.open("holder");
    ASSERT_TRUE(holder.transaction());
    QSqlQuery hold(holder);
    ASSERT_TRUE(hold.exec("select * from SaleOut where GoodsID = 'G003' for update"))
        << hold.lastError().text().toStdString();
    std::atomic<bool> failed = false;
    QThread *opener = QThread::create([&] {
        {
            QSqlDatabase con = db->database.open("opener");
            try {
                QString bill;
                CreateBill("B3", 0, 4, QString(), QString(), bill, QString(), false, con, TBillWriter());
            } catch (const EHallError &) {
                failed = true;
            }
            con.close();
        }
        QSqlDatabase::removeDatabase("opener");
    });
    opener->start();
    QSqlDatabase watcher = db->database.open("watcher");
    const int pid = WaitForBackendOnLock(watcher, *opener);
    EXPECT_NE(pid, 0);
    EXPECT_EQ(Int("select count(*) from BillInfo where bTableID = 'B3'"), 0);
    QSqlQuery(watcher).exec(QString("select pg_terminate_backend(%1)").arg(pid));
    holder.rollback();
    opener->wait();
    delete opener;
    EXPECT_TRUE(failed);
    EXPECT_EQ(Int("select count(*) from BillInfo where bTableID = 'B3'"), 0);
    EXPECT_EQ(Int("select count(*) from BillDetail"),
              Int("select count(*) from BillDetail where dBillID like 'BI01261214%'"));
    EXPECT_EQ(Int("select tState from TableInfo where tID = 'B3'"), 0);
    EXPECT_EQ(Text("select SaleQty from SaleOut where GoodsID = 'G003'"), "0.0000");
}

// A changed guest count rebuilds the room's default lines and sends them; the sold-out counts
// follow; ordered lines stay. Another station's ordering session refuses the change.
TEST_F(TableService, ModifyRegistration)
{
    QString bill;
    ASSERT_TRUE(CreateBill("B3", 0, 4, QString(), QString(), bill, QString(), false));
    AddGoodsToBill(bill, "G001", QString(), true, Money::FromInt(2), Money::FromInt(-1), false, QString());
    SaveRegistration(bill, 4, "[0001]张三", "生日", false);
    EXPECT_EQ(Text("select concat_ws('|', bManNum, bWaiter, bMemo) from BillInfo where bID = '" + bill + "'"),
              "4|[0001]张三|生日");
    SaveRegistration(bill, 6, "[0001]张三", "生日", false);
    EXPECT_EQ(Text("select string_agg(concat_ws(':', dGoodsID, dGoodsNum, dIsTemp, dAutoInsert), ',' order by dID) "
                   "from BillDetail where dBillID = '"
                   + bill + "'"),
              "G001:2.0000:1:0,G003:6.0000:0:1,G002:3.0000:0:1");
    EXPECT_EQ(Text("select string_agg(GoodsID || '=' || SaleQty, ',' order by GoodsID) from SaleOut"),
              "G001=2.0000,G002=3.0000,G003=6.0000");

    std::barrier held(2), done(2);
    std::atomic<bool> refused = false;
    TwoStations([&](int station, QSqlDatabase &con) {
        if (station == 0) {
            TOrderingSession session(con, bill);
            EXPECT_TRUE(session.Held());
            held.arrive_and_wait();
            done.arrive_and_wait();
        } else {
            held.arrive_and_wait();
            try {
                SaveRegistration(bill, 8, QString(), QString(), false, con);
            } catch (const EBillRefused &e) {
                refused = e.Text() == QStringLiteral("餐台 兰花厅 正在其他站点点菜，请稍后再试!");
            }
            done.arrive_and_wait();
        }
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(Int("select bManNum from BillInfo where bID = '" + bill + "'"), 6);
    // Freed with its connection: the change goes through now.
    SaveRegistration(bill, 8, QString(), QString(), false);
    EXPECT_EQ(Int("select bManNum from BillInfo where bID = '" + bill + "'"), 8);
}

// Guests, waiter and memo out of bounds are refused by the routines themselves, before anything
// is written, in the program's words rather than the server's.
TEST_F(TableService, BadRegistrationsAreRefusedAndNothingIsStored)
{
    const QString longName(10000, QChar(u'张'));
    const QString nul = QStringLiteral("生日") + QChar(0) + QStringLiteral("快乐");
    const struct {
        int guests;
        QString waiter, memo;
        const char *refusal;
    } cases[] = {{-1, QString(), QString(), "就餐人数必须在0到9999之间！"},
                 {10000, QString(), QString(), "就餐人数必须在0到9999之间！"},
                 {2, longName, QString(), "服务员不能超过60个字符，请重新录入！"},
                 {2, QString(), nul, "备注不能含有空字符，请重新录入！"}};
    QString open;
    ASSERT_TRUE(CreateBill("B3", 0, 4, "[0001]张三", "靠窗", open, QString(), false));
    const QString stored =
        Text("select concat_ws('|', bManNum, bWaiter, bMemo) from BillInfo where bID = '" + open + "'");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refusal);
        QString bill;
        try {
            CreateBill("A10", 0, c.guests, c.waiter, c.memo, bill, QString(), false);
            ADD_FAILURE() << "opened";
        } catch (const EBillRefused &e) {
            EXPECT_EQ(e.Text(), c.refusal);
        }
        EXPECT_EQ(bill, "");
        try {
            SaveRegistration(open, c.guests, c.waiter, c.memo, false);
            ADD_FAILURE() << "saved";
        } catch (const EBillRefused &e) {
            EXPECT_EQ(e.Text(), c.refusal);
        }
    }
    EXPECT_EQ(Int("select count(*) from BillInfo where bTableID = 'A10'"), 0);
    EXPECT_EQ(Int("select tState from TableInfo where tID = 'A10'"), 0);
    EXPECT_EQ(Text("select concat_ws('|', bManNum, bWaiter, bMemo) from BillInfo where bID = '" + open + "'"), stored);
}

// A reservation with two tables opened at the same moment: its advance payment goes to one
// bill only; each bill gets the dishes booked for its table, pending until the opening sends
// them.
TEST_F(TableService, TheAdvancePaymentMovesOnce)
{
    Exec("insert into DestineInfo (dID, dName, dMoney, dMoney2, dPersonNum) values ('YD1', '王', 500, 500, '8')");
    Exec(
        "insert into DestineTable (tID, tBillID, tTabelID, tRoomID) values ('YD1-A1', 'YD1', 'A1', '001'), ('YD1-A10', 'YD1', 'A10', '001')");
    Exec("insert into DestineGoods (gBillTableID, gGoodsID, gGoodsPrice, gGoodsNum, gRateAgio, gMemo) values "
         "('YD1-A1', 'G001', 36, 2, 0.9, '少辣'), ('YD1-A10', 'G002', 10, 6, 1, '')");
    QString bills[2];
    const char *tables[] = {"A1", "A10"};
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(CreateBill(tables[i], 0, 4, QString(), QString(), bills[i], "YD1", false));
    TwoStations([&](int i, QSqlDatabase &con) {
        AddReservedGoodsToBill(bills[i], "YD1", tables[i], "[0001]张三", con, "0000");
    });
    EXPECT_EQ(Text("select sum(bForegift) from BillInfo where bID in ('" + bills[0] + "', '" + bills[1] + "')"),
              "500.0000");
    EXPECT_EQ(Text("select dMoney2 from DestineInfo"), "0.0000");
    EXPECT_EQ(
        Text(
            "select string_agg(concat_ws(':', dGoodsID, dGoodsNum, dAgioPrice, dIsTemp, dMemo, dAddMan), ',' order by dID) "
            "from BillDetail where dBillID = '"
            + bills[0] + "'"),
        "G001:2.0000:32.4000:1:少辣:0000");
    SendOpeningLines(bills[0]);
    EXPECT_EQ(Text("select string_agg(dIsTemp::text, ',') from BillDetail where dBillID = '" + bills[0] + "'"), "0");
    EXPECT_EQ(Text("select string_agg(GoodsID || '=' || SaleQty, ',' order by GoodsID) from SaleOut"),
              "G001=2.0000,G002=6.0000,G003=0.0000");
    EXPECT_EQ(Int("select count(*) from DestineTable where tState = 3"), 2);
}

// 张三 (0001) books a table for tonight at desk 03 with a deposit of 100.00; desk 01 opens the
// table from the reservation, and the deposit becomes the bill's (营业押金). The money entered
// 03's drawer once, at the booking: the hand-over and the day close that counted the 预订押金
// before the table opened count the bill's deposit row as theirs, so their next ones count it
// never again; what neither counted yet, the next counts once, now as 营业押金. The row names
// 03 and 张三 as the reservation does; one booked before reservations kept their station ('')
// names the desk that opens the table, the only one known.
TEST_F(TableService, ACarriedDepositIsCountedOnceWhereTheReservationWas)
{
    const TNoonToday noon;
    Exec("insert into SetDestineTime (sID, sName, sBeginTime, sEndTime) values ('DT1', '晚餐', '17:00', '21:00')");
    const struct {
        const char *what;
        const char *room, *table;
        bool handedOver, dayClosed, stationKept;
        // 张三's next hand-over and the next day close after the opening: 营业押金/预订押金.
        const char *shift, *day;
        const char *station; // the bill's deposit row's
    } cases[] = {
        {"counted by neither", "001", "A1", false, false, true, "100.00/0.00", "100.00/0.00", "03"},
        {"on a stored hand-over", "001", "A3", true, false, true, "0.00/0.00", "100.00/0.00", "03"},
        {"in a day close", "001", "A10", false, true, true, "100.00/0.00", "0.00/0.00", "03"},
        {"on both, booked before the station was kept", "002", "B3", true, true, false, "0.00/0.00", "0.00/0.00", "01"},
    };
    const auto deposits = [](const THandOverSums &s) {
        return MoneyText(s.Foregift) + QLatin1Char('/') + MoneyText(s.DestMoney);
    };
    int dayClose = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // What earlier cases and the sample left is on stored hand-overs and day closes.
        QString end;
        for (const char *user : {"0000", "0001"})
            ConfirmHandOver({TSettlementSource::Desk, QString::fromLatin1(user), QStringLiteral("01")}, QString(), end);
        ClaimDayRows(++dayClose);
        gOperatorId = QStringLiteral("0001");
        gMachineNo = QStringLiteral("03");
        const TReservation r = TonightsBooking(QStringLiteral("YD%1").arg(dayClose), QStringLiteral("DT1"),
                                               QString::fromLatin1(c.room), QString::fromLatin1(c.table));
        SaveReservation(r, false);
        if (!c.stationKept)
            Exec("update DestineInfo set dPosID = '' where dID = '" + r.Id + "'");
        EXPECT_EQ(deposits(ReadHandOverSums("0001", THandOverRows::Open())), "0.00/100.00");
        if (c.handedOver)
            ConfirmHandOver({TSettlementSource::Desk, QStringLiteral("0001"), QStringLiteral("03")}, QString(), end);
        if (c.dayClosed)
            ClaimDayRows(++dayClose);

        // Desk 01 opens the table; its operator took none of that money.
        gOperatorId = QStringLiteral("0000");
        gMachineNo = QStringLiteral("01");
        TBillWriter writer;
        writer.CarryReservation = true;
        QString bill;
        ASSERT_TRUE(CreateBill(c.table, 0, 4, QString(), QString(), bill, r.Id, false, QSqlDatabase(), writer));
        EXPECT_EQ(Text("select concat_ws('|', FForegift, FAdmin, FPosID) from Foregift where FBID = '" + bill + "'"),
                  QStringLiteral("100.0000|0001|") + c.station);
        EXPECT_EQ(deposits(ReadHandOverSums("0001", THandOverRows::Open())), c.shift);
        EXPECT_EQ(deposits(ReadHandOverSums("0000", THandOverRows::Open())), "0.00/0.00");
        EXPECT_EQ(deposits(ReadAllTakings(THandOverRows::Day())), c.day);
    }
    // Every deposit once over the stored hand-overs: four reservations of 100.00.
    QString end;
    ConfirmHandOver({TSettlementSource::Desk, QStringLiteral("0001"), QStringLiteral("03")}, QString(), end);
    EXPECT_EQ(Text("select to_char(sum(bForegift + bDestMoney), 'FM990.00') from HandOver where bUser = '0001'"),
              "400.00");
}

// The front desk opens a reserved table with its reservation in one transaction: the deposit,
// the booked dishes (pending, for the sends that follow) and the reservation's close are written
// with the bill or not at all. A failure made in the middle of that work (the reservation's
// close, the dishes' sold counts) leaves the table reserved and the reservation as it was.
TEST_F(TableService, AReservedTableOpensWithItsReservationOrNotAtAll)
{
    Exec("update TableInfo set tState = 2 where tID = 'A10'");
    Exec(
        "insert into DestineInfo (dID, dName, dMoney, dMoney2, dPersonNum, dState) values ('YD1', '王', 500, 500, '8', 0)");
    Exec(
        "insert into DestineTable (tID, tBillID, tTabelID, tRoomID, tState) values ('YD1-A10', 'YD1', 'A10', '001', 0)");
    Exec("insert into DestineGoods (gBillTableID, gGoodsID, gGoodsPrice, gGoodsNum, gRateAgio, gMemo) values "
         "('YD1-A10', 'G001', 36, 2, 0.9, '少辣')");
    Exec("create function cut_here() returns trigger language plpgsql as $$ begin raise exception 'cut here'; end $$");
    const auto state = [&] {
        return Text(
            "select concat_ws('|', (select tState from TableInfo where tID = 'A10'), "
            "(select count(*) from BillInfo where bTableID = 'A10'), "
            "(select coalesce(string_agg(concat_ws(':', dGoodsID, dGoodsNum, dAgioPrice, dIsTemp), ','), '-') "
            "from BillDetail join BillInfo on bID = dBillID and bTableID = 'A10'), "
            "(select coalesce(sum(FForegift), 0) from Foregift join BillInfo on bID = FBID and bTableID = 'A10'), "
            "(select concat(dState, '/', dMoney2) from DestineInfo), (select tState from DestineTable), "
            "(select SaleQty from SaleOut where GoodsID = 'G001'))");
    };
    const QString untouched = "2|0|-|0|0/500.0000|0|0.0000";
    struct Case {
        const char *fault; // the trigger that fails, or none
        const char *expect;
    } cases[] = {
        {"before update on DestineInfo for each row", nullptr},
        {"before update on SaleOut for each row when (new.GoodsID = 'G001')", nullptr},
        // 36 × 0.9 = 32.40 a dish; the deposit moved, the reservation closed, 2 counted sold.
        {"", "1|1|G001:2.0000:32.4000:1|500.0000|3/0.0000|3|2.0000"},
    };
    TBillWriter writer;
    writer.CarryReservation = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        if (*c.fault)
            Exec(QStringLiteral("create trigger cut %1 execute function cut_here()").arg(c.fault));
        QString bill;
        if (c.expect) {
            ASSERT_TRUE(CreateBill("A10", 0, 4, "[0001]张三", QString(), bill, "YD1", false, QSqlDatabase(), writer));
            EXPECT_EQ(Text("select bID from BillInfo where bTableID = 'A10' and bInRoom = 1"), bill);
            EXPECT_EQ(state(), c.expect);
        } else {
            EXPECT_THROW(CreateBill("A10", 0, 4, "[0001]张三", QString(), bill, "YD1", false, QSqlDatabase(), writer),
                         EDatabaseError);
            EXPECT_TRUE(bill.isEmpty());
            EXPECT_EQ(state(), untouched);
            Exec(QStringLiteral("drop trigger cut on %1").arg(QString(c.fault).section(' ', 3, 3)));
        }
    }
}

// The room's defaults are written by one statement where no rule of a single goods is at
// stake: the lines, batches, sold-out counts and promotion sales are those the goods-by-goods
// road writes (the reference below, as opening wrote them before), or its refusal.
TEST_F(TableService, DefaultGoodsAreWrittenAsGoodsByGoods)
{
    // Saturday 2026-12-12, 12:00: inside the promotion of the case that has one.
    SetCurrentDateTimeForTests(QDateTime(QDate(2026, 12, 12), QTime(12, 0)));
    Exec(
        "insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gSpec, gSellM, gStockM, gIsSell, gUseCookRoom, gIsTimeGood, "
        "gBellLength) values ('G009', 2, '茶位', 'CW', '位', ' 大份 ', 3, 1.5, 1, 1, 1, 30), "
        "('G008', 2, '停售', 'TS', '份', '', 5, 0, 0, 0, 0, 0)");
    Exec("insert into SaleOut (GoodsID, GoodsQty, SaleQty) values ('G009', 100, 0)");
    const auto lines = [&](const QString &bill) {
        return Text(
            "select coalesce(string_agg((to_jsonb(d) - 'did' - 'dbillid' - 'dbegintime')::text, E'\\n' order by dID), '') "
            "from BillDetail d where dBillID = '"
            + bill + "'");
    };
    const auto counts = [&] {
        return Text(
            "select concat_ws('|', (select string_agg(GoodsID || '=' || SaleQty, ',' order by GoodsID) from SaleOut), "
            "(select string_agg(Gid || '=' || GSaleNum, ',' order by Gid) from GoodsAgioTimeBillInfo))");
    };
    const auto byGoods = [&](const QString &bill, int guests) {
        QSqlQuery q(Global());
        q.exec(
            "select GoodsID, GoodsQTY, GoodsPrice, coalesce((select gUseCookRoom from GoodsInfo where gID = GoodsID), 0) "
            "from TableGoods where TableTypeID = '002' order by ctid");
        while (q.next()) {
            const Money qty = Money::FromVariant(q.value(1));
            const bool perGuest = qty.Rounded(0).IsZero();
            if (perGuest && guests <= 0)
                continue;
            AddGoodsToBill(bill, q.value(0).toString(), "[0001]张三", q.value(3).toInt() != 0,
                           perGuest ? Money::FromInt(guests) : qty, Money::FromVariant(q.value(2)), true, QString());
        }
    };
    struct Case {
        const char *what;
        const char *defaults; // TableGoods rows of room 002: (goods, price, quantity)
        int guests;
        const char *promotionRoom; // an active promotion on G002 in this room ("0": every room)
    };
    const Case cases[] = {
        {"per guest and a fixed quantity", "('G003', 2, 0), ('G002', 8, 3)", 5, nullptr},
        {"no guests: the per-guest goods left out", "('G003', 2, 0), ('G002', 8, 3)", 0, nullptr},
        {"0.5 is per guest, 0.6 is not; the selling price; spec, time goods, kitchen",
         "('G009', 7, 0.5), ('G001', -1, 0.6), ('G002', -1, 2)", 3, nullptr},
        {"goods not for sale and unknown goods are skipped", "('G008', 1, 1), ('G404', 1, 1), ('G003', 2, 1)", 2,
         nullptr},
        {"a promotion on a default goods", "('G003', 2, 0), ('G002', -1, 2)", 4, "0"},
        {"a promotion on a default goods in the table's room", "('G003', 2, 0), ('G002', -1, 2)", 4, "002"},
        {"a promotion of another room leaves the defaults alone", "('G003', 2, 0), ('G002', -1, 2)", 4, "001"},
        {"the same goods twice merges", "('G003', 2, 2), ('G003', 2, 0)", 3, nullptr},
        {"a price out of bounds is refused", "('G003', 2, 1), ('G002', -5, 1)", 2, nullptr},
        {"a negative quantity is refused", "('G002', 8, -2)", 2, nullptr},
    };
    for (const Case &c : cases) {
        Exec("delete from TableGoods");
        Exec(QStringLiteral("insert into TableGoods (GoodsID, GoodsPrice, GoodsQTY, TableTypeID) select x.*, '002' "
                            "from (values %1) x")
                 .arg(c.defaults));
        Exec("delete from GoodsAgioTimeBill");
        Exec("delete from GoodsAgioTimeBillInfo");
        if (c.promotionRoom) {
            Exec(
                QStringLiteral(
                    "insert into GoodsAgioTimeBill (id, GDateB, GDateE, GTimeB, GTimeE, GUseRule, GWeek, GTypeTableID, "
                    "GLevel, GCheckBs, GState) values ('AG1', '2026-12-01', '2026-12-31', '11:00', '14:00', 0, "
                    "'1234567', '%1', 0, 1, 1)")
                    .arg(c.promotionRoom));
            Exec("insert into GoodsAgioTimeBillInfo (BillID, Gid, GPrice, GNum, GNumOnlyBill, GSaleNum) "
                 "values ('AG1', 'G002', 0.5, 0, 0, 0)");
        }
        Exec("update SaleOut set SaleQty = 0");
        QString bill;
        QString opened;
        try {
            CreateBill("B3", 0, c.guests, "[0001]张三", QString(), bill, QString(), true);
        } catch (const EBillRefused &e) {
            opened = e.Text();
        }
        const QString afterOpening = counts();
        Exec(
            "insert into BillInfo (bID, bRoomID, bTableID, bTableName, bInRoom, bSubTableID) values ('REF', '002', 'B3', '兰花厅+9', 1, 9)");
        QString reference;
        try {
            RunBillTransaction(QSqlDatabase(), [&] { byGoods("REF", c.guests); });
        } catch (const EBillRefused &e) {
            reference = e.Text();
        }
        EXPECT_EQ(opened, reference) << c.what;
        if (opened.isEmpty()) {
            EXPECT_NE(lines("REF"), "") << c.what;
            EXPECT_EQ(lines(bill), lines("REF")) << c.what;
        }
        // From zero, the opening moved the counts as much as the reference moved them after it.
        Exec("update SaleOut set SaleQty = SaleQty / 2");
        Exec("update GoodsAgioTimeBillInfo set GSaleNum = GSaleNum / 2");
        EXPECT_EQ(counts(), afterOpening) << c.what;
        Exec("delete from BillDetail where dBillID in ('REF', '" + bill + "')");
        Exec("delete from BillInfo where bID in ('REF', '" + bill + "')");
        Exec("update TableInfo set tState = 0 where tID = 'B3'");
    }
    SetCurrentDateTimeForTests(QDateTime());
}
