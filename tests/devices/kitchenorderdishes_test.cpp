// The order service's dish operations that print: returns with their BillCancel row, log row
// and kitchen ticket, hurries with their tickets, a line or bill gone before the operation, and
// the operator a ticket names, the lines a send left on their way asked about before a settlement,
// and those the kitchen may have billed as they stand.
#include "devices/printqueue.h"
#include "service/checkout.h"
#include "service/orderlines.h"
#include "service/orderlinesunsent.h"
#include "tests/devices/kitchenprinter.h"
#include "tests/devices/ticketdishes.h"
#include "service/settle.h"
#include "touchcore/ordersettle.h"
#include "touchcore/touchoperator.h"

#include <QSqlQuery>

namespace {

const QString kA2 = QStringLiteral("BI01261214001"); // A2: line 1 宫保鸡丁 2 x 38, line 2 啤酒 2 x 10

} // namespace

// Returning 5 from a line of 3 returns 3 and deletes the line; the BillCancel row, the log
// row on the service's connection and the kitchen ticket carry 3. A promotion line's return
// lowers the promotion's count; SaleOut stays.
TEST_F(OrderTest, ReturnsTakeAtMostTheLine)
{
    TPrinterListener printer;
    KitchenPrinter(printer);
    Promotion("AG1", 0, "0", 0, 0, 2, "G002");
    Exec("update BillDetail set dGoodsNum = 3 where dBillID = '" + kA2 + "' and dGoodsID = 'G001'");
    Exec("update BillDetail set dIsSaleAgio = 1, dSaleAgioBillID = 'AG1', dIsTemp = 0 where dBillID = '" + kA2
         + "' and dGoodsID = 'G002'");
    const int dish = Int("select dID from BillDetail where dBillID = '" + kA2 + "' and dGoodsID = 'G001'");
    const int promo = Int("select dID from BillDetail where dBillID = '" + kA2 + "' and dGoodsID = 'G002'");
    EXPECT_FALSE(order->BackDish(kA2, dish, Money(), "客人不要"));
    EXPECT_EQ(order->GetLastError(), "退菜数量错误!");
    ASSERT_TRUE(order->BackDish(kA2, dish, Money::FromInt(5), "客人不要")) << order->GetLastError().toStdString();
    ASSERT_TRUE(order->BackDish(kA2, promo, Money::FromInt(1), "太慢"));
    EXPECT_EQ(Lines(kA2), "G002/啤酒/1/10/1/0");
    EXPECT_EQ(
        Text("select string_agg(concat_ws('|', cTableID, cGoodsName, trim_scale(cGoodsNum), trim_scale(cGoodsPrice), "
             "cUser, cWhys, cLoss, cMemo), ' ; ' order by cGoodsID) from BillCancel"),
        "A2|宫保鸡丁|3|38|0001|客人不要|1| ; A2|啤酒|1|10|0001|太慢|1|");
    EXPECT_EQ(Text("select trim_scale(GSaleNum) from GoodsAgioTimeBillInfo where BillID = 'AG1'"), "1");
    EXPECT_EQ(Text("select string_agg(trim_scale(SaleQty)::text, ',' order by GoodsID) from SaleOut"), "0,0,0");
    EXPECT_EQ(Logs(), "触摸屏|0001|一号机|将账单[" + kA2
                          + "]内的菜品[宫保鸡丁]退单,数量[3],原因[客人不要] ; "
                            "触摸屏|0001|一号机|将账单["
                          + kA2 + "]内的菜品[啤酒]退单,数量[1],原因[太慢]");
    const QList<QByteArray> jobs = printer.Jobs(2);
    ASSERT_EQ(jobs.size(), 2);
    for (const QByteArray &job : jobs) {
        EXPECT_TRUE(job.contains(ToGbk("【退菜】"))) << job.toStdString();
        EXPECT_TRUE(job.contains(ToGbk("餐台："))) << job.toStdString();
    }
    EXPECT_TRUE(jobs[0].contains(ToGbk("宫保鸡丁")) && jobs[0].contains(ToGbk("3/份"))) << jobs[0].toStdString();
    EXPECT_TRUE(jobs[1].contains(ToGbk("啤酒")) && jobs[1].contains(ToGbk("1/瓶"))) << jobs[1].toStdString();
}

