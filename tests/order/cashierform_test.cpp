// The cashier's window over the sample restaurant, through its hot keys and touches: the list of
// the terminal's bills, the two panels, a settlement printed at a receipt printer on the
// loopback, the refusals, cancelling, finding a table and the unpaid switch.
#include "order/cashierform.h"

#include "core/gbk.h"
#include "core/globals.h"
#include "core/textutil.h"
#include "devices/core/escpos.h"
#include "devices/printqueue.h"
#include "order/findtablekeypad.h"
#include "order/cashierbillview.h"
#include "touchpay/cashpadform.h"
#include "order/tableactions.h"
#include "service/handover.h"
#include "service/tabletransfer.h"
#include "touchcontrols/kwtouchbutton.h"
#include "tests/desk/deskfixture.h"
#include "tests/devices/printerlistener.h"
#include "tests/order/formpictures.h"
#include "tests/support/cardreissue.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"
#include "tests/support/pointer.h"
#include "touch/kwtouchgrid.h"
#include "touchpay/cardpayform.h"
#include "touch/touchlogin.h"
#include "touchcore/order.h"
#include "touchcore/posoptions.h"
#include "touchcore/touchoperator.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class Cashier : public ::testing::Test {
protected:
    Cashier()
    {
        ResetPosOptions(std::make_unique<TPosOptions>(db.folder.path() + "/"));
        SetCurrentDateTimeForTests(QDateTime(QDate(2026, 12, 12), QTime(12, 0)));
        ConnectOrderService();
        CurrentOperator().OnLogin = [] { return CheckTouchLogin(QStringLiteral("0000"), QString()).Login; };
        gPosPrint.PosPrint = printer.Name();
        gPosPrint.PosPrintStyle = 1;
        WriteSettingBool(PosLayoutKey("KWCheckBox_Pos_Show"), false);
    }
    ~Cashier() override
    {
        CurrentOperator().Logout();
        ResetOrderService();
        ResetPosOptions(nullptr);
        SetCurrentDateTimeForTests(QDateTime());
        gPosPrint = TPosPrint();
    }

    // A terminal bill on `table` with `beers` beers at 10.00, sent to the kitchen unless `unsent`.
    QString Bill(const QString &table, int beers, bool unsent = false)
    {
        TOrder &o = OrderService();
        EXPECT_TRUE(o.CheckIn(table, 2, "", "", "", 0)) << o.GetLastError().toStdString();
        QString id;
        o.GetOpenBillID(table, id, 0);
        if (beers > 0)
            EXPECT_TRUE(o.AddDish(id, "G002", "", "", Money::FromInt(beers), Money::FromInt(-1), "", false, "", 0));
        if (!unsent)
            Sent(id);
        return id;
    }
    // The bill's lines made final, as the dish screen's send leaves them.
    void Sent(const QString &billId)
    {
        QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
        EXPECT_TRUE(q.exec("update BillDetail set dIsTemp = 0 where dBillID = '" + billId + "'"));
    }
    QString Text(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0).toString();
    }
    static QStringList Rows(const TCashierForm &f)
    {
        QStringList rows;
        const TKWGridItems &items = f.BillGrid->Items();
        for (int i = 0; i < items.Count(); ++i) {
            QStringList texts = items[i]->SubItems();
            texts.removeAt(2); // the time of the check-in
            rows << texts.join('|');
        }
        return rows;
    }
    static void Key(QWidget *f, char c) { PressKey(f, c, Qt::NoModifier, QString(QChar(c))); }
    QStringList Messages()
    {
        QStringList texts = db.prompts.Texts();
        db.prompts.Clear();
        return texts;
    }

    DeskDatabase db;
    TPrinterListener printer;
};

