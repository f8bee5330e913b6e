// The dish ordering screen over bill A2 (二号桌), worked with touches and keys: picks, merging,
// tastes, the keypad, the sends with their kitchen tickets, and what is left on the bill.
#include "order/touchdishorderform.h"

#include "order/touchbillform.h"
#include "order/cashierform.h"
#include "order/tablemapdata.h"
#include "touchcore/dishorder.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touchcontrols/kwtouchview.h"
#include "service/billguard.h"
#include "service/orderlines.h"
#include "service/orderops.h"
#include "tests/devices/ticketdishes.h"
#include "tests/order/dishscreen.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"
#include "tests/support/ownserver.h"
#include "tests/support/pointer.h"
#include "touch/kwtouchgrid.h"
#include "touch/touchinputbox.h"
#include "touchpay/cashpadform.h"
#include "controls/kwcommon.h"

#include "devices/core/rawprinter.h"
#include "core/datamodule.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "service/kitchenorders.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <optional>

namespace {

// The table notices a main window is sent, each as gPendingTables lists them.
class TNoticesHeard : public QObject {
public:
    QStringList tables;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == WM_REFRESHTABLE) {
            tables << gPendingTables;
            gPendingTables.clear();
        }
        return false;
    }
};

QStringList Captions(const TKWTouchView *view)
{
    QStringList captions;
    for (int i = 0; i < view->Items().Count(); ++i)
        captions << view->Items()[i]->Caption().replace(QStringLiteral("\r\r"), QStringLiteral("/"));
    return captions;
}

void Touch(TKWTouchView *view, const QString &text)
{
    for (int i = 0; i < view->Items().Count(); ++i) {
        const TTouchItem *item = view->Items()[i];
        if (item->ID == text || item->Caption() == text) {
            TTouchItemClickEvent click(i);
            QCoreApplication::sendEvent(view, &click);
            return;
        }
    }
    ADD_FAILURE() << qPrintable(text);
}

// The picked list as quantity name+tastes, sent rows marked "*".
QStringList Rows(TTouchDishOrderForm &f)
{
    QStringList rows;
    for (int i = 0; i < f.grd_DishList->Items().Count(); ++i) {
        const QStringList cells = f.grd_DishList->Items()[i]->SubItems();
        rows << cells.join(QLatin1Char(' ')) + (f.Order().Dish(i)->Sent ? QStringLiteral("*") : QString());
    }
    return rows;
}

void Type(QWidget *target, const QString &text)
{
    for (const QChar c : text)
        PressKey(target, c == QLatin1Char('.') ? Qt::Key_Period : c.unicode(), Qt::NoModifier, QString(c));
}

// Where a key typed on the screen arrives: the focused control, else the screen.
QWidget *Keys(TTouchDishOrderForm &f)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && f.isAncestorOf(focus) ? focus : &f;
}

} // namespace

class DishOrdering : public DishScreen {
protected:
    void SetUp() override
    {
        DishScreen::SetUp();
        // A2's lines are all sent unless a test leaves one pending.
        Exec("update BillDetail set dIsTemp = 0 where dBillID = '" + kA2Bill + "'");
        MarkLines();
    }

    // The kitchen tickets to a new printer of `mode`.
    void KitchenPrinterOf(TPrinterListener::TMode mode)
    {
        printer = std::make_unique<TPrinterListener>(mode);
        WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), printer->Name());
    }

    // One 水煮鱼 touched on the bill's dish screen and sent with 送单, its printers answered.
    void SendOneFish(const QString &bill, int guests)
    {
        TTouchDishOrderForm f;
        ASSERT_TRUE(f.Prepare(bill, guests));
        f.show();
        Touch(f.tv_MenuType, "热菜");
        Touch(f.tv_MenuItem, "G005");
        db->prompts.QueueResult(prOK); // "确认要送单吗?"
        Type(Keys(f), "5");
        AwaitPrintingAside();
    }

    // The cashier's list moved with "+" to the bill's row.
    static void ChooseBill(TCashierForm &cashier, const QString &bill)
    {
        int row = -1;
        for (int i = 0; i < cashier.BillGrid->Items().Count(); ++i)
            if (cashier.BillGrid->Items()[i]->SubItems().contains(bill))
                row = i;
        ASSERT_GE(row, 0);
        for (int i = 0; i < row; ++i)
            PressKey(&cashier, '+', Qt::NoModifier, QStringLiteral("+"));
    }

    // The screen's picks sent with "先送" on its keys, the bill's lines then `lines`, and the
    // screen left with "0".
    void SendFirstAndLeave(TTouchDishOrderForm &f, const QString &lines)
    {
        Type(Keys(f), "1"); // "先送"
        AwaitPrintingAside();
        EXPECT_EQ(Lines(false), lines);
        Type(Keys(f), "0");
        EXPECT_FALSE(f.isVisible());
    }

    // A2's screen shown, 水煮鱼 touched and sent with "先送", which keeps the screen open.
    void FirstSendOfOneDish(TTouchDishOrderForm &f)
    {
        ASSERT_TRUE(f.Prepare(kA2Bill, 3));
        f.show();
        Touch(f.tv_MenuType, "热菜");
        Touch(f.tv_MenuItem, "G005");
        f.bt_FirstSend->Click();
    }
};

TEST_F(DishOrdering, PicksMergeTakeTastesAndTheKeypadThenFirstSendCommitsAndPrintsThem)
{
    TTouchDishOrderForm f;
    ASSERT_TRUE(f.Prepare(kA2Bill, 3));
    f.show();
    // The bill's running total: A2 holds 2 × 38 + 2 × 10.
    EXPECT_EQ(f.lb_BillSum->text(), QStringLiteral("原价合计：96.00"));
    EXPECT_EQ(Captions(f.tv_MenuType), QStringList({"其他", "热菜", "酒水", "主食"}));
    Touch(f.tv_MenuType, "热菜");
    EXPECT_EQ(Captions(f.tv_MenuItem),
              QStringList({"101/清蒸鲈鱼", "G001/宫保鸡丁", "G004/麻婆豆腐", "G005/水煮鱼", "G006/回锅肉"}));
    EXPECT_EQ(f.pl_MenuSum->text(), QStringLiteral(" 菜单: 共5项 第1/1页"));

    Touch(f.tv_MenuItem, "G001");
    // The dish's own way first, then those of its way types.
    EXPECT_EQ(Captions(f.tv_MenuItem), QStringList({"加辣", "少盐"}));
    EXPECT_EQ(f.pl_MenuSum->text(), QStringLiteral(" 口味: 共2项 第1/1页"));
    // A taste touched twice is gone again.
    f.bt_Taste->Click();
    EXPECT_EQ(Captions(f.tv_MenuItem), QStringList({"少辣", "不要葱"}));
    Touch(f.tv_MenuItem, "少辣");
    EXPECT_EQ(Rows(f), QStringList({"1 宫保鸡丁[少辣]"}));
    Touch(f.tv_MenuItem, "少辣");
    EXPECT_EQ(Rows(f), QStringList({"1 宫保鸡丁"}));

    Touch(f.tv_MenuType, "热菜");
    Touch(f.tv_MenuItem, "G001");
    EXPECT_EQ(Rows(f), QStringList({"2 宫保鸡丁"}));
    Touch(f.tv_MenuItem, "加辣"); // style 0: 2 portions × 2
    EXPECT_EQ(f.lb_DishName->text(), QStringLiteral("2×宫保鸡丁"));
    EXPECT_EQ(f.lb_DishMemo->text(), QStringLiteral("[加辣]"));
    EXPECT_EQ(f.lb_DishPrice->text(), QStringLiteral("80"));
    // The amount says what it is; the total counts the picks beside the bill: 96 + 80.
    EXPECT_TRUE(f.lb_DishPriceCaption->isVisible());
    EXPECT_EQ(f.lb_DishPriceCaption->text(), QStringLiteral("金额："));
    EXPECT_EQ(f.lb_BillSum->text(), QStringLiteral("原价合计：176.00"));

    // The keypad: two digits set the quantity, three or more add the goods of that id.
    Type(Keys(f), ".");
    ASSERT_TRUE(f.pl_KeyBoard->isVisible());
    Type(f.ed_Input, "12");
    PressKey(f.ed_Input, Qt::Key_Return);
    Type(f.ed_Input, "101");
    f.bt_Add->Click();
    Type(f.ed_Input, "999");
    PressKey(f.ed_Input, Qt::Key_Return);
    EXPECT_EQ(db->prompts.Texts(), QStringList({"菜品[999]不存在!"}));
    EXPECT_EQ(Rows(f), QStringList({"12 宫保鸡丁[加辣]", "1 清蒸鲈鱼"}));
    // 96 + 12 × 38 + 4 + 68.
    EXPECT_EQ(f.lb_BillSum->text(), QStringLiteral("原价合计：624.00"));
    Touch(f.tv_MenuType, "热菜");
    KeepScreenPicture(f, QStringLiteral("order-dish-screen"));
    Type(f.ed_Input, ".");
    ASSERT_FALSE(f.pl_KeyBoard->isVisible());
    EXPECT_EQ(Lines(true), "");

    Type(Keys(f), "1"); // "先送"
    AwaitPrintingAside();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Rows(f), QStringList({"12 宫保鸡丁[加辣]*", "1 清蒸鲈鱼*"}));
    // The surcharge is spread over the portions: the line comes to 12 × 38 + 4, as the label
    // showed it, not 12 × (38 + 4).
    EXPECT_EQ(Lines(false), "G001:12:38.3333:[加辣]:0 101:1:68::0");
    EXPECT_EQ(Lines(true), "");
    // On the bill now, and counted once.
    EXPECT_EQ(f.lb_BillSum->text(), QStringLiteral("原价合计：624.00"));
    EXPECT_EQ(Sold("G001"), "12");
    const QList<QByteArray> jobs = KitchenJobs();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_TRUE(jobs[0].contains(ToGbk("宫保鸡丁")));
    EXPECT_TRUE(jobs[0].contains(ToGbk("清蒸鲈鱼")));

    // A sent dish is not merged again; "退出" with nothing unsent closes without a question.
    Touch(f.tv_MenuType, "热菜");
    Touch(f.tv_MenuItem, "G001");
    EXPECT_EQ(Rows(f).last(), QStringLiteral("1 宫保鸡丁"));
    EXPECT_EQ(f.pl_DishSum->text(), QStringLiteral(" 已点: 共3项 第1/1页"));
    EXPECT_EQ(f.lb_BillSum->text(), QStringLiteral("原价合计：662.00"));
    PressKey(Keys(f), Qt::Key_Delete);
    EXPECT_EQ(f.lb_BillSum->text(), QStringLiteral("原价合计：624.00"));
    Type(Keys(f), "0");
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(db->prompts.Texts().size(), 1);
}