// A line gone or a bill settled before the operation is its error: no row written, no ticket.
TEST_F(OrderTest, LineOperationsOnAGoneLineOrAClosedBill)
{
    TPrinterListener printer;
    KitchenPrinter(printer);
    const int dish = Int("select dID from BillDetail where dBillID = '" + kA2 + "' and dGoodsID = 'G001'");
    Exec("delete from BillDetail where dID = " + QString::number(dish));
    const int beer = Int("select dID from BillDetail where dBillID = '" + kA2 + "' and dGoodsID = 'G002'");
    struct Case {
        const char *what;
        std::function<bool(TOrder &)> run;
        QString error;
    };
    const Case cases[] = {
        {"return of a gone line", [&](TOrder &o) { return o.BackDish(kA2, dish, Money::FromInt(1), ""); },
         "退菜失败!原因:<br>该项目已不在账单中!"},
        {"quantity of a gone line", [&](TOrder &o) { return o.EditDishQty(kA2, dish, Money::FromInt(1)); },
         "修改菜品数量失败!原因:<br>该项目已不在账单中!"},
        {"price of a gone line", [&](TOrder &o) { return o.EditDishPrice(kA2, dish, Money::FromInt(1)); },
         "修改菜品价格失败!原因:<br>该项目已不在账单中!"},
        {"state of a gone line", [&](TOrder &o) { return o.EditDishState(kA2, QString::number(dish), 5); },
         "修改菜品状态失败!原因:<br>该项目已不在账单中!"},
        {"hurry of a gone line", [&](TOrder &o) { return o.QuickDish(kA2, QString::number(dish), "张三"); },
         "催菜失败!原因:<br>该项目已不在账单中!"},
        {"gift on a settled bill", [&](TOrder &o) { return o.FreeDish("BI01261214000", beer, Money::FromInt(1), ""); },
         "赠菜时发生错误:<BR>账单已不是未结账单!"},
        {"return on a settled bill",
         [&](TOrder &o) { return o.BackDish("BI01261214000", beer, Money::FromInt(1), ""); },
         "退菜失败!原因:<br>账单已不是未结账单!"},
    };
    for (const Case &c : cases) {
        order->ClearLastError();
        EXPECT_FALSE(c.run(*order)) << c.what;
        EXPECT_EQ(order->GetLastError(), c.error) << c.what;
    }
    EXPECT_EQ(Int("select count(*) from BillCancel"), 0);
    EXPECT_EQ(Lines(kA2), "G002/啤酒/2/10/0/0");
    EXPECT_EQ(
        Text("select concat_ws('|', dGoodsState, dQuickCount) from BillDetail where dID = " + QString::number(beer)),
        "0|0");
    EXPECT_TRUE(printer.Jobs().isEmpty());
}