// The two panels take turns in one place: a finger left where a tender or 结账 was when the
// settlement brings the bill panel back never rests on 消单, which stands where the payment
// panel has no button; the rows and columns of the two panels are the same.
TEST_F(Cashier, CancelNeverAppearsUnderAPaymentButton)
{
    Bill("A1", 15);
    TCashierForm f;
    f.show();
    const auto places = [&](QWidget *panel) {
        QList<QRect> rects;
        for (TKWTouchButton *b : panel->findChildren<TKWTouchButton *>())
            if (b->isVisible())
                rects << QRect(b->mapTo(&f, QPoint(0, 0)), b->size());
        return rects;
    };
    Key(&f, '1');
    ASSERT_TRUE(f.cash->isVisible());
    QApplication::processEvents(); // the layout of the panel shown
    const QList<QRect> payment = places(f.cash);
    ASSERT_EQ(payment.size(), 13);
    const QRect bankCard(f.BankCardButton->mapTo(&f, QPoint(0, 0)), f.BankCardButton->size());
    Key(&f, '0');
    ASSERT_TRUE(f.bill->isVisible());
    QApplication::processEvents();
    const QRect cancel(f.CancelBillButton->mapTo(&f, QPoint(0, 0)), f.CancelBillButton->size());
    for (const QRect &tender : payment)
        EXPECT_FALSE(cancel.intersects(tender)) << tender.x() << "," << tender.y();
    // The arrows and 退出 keep their places from one panel to the other.
    const QRect up(f.BillUpButton->mapTo(&f, QPoint(0, 0)), f.BillUpButton->size());
    EXPECT_TRUE(payment.contains(up));
    const QRect exit(f.ExitButton->mapTo(&f, QPoint(0, 0)), f.ExitButton->size());
    EXPECT_TRUE(payment.contains(exit));
    // Under 银行卡 now lies a command that asks nothing of the bill (找零).
    EXPECT_EQ(f.ChangeButton->geometry(), f.BankCardButton->geometry());
    EXPECT_EQ(QRect(f.ChangeButton->mapTo(&f, QPoint(0, 0)), f.ChangeButton->size()), bankCard);
}

TEST_F(Cashier, SettleThroughTheKeysAndPrint)
{
    const QString a1 = Bill("A1", 15);
    const QString b3 = Bill("A10", 0);
    TCashierForm f;
    f.show();
    // The terminal's bills only (the front desk's sample bills have no number), the first selected.
    EXPECT_EQ(Rows(f), QStringList({"001|A1|2|150.00|0.00|0.00|未结账||0|0|" + a1 + "|",
                                    "002|A10|2|0.00|0.00|0.00|未结账||0|0|" + b3 + "|"}));
    EXPECT_EQ(f.BillGrid->GetSelectedIndex(), 0);

    // A tender key while the bill panel shows does the bill panel's action: '4' is 消单 there,
    // and answering Cancel to its question leaves the bill.
    db.prompts.QueueResult(2);
    Key(&f, '4');
    // The question names the bill under the finger: its number, its table and its amount.
    EXPECT_EQ(Messages(), QStringList({"您确定消单吗？<br>账单 [001]  餐台 [A1]  总计 150.00"}));
    // Pay A1 with nothing tendered: refused, the panel stays.
    Key(&f, '1');
    EXPECT_TRUE(f.cash->isVisible());
    EXPECT_FALSE(f.bill->isVisible());
    Key(&f, '*');
    EXPECT_EQ(Messages(), QStringList({"付款金额小于账单金额！"}));
    EXPECT_TRUE(f.cash->isVisible());
    // Back, down to A10 (nothing owed) and settle it: printed, the row marked, the panel gone.
    Key(&f, '0');
    EXPECT_TRUE(f.bill->isVisible());
    Key(&f, '+');
    EXPECT_EQ(f.SelectedBill()->BillID, b3);
    Key(&f, '1');
    Key(&f, '*');
    EXPECT_EQ(Messages(), QStringList({"餐台 [A10] 结账成功！"}));
    EXPECT_TRUE(f.bill->isVisible());
    const QString docNo = Text("select bDocNo from BillInfo where bID = '" + b3 + "'");
    EXPECT_EQ(docNo, "ZD261212001"); // no site set: the stem is the date's alone
    EXPECT_EQ(Rows(f)[1], "002|A10|2|0.00|0.00|0.00|已结账||0|1|" + b3 + "|[0000] " + OrderService().OperatorName)
        << Rows(f)[1].toStdString();
    // At the touch screen's 1024 × 768 every text of the settled row is whole in its cell, the
    // cashier's "[0000] admin" in the room the other columns leave it.
    f.setGeometry(0, 0, 1024, 768);
    QApplication::processEvents();
    const QFontMetrics metrics(f.BillGrid->ItemFont());
    for (int c = 0; c < f.BillGrid->Columns().Count(); ++c) {
        const QString text = f.BillGrid->Items()[1]->SubItems().value(c);
        if (f.BillGrid->Columns()[c]->Width() > 0 || c == f.BillGrid->Columns().Count() - 1)
            EXPECT_LE(metrics.horizontalAdvance(text), f.BillGrid->CellRect(1, c).width() - 4)
                << f.BillGrid->Columns()[c]->Caption().toStdString() << ": " << text.toStdString();
    }
    const QList<QByteArray> jobs = printer.Jobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_TRUE(jobs[0].contains(ToGbk("结账单"))) << jobs[0].toHex(' ').toStdString();
    EXPECT_TRUE(jobs[0].contains(docNo.toLatin1()));
    EXPECT_EQ(Text("select concat_ws('/', bZt, tState) from ReckonBF, TableInfo where bDocNo = '" + docNo
                   + "' and tID = 'A10'"),
              "2/0");
    // A settled row is not paid again nor cancelled.
    Key(&f, '1');
    Key(&f, '4');
    EXPECT_EQ(Messages(), QStringList({"该单据已经结过账了", "该单据已经结过账，不能消单！"}));
    // Unpaid only: A10 leaves the list; all again.
    Key(&f, '8');
    EXPECT_EQ(f.FilterButton->Caption(), "全部");
    EXPECT_EQ(Rows(f).size(), 1);
    Key(&f, '8');
    EXPECT_EQ(Rows(f).size(), 2);
}