// A dish touched again after its row took a taste is another portion, cooked as plain as it was
// touched: a row of its own, which the next plain touch grows; each goes to the bill as its own
// line with its own note.
TEST_F(DishOrdering, APortionTouchedAgainAfterATasteIsARowOfItsOwn)
{
    TTouchDishOrderForm f;
    ASSERT_TRUE(f.Prepare(kA2Bill, 3));
    f.show();
    for (int portion = 0; portion < 3; ++portion) {
        Touch(f.tv_MenuType, "热菜");
        Touch(f.tv_MenuItem, "G001");
        if (portion == 0)
            Touch(f.tv_MenuItem, "加辣");
    }
    EXPECT_EQ(Rows(f), QStringList({"1 宫保鸡丁[加辣]", "2 宫保鸡丁"}));
    SendFirstAndLeave(f, "G001:1:40:[加辣]:0 G001:2:38::0");
}

// A dish sold at the day's price takes the price typed at each pick: a pick at another price
// than the row's is a row of its own, which a later pick at its price grows; each goes to the
// bill at its own price.
TEST_F(DishOrdering, APickAtAnotherPriceIsARowOfItsOwn)
{
    Exec("update GoodsInfo set gModPrice = 1 where gID = '101'");
    TTouchDishOrderForm f;
    ASSERT_TRUE(f.Prepare(kA2Bill, 3));
    f.show();
    for (const char *price : {"45", "52", "45"}) {
        db->prompts.QueueInput(QString::fromLatin1(price));
        Touch(f.tv_MenuType, "热菜");
        Touch(f.tv_MenuItem, "101");
    }
    EXPECT_EQ(db->prompts.Texts().size(), 3);
    EXPECT_EQ(Rows(f), QStringList({"2 清蒸鲈鱼", "1 清蒸鲈鱼"}));
    EXPECT_EQ(f.lb_DishPrice->text(), QStringLiteral("90"));
    SendFirstAndLeave(f, "101:2:45::0 101:1:52::0");
}