// Hurried lines count the hurry, keep their first time and are marked hurried (3); a list of
// ids prints one ticket naming them all, the others one ticket per line.
TEST_F(OrderTest, Hurries)
{
    TPrinterListener printer;
    KitchenPrinter(printer);
    Exec(
        "insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, dAgioPrice, dGoodsNum, "
        "dGoodsState, dWaiting) values ('"
        + kA2 + "', 'G003', '米饭', '碗', 2, 1, 2, 4, 1, 1)");
    const QString ids =
        Text("select string_agg(dID::text, ',' order by dID) from BillDetail where dBillID = '" + kA2 + "'");
    const QStringList id = ids.split(',');
    ASSERT_TRUE(order->QuickDish(kA2, id[0] + "," + id[1] + ",", "张三")) << order->GetLastError().toStdString();
    ASSERT_EQ(printer.Jobs(1).size(), 1);
    const QByteArray one = printer.Jobs(1)[0];
    EXPECT_TRUE(one.contains(ToGbk("宫保鸡丁,啤酒"))) << one.toStdString();
    ASSERT_TRUE(order->WaitQuick(kA2, "李四"));
    ASSERT_EQ(printer.Jobs(2).size(), 2);
    EXPECT_TRUE(printer.Jobs(2)[1].contains(ToGbk("米饭")));
    ASSERT_TRUE(order->MenuTypeQuick(kA2, "3", "李四"));
    ASSERT_EQ(printer.Jobs(3).size(), 3);
    AwaitPrintingAside();                       // the marks go on as the printer takes each ticket
    EXPECT_TRUE(order->WaitQuick(kA2, "李四")); // none waits any more: nothing to do
    EXPECT_FALSE(order->MenuTypeQuick(kA2, "99", "李四"));
    EXPECT_EQ(
        Text("select string_agg(concat_ws('|', dGoodsName, dQuickCount, dQuicker, dGoodsState, dWaiting, "
             "dFirstQuickTime is not null, dLastQuickTime >= dFirstQuickTime), ' ; ' order by dID) from BillDetail "
             "where dBillID = '"
             + kA2 + "'"),
        "宫保鸡丁|1|张三|3|0|t|t ; 啤酒|2|李四|3|0|t|t ; 米饭|1|李四|3|0|t|t");
    ASSERT_TRUE(order->AllQuick(kA2, "王五"));
    AwaitPrintingAside(); // counted as the printer takes the ticket
    EXPECT_EQ(Int("select min(dQuickCount) from BillDetail where dBillID = '" + kA2 + "'"), 2);
    EXPECT_EQ(Text("select string_agg(sContent, ' ; ' order by id) from SysLog"),
              "将账单[" + kA2 + "]内的菜品[宫保鸡丁,啤酒]催菜 ; 将账单[" + kA2 + "]内所有等叫菜品催菜 ; 将账单[" + kA2
                  + "]内[酒水]下的菜品催菜 ; 将账单[" + kA2 + "]内所有菜品催菜");
}

// A hurry the kitchen never got puts no hurry mark on its lines (the screen would say 催 for a
// dish the kitchen knows nothing of) and is not counted. Once the printer takes the ticket, the
// mark goes on and the hurry counts.
TEST_F(OrderTest, AHurryWhoseTicketFailedPutsNoMark)
{
    TPrinterListener printer(TPrinterListener::Busy);
    KitchenPrinter(printer);
    const QString where = " from BillDetail where dBillID = '" + kA2 + "'";
    const QString ids = Text("select string_agg(dID::text, ',' order by dID)" + where);
    const QString states = "select string_agg(concat_ws('/', dGoodsState, dQuickCount), ',' order by dID)" + where;
    EXPECT_EQ(Text(states), "0/0,0/0");
    order->QuickDish(kA2, ids, "张三");
    order->AllQuick(kA2, "张三");
    AwaitPrintingAside();
    EXPECT_EQ(Text(states), "0/0,0/0");
    printer.StartServing();
    ASSERT_TRUE(order->QuickDish(kA2, ids, "张三")) << order->GetLastError().toStdString();
    EXPECT_EQ(Text(states), "0/0,0/0"); // the ticket is on its way: neither mark nor count yet
    AwaitPrintingAside();
    EXPECT_EQ(Text(states), "3/1,3/1");
}

// The tickets name the operator logged in at the terminal, as the front desk's name its own.
TEST_F(OrderTest, TicketsNameTheOperatorLoggedInAtTheTerminal)
{
    TPrinterListener printer;
    KitchenPrinter(printer);
    gOperator.clear();
    CurrentOperator().OnLogin = [] { return TOperatorLogin{"0001", "张三", "1", Money(), Money()}; };
    ASSERT_TRUE(CurrentOperator().EnsureLogin());
    ASSERT_TRUE(order->AllQuick(kA2, "张三"));
    const QList<QByteArray> jobs = printer.Jobs(1);
    ASSERT_FALSE(jobs.isEmpty());
    EXPECT_TRUE(jobs[0].contains(ToGbk("操作员：[0001]张三\n"))) << jobs[0].toStdString();
    CurrentOperator().Logout();
    CurrentOperator().OnLogin = nullptr;
    EXPECT_EQ(gOperator, "");
    EXPECT_EQ(gOperatorId, "");
}

