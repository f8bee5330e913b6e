// A station whose network and server fail under it: the dish screen's first send after the
// server ended the station's connection prints its ticket once.
#include "tests/touchcore/connectionfaults.h"
#include "tests/devices/kitchenprinter.h"
#include "devices/printqueue.h"
#include "service/kitchenorders.h"

#include <QElapsedTimer>
#include <QThread>

// HallOrder's dish screen on a bill when the station's connections ended, open already (its
// ordering session held) or opened just after: the waiter's first 送单 sends, the dish made
// final and printed once.
TEST_F(ConnectionFaults, TheFirstSendOfADishScreenAfterTheConnectionEndedSucceeds)
{
    order.reset(); // the program's one order service works on act_Order
    TPrinterListener kitchen;
    KitchenPrinter(kitchen);
    // Tables of the hall, whose opening adds no room defaults.
    Exec(
        "insert into TableInfo (tID, tName, tRoomID, tState, tSeatQty, tCanJoin) values ('A11', '十一号桌', '001', 0, 4, 0), "
        "('A12', '十二号桌', '001', 0, 4, 0), ('A13', '十三号桌', '001', 0, 4, 0), ('A14', '十四号桌', '001', 0, 4, 0)");
    freeTables = {QStringLiteral("A11"), QStringLiteral("A12"), QStringLiteral("A13"), QStringLiteral("A14")};
    int printed = 0;
    for (const bool openBefore : {true, false}) {
        for (const auto &[how, end] : Ends()) {
            SCOPED_TRACE(std::string(how) + (openBefore ? ", the screen open" : ", the screen opened after"));
            TOrder &service = OrderService();
            service.SetSession(QStringLiteral("触摸屏"), QStringLiteral("01"), QStringLiteral("一号机"),
                               QStringLiteral("0001"), QStringLiteral("张三"));
            const QString table = freeTables.isEmpty() ? QString() : freeTables.takeFirst();
            ASSERT_FALSE(table.isEmpty());
            ASSERT_TRUE(service.CheckIn(table, 2, "[0001]张三", "", "", 0)) << service.GetLastError().toStdString();
            QString bill;
            ASSERT_TRUE(service.GetOpenBillID(table, bill, 0));
            {
                TDishOrder dishes(bill, 2);
                QString refusal;
                if (!openBefore)
                    end();
                ASSERT_TRUE(dishes.Open(refusal)) << refusal.toStdString();
                const std::optional<TMenuItem> beer = FindMenuItem(QStringLiteral("G002"));
                ASSERT_TRUE(beer.has_value());
                dishes.Add(*beer, beer->Price, 2, false, QStringLiteral("0001"));
                if (openBefore)
                    end();
                QString error;
                EXPECT_TRUE(dishes.Send(
                    QStringLiteral("0001"), [](int) {}, error))
                    << error.toStdString();
                EXPECT_EQ(error, "");
                dishes.Close();
            }
            AwaitPrintingAside();
            QSqlQuery q(check);
            ASSERT_TRUE(q.exec("select string_agg(dGoodsID || ':' || trim_scale(dGoodsNum) || ':' || dIsTemp, ' ') "
                               "from BillDetail where dBillID = '"
                               + bill + "'")
                        && q.next());
            EXPECT_EQ(q.value(0).toString(), "G002:2:0");
            const QList<QByteArray> jobs = kitchen.Jobs(++printed);
            ASSERT_EQ(jobs.size(), printed);
            EXPECT_TRUE(jobs.last().contains(ToGbk("啤酒")));
        }
    }
    ResetOrderService();
}

// The kitchen's printer takes a new order's ticket while the server is out of reach, so the
// station cannot write that the kitchen has the dish. It tells the person which dish the kitchen
// has and that it writes it later, keeps the line as its own on its way meanwhile, and writes it
// sent once the server is reached again: nothing prints a second time, under "补打" or not.
TEST_F(ConnectionFaults, AnArrivalTheServerCouldNotTakeIsWrittenOnceItCanBe)
{
    TPrinterListener kitchen;
    KitchenPrinter(kitchen);
    const QString bill = QStringLiteral("BI01261214001"); // 二号桌
    Exec("delete from BillDetail where dBillID = '" + bill + "' and dIsTemp = 1");
    AddGoodsToBill(bill, "G003", "[0001]张三", true, Money::FromInt(2), Money::FromInt(-1), false, QString());
    const auto rice = [&] {
        QSqlQuery q(check);
        return q.exec("select string_agg(dIsTemp || '/' || dKitchenPrint, ',') from BillDetail where dBillID = '" + bill
                      + "' and dGoodsID = 'G003'")
                       && q.next()
                   ? q.value(0).toString()
                   : QStringLiteral("<unread>");
    };
    const auto hook = gOrderTicketStepHook.Set([&](TOrderTicketStep at) {
        if (at == TOrderTicketStep::MarkingPrinted) {
            proxy->Refuse(true);
            proxy->CutAll();
        }
    });
    TOrderConfirmation(bill).Send();
    AwaitPrintingAside();
    EXPECT_EQ(rice(), "1/1");
    EXPECT_EQ(LinesOnTheirWay(bill).size(), 1) << "this station's, on its way";
    EXPECT_EQ(db->prompts.Texts(),
              QStringList({"以下菜品的厨房单已经打印，但是连接不上数据库，没有记到账单上：\n餐台 二号桌：米饭 2碗\n"
                           "本站连上数据库后会自动补记；在此之前不要再送这些菜品。"}));

    proxy->Refuse(false);
    QElapsedTimer waited;
    waited.start();
    while (rice() != "0/2" && waited.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    EXPECT_EQ(rice(), "0/2");
    EXPECT_TRUE(LinesOnTheirWay(bill).isEmpty());
    TOrderConfirmation(bill).Send(); // nothing left to print
    AwaitPrintingAside();
    ASSERT_TRUE(SendRawJob(kitchen.Name(), "END"));
    const QList<QByteArray> jobs = kitchen.Jobs();
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_TRUE(jobs[0].contains(ToGbk("米饭")));
    EXPECT_FALSE(jobs[0].contains(ToGbk("补打")));
    EXPECT_EQ(jobs[1], "END");
}