TEST_F(DishOrdering, AnotherStationOrderingOnTheBillKeepsTheScreenShut)
{
    QSqlDatabase other = db->database.open(QStringLiteral("other"));
    QSqlQuery q(other);
    ASSERT_TRUE(q.exec("select p_BillSession('" + kA2Bill + "', 1)"));
    TTouchDishOrderForm f;
    EXPECT_FALSE(f.Prepare(kA2Bill, 3));
    EXPECT_EQ(db->prompts.Texts(), QStringList({QStringLiteral("餐台 二号桌 正在其他站点点菜，请稍后再试!")}));

    // Free again, the screen opens and holds the session itself.
    ASSERT_TRUE(q.exec("select p_BillSession('" + kA2Bill + "', 0)"));
    TTouchDishOrderForm g;
    ASSERT_TRUE(g.Prepare(kA2Bill, 3));
    ASSERT_TRUE(q.exec("select p_BillSession('" + kA2Bill + "', 1)") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

TEST_F(DishOrdering, ALineLeftPendingByADeadStationIsListedAndGoesWithTheNextSend)
{
    // What a station that stopped while ordering left: 啤酒 ×2.5 (weighed), marked to wait.
    Exec("update BillDetail set dIsTemp = 1, dGoodsNum = 2.5 where dBillID = '" + kA2Bill + "' and dGoodsID = 'G002'");
    const int deadLine = Int("select dID from BillDetail where dBillID = '" + kA2Bill + "' and dGoodsID = 'G002'");
    TTouchDishOrderForm f;
    ASSERT_TRUE(f.Prepare(kA2Bill, 3));
    f.show();
    EXPECT_EQ(Rows(f), QStringList({"2.5 啤酒 【未送单】*"}));
    EXPECT_EQ(f.lb_DishPrice->text(), QStringLiteral("25"));
    f.Order().Dish(0)->KitchenState = 1; // as the pending view marks it
    Touch(f.tv_MenuType, "热菜");
    Touch(f.tv_MenuItem, "G004");
    f.Order().Dish(1)->KitchenState = -1;
    f.bt_FirstSend->Click();
    AwaitPrintingAside();
    EXPECT_EQ(Text(QStringLiteral("select dIsTemp || ':' || dGoodsState from BillDetail where dID = %1").arg(deadLine)),
              "0:1");
    EXPECT_EQ(Lines(false), "G004:1:18::-1");
    const QList<QByteArray> jobs = KitchenJobs();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_TRUE(jobs[0].contains(ToGbk("啤酒")));
    EXPECT_TRUE(jobs[0].contains(ToGbk("麻婆豆腐")));
}

// "退出" on a screen that found a line the kitchen never got asks before it drops it.
TEST_F(DishOrdering, ExitAsksBeforeItDropsALineLeftUnsent)
{
    Exec("update BillDetail set dIsTemp = 1 where dBillID = '" + kA2Bill + "' and dGoodsID = 'G002'");
    const QString beer = "select count(*) from BillDetail where dBillID = '" + kA2Bill + "' and dGoodsID = 'G002'";
    TTouchDishOrderForm f;
    ASSERT_TRUE(f.Prepare(kA2Bill, 3));
    f.show();
    db->prompts.QueueResult(prCancel);
    Type(Keys(f), "0");
    EXPECT_TRUE(f.isVisible());
    db->prompts.QueueResult(prOK);
    Type(Keys(f), "0");
    EXPECT_FALSE(f.isVisible());
    // The question names the table and how many dishes would go unsent; the screen shows its table.
    EXPECT_EQ(f.lb_Table->text(), "餐台 [A2] 二号桌");
    EXPECT_EQ(db->prompts.Texts(), QStringList({"确认不送单直接返回吗?<br>[二号桌] 1 项菜品未送单",
                                                "确认不送单直接返回吗?<br>[二号桌] 1 项菜品未送单"}));
    EXPECT_EQ(Int(beer), 0);
}

// A kitchen printer that takes seconds to end each ticket: the dish sent is on its way when the
// next dish screen opens on the table. There it is the kitchen's: listed as sent without the
// unsent mark, never printed again nor dropped by "退出" (which then asks nothing); the tickets
// the kitchen got add up, dish by dish, to what the bill holds.
TEST_F(DishOrdering, ADishOnItsWayIsTheKitchensOnTheNextScreen)
{
    printer = std::make_unique<TPrinterListener>(TPrinterListener::Holding);
    WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), printer->Name());
    const struct {
        const char *what;
        std::function<void(TTouchDishOrderForm &)> steps;
        double onBill;
    } cases[] = {
        {"退出",
         [&](TTouchDishOrderForm &f) {
             Type(Keys(f), "0");
             EXPECT_FALSE(f.isVisible());
             EXPECT_EQ(db->prompts.Texts(), QStringList());
         },
         1},
        {"the same dish again, 送单",
         [&](TTouchDishOrderForm &f) {
             Touch(f.tv_MenuType, "热菜");
             Touch(f.tv_MenuItem, "G001");
             db->prompts.QueueResult(prOK); // "确认要送单吗?"
             f.bt_Send->Click();
             EXPECT_FALSE(f.isVisible());
             EXPECT_EQ(db->prompts.Texts(), QStringList({"确认要送单吗?<br>[二号桌] 1 项菜品"}));
         },
         2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MarkLines();
        const QString bill = "select sum(dGoodsNum) from BillDetail where dBillID = '" + kA2Bill
                             + "' and dGoodsID = 'G001' and dID > " + QString::number(m_lastLine);
        const qsizetype jobsBefore = printer->Jobs().size();
        {
            TTouchDishOrderForm f;
            ASSERT_TRUE(f.Prepare(kA2Bill, 3));
            f.show();
            Touch(f.tv_MenuType, "热菜");
            Touch(f.tv_MenuItem, "G001");
            db->prompts.QueueResult(prOK);
            f.bt_Send->Click();
            ASSERT_FALSE(f.isVisible());
        }
        ASSERT_EQ(Text("select string_agg(dIsTemp || ':' || dKitchenPrint, ',') from BillDetail where dID > "
                       + QString::number(m_lastLine)),
                  "1:1");
        db->prompts.Clear();
        TTouchDishOrderForm f;
        ASSERT_TRUE(f.Prepare(kA2Bill, 3));
        f.show();
        EXPECT_EQ(Rows(f), QStringList({"1 宫保鸡丁*"}));
        c.steps(f);
        AwaitPrintingAside();
        EXPECT_EQ(Lines(true), "");
        EXPECT_EQ(Value(bill).toDouble(), c.onBill);
        EXPECT_EQ(TicketedQuantities(printer->Jobs().mid(jobsBefore), {"宫保鸡丁"}).value("宫保鸡丁"), c.onBill);
    }
}

// A kitchen printer that refuses every connection: the dish is not made final (the bill would
// charge what the kitchen never got). "先送" leaves the screen free at once; when the printer has
// answered the dish is marked unsent on the screen and named. "送单" closes the screen at once
// whatever the printer does; the next screen shows the dish unsent and its send, once the
// printer serves again, prints it once and makes it final.
TEST_F(DishOrdering, AFailedTicketLeavesTheDishUnsentOnTheScreenUntilASecondSendPrintsIt)
{
    KitchenPrinterOf(TPrinterListener::Busy);
    {
        TTouchDishOrderForm f;
        FirstSendOfOneDish(f);
        EXPECT_EQ(db->prompts.Texts().size(), 0);
        AwaitPrintingAside();
        ASSERT_EQ(db->prompts.Texts().size(), 1);
        EXPECT_TRUE(db->prompts.Texts()[0].contains(printer->Name()));
        EXPECT_TRUE(db->prompts.Texts()[0].contains("水煮鱼"));
        EXPECT_EQ(Lines(true), "G005:1:58::0");
        EXPECT_EQ(Lines(false), "");
        EXPECT_EQ(Rows(f), QStringList({"1 水煮鱼 【未送单】*"}));
        db->prompts.QueueResult(prOK); // "确认要送单吗?"
        Type(Keys(f), "5");
        EXPECT_FALSE(f.isVisible());
        AwaitPrintingAside();
        ASSERT_EQ(db->prompts.Texts().size(), 3);
        EXPECT_TRUE(db->prompts.Texts()[2].contains("水煮鱼"));
        EXPECT_EQ(Lines(true), "G005:1:58::0");
    }
    // The printer serves again: the next send prints it once, makes it final and closes.
    printer->StartServing();
    TTouchDishOrderForm f;
    ASSERT_TRUE(f.Prepare(kA2Bill, 3));
    f.show();
    EXPECT_EQ(Rows(f), QStringList({"1 水煮鱼 【未送单】*"}));
    db->prompts.QueueResult(prOK);
    Type(Keys(f), "5");
    EXPECT_FALSE(f.isVisible());
    AwaitPrintingAside();
    EXPECT_EQ(Lines(true), "");
    EXPECT_EQ(Lines(false), "G005:1:58::0");
    const QList<QByteArray> jobs = KitchenJobs();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_TRUE(jobs[0].contains(ToGbk("水煮鱼")));
}

// A kitchen printer that answers seconds after "先送": once it has, every other station hears of
// the table, and what it reads of the dish then is what the kitchen got: final when the printer
// took the ticket, unsent again when it could not be reached. The screen stays open meanwhile,
// so nothing else tells the table.
TEST_F(DishOrdering, OtherStationsHearOfTheTableOnceTheKitchenPrinterHasAnswered)
{
    QSqlDatabase other = db->database.open(QStringLiteral("other"));
    // The test's dish as dIsTemp:dKitchenPrint, read on the other station's connection.
    const auto dish = [&] {
        QSqlQuery q(other);
        const bool read = q.exec(QStringLiteral("select coalesce(string_agg(dIsTemp || ':' || dKitchenPrint, ' '), '') "
                                                "from BillDetail where dBillID = '%1' and dID > %2")
                                     .arg(kA2Bill)
                                     .arg(m_lastLine))
                          && q.next();
        return read ? q.value(0).toString() : q.lastError().text();
    };
    // What the other station reads each time it hears of A2.
    QStringList heard;
    ASSERT_TRUE(other.driver()->subscribeToNotification(QStringLiteral("hall_tables")));
    QObject::connect(other.driver(), &QSqlDriver::notification,
                     [&](const QString &, QSqlDriver::NotificationSource, const QVariant &tables) {
                         if (tables.toString().contains(QStringLiteral("'A2'")))
                             heard << dish();
                     });
    const struct {
        const char *what;
        TPrinterListener::TMode mode;
        int answersAfterMs; // the printer's answer, after the send
        const char *told;
    } cases[] = {
        {"taken", TPrinterListener::Holding, TPrinterListener::kHoldMs, "0:2"},
        {"never reached", TPrinterListener::Busy, RawPrinter::kOpenTimeoutMs, "1:0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        KitchenPrinterOf(c.mode);
        MarkLines();
        heard.clear();
        TTouchDishOrderForm f;
        FirstSendOfOneDish(f);
        EXPECT_EQ(dish(), "1:1"); // on its way
        // Within two seconds of the answer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return heard.contains(c.told); }, c.answersAfterMs + 2000))
            << qPrintable(heard.join(' '));
        EXPECT_TRUE(f.isVisible());
        AwaitPrintingAside();
    }
}

// The kitchen printer's failure arrives while the waiter types into a prompt opened after "先送":
// it waits until the prompt is closed, never landing on the half-typed entry, then names the
// printer and the dish in the box that stays until touched.
TEST_F(DishOrdering, AKitchenFailureWaitsForThePromptInFrontThenStays)
{
    KitchenPrinterOf(TPrinterListener::Busy);
    TTouchDishOrderForm f;
    FirstSendOfOneDish(f);
    bool typed = false;
    OnModal<TTouchInputBox>([&](TTouchInputBox &box) {
        typed = true;
        box.bt_[2]->Click();
        AwaitPrintingAside();
        QTest::qWait(500);
        EXPECT_TRUE(db->prompts.Texts().isEmpty()) << qPrintable(db->prompts.Texts().join('\n'));
        EXPECT_EQ(box.ed_Input->text(), "2");
        box.bt_OK->Click();
    });
    QString quantity;
    EXPECT_TRUE(TouchInputBox(QStringLiteral("数量"), quantity, ikDecimal));
    EXPECT_TRUE(typed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !db->prompts.Entries().isEmpty(); }, 2000));
    ASSERT_EQ(db->prompts.Entries().size(), 1);
    EXPECT_EQ(db->prompts.Entries()[0].kind, TPromptKind::ErrorBox);
    EXPECT_EQ(db->prompts.Texts()[0],
              "餐台 [A2] 的点菜单没有送到厨房：\n打印失败:打印机 " + printer->Name()
                  + " 连接不上，没有送到：水煮鱼 1份"
                    "\n菜品已保存在账单上；没有送到厨房的菜品仍是未送单的菜品，再次送单时打印。");
}

// The waiter orders on A10 from the table's order screen while the kitchen printer is dead and
// leaves: the dishes stay on the bill unsent and marked. The cashier's 付款 names them and asks;
// refused both ways, nothing is paid; sent once the printer is back, they reach the kitchen and
// the payment goes on over all of them.
TEST_F(DishOrdering, DishesADeadPrinterMissedAreMarkedAndNamedByTheCashierBeforeAnyPayment)
{
    printer = std::make_unique<TPrinterListener>(TPrinterListener::Busy);
    WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), printer->Name());
    ASSERT_TRUE(OrderService().CheckIn(QStringLiteral("A10"), 2, QString(), QString(), QString(), 0));
    QString bill;
    ASSERT_TRUE(OrderService().GetOpenBillID(QStringLiteral("A10"), bill, 0));
    const QString lines = "select string_agg(dGoodsID || ':' || dIsTemp, ' ' order by dID) from BillDetail "
                          "where dBillID = '"
                          + bill + "'";

    // The map hears of the table as the dish screen closes, so its tile says "未送单" at once, and
    // again once the printer has answered and the dishes are unsent for good.
    QWidget map;
    TNoticesHeard heard;
    map.installEventFilter(&heard);
    gMainWindow = &map;
    TTouchBillForm screen;
    OnModal<TTouchDishOrderForm>([&](TTouchDishOrderForm &f) {
        heard.tables.clear();
        Touch(f.tv_MenuType, "热菜");
        Touch(f.tv_MenuItem, "G005");
        Touch(f.tv_MenuItem, "G004");
        db->prompts.QueueResult(prOK); // "确认要送单吗?"
        f.bt_Send->Click();
        EXPECT_FALSE(f.isVisible());
    });
    screen.LoadBill(bill); // a bill without lines goes straight to ordering
    AwaitPrintingAside();
    gMainWindow = nullptr;
    EXPECT_EQ(heard.tables, QStringList({"'A10',", "'A10',"}));
    ASSERT_EQ(db->prompts.Texts().size(), 2);
    EXPECT_EQ(db->prompts.Texts()[0], "确认要送单吗?<br>[十号桌] 2 项菜品");
    EXPECT_TRUE(db->prompts.Texts()[1].contains(printer->Name()));
    EXPECT_EQ(Text(lines), "G005:1 G004:1");
    // The order screen opened once the printer has answered (the dishes were on their way, not
    // unsent, while it had not).
    TTouchBillForm after;
    after.LoadBill(bill);
    ASSERT_EQ(after.grd_DishList->Items().Count(), 2);
    EXPECT_EQ(after.grd_DishList->Items()[0]->SubItems()[1], "水煮鱼 【未送单】");
    EXPECT_EQ(after.grd_DishList->Items()[1]->SubItems()[1], "麻婆豆腐 【未送单】");

    db->prompts.Clear();
    TCashierForm cashier;
    cashier.show();
    ChooseBill(cashier, bill);
    const QString question =
        "以下菜品还没有送单，厨房没有收到：<br>[十号桌] 水煮鱼 1份<br>[十号桌] 麻婆豆腐 1份<br>现在送单吗？";
    db->prompts.QueueResult(prCancel);
    db->prompts.QueueResult(prCancel);
    PressKey(&cashier, '1', Qt::NoModifier, QStringLiteral("1"));
    EXPECT_EQ(db->prompts.Texts(), QStringList({question, "不送单就删除这些菜品再结账吗？<br>选择取消则不结账。"}));
    EXPECT_FALSE(cashier.cash->isVisible());
    EXPECT_EQ(Text(lines), "G005:1 G004:1");

    printer->StartServing();
    db->prompts.Clear();
    db->prompts.QueueResult(prOK);
    PressKey(&cashier, '1', Qt::NoModifier, QStringLiteral("1"));
    EXPECT_EQ(db->prompts.Texts(), QStringList({question}));
    EXPECT_TRUE(cashier.cash->isVisible());
    EXPECT_EQ(Text(lines), "G005:0 G004:0");
    // 58.00 + 18.00 owed, as the payment panel takes it.
    EXPECT_EQ(Text("select bDocNo from BillInfo where bID = '" + bill + "'"), "");
    const QList<QByteArray> jobs = KitchenJobs();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_TRUE(jobs[0].contains(ToGbk("水煮鱼")));
    EXPECT_TRUE(jobs[0].contains(ToGbk("麻婆豆腐")));
}