// A send that ended not knowing whether its printer kept a line (the station stopped, or the
// connection broke after the ticket went out) leaves the line on its way. Before a settlement it
// is named with the lines never sent, and sending them prints it again under "补打": a bill is
// never settled with a dish the kitchen may not have. A line the station's own send is still
// printing is that send's.
TEST_F(OrderTest, LinesLeftOnTheirWayAreNamedBeforeASettlementAndPrintedAgain)
{
    TPrinterListener printer;
    KitchenPrinter(printer);
    Exec("delete from BillDetail where dBillID = '" + kA2 + "' and dIsTemp = 1");
    Exec(
        "insert into BillDetail (dBillID, dIsTemp, dKitchenPrint, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, "
        "dGoodsNum) values ('"
        + kA2 + "', 1, 1, 'G003', '米饭', '碗', 2, 2, 3), ('" + kA2
        + "', 1, 0, 'G002', '啤酒', '瓶', "
          "10, 10, 1)");
    db->prompts.QueueResult(prOK);
    EXPECT_EQ(AskAboutUnsentLines({kA2}), TUnsentOutcome::Sent);
    EXPECT_EQ(
        db->prompts.Texts(),
        QStringList(
            {"以下菜品还没有送单，厨房没有收到：<br>[二号桌] 啤酒 1瓶<br>以下菜品的厨房单可能已经打印，仍在账单上，"
             "再次送单时重新打印并标明“补打”：<br>[二号桌] 米饭 3碗<br>现在送单吗？"}));
    EXPECT_EQ(
        Text("select string_agg(dGoodsID || '/' || dIsTemp || '/' || dKitchenPrint, ',' order by dID) from BillDetail "
             "where dBillID = '"
             + kA2 + "'"),
        "G001/0/0,G003/0/2,G002/0/2");
    const QList<QByteArray> jobs = printer.Jobs(2);
    ASSERT_EQ(jobs.size(), 2);
    for (const QByteArray &job : jobs) {
        const bool rice = job.contains(ToGbk("米饭")) && job.contains(ToGbk("3/碗"));
        EXPECT_EQ(job.contains(ToGbk("补打")), rice) << FromGbk(job).toStdString();
        EXPECT_NE(job.contains(ToGbk("啤酒")) && job.contains(ToGbk("1/瓶")), rice) << FromGbk(job).toStdString();
    }

    // A printer that ends each job seconds after reading it: while the send waits, its line is
    // on its way and not asked about.
    TPrinterListener holding(TPrinterListener::Holding);
    KitchenPrinter(holding);
    Exec(
        "insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, dGoodsNum) "
        "values ('"
        + kA2 + "', 1, 'G003', '米饭', '碗', 2, 2, 1)");
    {
        TOrderConfirmation confirmation(kA2);
        confirmation.Send();
        ASSERT_EQ(holding.Jobs(1).size(), 1);
        EXPECT_EQ(
            Int("select count(*) from BillDetail where dBillID = '" + kA2 + "' and dIsTemp = 1 and dKitchenPrint = 1"),
            1);
        EXPECT_TRUE(UnsentLines({kA2}).isEmpty());
        AwaitPrintingAside();
    }
    EXPECT_EQ(Text("select string_agg(dIsTemp || '/' || dKitchenPrint, ',') from BillDetail where dBillID = '" + kA2
                   + "' and dGoodsNum = 1"),
              "0/2,0/2");
}