// A deposit the front desk took on a terminal's bill stays where it was taken: 消单's question
// names it and says the cancellation does not give it back. Declined, the bill stays.
TEST_F(Cashier, CancellingABillWithADepositSaysTheDepositIsNotGivenBack)
{
    const QString a1 = Bill("A1", 15);
    AddBillDeposit(a1, Money::FromInt(20), QSqlDatabase(), QStringLiteral("0001"), QStringLiteral("01"));
    TCashierForm f;
    f.show();
    db.prompts.QueueResult(2);
    Key(&f, '4');
    EXPECT_EQ(
        Messages(),
        QStringList({"您确定消单吗？<br>账单 [001]  餐台 [A1]  总计 130.00<br>已收押金 20.00，消单不退还押金！"}));
    EXPECT_EQ(Text("select count(*) from BillInfo where bID = '" + a1 + "'"), "1");
}

// Beer a terminal left on its bills when it stopped while sending: "付款" names it and asks.
// Neither sent nor removed: no payment. Removed: the list shows what the bill owes now. Sent: its
// ticket prints in the kitchen and the payment goes on.
TEST_F(Cashier, DishesTheKitchenNeverGotAreNamedBeforePaying)
{
    TPrinterListener kitchen;
    WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 1);
    WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), kitchen.Name());
    const QString a1 = Bill("A1", 15, true);
    const QString a10 = Bill("A10", 2, true);
    const QString removeQuestion = "不送单就删除这些菜品再结账吗？<br>选择取消则不结账。";
    TCashierForm f;
    f.show();

    const QString a1Question = "以下菜品还没有送单，厨房没有收到：<br>[一号桌] 啤酒 15瓶<br>现在送单吗？";
    db.prompts.QueueResult(prCancel);
    db.prompts.QueueResult(prCancel);
    Key(&f, '1');
    EXPECT_EQ(Messages(), QStringList({a1Question, removeQuestion}));
    EXPECT_FALSE(f.cash->isVisible());

    Key(&f, '+');
    db.prompts.QueueResult(prCancel);
    db.prompts.QueueResult(prOK);
    Key(&f, '1');
    EXPECT_EQ(Messages(),
              QStringList({"以下菜品还没有送单，厨房没有收到：<br>[十号桌] 啤酒 2瓶<br>现在送单吗？", removeQuestion}));
    EXPECT_FALSE(f.cash->isVisible());
    EXPECT_EQ(Rows(f)[1], "002|A10|2|0.00|0.00|0.00|未结账||0|0|" + a10 + "|");
    EXPECT_EQ(Text("select count(*) from BillDetail where dBillID = '" + a10 + "'"), "0");

    Key(&f, '-');
    db.prompts.QueueResult(prOK);
    Key(&f, '1');
    EXPECT_EQ(Messages(), QStringList({a1Question}));
    EXPECT_TRUE(f.cash->isVisible());
    EXPECT_EQ(Text("select string_agg(dIsTemp::text, ',') from BillDetail where dBillID = '" + a1 + "'"), "0");
    EXPECT_TRUE(kitchen.Job().contains(ToGbk("啤酒")));
}

