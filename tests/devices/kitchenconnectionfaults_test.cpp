// A station whose network and server fail under it: the dish screen's first send after the
// server ended the station's connection prints its ticket once.
#include "tests/touchcore/connectionfaults.h"
#include "tests/devices/kitchenprinter.h"
#include "devices/printqueue.h"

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