// While another station holds the bill's ordering session (its send printing, its question
// before a settlement sending), a send here is refused and prints nothing: both would read the
// same unsent line and print it as the new order, one dish cooked twice. Once the session is
// free, the same send prints the line once.
TEST_F(OrderTest, ASendWhileAnotherStationOrdersOnTheBillIsRefused)
{
    TPrinterListener printer;
    KitchenPrinter(printer);
    Exec("delete from BillDetail where dBillID = '" + kA2 + "' and dIsTemp = 1");
    // Ordered as the ordering form orders it: a pending line of one bowl.
    AddGoodsToBill(kA2, "G003", QString(), true, Money::FromInt(1), Money::FromInt(-1), false, QString());
    const QString rice =
        "select dIsTemp || '/' || dKitchenPrint from BillDetail where dBillID = '" + kA2 + "' and dGoodsID = 'G003'";
    QSqlDatabase other = db->database.open(QStringLiteral("other"));
    {
        const TOrderingSession elsewhere(other, kA2);
        ASSERT_TRUE(elsewhere.Held());
        TOrderConfirmation confirmation(kA2);
        try {
            confirmation.Send();
            ADD_FAILURE() << "sent while another station orders on the bill";
        } catch (const EBillRefused &e) {
            EXPECT_EQ(e.Text(), QStringLiteral("餐台 二号桌 正在其他站点点菜，请稍后再试!"));
        }
        AwaitPrintingAside();
        EXPECT_EQ(Text(rice), "1/0");
    }
    TOrderConfirmation confirmation(kA2);
    confirmation.Send();
    AwaitPrintingAside();
    const QList<QByteArray> jobs = printer.Jobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_TRUE(jobs[0].contains(ToGbk("米饭")) && !jobs[0].contains(ToGbk("补打"))) << FromGbk(jobs[0]).toStdString();
    EXPECT_EQ(Text(rice), "0/2");
    other.close();
}