// A return's ticket at a kitchen printer that refuses it holds no payment: "付款" shows the
// payment panel at once (it waits for the bill's own orders alone), and the return's failure is
// told once the printer has answered.
TEST_F(Cashier, AReturnTicketAtADeadPrinterNeverHoldsThePayment)
{
    TPrinterListener dead(TPrinterListener::Busy); // refuses every connection
    WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 1);
    WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), dead.Name());
    const QString a1 = Bill("A1", 2);
    TCashierForm f;
    f.show();
    // One beer returned through the terminal's own return, as its return page does.
    ASSERT_TRUE(OrderService().BackDish(a1, Text("select dID from BillDetail where dBillID = '" + a1 + "'").toInt(),
                                        Money::FromInt(1), "上菜太慢"))
        << OrderService().GetLastError().toStdString();
    QElapsedTimer clock;
    clock.start();
    Key(&f, '1');
    EXPECT_LT(clock.elapsed(), 1000) << "the payment waited for the return's ticket";
    EXPECT_TRUE(f.cash->isVisible());
    EXPECT_EQ(Messages(), QStringList());
    AwaitPrintingAside();
    EXPECT_EQ(Messages(), QStringList({"退菜单没有送到厨房：\n打印失败:打印机 " + dead.Name()
                                       + " 连接不上，没有送到：啤酒 1瓶\n退菜已保存在账单上，不要再退一次；"
                                         "请告知厨房这些菜品已退。"}));
}

// A dish added at another station after the list was read: the settlement is refused, the list
// read again shows what the bill owes now, and the payment panel stays on that bill.
TEST_F(Cashier, AChangedBillIsRefusedAndTheListReadAgain)
{
    const QString a10 = Bill("A10", 0);
    TCashierForm f;
    f.show();
    Key(&f, '1');
    {
        TOrder other(QStringLiteral("other"));
        other.SetSession("触摸屏", "", "二号机", "0000", "admin");
        ASSERT_TRUE(other.AddDish(a10, "G002", "", "", Money::FromInt(2), Money::FromInt(-1), "", false, "", 0));
    }
    Sent(a10);
    Key(&f, '*');
    // One refusal, told as information.
    ASSERT_EQ(db.prompts.Entries().size(), 1);
    EXPECT_EQ(db.prompts.Entries()[0].kind, TPromptKind::Info);
    EXPECT_EQ(Messages(), QStringList({"账单已被其他站点修改，请重新选择账单！"}));
    EXPECT_EQ(Rows(f), QStringList({"001|A10|2|20.00|0.00|0.00|未结账||0|0|" + a10 + "|"}));
    EXPECT_TRUE(f.cash->isVisible());
    EXPECT_EQ(Text("select count(*) from ReckonBF where bZt = 2"), "0");
}