// 宫保鸡丁 sent from the dish screen while the kitchen printer holds its ticket: on the order screen
// 取消菜品 of it and 修改数量 say the sentence of a dish on its way before anything is asked, and
// nothing is booked, changed or printed. Once the printer has taken the ticket, 取消菜品 (the
// question, a reason) goes through and its ticket follows the order's.
TEST_F(DishOrdering, TheOrderScreenNeitherReturnsNorChangesADishItsPrinterHolds)
{
    Exec("insert into FoodMemo (mID, mType, mMemo) values ('01', 4, '上菜太慢')");
    KitchenPrinterOf(TPrinterListener::Holding);
    MarkLines();
    {
        TTouchDishOrderForm f;
        ASSERT_TRUE(f.Prepare(kA2Bill, 3));
        f.show();
        Touch(f.tv_MenuType, "热菜");
        Touch(f.tv_MenuItem, "G001");
        db->prompts.QueueResult(prOK); // "确认要送单吗?"
        f.bt_Send->Click();
        ASSERT_FALSE(f.isVisible());
    }
    const QString line = "select string_agg(dIsTemp || ':' || dKitchenPrint || ':' || trim_scale(dGoodsNum), ',') "
                         "from BillDetail where dID > "
                         + QString::number(m_lastLine);
    const QString returned = "select coalesce(string_agg(cGoodsName || '/' || trim_scale(cGoodsNum), ','), '') "
                             "from BillCancel where cDocNo = '"
                             + kA2Bill + "'";
    const auto onTheNewLine = [&](const std::function<void(TTouchBillForm &)> &steps) {
        TTouchBillForm screen;
        screen.LoadBill(kA2Bill);
        screen.show();
        PressKey(&screen, Qt::Key_End); // the newest line, the rows in the order they were sent
        Type(&screen, "1");             // 修改
        steps(screen);
    };
    const auto returnIt = [&](TTouchBillForm &screen) {
        db->prompts.QueueResult(prOK); // "确认取消该菜品?"
        Type(&screen, "1");            // 取消菜品
        Type(&screen, "1");            // the first reason
    };
    const struct {
        const char *what;
        const char *key;
    } cases[] = {
        {"取消菜品", "1"},
        {"修改数量", "3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Text(line), "1:1:1");
        db->prompts.Clear();
        onTheNewLine([&](TTouchBillForm &screen) { Type(&screen, c.key); });
        EXPECT_EQ(db->prompts.Texts(),
                  QStringList({QStringLiteral("该菜品正在送往厨房，不能再修改或删除；厨房收到后可以退菜。")}));
        EXPECT_EQ(Text(returned), "");
        EXPECT_EQ(Text(line), "1:1:1");
    }

    AwaitPrintingAside();
    db->prompts.Clear();
    onTheNewLine(returnIt);
    EXPECT_EQ(db->prompts.Texts(), QStringList({"确认取消该菜品?<br>[二号桌] 宫保鸡丁 1份"}));
    EXPECT_EQ(Text(returned), "宫保鸡丁/1");
    const QList<QByteArray> jobs = KitchenJobs();
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_TRUE(jobs[0].contains(ToGbk("宫保鸡丁")) && !jobs[0].contains(ToGbk("退菜")));
    EXPECT_TRUE(jobs[1].contains(ToGbk("宫保鸡丁")) && jobs[1].contains(ToGbk("【退菜】")));
}

// 取消菜品 on the order screen of a 水煮鱼 the kitchen never got (its printer refused the ticket)
// takes it off as the front desk's 删除 does: the question alone, no reason, no 退菜 record, no
// return ticket, the portions back to the sold-out count (1 of 3 taken off leaves 2, sold 2). One
// whose printer took the ticket and never ended it may be cooking: it is returned, booked with its
// reason and announced by a return ticket, its portion still sold. While another station orders on
// the table, the dish the kitchen never got stays where it is.
TEST_F(DishOrdering, CancelDeletesADishTheKitchenNeverGotAndReturnsOneItMayHave)
{
    Exec("insert into FoodMemo (mID, mType, mMemo) values ('01', 4, '上菜太慢')");
    Exec("insert into SaleOut (GoodsID, GoodsQty, SaleQty) values ('G005', 50, 0)");
    const QString asked = "确认取消该菜品?<br>[二号桌] 水煮鱼 1份";
    const QString booked = "select coalesce(string_agg(cGoodsName || '/' || trim_scale(cGoodsNum) || '/' || cWhys, "
                           "','), '') from BillCancel";
    const auto cancelNewest = [&](const QString &portions, bool reason) {
        TTouchBillForm screen;
        screen.LoadBill(kA2Bill);
        screen.show();
        PressKey(&screen, Qt::Key_End); // the newest line
        Type(&screen, "1");             // 修改
        if (!portions.isEmpty())
            db->prompts.QueueInput(portions);
        db->prompts.QueueResult(prOK); // "确认取消该菜品?"
        Type(&screen, "1");            // 取消菜品
        if (reason)
            Type(&screen, "1"); // the first reason
    };
    const struct {
        const char *what;
        TPrinterListener::TMode printer; // at the send
        int portions;                    // touched on the dish screen
        const char *cancelled;           // typed when there are more than one
        QStringList prompts;
        const char *left; // the test's pending lines afterwards
        const char *booked;
        const char *sold;
        bool returnTicket;
    } cases[] = {
        {"never got", TPrinterListener::Busy, 1, "", {asked}, "", "", "0", false},
        {"may have printed", TPrinterListener::NeverReading, 1, "", {asked}, "", "水煮鱼/1/上菜太慢", "1", true},
        {"one of three never got",
         TPrinterListener::Busy,
         3,
         "1",
         {"请输入取消数量:", asked},
         "G005:2:58::0",
         "",
         "2",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Exec("delete from BillCancel");
        Exec("update SaleOut set SaleQty = 0 where GoodsID = 'G005'");
        MarkLines();
        KitchenPrinterOf(c.printer);
        {
            TTouchDishOrderForm f;
            ASSERT_TRUE(f.Prepare(kA2Bill, 3));
            f.show();
            for (int i = 0; i < c.portions; ++i) {
                Touch(f.tv_MenuType, "热菜");
                Touch(f.tv_MenuItem, "G005");
            }
            db->prompts.QueueResult(prOK); // "确认要送单吗?"
            Type(Keys(f), "5");
            AwaitPrintingAside();
        }
        ASSERT_EQ(Lines(true), QStringLiteral("G005:%1:58::0").arg(c.portions));
        KitchenPrinterOf(TPrinterListener::Serving); // a return ticket would reach it
        db->prompts.Clear();
        cancelNewest(c.cancelled, c.returnTicket);
        AwaitPrintingAside();
        EXPECT_EQ(db->prompts.Texts(), c.prompts);
        EXPECT_EQ(Lines(true), c.left);
        EXPECT_EQ(Lines(false), "");
        EXPECT_EQ(Text(booked), c.booked);
        EXPECT_EQ(Sold("G005"), c.sold);
        const QList<QByteArray> jobs = KitchenJobs();
        ASSERT_EQ(jobs.size(), c.returnTicket ? 1 : 0);
        if (c.returnTicket)
            EXPECT_TRUE(jobs[0].contains(ToGbk("【退菜】")) && jobs[0].contains(ToGbk("水煮鱼")));
    }

    QSqlDatabase other = db->database.open(QStringLiteral("other"));
    QSqlQuery desk(other);
    ASSERT_TRUE(desk.exec("select p_BillSession('" + kA2Bill + "', 1)"));
    db->prompts.Clear();
    cancelNewest("1", false);
    EXPECT_EQ(db->prompts.Texts(),
              QStringList({"请输入取消数量:", asked, "退菜失败!原因:<br>餐台 二号桌 正在其他站点点菜，请稍后再试!"}));
    EXPECT_EQ(Lines(true), "G005:2:58::0");
    EXPECT_EQ(Text(booked), "");
    ASSERT_TRUE(desk.exec("select p_BillSession('" + kA2Bill + "', 0)"));
}

// 修改数量 on the order screen of a 水煮鱼 (weighed: its quantity may change) sent from the dish
// screen. One whose printer took the ticket and never ended it keeps its quantity, told before any
// is asked: its "补打" would carry another. One the kitchen never got (its printer refused the
// ticket) changes under the table's ordering session: while another station orders on the table
// it is refused with that station's sentence and stays as it is, since that station's send would
// print the quantity it read; with the table free it becomes 2.
TEST_F(DishOrdering, ChangingTheQuantityOfAnUnsentDishGoesByItsKitchenStateUnderTheTablesSession)
{
    Exec("update GoodsInfo set gQtyNotSure = 1 where gID = 'G005'");
    QSqlDatabase other = db->database.open(QStringLiteral("other"));
    QSqlQuery desk(other);
    const QString asked = "请输入新数量:";
    const struct {
        const char *what;
        TPrinterListener::TMode printer; // at the send
        bool anotherStation;             // orders on A2 meanwhile
        QStringList prompts;
        const char *left; // the test's pending line afterwards
    } cases[] = {
        {"may have printed",
         TPrinterListener::NeverReading,
         false,
         {QStringLiteral("该菜品的厨房单可能已经打印，不能修改数量；要少一些请退菜，要多一些请另点。")},
         "G005:1:58::0"},
        {"never got, another station ordering",
         TPrinterListener::Busy,
         true,
         {asked, QStringLiteral("修改菜品数量失败!原因:<br>餐台 二号桌 正在其他站点点菜，请稍后再试!")},
         "G005:1:58::0"},
        {"never got", TPrinterListener::Busy, false, {asked}, "G005:2:58::0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Exec("delete from BillDetail where dID > " + QString::number(m_lastLine));
        KitchenPrinterOf(c.printer);
        SendOneFish(kA2Bill, 3);
        ASSERT_EQ(Lines(true), "G005:1:58::0");
        if (c.anotherStation)
            ASSERT_TRUE(desk.exec("select p_BillSession('" + kA2Bill + "', 1)"));
        db->prompts.Clear();
        {
            TTouchBillForm screen;
            screen.LoadBill(kA2Bill);
            screen.show();
            PressKey(&screen, Qt::Key_End); // the newest line
            Type(&screen, "1");             // 修改
            db->prompts.QueueInput("2");
            Type(&screen, "3"); // 修改数量
        }
        EXPECT_EQ(db->prompts.Texts(), c.prompts);
        EXPECT_EQ(Lines(true), c.left);
        if (c.anotherStation)
            ASSERT_TRUE(desk.exec("select p_BillSession('" + kA2Bill + "', 0)"));
    }
}

// The cashier's 付款 on a table holding a 水煮鱼 whose printer took the ticket and never ended it,
// the kitchen printer then dead (refusing every connection): 确认 sends it again and fails, the
// question comes back naming it as a dish the kitchen may have, and 取消 offers to settle with it
// billed as it stands. Refused, nothing is deleted and nothing paid; agreed, the dish stays on the
// bill, final, a log row of the terminal's names it, and the bill is paid and settled with it.
// Before, 取消 refused ("…不能删除…请送单，或退菜让厨房知道，再结账。") and only a return let the bill
// settle, booking a dish the guest may have eaten as returned.
TEST_F(DishOrdering, TheCashierSettlesADishTheKitchenMayHaveBilledAsItStandsWhileItsPrinterIsDead)
{
    KitchenPrinterOf(TPrinterListener::NeverReading);
    ASSERT_TRUE(OrderService().CheckIn(QStringLiteral("A10"), 2, QString(), QString(), QString(), 0));
    QString bill;
    ASSERT_TRUE(OrderService().GetOpenBillID(QStringLiteral("A10"), bill, 0));
    SendOneFish(bill, 2);
    const QString fish =
        "select string_agg(dIsTemp || ':' || dKitchenPrint, ',') from BillDetail where dBillID = '" + bill + "'";
    ASSERT_EQ(Text(fish), "1:3");
    const std::unique_ptr<TPrinterListener> silent = std::move(printer);
    KitchenPrinterOf(TPrinterListener::Busy);

    const QString sendQuestion = "以下菜品的厨房单可能已经打印，仍在账单上，再次送单时重新打印并标明“补打”："
                                 "<br>[十号桌] 水煮鱼 1份<br>现在送单吗？";
    const QStringList told{sendQuestion,
                           "餐台 [A10] 的点菜单的打印没有正常结束：\n打印失败:打印机 " + printer->Name()
                               + " 连接不上，厨房单可能已经打印：水煮鱼 1份"
                                 "\n厨房单可能已经打印的菜品仍在账单上，再次送单时重新打印并标明“补打”。",
                           sendQuestion,
                           "以下菜品的厨房单可能已经打印：<br>[十号桌] 水煮鱼 1份<br>不再送单，按账单照常收费结账吗？"
                           "这一决定将记入系统日志。<br>选择取消则不结账。"};
    const QString logged = "select coalesce(string_agg(concat_ws('|', sType, sContent, sAdmin), ','), '') from SysLog "
                           "where sContent like '不再送单%'";
    TCashierForm cashier;
    cashier.show();
    ChooseBill(cashier, bill);
    for (const bool billed : {false, true}) {
        SCOPED_TRACE(billed ? "billed as it stands" : "not billed");
        db->prompts.Clear();
        db->prompts.QueueResult(prOK);     // sent again
        db->prompts.QueueResult(prOK);     // its failure read
        db->prompts.QueueResult(prCancel); // not sent
        db->prompts.QueueResult(billed ? prOK : prCancel);
        PressKey(&cashier, '1', Qt::NoModifier, QStringLiteral("1"));
        EXPECT_EQ(db->prompts.Texts(), told);
        EXPECT_EQ(cashier.cash->isVisible(), billed);
        EXPECT_EQ(Text(fish), billed ? "0:3" : "1:3");
        EXPECT_EQ(Text(logged), billed ? "触摸屏|不再送单，按账单照常收费结账（厨房单可能已经打印）：账单 [" + bill
                                             + "] [十号桌] 水煮鱼 1份|0001"
                                       : QString());
    }
    OnModal<TCashPadForm>([](TCashPadForm &pad) {
        for (const int digit : {5, 8})
            ClickAtPointer(pad.Keys.Digit[digit]);
        ClickAtPointer(pad.bt_OK);
    });
    ClickAtPointer(cashier.CashButton);
    db->prompts.Clear();
    PressKey(&cashier, '*', Qt::NoModifier, QStringLiteral("*"));
    EXPECT_EQ(db->prompts.Texts(), QStringList({"餐台 [A10] 结账成功！"}));
    EXPECT_EQ(Text("select string_agg(d.dGoodsName || ' ' || trim_scale(d.dGoodsNum), ',') from ReckonDT d "
                   "join BillInfo b on b.bDocNo = d.dDocNo where b.bID = '"
                   + bill + "'"),
              "水煮鱼 1");
}

// A kitchen printer that takes the ticket's bytes after "先送" and never ends the job: once the
// station has given the job up, the dish is unsent on the dish screen, on the order screen and on
// the terminal's map, and each screen says that the kitchen may have it and that the next send
// prints it under "补打" (the dish screen, leaving, that it stays on the bill); that send prints it
// so and makes it final.
TEST_F(DishOrdering, ADishANeverEndingPrinterReadIsUnsentOnEveryScreenOnceTheStationGivesItUp)
{
    KitchenPrinterOf(TPrinterListener::NeverReading);
    const auto a2Unsent = [] {
        for (const TMapTable &table : LoadMapTables(-1, QString()))
            if (table.ID == "A2")
                return table.Unsent;
        return false;
    };
    TTouchDishOrderForm f;
    FirstSendOfOneDish(f);
    AwaitPrintingAside();
    EXPECT_EQ(Rows(f), QStringList({"1 水煮鱼 【厨房单可能已打印，再送单时补打】*"}));
    EXPECT_EQ(f.lb_DishMemo->text(), "厨房单可能已经打印，仍在账单上，再次送单时重新打印并标明“补打”。");
    KeepScreenPicture(f, QStringLiteral("order-dish-screen-unconfirmed"));
    {
        TTouchBillForm screen;
        screen.LoadBill(kA2Bill);
        const TKWTouchGrid *rows = screen.grd_DishList;
        ASSERT_GT(rows->Items().Count(), 0);
        EXPECT_EQ(rows->Items()[rows->Items().Count() - 1]->SubItems()[1], "水煮鱼 【厨房单可能已打印，再送单时补打】");
        screen.show();
        KeepScreenPicture(screen, QStringLiteral("order-screen-unconfirmed"));
    }
    EXPECT_TRUE(a2Unsent());
    db->prompts.Clear();
    db->prompts.QueueResult(prCancel); // stays on the screen
    Type(Keys(f), "0");
    EXPECT_EQ(db->prompts.Texts(),
              QStringList({"确认不送单直接返回吗?<br>[二号桌] 1 项菜品未送单<br>其中 1 项厨房单可能已经打印，"
                           "返回后仍在账单上，再次送单时重新打印并标明“补打”。"}));
    EXPECT_TRUE(f.isVisible());

    printer = std::make_unique<TPrinterListener>();
    WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), printer->Name());
    db->prompts.QueueResult(prOK); // "确认要送单吗?"
    Type(Keys(f), "5");
    EXPECT_FALSE(f.isVisible());
    AwaitPrintingAside();
    EXPECT_EQ(Lines(true), "");
    EXPECT_EQ(Lines(false), "G005:1:58::0");
    const QList<QByteArray> jobs = KitchenJobs();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_TRUE(jobs[0].contains(ToGbk("水煮鱼")) && jobs[0].contains(ToGbk("补打")));
    EXPECT_FALSE(a2Unsent());
}

// The first order on an empty table: the order screen opens the dish screen before it shows
// itself, so the tickets are handed over before it is up. The kitchen printer refuses; its failure
// is told over the order screen the waiter is on as soon as the printer has answered, not when he
// leaves the screen.
TEST_F(DishOrdering, AKitchenFailureIsToldOverTheOrderScreenTheWaiterIsOn)
{
    KitchenPrinterOf(TPrinterListener::Busy);
    ASSERT_TRUE(OrderService().CheckIn(QStringLiteral("A10"), 2, QString(), QString(), QString(), 0));
    QString bill;
    ASSERT_TRUE(OrderService().GetOpenBillID(QStringLiteral("A10"), bill, 0));
    OnModal<TTouchDishOrderForm>([&](TTouchDishOrderForm &f) {
        Touch(f.tv_MenuType, "热菜");
        Touch(f.tv_MenuItem, "G005");
        db->prompts.QueueResult(prOK); // "确认要送单吗?"
        f.bt_Send->Click();
        EXPECT_FALSE(f.isVisible());
    });
    bool toldOnTheScreen = false;
    OnModal<TTouchBillForm>([&](TTouchBillForm &screen) {
        toldOnTheScreen =
            QTest::qWaitFor([&] { return db->prompts.Texts().size() == 2; }, RawPrinter::kOpenTimeoutMs + 5000);
        PressKey(&screen, Qt::Key_Escape);
    });
    ShowTableOrder(bill);
    EXPECT_TRUE(toldOnTheScreen);
    ASSERT_EQ(db->prompts.Texts().size(), 2);
    EXPECT_EQ(db->prompts.Entries()[1].kind, TPromptKind::ErrorBox);
    EXPECT_TRUE(db->prompts.Texts()[1].startsWith("餐台 [A10] 的点菜单没有送到厨房：\n打印失败:打印机 "
                                                  + printer->Name() + " 连接不上，没有送到：水煮鱼 1份"))
        << qPrintable(db->prompts.Texts()[1]);
}

TEST_F(DishOrdering, AnAddFailureAtTheThirdOfFiveThenExitLeavesNoPendingLineAndTheCountsBack)
{
    TTouchDishOrderForm f;
    ASSERT_TRUE(f.Prepare(kA2Bill, 3));
    f.show();
    for (const char *goods : {"G001", "G004", "101", "G005", "G006"}) {
        Touch(f.tv_MenuType, "热菜");
        Touch(f.tv_MenuItem, goods);
    }
    // The third dish is taken off the menu at the back office meanwhile.
    QSqlDatabase other = db->database.open(QStringLiteral("other"));
    execOrFail(other, "update GoodsInfo set gIsSell = 0 where gID = '101'");
    db->prompts.QueueResult(prOK); // "确认要送单吗?"
    Type(Keys(f), "5");
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(db->prompts.Texts().size(), 2);
    EXPECT_EQ(db->prompts.Texts()[1], QStringLiteral("送单时出错:<br>菜品编号未找到!"));
    EXPECT_EQ(Lines(true), "G001:1:38::0 G004:1:18::0");
    EXPECT_EQ(Sold("G001"), "1");
    EXPECT_EQ(Rows(f), QStringList({"1 宫保鸡丁*", "1 麻婆豆腐*", "1 清蒸鲈鱼", "1 水煮鱼", "1 回锅肉"}));

    db->prompts.QueueResult(prCancel); // "确认不送单直接返回吗?": stay
    Type(Keys(f), "0");
    EXPECT_TRUE(f.isVisible());
    db->prompts.QueueResult(prOK);
    Type(Keys(f), "0");
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(db->prompts.Texts()[0], "确认要送单吗?<br>[二号桌] 5 项菜品");
    EXPECT_EQ(db->prompts.Texts().mid(2), QStringList({"确认不送单直接返回吗?<br>[二号桌] 3 项菜品未送单",
                                                       "确认不送单直接返回吗?<br>[二号桌] 3 项菜品未送单"}));
    EXPECT_EQ(Lines(true), "");
    EXPECT_EQ(Lines(false), "");
    EXPECT_EQ(Sold("G001"), "0");
}

TEST_F(DishOrdering, SoldOutDishesAreGreyAndAskTypedQuantitiesAreWholeAndPricesAsked)
{
    // G006 marked, G005 with nothing left of its limit, G004 with 6 left; 101's price changes daily.
    Exec("update GoodsInfo set gSaleOut = 1 where gID = 'G006'");
    Exec("update GoodsInfo set gModPrice = 1 where gID = '101'");
    Exec("insert into SaleOut (GoodsID, GoodsQty, SaleQty) values ('G005', 3, 3), ('G004', 10, 4)");
    PosOptions().OrderDishAskQty = true;
    TTouchDishOrderForm f;
    ASSERT_TRUE(f.Prepare(kA2Bill, 3));
    f.show();
    Touch(f.tv_MenuType, "热菜");
    QStringList grey;
    for (int i = 0; i < f.tv_MenuItem->Items().Count(); ++i)
        if (f.tv_MenuItem->Items()[i]->Color() == KWColor(0xC0C0C0))
            grey << f.tv_MenuItem->Items()[i]->ID;
    EXPECT_EQ(grey, QStringList({"G005", "G006"}));

    const struct {
        const char *goods;
        int answer;        // to the sold-out question, 0 when none is asked
        const char *typed; // the quantity, then the price when it is asked
        const char *price;
        int asked;       // questions and inputs shown
        const char *row; // the row added, "" for none
    } cases[] = {
        {"G006", prOK, "", "", 1, ""},              // OK cancels the pick
        {"G005", prCancel, "2", "", 2, "2 水煮鱼"}, // Cancel goes on
        // Refused where typed (the message, then the box again, here cancelled).
        {"G004", 0, "2.5", "", 3, ""}, // a quantity is a whole number
        {"G004", 0, "0", "", 3, ""},
        {"G004", 0, "100000", "", 3, ""}, // the bound the send checks
        {"101", 0, "1", "9999999", 4, ""},
        {"101", 0, "1", "1.2.3", 4, ""},
        {"101", 0, "1", "45", 2, "1 清蒸鲈鱼"},
    };
    QStringList refusals;
    for (const auto &c : cases) {
        db->prompts.Clear();
        const int before = f.Order().Count();
        if (c.answer)
            db->prompts.QueueResult(c.answer);
        for (const char *typed : {c.typed, c.price})
            if (*typed)
                db->prompts.QueueInput(QString::fromUtf8(typed));
        Touch(f.tv_MenuType, "热菜");
        Touch(f.tv_MenuItem, c.goods);
        EXPECT_EQ(db->prompts.Texts().size(), c.asked) << c.goods << c.typed << c.price;
        if (c.asked > 2)
            refusals << db->prompts.Texts()[c.asked - 2];
        const QStringList rows = Rows(f);
        EXPECT_EQ(f.Order().Count() > before ? rows.last() : QString(), QString::fromUtf8(c.row)) << c.goods << c.typed;
    }
    EXPECT_EQ(f.Order().Dish(1)->Price, Money::FromInt(45));
    EXPECT_EQ(refusals, QStringList({"'2.5'不是有效的数字", "数量必须大于0!", "数量不能大于99999!",
                                     "商品单价不能大于999999，请重新录入！", "'1.2.3'不是有效的数字"}));
}

TEST_F(DishOrdering, MarksSetInThePendingViewGoWithTheSend)
{
    TTouchDishOrderForm f;
    ASSERT_TRUE(f.Prepare(kA2Bill, 3));
    f.show();
    for (const char *goods : {"G001", "G004"}) {
        Touch(f.tv_MenuType, "热菜");
        Touch(f.tv_MenuItem, goods);
    }
    OnModal<TTouchBillForm>([](TTouchBillForm &view) {
        EXPECT_EQ(view.Level(), 8);
        view.bt_[6]->Click(); // every dish waits
        view.bt_[2]->Click(); // the first is not to be made
        view.bt_[0]->Click();
    });
    Type(Keys(f), "4"); // "查看"
    Type(Keys(f), "1");
    AwaitPrintingAside();
    EXPECT_EQ(Lines(false), "G001:1:38::-1 G004:1:18::1");
}

TEST_F(DishOrdering, TheOrderScreensOrderingButtonOpensTheDishScreenForItsBill)
{
    TTouchBillForm screen;
    screen.LoadBill(kA2Bill);
    screen.show();
    bool shown = false;
    OnModal<TTouchDishOrderForm>([&](TTouchDishOrderForm &f) {
        shown = true;
        Touch(f.tv_MenuType, "热菜");
        Touch(f.tv_MenuItem, "G005");
        db->prompts.QueueResult(prOK); // "确认要送单吗?"
        f.bt_Send->Click();
    });
    screen.bt_Dot->Click();
    AwaitPrintingAside();
    EXPECT_TRUE(shown) << db->prompts.Texts().join(" | ").toStdString();
    EXPECT_EQ(Lines(false), "G005:1:58::0");
    EXPECT_EQ(KitchenJobs().size(), 1);
}

TEST_F(DishOrdering, TheSurchargesOfEveryChosenWayAndTasteAddUpAndEachGoesAlone)
{
    TTouchDishOrderForm f;
    ASSERT_TRUE(f.Prepare(kA2Bill, 3));
    f.show();
    Touch(f.tv_MenuType, "热菜");
    Touch(f.tv_MenuItem, "G001");
    Touch(f.tv_MenuType, "热菜");
    Touch(f.tv_MenuItem, "G001"); // 2 × 38.00
    Touch(f.tv_MenuItem, "少盐"); // style 1: +3.00 once
    EXPECT_EQ(f.lb_DishPrice->text(), QStringLiteral("79"));
    // A third portion of the row ("+": the dish touched again would be a plain row of its own);
    // the way already chosen keeps its charge.
    f.bt_Inc->Click();
    Touch(f.tv_MenuItem, "加辣"); // style 0: 3 portions × 2.00
    EXPECT_EQ(f.lb_DishPrice->text(), QStringLiteral("123"));
    Touch(f.tv_MenuItem, "少盐"); // taken off: only its own 3.00 goes
    f.bt_Taste->Click();
    Touch(f.tv_MenuItem, "少辣"); // free: the charges stay
    EXPECT_EQ(f.lb_DishMemo->text(), QStringLiteral("[加辣][少辣]"));
    EXPECT_EQ(f.lb_DishPrice->text(), QStringLiteral("120"));
    f.bt_FirstSend->Click();
    EXPECT_EQ(
        Text("select trim_scale(dGoodsNum * dGoodsPrice) from BillDetail where dID > " + QString::number(m_lastLine)),
        "120");
}

// The waiter's "送单" of 麻婆豆腐 and 水煮鱼 at a station killed (SIGKILL) somewhere in it: at each
// step of the tickets' printing, and twice when the kitchen printer has the job in hand, at
// whatever point the station then is. The next waiter's send on the bill makes every dish
// final, and the kitchen never gets a dish twice without "补打" on the second ticket.
TEST_F(DishOrdering, AStationKilledWhileSendingNeverHasADishPrintedTwiceUnmarked)
{
    int printedBefore = 0;
    using S = TOrderTicketStep;
    const std::optional<TOrderTicketStep> steps[] = {S::MarkingOnItsWay, S::MarkedOnItsWay, S::MarkingPrinted,
                                                     S::MarkedPrinted,   std::nullopt,      std::nullopt};
    for (const std::optional<TOrderTicketStep> &step : steps) {
        SCOPED_TRACE(step ? int(*step) : -1);
        MarkLines();
        QProcess station;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HALL_SENDING_STATION_DB", db->database.name());
        env.insert("HALL_SENDING_STATION_PRINTER", printer->Name());
        env.insert("HALL_SENDING_STATION_STEP", step ? QString::number(int(*step)) : QString());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("GTEST_TOTAL_SHARDS");
        env.remove("GTEST_SHARD_INDEX");
        station.setProcessEnvironment(env);
        station.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DishSendingStation.Sends"});
        ASSERT_TRUE(station.waitForStarted());
        if (!step) {
            // Killed the moment the kitchen's printer has read the job, before or after the
            // station heard so.
            printer->Jobs(int(printer->Jobs().size()) + 1);
            ::kill(pid_t(station.processId()), SIGKILL);
        }
        ASSERT_TRUE(station.waitForFinished(60000));
        if (step)
            ASSERT_EQ(station.exitStatus(), QProcess::CrashExit) << station.readAll().toStdString();
        // The server ends the dead station's session once it notices the connection gone.
        while (Int("select p_BillSession('" + kA2Bill + "', 2)") != 1)
            QThread::msleep(10);

        TTouchDishOrderForm f;
        ASSERT_TRUE(f.Prepare(kA2Bill, 3));
        f.show();
        if (f.Order().Count() > 0)
            db->prompts.QueueResult(prOK); // "确认要送单吗?"
        f.bt_Send->Click();
        EXPECT_FALSE(f.isVisible());
        AwaitPrintingAside();
        EXPECT_EQ(Lines(true), "");
        EXPECT_EQ(Lines(false), "G004:1:18::0 G005:1:58::0");
        const QList<QByteArray> jobs = KitchenJobs();
        for (const char *dish : {"麻婆豆腐", "水煮鱼"}) {
            int plain = 0, marked = 0;
            for (const QByteArray &job : jobs.mid(printedBefore))
                if (job.contains(ToGbk(QString::fromUtf8(dish))))
                    ++(job.contains(ToGbk(QStringLiteral("补打"))) ? marked : plain);
            EXPECT_LE(plain, 1) << dish;
            EXPECT_GE(plain + marked, 1) << dish;
        }
        printedBefore = int(jobs.size());
    }
}

// A station killed as it put 麻婆豆腐 and 水煮鱼 on their way, before its printer had them: no
// worker ever answers for the lines. While the printing's time lasts they are the kitchen's as on
// any way to a printer; once it is over by the server's clock (the mark made older here, as
// waiting would) every rule and screen reads them unconfirmed at once: the map marks the table,
// whose amount still leaves them out, a return is booked with its ticket instead of refused, a new
// quantity is refused as for a dish the kitchen may have, the dish screen marks it unsent, and
// the next send prints it under "补打".
TEST_F(DishOrdering, ALineLeftOnItsWayByAKilledStationIsUnconfirmedOnceItsTimeIsOver)
{
    QProcess station;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HALL_SENDING_STATION_DB", db->database.name());
    env.insert("HALL_SENDING_STATION_PRINTER", printer->Name());
    env.insert("HALL_SENDING_STATION_STEP", QString::number(int(TOrderTicketStep::MarkedOnItsWay)));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("GTEST_TOTAL_SHARDS");
    env.remove("GTEST_SHARD_INDEX");
    station.setProcessEnvironment(env);
    station.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DishSendingStation.Sends"});
    ASSERT_TRUE(station.waitForStarted());
    ASSERT_TRUE(station.waitForFinished(60000));
    ASSERT_EQ(station.exitStatus(), QProcess::CrashExit) << station.readAll().toStdString();
    while (Int("select p_BillSession('" + kA2Bill + "', 2)") != 1)
        QThread::msleep(10);
    const QString marks = "select string_agg(dGoodsID || ':' || dKitchenPrint, ' ' order by dID) from BillDetail "
                          "where dIsTemp = 1 and dID > "
                          + QString::number(m_lastLine);
    ASSERT_EQ(Text(marks), "G004:1 G005:1");
    const int tofu = Int("select dID from BillDetail where dGoodsID = 'G004' and dID > " + QString::number(m_lastLine));
    const int fish = Int("select dID from BillDetail where dGoodsID = 'G005' and dID > " + QString::number(m_lastLine));
    const QString amount = "select " + BillAmountSql() + " from BillInfo where bID = '" + kA2Bill + "'";
    const QString sentAmount = Text(amount);
    TOrder &service = OrderService();
    const auto mapMark = [] {
        for (const TMapTable &table : LoadMapTables(-1, QString()))
            if (table.ID == "A2")
                return table.Unsent ? QStringLiteral("未送单") : QStringLiteral("-");
        return QStringLiteral("no A2");
    };
    const auto takeOff = [&] {
        TTakeOff way = TTakeOff::Gone;
        EXPECT_TRUE(service.TakeOffOf(kA2Bill, tofu, way));
        return QString::number(int(way));
    };
    const auto quantity = [&] {
        QString refusal;
        EXPECT_TRUE(service.QuantityRefusalOf(kA2Bill, fish, refusal));
        return refusal;
    };
    const auto screenRows = [&] {
        TTouchDishOrderForm f;
        EXPECT_TRUE(f.Prepare(kA2Bill, 3));
        f.show();
        const QStringList rows = Rows(f);
        f.Order().Close();
        return rows.join(QStringLiteral(", "));
    };
    const struct {
        const char *what;
        std::function<QString()> probe;
        QString onItsWay, unconfirmed;
    } probes[] = {
        {"the map's mark", mapMark, "-", "未送单"},
        {"the map's amount", [&] { return Text(amount); }, sentAmount, sentAmount},
        {"the way off the bill", takeOff, QString::number(int(TTakeOff::OnItsWay)),
         QString::number(int(TTakeOff::Return))},
        {"a new quantity", quantity, "该菜品正在送往厨房，不能再修改或删除；厨房收到后可以退菜。",
         "该菜品的厨房单可能已经打印，不能修改数量；要少一些请退菜，要多一些请另点。"},
        {"the dish screen", screenRows, "1 麻婆豆腐*, 1 水煮鱼*",
         "1 麻婆豆腐 【厨房单可能已打印，再送单时补打】*, 1 水煮鱼 【厨房单可能已打印，再送单时补打】*"},
    };
    for (const auto &p : probes)
        EXPECT_EQ(p.probe(), p.onItsWay) << p.what << ", on its way";
    EXPECT_FALSE(service.BackDish(kA2Bill, tofu, Money::FromInt(1), "客人不要"));
    Exec("update BillDetail set dKitchenPrintTime = dKitchenPrintTime - interval '" + QString::number(kOnItsWaySeconds)
         + " seconds' where dID > " + QString::number(m_lastLine));
    for (const auto &p : probes)
        EXPECT_EQ(p.probe(), p.unconfirmed) << p.what << ", its time over";
    EXPECT_EQ(Text(marks), "G004:1 G005:1") << "nothing wrote a state";

    ASSERT_TRUE(service.BackDish(kA2Bill, tofu, Money::FromInt(1), "客人不要")) << service.GetLastError().toStdString();
    EXPECT_EQ(Text("select trim_scale(cGoodsNum) || ':' || cWhys from BillCancel where cGoodsID = 'G004'"),
              "1:客人不要");
    TTouchDishOrderForm f;
    ASSERT_TRUE(f.Prepare(kA2Bill, 3));
    f.show();
    db->prompts.QueueResult(prOK); // "确认要送单吗?"
    f.bt_Send->Click();
    AwaitPrintingAside();
    EXPECT_EQ(Lines(true), "");
    EXPECT_EQ(Lines(false), "G005:1:58::0");
    const QList<QByteArray> jobs = KitchenJobs();
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_TRUE(jobs[0].contains(ToGbk("【退菜】")) && jobs[0].contains(ToGbk("麻婆豆腐"))) << jobs[0].toStdString();
    EXPECT_TRUE(jobs[1].contains(ToGbk("【补打】")) && jobs[1].contains(ToGbk("水煮鱼"))) << jobs[1].toStdString();
}

// A portion of a dish joins the bill's pending line of that dish when the kitchen never had it and
// its note is the same, as 加单 and 复制菜品 merge: a dish its printer refused and the same dish
// touched again reach the kitchen as one line of two. A portion with a taste is a line of its own,
// and so is one of a dish the kitchen may have (its ticket unconfirmed), which the send prints
// again under "补打" as it was.
TEST_F(DishOrdering, APortionJoinsThePendingLineOfTheSameDishTheKitchenNeverHad)
{
    KitchenPrinterOf(TPrinterListener::Busy);
    TTouchDishOrderForm f;
    ASSERT_TRUE(f.Prepare(kA2Bill, 3));
    f.show();
    const auto pick = [&](const char *goods, const char *taste = nullptr) {
        Touch(f.tv_MenuType, "热菜");
        Touch(f.tv_MenuItem, goods);
        if (taste) {
            f.bt_Taste->Click();
            Touch(f.tv_MenuItem, taste);
        }
    };
    const auto sendFirst = [&] {
        f.bt_FirstSend->Click(); // "先送": the screen stays
        AwaitPrintingAside();
    };
    // The quantities of a dish's lines on a job, in order.
    const auto dishLines = [](const QByteArray &job, const char *dish) {
        QStringList quantities;
        const QRegularExpression line(QString::fromUtf8(dish) + QStringLiteral("\\s+([0-9.]+)/"));
        for (auto m = line.globalMatch(FromGbk(job)); m.hasNext();)
            quantities << m.next().captured(1);
        return quantities.join(QLatin1Char(','));
    };

    pick("G005");
    sendFirst();
    EXPECT_EQ(Lines(true), "G005:1:58::0");
    printer->StartServing();
    pick("G005", "少辣");
    pick("G005");
    sendFirst();
    EXPECT_EQ(Lines(true), "");
    EXPECT_EQ(Lines(false), "G005:2:58::0 G005:1:58:[少辣]:0");
    QList<QByteArray> jobs = KitchenJobs();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(dishLines(jobs[0], "水煮鱼"), "2,1");

    // A printer that reads the ticket and never ends the job within the station's wait.
    printer = std::make_unique<TPrinterListener>(TPrinterListener::Holding, 8000);
    WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), printer->Name());
    pick("G006");
    sendFirst();
    const QString pork = "select string_agg(trim_scale(dGoodsNum) || ':' || dIsTemp || '/' || dKitchenPrint, ',' "
                         "order by dID) from BillDetail where dGoodsID = 'G006' and dBillID = '"
                         + kA2Bill + "'";
    EXPECT_EQ(Text(pork), "1:1/3");
    KitchenPrinterOf(TPrinterListener::Serving);
    pick("G006");
    sendFirst();
    EXPECT_EQ(Text(pork), "1:0/2,1:0/2");
    jobs = KitchenJobs();
    QStringList kinds;
    for (const QByteArray &job : std::as_const(jobs))
        kinds << (job.contains(ToGbk("【补打】")) ? QStringLiteral("补打 ") : QStringLiteral(""))
                     + dishLines(job, "回锅肉");
    kinds.sort();
    EXPECT_EQ(kinds, QStringList({"1", "补打 1"}));
}