// The rice its never-ending printer may have printed, billed as it stands from the question before a
// settlement, is taken as it is when the billing runs, under the bill's session, with its log row
// or not at all: while another station orders on the bill the billing is refused; a log row the
// server refuses takes the billing back (the rice stays pending, asked about again); while another
// station's send has it on its way, or once that station has sent it, it is neither taken nor
// logged.
TEST_F(OrderTest, BillingADishTheKitchenMayHaveTakesItAsItIsThenWithItsLogRowOrNotAtAll)
{
    TPrinterListener silent(TPrinterListener::NeverReading);
    KitchenPrinter(silent);
    Exec("delete from BillDetail where dBillID = '" + kA2 + "' and dIsTemp = 1");
    AddGoodsToBill(kA2, "G003", QString(), true, Money::FromInt(1), Money::FromInt(-1), false, QString());
    TOrderConfirmation(kA2).Send();
    AwaitPrintingAside();
    const QString rice =
        "select dIsTemp || '/' || dKitchenPrint from BillDetail where dBillID = '" + kA2 + "' and dGoodsID = 'G003'";
    const QString logged = "select count(*) from SysLog where sContent like '不再送单%'";
    ASSERT_EQ(Text(rice), "1/3");
    const QList<TUnsentLine> lines = UnsentLines({kA2});
    ASSERT_EQ(lines.size(), 1);
    ASSERT_TRUE(lines[0].MayBeInTheKitchen);

    QSqlDatabase other = db->database.open(QStringLiteral("other"));
    TPrinterListener printer;
    const struct {
        const char *name;
        std::function<void()> meanwhile, after;
        const char *refusal; // none: nothing refused
        const char *rice;
    } cases[] = {
        {"another station orders on the bill",
         [&] { ASSERT_TRUE(QSqlQuery(other).exec("select p_BillSession('" + kA2 + "', 1)")); },
         [&] { other.close(), other.open(); }, "餐台 二号桌 正在其他站点点菜，请稍后再试!", "1/3"},
        {"the log row refused",
         [&] { Exec("alter table SysLog add constraint hall_no_billing check (sContent not like '不再送单%')"); },
         [&] { Exec("alter table SysLog drop constraint hall_no_billing"); }, "hall_no_billing", "1/3"},
        // Another station's send has it on its way again (its mark, as a send writes it): not
        // unconfirmed until that send's time is over, so it is not billed from this question.
        {"on its way again from another station",
         [&] {
             Exec("update BillDetail set dKitchenPrint = 1, dKitchenPrintTime = localtimestamp where dBillID = '" + kA2
                  + "' and dGoodsID = 'G003'");
         },
         [&] { Exec("update BillDetail set dKitchenPrint = 3 where dBillID = '" + kA2 + "' and dGoodsID = 'G003'"); },
         nullptr, "1/3"},
        {"sent meanwhile at another station",
         [&] {
             KitchenPrinter(printer);
             TOrderConfirmation(kA2, other).Send();
             AwaitPrintingAside();
         },
         [] {}, nullptr, "0/2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.meanwhile();
        try {
            BillUnsentLines(lines, TUnsentLog());
            EXPECT_EQ(c.refusal, nullptr) << "billed";
        } catch (const EHallError &e) {
            ASSERT_NE(c.refusal, nullptr) << e.Text().toStdString();
            EXPECT_TRUE(e.Text().contains(c.refusal)) << e.Text().toStdString();
        }
        c.after();
        EXPECT_EQ(Text(rice), c.rice);
        EXPECT_EQ(Text(logged), "0");
    }
    EXPECT_EQ(printer.Jobs(1).size(), 1); // the other station's send, under "补打"
    other.close();
}

// A bill read while a dish of it is still printing from this station is not settled from that
// read: its printer may yet fail (here it never reads the ticket), and the bill would close with
// a dish the kitchen never got, the lines' key unchanged. Read again once the printer has
// answered, the dish is named before the settlement.
TEST_F(OrderTest, ABillReadWhileItsDishIsPrintingIsNotSettledFromThatRead)
{
    TPrinterListener hung(TPrinterListener::NeverReading);
    KitchenPrinter(hung);
    Exec("delete from BillDetail where dBillID = '" + kA2 + "' and dIsTemp = 1");
    // Ordered as the ordering form orders it: a pending line of one bowl.
    AddGoodsToBill(kA2, "G003", QString(), true, Money::FromInt(1), Money::FromInt(-1), false, QString());
    TOrderConfirmation(kA2).Send();
    TCheckoutModel model;
    QString error;
    ASSERT_TRUE(LoadCheckoutBill(model, kA2, error)) << error.toStdString();
    EXPECT_TRUE(model.LoadedWhilePrinting);
    AwaitPrintingAside(); // the printer never ends the job: the rice is unsent again, marked
    EXPECT_EQ(Text("select dIsTemp || '/' || dKitchenPrint from BillDetail where dBillID = '" + kA2
                   + "' and dGoodsID = 'G003'"),
              "1/3");
    ChoosePaymentType(model, ptCash);
    CollectTenders(model);
    ASSERT_EQ(ValidateTender(model), "");
    const TSettleResult r = SettleBillsOn(model);
    EXPECT_EQ(r.Outcome.Kind, TOutcomeKind::Refused);
    EXPECT_TRUE(r.Outcome.Reload);
    EXPECT_EQ(r.Outcome.Texts, QStringList{"账单已被其他操作员修改，请重新结账"});
    EXPECT_EQ(Int("select bInRoom from BillInfo where bID = '" + kA2 + "'"), 1);
    ASSERT_TRUE(LoadCheckoutBill(model, kA2, error)) << error.toStdString();
    EXPECT_FALSE(model.LoadedWhilePrinting);
    ASSERT_EQ(UnsentLines({kA2}).size(), 1);
}

// The terminal's cashier settles nothing while a send of this station is still printing a dish
// of the bill (here a printer that ends each job seconds after reading it); once it has
// answered, the same bill settles with the dish.
TEST_F(OrderTest, TheCashierSettlesNothingWhileADishOfTheBillIsPrinting)
{
    TPrinterListener holding(TPrinterListener::Holding);
    KitchenPrinter(holding);
    ASSERT_TRUE(order->CheckIn("A10", 2, "[0001]张三", "", "", 0)) << order->GetLastError().toStdString();
    QString bill;
    ASSERT_TRUE(order->GetOpenBillID("A10", bill, 0));
    ASSERT_TRUE(order->AddDish(bill, "G003", "", "", Money::FromInt(1), Money::FromInt(-1), "[0001]张三", false, "", 0))
        << order->GetLastError().toStdString();
    TOrderConfirmation(bill, order->Connection()).Send();
    const auto settle = [&] {
        for (const TCashierBill &row : ReadCashierBills(*order, true))
            if (row.BillID == bill) {
                TTenderSet t;
                t.Cash = row.Due;
                return SettleCashierBill(*order, row, t).Outcome;
            }
        ADD_FAILURE() << "not listed";
        return TOutcome();
    };
    const TOutcome whilePrinting = settle();
    EXPECT_FALSE(whilePrinting.IsDone());
    EXPECT_EQ(whilePrinting.Text(), "账单已被其他站点修改，请重新选择账单！");
    AwaitPrintingAside();
    const TOutcome after = settle();
    EXPECT_TRUE(after.IsDone()) << after.Text().toStdString();
    EXPECT_EQ(Int("select count(*) from ReckonDT where dBillID = '" + bill + "' and dGoodsID = 'G003'"), 1);
}

// A dish added at another station while a send here has read the bill's pending lines for its
// ticket, and not yet marked them on their way, does not merge into the line being printed (the
// ticket would carry the quantity from before the merge, the kitchen three bowls short): it goes
// on a line of its own, unsent, and the next send prints it. The window ordering on the bill,
// holding its session on the same connection, still merges into its own pending line.
TEST_F(OrderTest, ADishAddedWhileAnotherStationsSendReadsTheLineGoesOnALineOfItsOwn)
{
    TPrinterListener printer;
    KitchenPrinter(printer);
    Exec("delete from BillDetail where dBillID = '" + kA2 + "' and dIsTemp = 1");
    const auto add = [](int bowls, const QSqlDatabase &on = QSqlDatabase()) {
        AddGoodsToBill(kA2, "G003", QString(), true, Money::FromInt(bowls), Money::FromInt(-1), false, QString(), on);
    };
    const QString rice = "select string_agg(dGoodsNum::integer || '/' || dIsTemp || '/' || dKitchenPrint, ',' order by "
                         "dID) from BillDetail where dBillID = '"
                         + kA2 + "' and dGoodsID = 'G003'";
    {
        const TOrderingSession mine(QSqlDatabase(), kA2);
        ASSERT_TRUE(mine.Held());
        add(1);
        add(1);
        EXPECT_EQ(Text(rice), "2/1/0");
    }
    QSqlDatabase other = db->database.open(QStringLiteral("other"));
    bool added = false;
    const auto hook = gOrderTicketStepHook.Set([&](TOrderTicketStep at) {
        if (at == TOrderTicketStep::MarkingOnItsWay && !std::exchange(added, true))
            add(3, other);
    });
    TOrderConfirmation(kA2).Send();
    AwaitPrintingAside();
    ASSERT_TRUE(added);
    EXPECT_EQ(Text(rice), "2/0/2,3/1/0");
    ASSERT_EQ(printer.Jobs(1).size(), 1);
    EXPECT_EQ(TicketedQuantities(printer.Jobs(), {"米饭"}).value("米饭"), 2);
    TOrderConfirmation(kA2).Send();
    AwaitPrintingAside();
    EXPECT_EQ(Text(rice), "2/0/2,3/0/2");
    ASSERT_EQ(printer.Jobs(2).size(), 2);
    EXPECT_EQ(TicketedQuantities(printer.Jobs(), {"米饭"}).value("米饭"), 5);
    other.close();
}