// The card tendered in the card dialog changes hands at another station before 结账: its member
// takes card C19 and C9 is issued to a new member with money on it. The bill stays open and
// neither member pays.
TEST_F(Cashier, ACardNumberGivenToANewMemberMeanwhilePaysNothing)
{
    const QString a1 = Bill("A1", 3);
    {
        QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
        ASSERT_TRUE(q.exec("insert into Custom (cId, cName, cPassWord, cMoney) values ('C9', '王五', '', 50)"));
    }
    TCashierForm f;
    f.show();
    Key(&f, '1');
    ASSERT_TRUE(f.cash->isVisible());
    OnModal<TCardPayForm>([](TCardPayForm &pay) {
        TypeInto(pay.Edit3, "C9");
        ClickAtPointer(pay.bt_OK);
    });
    ClickAtPointer(f.StoredValueCardButton);
    ASSERT_EQ(f.StoredValueCardButton->Title(), "30.00");
    ReissueCardElsewhere("C9", "C19", "周九", Money::FromInt(50));
    Messages();
    Key(&f, '*');
    const QStringList told = Messages();
    EXPECT_TRUE(told.join('|').contains("会员卡号[C9]已换卡或已不是原来的会员，请重新读卡！"))
        << told.join('|').toStdString();
    EXPECT_EQ(Text("select string_agg(concat_ws('/', cId, cName, trim_scale(cMoney)), ' ' order by cId) from Custom "
                   "where cId in ('C9', 'C19')"),
              "C19/王五/50 C9/周九/50");
    EXPECT_EQ(Text("select count(*) from ReckonBF where bZt = 2"), "0");
    EXPECT_EQ(Text("select bDocNo from BillInfo where bID = '" + a1 + "'"), "");
}

// 账单查找 and 找零 through the table finder keypad: the entry typed, then Enter.
TEST_F(Cashier, FindABillAndWorkOutChange)
{
    Bill("A1", 15);
    Bill("A10", 0);
    TCashierForm f;
    f.show();
    const auto keypad = [&](char key, const QString &typed) {
        OnModal<TFindTableKeypad>([typed](TFindTableKeypad &pad) {
            for (const QChar c : typed + '\r')
                PressKey(pad.Edit1, c == '\r' ? int(Qt::Key_Return) : int(c.unicode()), Qt::NoModifier, QString(c));
        });
        Key(&f, key);
    };
    keypad('7', "002");
    EXPECT_EQ(f.BillGrid->GetSelectedIndex(), 1);
    keypad('7', "009");
    EXPECT_EQ(f.BillGrid->GetSelectedIndex(), 1);
    EXPECT_EQ(Messages(), QStringList({"您所查找的账单不存在！"}));
    Key(&f, '-');
    keypad('5', "200");
    keypad('5', "120");
    EXPECT_EQ(Messages(), QStringList({"找零：50.00", "找零：-30.00"}));
    EXPECT_EQ(Text("select count(*) from ReckonBF where bZt = 2"), "0");
}

TEST_F(Cashier, CancelFindAndAnEmptyList)
{
    const QString a1 = Bill("A1", 1);
    const QString a10 = Bill("A10", 2);
    TCashierForm f;
    f.show();
    // 餐台查找: A10 is found, then the search starts after it and finds nothing, then again.
    for (const int expected : {1, 1, 1}) {
        db.prompts.QueueInput("A10");
        Key(&f, '6');
        EXPECT_EQ(f.BillGrid->GetSelectedIndex(), expected);
    }
    // 消单 of A10 with a reason picked on the bill view: the bill moved with it, the table free.
    QSqlQuery reasons(QSqlDatabase::database(kGlobalConnectionName));
    ASSERT_TRUE(reasons.exec("insert into UnDoCase (uCase) values ('客人离开')"));
    db.prompts.QueueResult(1);
    OnModal<TCashierBillView>([](TCashierBillView &view) {
        ClickAtPointer(view.bt_Print); // "消单原因": the reasons
        ClickAtPointer(view.sc[0]);
    });
    Key(&f, '4');
    Messages();
    EXPECT_EQ(Text("select concat_ws('/', (select count(*) from WithdrawTableMain where wID = '" + a10
                   + "' and wWhys = '客人离开'), "
                     "(select count(*) from BillInfo where bID = '"
                   + a10 + "'), (select tState from TableInfo where tID = 'A10'))"),
              "1/0/0");
    EXPECT_EQ(Rows(f).size(), 1);
    // Leaving the bill view without a reason cancels with none.
    db.prompts.QueueResult(1);
    OnModal<TCashierBillView>([](TCashierBillView &view) { ClickAtPointer(view.bt_Exit); });
    Key(&f, '4');
    Messages();
    EXPECT_EQ(Rows(f).size(), 0);
    // Nothing listed: each action on a row says so.
    for (const char key : {'1', '5', '3', '4'}) {
        Key(&f, key);
        EXPECT_EQ(Messages(), QStringList({"您还没有选择要付款的账单！"})) << key;
    }
    EXPECT_EQ(Text("select count(*) from BillInfo where bID = '" + a1 + "'"), "0");
}