// The dish screen over a server of the case's own, which the case stops and starts again.
class DishOrderingOnItsOwnServer : protected TOwnServerFirst, public DishOrdering {};

// Another station sends 麻婆豆腐 and 水煮鱼 to a kitchen printer that holds each ticket seconds
// before it ends the job, and the server restarts while it holds theirs: that station's ordering
// session ended with its connection, yet its printing goes on. This station's dish screen on the
// table is refused as while the session held, and once the other station's printer has answered
// it orders 回锅肉: each dish reaches the kitchen once, none under "补打".
TEST_F(DishOrderingOnItsOwnServer, ASendUnderWayAsTheServerRestartsKeepsTheOtherStationOffTheBill)
{
    ASSERT_TRUE(own.ready());
    printer = std::make_unique<TPrinterListener>(TPrinterListener::Holding, 4000);
    WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), printer->Name());
    MarkLines();
    const QString states = "select string_agg(dGoodsID || ':' || dKitchenPrint, ' ' order by dID) from BillDetail "
                           "where dIsTemp = 1 and dID > "
                           + QString::number(m_lastLine);
    QProcess station;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HALL_SENDING_STATION_DB", db->database.name());
    env.insert("HALL_SENDING_STATION_PRINTER", printer->Name());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("GTEST_TOTAL_SHARDS");
    env.remove("GTEST_SHARD_INDEX");
    station.setProcessEnvironment(env);
    station.setProcessChannelMode(QProcess::MergedChannels);
    station.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DishSendingStation.Sends"});
    ASSERT_TRUE(station.waitForStarted());
    printer->Jobs(1); // the printer holds the other station's ticket
    ASSERT_TRUE(own.Restart([] { return true; }, 0));
    // Read as the program reads, which makes the connection the restart ended again.
    ASSERT_EQ(OpenSqlOn(Global(), states).Fields(0).AsString(), "G004:1 G005:1");

    const auto orderPork = [&](TTouchDishOrderForm &f) {
        Touch(f.tv_MenuType, "热菜");
        Touch(f.tv_MenuItem, "G006");
        db->prompts.QueueResult(prOK); // "确认要送单吗?"
        f.bt_Send->Click();
        EXPECT_FALSE(f.isVisible());
    };
    db->prompts.Clear();
    {
        TTouchDishOrderForm f;
        const bool opened = f.Prepare(kA2Bill, 3);
        if (opened)
            orderPork(f);
        EXPECT_FALSE(opened);
        EXPECT_EQ(db->prompts.Texts().value(0), QStringLiteral("餐台 二号桌 正在其他站点点菜，请稍后再试!"));
    }
    ASSERT_TRUE(station.waitForFinished(60000));
    const QString output = QString::fromUtf8(station.readAll());
    EXPECT_EQ(station.exitCode(), 0) << qPrintable(output);
    EXPECT_TRUE(output.contains("[       OK ] DishSendingStation.Sends")) << qPrintable(output);

    TTouchDishOrderForm f;
    ASSERT_TRUE(f.Prepare(kA2Bill, 3));
    f.show();
    orderPork(f);
    AwaitPrintingAside();
    EXPECT_EQ(Lines(true), "");
    EXPECT_EQ(Lines(false), "G004:1:18::0 G005:1:58::0 G006:1:32::0");
    const QList<QByteArray> jobs = KitchenJobs();
    for (const char *dish : {"麻婆豆腐", "水煮鱼", "回锅肉"}) {
        SCOPED_TRACE(dish);
        EXPECT_EQ(std::count_if(jobs.begin(), jobs.end(),
                                [&](const QByteArray &job) { return job.contains(ToGbk(QString::fromUtf8(dish))); }),
                  1);
    }
    for (const QByteArray &job : jobs)
        EXPECT_FALSE(job.contains(ToGbk("补打")));
}

