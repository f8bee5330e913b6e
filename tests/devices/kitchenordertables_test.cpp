// The order service's table moves and their kitchen ticket.
#include "tests/devices/kitchenprinter.h"

namespace {

const QString kA2 = QStringLiteral("BI01261214001");  // A2's only bill: 宫保鸡丁 2 x 38, 啤酒 2 x 10
const QString kS1 = QStringLiteral("BI01261214002");  // one of S1's two bills
const QString kS1b = QStringLiteral("BI01261214003"); // the other

} // namespace

// Moves by the number of open bills on the old table and the target's state; the ticket goes
// to the kitchen, the log row and the notice name both tables.
TEST_F(OrderTest, ChangeTable)
{
    TPrinterListener printer;
    KitchenPrinter(printer);
    QStringList notified;
    order->OnTablesChanged = [&](const QString &list) { notified << list; };
    struct Case {
        QString bill;
        const char *target;
        bool ok;
        QString error;
        const char *states; // old table/target afterwards
    };
    const Case cases[] = {
        {kS1, "a1", true, "", "1/1"}, // S1 keeps its other bill
        {kA2, "A5", true, "", "0/1"}, // the only bill: A2 turns free; a disabled target is taken
        {kS1b, "B1", false, "目标餐台[B1]处于[占用]状态!不能进行调换!", "1/1"},
        {kS1b, "zz", false, "餐台[ZZ]不存在!", "1/-"},
        {kS1b, "s1", false, "", "1/1"}, // its own table: no text
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        const QString old = order->GetBillTableID(c.bill);
        order->ClearLastError();
        EXPECT_EQ(order->ChangeTable(c.bill, c.target), c.ok);
        EXPECT_EQ(order->GetLastError(), c.error);
        const QString target = QString(c.target).toUpper();
        EXPECT_EQ(Text("select coalesce((select tState::text from TableInfo where tID = '" + old
                       + "'), '-') || '/' || "
                         "coalesce((select tState::text from TableInfo where tID = '"
                       + target + "'), '-')"),
                  c.states);
        if (c.ok)
            EXPECT_EQ(Text("select bTableID || '/' || bTableName from BillInfo where bID = '" + c.bill + "'"),
                      target + "/" + Text("select tName from TableInfo where tID = '" + target + "'"));
    }
    EXPECT_EQ(notified, (QStringList{"'S1','A1'", "'A2','A5'"}));
    const QList<QByteArray> jobs = printer.Jobs(2);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_TRUE(jobs[0].contains(ToGbk("S1  转到  A1"))) << jobs[0].toStdString();
    EXPECT_TRUE(jobs[1].contains(ToGbk("A2  转到  A5"))) << jobs[1].toStdString();
    EXPECT_EQ(Text("select string_agg(sContent, ' ; ' order by id) from SysLog"),
              "将餐台[S1]调换至[A1]账单号[" + kS1 + "] ; 将餐台[A2]调换至[A5]账单号[" + kA2 + "]");
}