// Tenders through their dialogs from the payment panel: cash typed on the amount pad above the
// amount due, and a signed part; the change leaves the cash column.
TEST_F(Cashier, TendersFromTheirDialogsAreBookedWithTheChange)
{
    const QString a1 = Bill("A1", 15);
    TCashierForm f;
    f.show();
    Key(&f, '1');
    ASSERT_TRUE(f.cash->isVisible());
    OnModal<TCashPadForm>([](TCashPadForm &pad) {
        for (const int digit : {2, 0, 0}) // the amount due is selected: the first key replaces it
            ClickAtPointer(pad.Keys.Digit[digit]);
        ClickAtPointer(pad.bt_OK);
    });
    ClickAtPointer(f.CashButton);
    EXPECT_EQ(f.CashButton->Title(), "200.00");
    Key(&f, '*');
    EXPECT_EQ(Messages(), QStringList({"餐台 [A1] 结账成功！"}));
    EXPECT_EQ(
        Text("select concat_ws('/', trim_scale(r.bCash), trim_scale(r.bIncomeM), trim_scale(b.PayMoney), "
             "trim_scale(b.BalanceMoney), trim(b.PayType)) from ReckonBF r join BillInfo b on b.bDocNo = r.bDocNo "
             "where b.bID = '"
             + a1 + "'"),
        "150/150/200/50/现金"); // the takings are the amount due; the tendered total and change the bill's
    // The row says what was owed, what was taken (not the 200.00 handed over) and the change;
    // the list the program reads after a restart says the same, though the lines are gone.
    const QStringList shown = Rows(f)[0].split('|').mid(3, 5);
    EXPECT_EQ(shown, QStringList({"150.00", "150.00", "50.00", "已结账", "现金"}));
    TCashierForm restarted;
    EXPECT_EQ(Rows(restarted)[0].split('|').mid(3, 5), shown);
    // The receipt's amount due is what the bill owed, not what was tendered.
    const QList<QByteArray> jobs = printer.Jobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_TRUE(jobs[0].contains(ToGbk("应收金额:150")) && !jobs[0].contains(ToGbk("应收金额:200")))
        << FromGbk(jobs[0]).toStdString();
}