// The station AStationKilledWhileSendingNeverHasADishPrintedTwiceUnmarked starts: HallOrder's
// dish screen on A2, two dishes picked and "送单", killed at the step given (none: by the test).
TEST(DishSendingStation, Sends)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("HALL_SENDING_STATION_DB"))
        GTEST_SKIP() << "started by AStationKilledWhileSendingNeverHasADishPrintedTwiceUnmarked only";
    QTemporaryDir folder;
    InitGlobals(folder.path());
    TDM dm;
    dm.ConnectGlobal(SettingsOn(TestServer::fromEnvironment(), env.value("HALL_SENDING_STATION_DB")));
    DM = &dm;
    TRecordedPrompts prompts;
    gMachineNo = QStringLiteral("02");
    WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 1);
    WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), env.value("HALL_SENDING_STATION_PRINTER"));
    ResetPosOptions(std::make_unique<TPosOptions>(folder.path() + "/"));
    ConnectOrderService();
    CurrentOperator().OnLogin = [] { return CheckTouchLogin(QStringLiteral("0001"), QStringLiteral("123")).Login; };
    ASSERT_TRUE(CurrentOperator().EnsureLogin());
    const QString stepText = env.value("HALL_SENDING_STATION_STEP");
    TStepHookGuard<TOrderTicketStep> hook;
    if (!stepText.isEmpty())
        hook = gOrderTicketStepHook.Set([step = TOrderTicketStep(stepText.toInt())](TOrderTicketStep at) {
            if (at == step)
                std::raise(SIGKILL);
        });
    TTouchDishOrderForm f;
    ASSERT_TRUE(f.Prepare(kA2Bill, 3));
    f.show();
    for (const char *goods : {"G004", "G005"}) {
        Touch(f.tv_MenuType, "热菜");
        Touch(f.tv_MenuItem, goods);
    }
    prompts.QueueResult(prOK); // "确认要送单吗?"
    f.bt_Send->Click();
    EXPECT_FALSE(f.isVisible());
    AwaitPrintingAside();
    if (!stepText.isEmpty())
        ADD_FAILURE() << "the send passed step " << stepText.toStdString();
}