// Deposits taken at the front desk and the bills settled at the terminal: the list shows what is
// still owed, the deposit is set against the bill (one beyond it goes back as change), and the
// three hand-overs agree with the drawers: the desk's counts the deposits it took, the
// terminal's the rest it took or gave back, the day close both against the takings.
TEST_F(Cashier, ADepositTakenAtTheDeskIsSetAgainstTheBill)
{
    const struct {
        const char *table;
        int beers;
        int deposit;
        const char *typed; // cash typed at the pad, "" none
        const char *listed, *booked, *footed;
    } cases[] = {
        // listed: still owed; booked: bDeposit/bCash/bIncomeM; footed: PayMoney/BalanceMoney/PayType
        {"A1", 15, 100, "100", "50.00", "100/50/150", "100/50/现金"},
        {"A10", 3, 100, "", "-70.00", "100/-70/30", "0/70/现金"},
        {"B3", 5, 50, "", "0.00", "50/0/50", "0/0/"},
    };
    // The sample's own settlement and deposit are there before: the figures count from them.
    const QString from = QStringLiteral("2000-01-01 00:00"), to = QStringLiteral("2099-01-01 00:00");
    const THandOverSums deskBefore = ReadHandOverSums("0000", from, to, QSqlDatabase(), TSettlementSource::Desk);
    const THandOverSums orderBefore = ReadHandOverSums("0000", from, to, QSqlDatabase(), TSettlementSource::Terminal);
    const THandOverSums dayBefore = ReadAllTakings(from, to);
    QStringList bills;
    for (const auto &c : cases) {
        bills << Bill(c.table, c.beers);
        AddBillDeposit(bills.last(), Money::FromInt(c.deposit), QSqlDatabase(), QStringLiteral("0000"));
    }
    TCashierForm f;
    f.show();
    for (int i = 0; i < 3; ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.table);
        EXPECT_EQ(Rows(f)[i],
                  QString("00%1|%2|2|%3|0.00|0.00|未结账||0|0|%4|").arg(i + 1).arg(c.table, c.listed, bills[i]));
        ASSERT_EQ(f.SelectedBill()->BillID, bills[i]);
        Key(&f, '1');
        ASSERT_TRUE(f.cash->isVisible());
        if (*c.typed) {
            OnModal<TCashPadForm>([&](TCashPadForm &pad) {
                for (const QChar digit : QString(c.typed))
                    ClickAtPointer(pad.Keys.Digit[digit.digitValue()]);
                ClickAtPointer(pad.bt_OK);
            });
            ClickAtPointer(f.CashButton);
        }
        Key(&f, '*');
        EXPECT_EQ(Messages(), QStringList({QString("餐台 [%1] 结账成功！").arg(c.table)}));
        EXPECT_EQ(Text("select concat_ws('/', trim_scale(r.bDeposit), trim_scale(r.bCash), trim_scale(r.bIncomeM)) "
                       "from ReckonBF r join BillInfo b on b.bDocNo = r.bDocNo where b.bID = '"
                       + bills[i] + "'"),
                  c.booked);
        EXPECT_EQ(
            Text("select concat_ws('/', trim_scale(PayMoney), trim_scale(BalanceMoney), trim(PayType)) from BillInfo "
                 "where bID = '"
                 + bills[i] + "'"),
            c.footed);
        if (i < 2)
            Key(&f, '+');
    }
    // Each deposit used once.
    EXPECT_EQ(Text("select count(*) from Foregift where FDocSign <> 1 and FBID in ('" + bills.join("','") + "')"), "0");
    // What each hand-over's income, cash, deposits and change grew by.
    const auto grown = [](const THandOverSums &now, const THandOverSums &before) {
        QStringList texts;
        for (Money THandOverSums::*figure :
             {&THandOverSums::Income, &THandOverSums::Cash, &THandOverSums::Foregift, &THandOverSums::Change})
            texts << MoneyText(now.*figure - before.*figure);
        return texts.join('/');
    };
    EXPECT_EQ(grown(ReadHandOverSums("0000", from, to, QSqlDatabase(), TSettlementSource::Desk), deskBefore),
              "0.00/0.00/250.00/0.00");
    EXPECT_EQ(grown(ReadHandOverSums("0000", from, to, QSqlDatabase(), TSettlementSource::Terminal), orderBefore),
              "230.00/-20.00/0.00/120.00");
    const THandOverSums day = ReadAllTakings(from, to);
    EXPECT_EQ(grown(day, dayBefore), "230.00/-20.00/250.00/120.00");
    // The two drawers hold the takings.
    EXPECT_EQ((day.Cash - dayBefore.Cash) + (day.Foregift - dayBefore.Foregift), day.Income - dayBefore.Income);
}

// Both panels at the two screen sizes the terminal runs on: every control shown lies inside the
// window; their pictures go to docs/screens/ when asked for (KeepFormPictures).
TEST_F(Cashier, BothPanelsLieInsideTheWindowAtTheTouchSizes)
{
    Bill("A1", 15);
    Bill("A10", 3);
    Bill("B3", 0);
    TCashierForm f;
    f.show();
    const auto inside = [&](const char *panel) {
        for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
            f.resize(size);
            QApplication::processEvents();
            for (QWidget *w : f.findChildren<QWidget *>())
                if (w->isVisibleTo(&f))
                    EXPECT_TRUE(f.rect().contains(QRect(w->mapTo(&f, QPoint(0, 0)), w->size())))
                        << panel << " " << size.width() << ": " << qPrintable(w->objectName());
        }
    };
    Key(&f, '+');
    ASSERT_TRUE(f.bill->isVisible());
    inside("bills");
    KeepFormPictures(f, "order-cashier-bills");
    Key(&f, '-');
    Key(&f, '1');
    ASSERT_TRUE(f.cash->isVisible());
    inside("payment");
    KeepFormPictures(f, "order-cashier-payment");
}

} // namespace
