// One day of the three selling programs on one database, each settling through its own routine:
// the front desk (a linked group paid with change, a bill with a deposit), the terminal (a bill
// paid with change) and the fast-food counter (a sale with change), all by one operator. The
// report forms list every settlement once with the takings exact; each program's hand-over
// counts its own settlements and chains on its own, the terminal's day close all of them;
// change is never takings, and the day close shows every program's.
#include "core/sqlhelper.h"
#include "tests/desk/tableservice.h"
#include "tests/reports/forms/settlementfixture.h"
#include "tests/reports/forms/salesfixture.h"

#include "core/gbk.h"
#include "desk/handoverform.h"
#include "devices/core/escpos.h"
#include "devices/receipts.h"
#include "order/clearingform.h"
#include "quick/posloginform.h"
#include "quick/quickhandover.h"
#include "quick/quickhandoverform.h"
#include "tests/devices/printerlistener.h"
#include "tests/reports/reportfixture.h"
#include "tests/support/formkeys.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"
#include "touch/kwtouchgrid.h"
#include "touchcore/posoptions.h"
#include "touchcore/touchoperator.h"
#include "reports/forms/cashiertakingsquery.h"
#include "reports/forms/customerspendquery.h"
#include "reports/forms/itemreversequery.h"
#include "reports/forms/takingsbybillquery.h"
#include "reports/forms/takingsbydayquery.h"
#include "reports/forms/handoverquery.h"
#include "reports/forms/goodssoldquery.h"
#include "reports/forms/waiterspendsummary.h"
#include "office/staffform.h"
#include "controls/kwcombobox.h"
#include "stock/stockdocform.h"
#include "stock/stockdocquery.h"
#include "tests/stock/stockformkeys.h"
#include "reports/forms/settledbillquery.h"
#include "reports/forms/livetakingsform.h"
#include "service/checkout.h"
#include "service/handover.h"
#include "service/settle.h"
#include "service/topup.h"
#include "touchcore/order.h"
#include "touchcore/orderclearing.h"
#include "touchcore/ordersettle.h"
#include "touchcore/quickhandover.h"
#include "touchcore/quicksale.h"

#include <QAction>
#include "core/lookups.h"
#include "desk/checkout/settledbillsform.h"
#include "foundation/formregistry.h"
#include "foundation/operatorloginform.h"
#include "order/reprintform.h"
#include "touch/touchmessagebox.h"
#include "tests/desk/tiledrag.h"
#include "desk/tables/linktablesform.h"
#include "tablemap/core/tablerecords.h"
#include "desk/tables/depositdialog.h"
#include "order/touchbillform.h"
#include "order/cashierform.h"
#include "order/tableactions.h"
#include "service/checkoutmember.h"
#include "service/memberrecords.h"
#include "service/tablelink.h"
#include "tests/support/pointer.h"
#include "touch/touchlogin.h"
#include "touchpay/cashpadform.h"
#include "touchcontrols/kwtouchbutton.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include "tests/support/globalsql.h"

namespace {

int Field(TReportGrid *grid, const QString &name)
{
    for (int c = 0; c < grid->Model()->columnCount(); ++c)
        if (grid->Model()->Columns()[c].FieldName == name)
            return c;
    ADD_FAILURE() << name.toStdString();
    return -1;
}

QList<QStringList> GridRows(const TKWTouchGrid *grid)
{
    QList<QStringList> rows;
    for (int i = 0; i < grid->Items().Count(); ++i)
        rows << grid->Items()[i]->SubItems();
    return rows;
}

// A money figure as the receipt prints it: no trailing zeros.
QString ReceiptNumber(Money value)
{
    QString text = MoneyText(value);
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

QStringList Values(TReportGrid *grid, const QString &name)
{
    QStringList values;
    const int c = Field(grid, name);
    for (int r = 0; r < grid->Proxy()->rowCount(); ++r)
        values << grid->Proxy()->index(r, c).data().toString();
    values.sort();
    return values;
}

// The sum of `names`' cells in `row` of `grid`.
Money RowSum(TReportGrid *grid, int row, const QStringList &names)
{
    Money sum;
    for (const QString &name : names)
        sum += Money::FromString(grid->Proxy()->index(row, Field(grid, name)).data().toString());
    return sum;
}

int RowOf(TReportGrid *grid, const QString &name, const QString &value)
{
    const int c = Field(grid, name);
    for (int r = 0; r < grid->Proxy()->rowCount(); ++r)
        if (grid->Proxy()->index(r, c).data().toString() == value)
            return r;
    ADD_FAILURE() << value.toStdString();
    return -1;
}

// What `form` prints through its print menu's `action`, as the PDF of the preview reads.
QString Printed(TReportForm &form, const QString &action, const QString &pdf)
{
    TRecordedReportUi ui(pdf);
    for (QAction *a : form.PrintMenu->actions())
        if (a->text() == action)
            a->trigger();
    EXPECT_EQ(ui.calls.size(), 1) << action.toStdString();
    return ui.calls.isEmpty() ? QString() : PdfText(pdf);
}

// The printed footer line ("合计 ...").
QString TotalLine(const QString &printed)
{
    for (const QString &line : printed.split(QLatin1Char('\n')))
        if (HasGlyphs(line, QStringLiteral("合计")))
            return line;
    ADD_FAILURE() << "no total in " << printed.toStdString();
    return QString();
}

// The first column of every row of `sql` on the program's connection.
QStringList Column(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

class OneSetOfBooks : public TableService {
protected:
    void SetUp() override
    {
        TableService::SetUp();
        RegisterReportForms();
        gOperatorName = QStringLiteral("admin");
        gOperator = QStringLiteral("[0000]admin");
        gDepotId = QStringLiteral("000");
    }
    void TearDown() override
    {
        gMainWindow = nullptr;
        SetCurrentDateTimeForTests(QDateTime());
        gQuickReLogin = nullptr;
        CurrentOperator().Logout();
        ResetOrderService();
        ResetPosOptions(nullptr);
        gPosPrint = TPosPrint();
        TableService::TearDown();
    }

    // The front desk settles the bill (or its group) in cash, `extra` over what is still to pay;
    // answers the model as settled.
    TCheckoutModel SettleAtDesk(const QString &bill, Money extra, const QSqlDatabase &on = QSqlDatabase())
    {
        TCheckoutModel model;
        QString error;
        EXPECT_TRUE(LoadCheckoutBill(model, bill, error, on)) << error.toStdString();
        ChoosePaymentType(model, ptCash);
        model.Tendered = model.StillToPay > Money() ? model.StillToPay + extra : Money();
        UpdateChange(model);
        CollectTenders(model);
        EXPECT_TRUE(SettleBillsOn(model, on).Outcome.IsDone());
        return model;
    }

    // The day: every program settles through its own routine.
    void SettleTheDay()
    {
        const Money eight = Money::FromInt(8);
        // The sample's settlement of A1: 42.00 in cash at the front desk.
        const Money sample = Money::FromInt(42);
        // The linked group B1 + B2, paid 8.00 over; A2, whose 100.00 deposit was taken as it opened.
        group = SettleAtDesk("BI01261214004", eight);
        ASSERT_EQ(group.Change, eight);
        withDeposit = SettleAtDesk("BI01261214001", eight);
        ASSERT_EQ(withDeposit.Received, Money::FromInt(100));

        // The terminal: three beers on A10, paid 20.00 over.
        TOrder order(QStringLiteral("act_Order"));
        const TCashierBill terminalBill = OrderOnA10(order, "G002", 3);
        billId = terminalBill.BillID;
        ASSERT_FALSE(billId.isEmpty());
        terminalDue = terminalBill.Due;
        TTenderSet tenders;
        tenders.Cash = terminalDue + Money::FromInt(20);
        const TCashierResult settled = SettleCashierBill(order, terminalBill, tenders);
        ASSERT_TRUE(settled.Outcome.IsDone()) << settled.Outcome.Text().toStdString();
        ASSERT_EQ(settled.Sum.Change, Money::FromInt(20));

        // The fast-food counter: two beers, 50.00 tendered, 30.00 back.
        TQuickSale sale;
        TSaleLine beer;
        beer.GoodsID = QStringLiteral("G002");
        beer.GoodsName = QStringLiteral("啤酒");
        beer.GoodsUnit = QStringLiteral("瓶");
        beer.Price = Money::FromInt(10);
        beer.Quantity = Money::FromInt(2);
        sale.Lines = {beer};
        sale.Total = sale.Receivable = Money::FromInt(20);
        sale.Tenders.Cash = Money::FromInt(50);
        sale.Change = Money::FromInt(30);
        const TQuickStation counter{QStringLiteral("0000"), QStringLiteral("[0000]admin"), QStringLiteral("01"),
                                    QStringLiteral("000"), QString()};
        quick = CommitQuickSale(sale, counter);
        ASSERT_TRUE(quick.Outcome.IsDone()) << quick.Outcome.Text().toStdString();

        // By hand: what the guests owed, and the cash the drawers kept.
        deskIncome = sample + group.Due + withDeposit.Due;
        deskCash = sample + group.StillToPay + withDeposit.StillToPay; // the deposit's rest, or back
        takings = deskIncome + terminalDue + Money::FromInt(20);
        cashKept = deskCash + terminalDue + Money::FromInt(20);
    }

    // A terminal bill on A10 with `quantity` of `goods`, opened and ordered through `order` at
    // station `site` (the terminal's operator 0000, admin), as the cashier's list of unpaid bills
    // shows it.
    TCashierBill OrderOnA10(TOrder &order, const char *goods, int quantity, const QString &site = QStringLiteral("01"),
                            const QString &siteName = QStringLiteral("一号机"))
    {
        order.SetSession(QStringLiteral("触摸屏"), site, siteName, QStringLiteral("0000"), QStringLiteral("admin"));
        EXPECT_TRUE(order.CheckIn(QStringLiteral("A10"), 2, QStringLiteral("[0000]admin"), "", "", 0));
        QString id;
        EXPECT_TRUE(order.GetOpenBillID(QStringLiteral("A10"), id, 0));
        EXPECT_TRUE(order.AddDish(id, goods, "", "", Money::FromInt(quantity), Money::FromInt(-1), "[0000]admin", false,
                                  "", 0));
        return Listed(order, id);
    }
    // `bill` as the cashier's list of unpaid bills at `order`'s station shows it.
    static TCashierBill Listed(TOrder &order, const QString &bill)
    {
        for (const TCashierBill &b : ReadCashierBills(order, true))
            if (b.BillID == bill)
                return b;
        ADD_FAILURE() << "not listed: " << bill.toStdString();
        return {};
    }
    // HallOrder's cashier at `order`'s station takes what `bill` still owes, `due`, in cash.
    static void PaidInCash(TOrder &order, const QString &bill, Money due)
    {
        const TCashierBill owed = Listed(order, bill);
        ASSERT_EQ(owed.Due, due);
        TTenderSet tenders;
        tenders.Cash = due;
        ASSERT_TRUE(SettleCashierBill(order, owed, tenders).Outcome.IsDone());
    }
    // HallOrder's cashier at this station: its operator 0000 (admin), receipts to a printer on
    // the loopback.
    void TerminalCashier(const TPrinterListener &printer)
    {
        ResetPosOptions(std::make_unique<TPosOptions>(db->folder.path() + "/"));
        ConnectOrderService();
        CurrentOperator().OnLogin = [] { return CheckTouchLogin(QStringLiteral("0000"), QString()).Login; };
        gPosPrint.PosPrint = printer.Name();
        gPosPrint.PosPrintStyle = 1;
        WriteSettingBool(PosLayoutKey("KWCheckBox_Pos_Show"), false);
    }
    // A terminal bill on `table` with `quantity` of `goods`, sent to the kitchen.
    QString TerminalBill(const QString &table, const char *goods, int quantity)
    {
        TOrder &o = OrderService();
        EXPECT_TRUE(o.CheckIn(table, 2, "", "", "", 0)) << o.GetLastError().toStdString();
        QString id;
        o.GetOpenBillID(table, id, 0);
        EXPECT_TRUE(o.AddDish(id, goods, "", "", Money::FromInt(quantity), Money::FromInt(-1), "", false, "", 0));
        Exec("update BillDetail set dIsTemp = 0 where dBillID = '" + id + "'");
        return id;
    }
    // The cashier's row of `bill`: 总计|实收|找零|结账状态|付款方式|收银员.
    static QString CashierRow(const TCashierForm &f, const QString &bill)
    {
        for (int i = 0; i < f.BillGrid->Items().Count(); ++i) {
            const QStringList t = f.BillGrid->Items()[i]->SubItems();
            if (t[11] == bill)
                return QStringList({t[4], t[5], t[6], t[7], t[8], t[12]}).join('|');
        }
        return QStringLiteral("not listed");
    }
    static void SelectRow(TCashierForm &f, const QString &bill)
    {
        for (int i = 0; i < f.BillGrid->Items().Count(); ++i)
            if (f.BillGrid->Items()[i]->SubItems()[11] == bill)
                f.BillGrid->SelectItem(i);
        ASSERT_EQ(f.SelectedBill()->BillID, bill);
    }
    static void Key(QWidget *f, char c) { PressKey(f, c, Qt::NoModifier, QString(QChar(c))); }
    // Pays the selected row in cash, `typed` on the pad, as the cashier taps it.
    void PayInCash(TCashierForm &f, const QString &typed)
    {
        Key(&f, '1');
        ASSERT_TRUE(f.cash->isVisible());
        OnModal<TCashPadForm>([typed](TCashPadForm &pad) {
            for (const QChar digit : typed) // the amount due is selected: the first key replaces it
                ClickAtPointer(pad.Keys.Digit[digit.digitValue()]);
            ClickAtPointer(pad.bt_OK);
        });
        ClickAtPointer(f.CashButton);
        Key(&f, '*');
    }
    // The undo of `docNo` in the front desk's "账单查询", as the cashier types and clicks it.
    void UndoAtDesk(const QString &docNo)
    {
        TSettledBillsForm query;
        query.show();
        QTest::keyClicks(query.BillNoEdit, docNo);
        QTest::keyClick(query.BillNoEdit, Qt::Key_Return);
        QTest::mouseClick(query.UndoButton, Qt::LeftButton);
    }

    // The clock the programs read: `minutes` after the minute the test began (the sample's).
    QString At(int minutes)
    {
        SetCurrentDateTimeForTests(m_begun.addSecs(60 * minutes + 20));
        return NowText(0);
    }

    // A member buys 500.00 of stored value in cash at the front desk (600.00 on the card).
    void TopUpAtDesk()
    {
        Exec("insert into Custom (cId, cName, cMoney) values ('M01', '王五', 0)");
        TTopUp topUp;
        topUp.Member.CardNo = QStringLiteral("M01");
        topUp.Member.Key = MemberKeyOf(topUp.Member.CardNo);
        topUp.Member.Name = QStringLiteral("王五");
        topUp.Received = Money::FromInt(500);
        topUp.Credited = Money::FromInt(600);
        BookTopUp(Global(), topUp);
    }

    // The front desk's hand-over through its window: `check` reads the form, PgDn confirms and
    // the next operator does not log in.
    void DeskHandOver(const std::function<void(THandOverForm &)> &check)
    {
        THandOverForm form;
        form.show();
        check(form);
        OnModal<TOperatorLoginForm>([](TOperatorLoginForm &login) { login.reject(); });
        PressKey(&form, Qt::Key_PageDown);
    }

    // The terminal's operator admin at site `site`, its options as the program starts them.
    void TerminalOperator(const QString &site)
    {
        ResetPosOptions(std::make_unique<TPosOptions>(db->folder.path() + "/"));
        PosOptions().SiteID = site;
        CurrentOperator().ID = QStringLiteral("0000");
        CurrentOperator().Name = QStringLiteral("admin");
    }

    // The terminal's hand-over, its screen showing `income` taken, and the counter's, each through
    // its window.
    void TerminalAndCounterHandOver(const char *income)
    {
        TerminalOperator(QStringLiteral("07"));
        {
            TClearingForm shift(TClearingKind::HandOver);
            shift.show();
            EXPECT_EQ(GridRows(shift.grd_Sums)[1][1], income);
            Key(&shift, '3');
        }
        CounterOperator();
        TQuickHandOverForm form;
        form.show();
        Click(form.findChild<TKWTouchButton *>(QStringLiteral("开始交班")));
    }

    // The counter's operator admin, logged in.
    static void CounterOperator()
    {
        gOperatorId = QStringLiteral("0000");
        gOperator = QStringLiteral("[0000]admin");
        gLoginTime = CurrentDateTime();
        gQuickReLogin = [] { return true; };
    }

    const QDateTime m_begun{QDate::currentDate(), QTime(QTime::currentTime().hour(), QTime::currentTime().minute())};
    TCheckoutModel group, withDeposit;
    QString billId; // the terminal's
    Money terminalDue;
    TQuickCommit quick;
    Money deskIncome, deskCash, takings, cashKept;
};

TEST_F(OneSetOfBooks, EverySettlementOnceCashExactChangePositive)
{
    SettleTheDay();
    // 结帐单查询: the five settlements, the fast-food sale under its own number.
    {
        TSettledBillQuery form;
        form.show();
        Click(form.BitBtn1);
        EXPECT_EQ(form.cxGrid1->Proxy()->rowCount(), 5);
        EXPECT_TRUE(Values(form.cxGrid1, "bDocNo").contains(quick.DocNo));
        EXPECT_EQ(form.cxGrid1->FooterText(Field(form.cxGrid1, "bCash")), MoneyText(cashKept));
    }
    // 收银查询: a row per settlement, and the same takings per cash point.
    {
        TCashierTakingsQuery form;
        form.show();
        Click(form.BitBtn1);
        auto *detail = static_cast<TReportGrid *>(form.cxPageControl1->widget(0));
        EXPECT_EQ(detail->Proxy()->rowCount(), 6); // and A2's deposit where the desk took it
        EXPECT_TRUE(Values(detail, "bID").contains(quick.DocNo));
        QTabBar *bar = form.cxPageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
        Click(form.BitBtn1);
        auto *points = static_cast<TReportGrid *>(form.cxPageControl1->widget(1));
    }
    // 收款查询-日汇总 and -单据汇总 agree.
    {
        TTakingsByDayQuery days;
        days.show();
        Click(days.BitBtn1);
        TReportGrid *grid = days.findChild<TReportGrid *>();

        TTakingsByBillQuery bills;
        bills.show();
        Click(bills.BitBtn1);
        ClickRow(bills.cxGridRoom, "bTableID", "");
        EXPECT_EQ(Values(bills.cxGridBill, "bID"), QStringList{quick.DocNo});
        EXPECT_EQ(Values(bills.cxGridBill, "bIncomeM"), QStringList{"20.00"});
    }
    // 销售商品查询's 销售单据表: the sale and its line.
    {
        TGoodsSoldQuery form;
        form.show();
        Click(form.BitBtn1);
        EXPECT_TRUE(Values(form.BillMainGrid, "bID").contains(quick.DocNo));
        ClickRow(form.BillMainGrid, "bID", quick.DocNo);
        EXPECT_EQ(Values(form.BillDetailGrid, "dGoodsName"), QStringList{"啤酒"});
        EXPECT_EQ(Values(form.BillDetailGrid, "dSumMoney"), QStringList{"20.00"});
    }
    // 项目反查: the beers of the terminal's bill and of the sale among them, each under its number.
    {
        TItemReverseQuery form;
        form.show();
        Click(form.BitBtn1);
        ClickRow(form.cxGrid1, "gID", "G002");
        const QStringList bills = Values(form.cxGrid2, "bID");
        EXPECT_TRUE(bills.contains(billId) && bills.contains(quick.DocNo)) << bills.join(',').toStdString();
    }
    // 当天营业数据: the settled bills of the day, the sale without a bill among them.
    EXPECT_EQ(ReadRunningFigures(CurrentDateTime().date()).value(3), "6(个)"); // A1, B1, B2, A2, A10 and the sale

    // The front desk's hand-over: its own settlements; the deposit once, so cash and deposits
    // are what the guests owed.
    {
        THandOverForm form;
        EXPECT_EQ(form.lb_SumMoney->text(), MoneyText(deskIncome));
        EXPECT_EQ(form.lb_Type1->text(), MoneyText(deskCash));
        EXPECT_EQ(form.lb_Foregift->text(), "100.00");
        EXPECT_EQ(Money::FromString(form.lb_Type1->text()) + Money::FromString(form.lb_Foregift->text()), deskIncome);
    }
    // The terminal's hand-over: its bill only, the change positive; its day close: everything.
    // The terminal's hand-over window: its bill only, the change positive, and its receipt.
    TPrinterListener printer;
    gPosPrint.PosPrint = printer.Name();
    gPosPrint.PosPrintStyle = 1;
    WriteSettingBool(PosLayoutKey("KWCheckBox_Pos_Show"), false);
    ResetPosOptions(std::make_unique<TPosOptions>(db->folder.path() + "/"));
    CurrentOperator().ID = QStringLiteral("0000");
    CurrentOperator().Name = QStringLiteral("admin");
    const QString terminalCash = MoneyText(terminalDue);
    {
        TClearingForm shift(TClearingKind::HandOver);
        shift.show();
        const QList<QStringList> rows = GridRows(shift.grd_Sums);
        EXPECT_EQ(rows[1][3], "20.00"); // 找零
        EXPECT_EQ(rows[2][1], terminalCash);
        EXPECT_EQ(rows[6], QStringList({"支付宝", "0.00", "微信", "0.00"}));
        EXPECT_EQ(rows[7][1], "0.00"); // the deposit is in the front desk's hand-over
        Key(&shift, '4');
        const QStringList printed = FromGbk(printer.Job()).split(QStringLiteral("\r\n"));
        EXPECT_TRUE(printed.contains("找    零:20.00")) << printed.join('|').toStdString();
        EXPECT_TRUE(printed.contains("现    金:" + terminalCash)) << printed.join('|').toStdString();
    }
    // The day close: every program's, each tender on the screen, every program's change: the
    // group's 8.00, the 4.00 of A2's deposit beyond its 96.00, the terminal's 20.00 and the
    // counter's 30.00.
    {
        TClearingForm day(TClearingKind::DayClose);
        day.show();
        const QList<QStringList> rows = GridRows(day.grd_Sums);
        EXPECT_EQ(rows[1][3], "62.00");
        EXPECT_EQ(rows[2][1], MoneyText(cashKept));
        EXPECT_EQ(rows[6][0], "支付宝");
    }
    // The counter's hand-over window: its sale only; its receipt.
    {
        TQuickHandOverForm counterShift;
        const QList<std::pair<QString, QString>> figures = counterShift.Figures();
        const auto figure = [&](const char *caption) {
            for (const auto &[c, v] : figures)
                if (c == QString::fromUtf8(caption))
                    return v;
            return QStringLiteral("?");
        };
        EXPECT_EQ(figure("销售单数："), "1");
        EXPECT_EQ(figure("实收金额："), "20.00");
        EXPECT_EQ(figure("现金合计："), "20.00");
        counterShift.Print();
        const QString printed = FromGbk(printer.Jobs(2).value(1));
        EXPECT_TRUE(printed.contains("现金合计：20.00")) << printed.toStdString();
    }
    // The front desk's receipt of the group: what was owed and the change given.
    PrintCheckoutReceipt(group.DocNo, MoneyText(group.Change), QStringLiteral("结账单"));
    const QString receipt = FromGbk(printer.Jobs(3).value(2));
    EXPECT_TRUE(receipt.contains("应收金额:" + ReceiptNumber(group.Due))) << receipt.toStdString();
    EXPECT_TRUE(receipt.contains("找零:8.00")) << receipt.toStdString();
    EXPECT_TRUE(db->prompts.Texts().isEmpty()) << db->prompts.Texts().join("|").toStdString();
}

// The linked group B1 + B2 is one settlement of four lines: 宫保鸡丁 4 x 38.00 at half price on
// B1 (152.00 at list price, 76.00 sold), 啤酒 6 x 10.00 on B2, and the rooms' minimum charge of
// 300.00 a table made up by two lines of no bill, 224.00 and 240.00, which go with the master B1:
// 600.00 due. Every form and printout counts the settlement and each of its lines once, each line
// under the bill it was ordered on. The day by hand: A1 42.00 (宫保鸡丁 38.00, 米饭 2 x 2.00), the
// group, A2 96.00 (宫保鸡丁 2 x 38.00, 啤酒 2 x 10.00), A10 30.00 (3 啤酒), the counter's 20.00
// (2 啤酒): ten lines, 864.00 at list price, 788.00 sold and consumed.
TEST_F(OneSetOfBooks, ALinkedGroupCountsOnceInEveryFormAndPrint)
{
    SettleTheDay();
    const QString b1 = QStringLiteral("BI01261214004"), b2 = QStringLiteral("BI01261214005");
    const QString pdf = db->folder.path() + "/shown.pdf";
    ASSERT_EQ(group.Due, Money::FromInt(600));
    // 结帐单查询: the group's four lines; the print lists them once, its total the day's.
    {
        TSettledBillQuery form;
        form.show();
        Click(form.BitBtn1);
        ClickRow(form.cxGrid1, "bDocNo", group.DocNo);
        EXPECT_EQ(form.cxGrid2->Proxy()->rowCount(), 4);
        EXPECT_EQ(form.cxGrid2->FooterText(Field(form.cxGrid2, "dGoodsMoney")), "600.00");
        const QString printed = Printed(form, QStringLiteral("打印预览"), pdf);
        EXPECT_EQ(printed.count(group.DocNo), 4) << printed.toStdString();
        EXPECT_EQ(printed.count(withDeposit.DocNo), 2) << printed.toStdString();
        EXPECT_TRUE(TotalLine(printed).contains("788.00")) << printed.toStdString();
    }
    // 销售商品查询 - 销售单据表: the group's consumption on its master bill, each bill its own lines.
    {
        TGoodsSoldQuery form;
        form.show();
        Click(form.BitBtn1);
        TReportGrid *bills = form.BillMainGrid;
        EXPECT_EQ(bills->Proxy()->rowCount(), 6);
        EXPECT_EQ(bills->FooterText(Field(bills, "bConsumeM")), "788.00");
        EXPECT_EQ(RowSum(bills, RowOf(bills, "bID", b1), {"bConsumeM"}), Money::FromInt(600));
        EXPECT_EQ(RowSum(bills, RowOf(bills, "bID", b2), {"bConsumeM"}), Money());
        ClickRow(bills, "bID", b1);
        EXPECT_EQ(Values(form.BillDetailGrid, "dGoodsName"), (QStringList{"宫保鸡丁", "最低消费补差", "最低消费补差"}));
        EXPECT_EQ(Values(form.BillDetailGrid, "dSumMoney"), (QStringList{"152.00", "224.00", "240.00"}));
        ClickRow(bills, "bID", b2);
        EXPECT_EQ(Values(form.BillDetailGrid, "dGoodsName"), QStringList{"啤酒"});
        EXPECT_EQ(Values(form.BillDetailGrid, "dSumMoney"), QStringList{"60.00"});
        const QString printed = Printed(form, QStringLiteral("打印报表"), pdf);
        EXPECT_EQ(printed.count(b1), 3) << printed.toStdString();
        EXPECT_EQ(printed.count(b2), 1) << printed.toStdString();
        EXPECT_TRUE(TotalLine(printed).contains("864.00")) << printed.toStdString();
    }
    // 项目反查: 宫保鸡丁 on A1, B1 and A2, not on B2; the print has every line once.
    {
        TItemReverseQuery form;
        form.show();
        Click(form.BitBtn1);
        ClickRow(form.cxGrid1, "gID", "G001");
        EXPECT_EQ(Values(form.cxGrid2, "bID"), (QStringList{"BI01261214000", "BI01261214001", b1}));
        const QString printed = Printed(form, QStringLiteral("打印报表"), pdf);
        EXPECT_EQ(printed.count(b1), 3) << printed.toStdString();
        EXPECT_EQ(printed.count(b2), 1) << printed.toStdString();
        EXPECT_TRUE(TotalLine(printed).contains("788.00")) << printed.toStdString();
    }
    // 客户消费查询: a row per bill, the group's money on B1.
    {
        TCustomerSpendQuery form;
        form.show();
        Click(form.BitBtn1);
        TReportGrid *grid = form.cxGrid1;
        EXPECT_EQ(RowSum(grid, RowOf(grid, "bID", b1), {"bConsumeM", "bIncomeM"}), Money::FromInt(600 + 600));
        EXPECT_EQ(RowSum(grid, RowOf(grid, "bID", b2), {"bConsumeM", "bIncomeM", "bOweMoney", "bDeductM"}), Money());
        Money consumed;
        for (const QString &v : Values(grid, "bConsumeM"))
            consumed += Money::FromString(v);
        EXPECT_EQ(consumed, Money::FromInt(42 + 600 + 96 + 30));
    }
}

// A bill paid from its 100.00 deposit (96.00 due, 4.00 back): each listing shows the deposit used
// beside the cash that moved, so the row's tenders add up to its takings.
TEST_F(OneSetOfBooks, ADepositPaidRowAddsUpToItsTakings)
{
    SettleTheDay();
    ASSERT_EQ(withDeposit.Due, Money::FromInt(96));
    const QStringList tenders{"bDeposit", "bCash", "bICCard", "bTicket", "bBankCard", "bZfb", "bWx", "bOther"};
    const auto check = [&](TReportGrid *grid, const QString &key, const QString &value) {
        SCOPED_TRACE(value.toStdString());
        const int row = RowOf(grid, key, value);
        ASSERT_GE(row, 0);
        EXPECT_EQ(RowSum(grid, row, {"bIncomeM"}), Money::FromInt(96));
        EXPECT_EQ(RowSum(grid, row, {"bDeposit"}), Money::FromInt(100));
        EXPECT_EQ(RowSum(grid, row, {"bCash"}), Money::FromInt(-4));
        EXPECT_EQ(RowSum(grid, row, tenders), Money::FromInt(96));
    };
    {
        TSettledBillQuery form;
        form.show();
        Click(form.BitBtn1);
        check(form.cxGrid1, "bDocNo", withDeposit.DocNo);
    }
    {
        TCashierTakingsQuery form;
        form.show();
        Click(form.BitBtn1);
        check(static_cast<TReportGrid *>(form.cxPageControl1->widget(0)), "bID", "BI01261214001");
    }
    {
        TTakingsByBillQuery form;
        form.show();
        Click(form.BitBtn1);
        ClickRow(form.cxGridRoom, "bTableID", "A2");
        check(form.cxGridBill, "bID", "BI01261214001");
    }
}

// What the guests owed, in every figure that sums it: the terminal's settlements must store the
// amount due as their income (change is never takings); until they do, its 20.00 of change
// counts in the income.
TEST_F(OneSetOfBooks, TheIncomeIsWhatTheGuestsOwed)
{
    SettleTheDay();
    {
        TSettledBillQuery form;
        form.show();
        Click(form.BitBtn1);
        EXPECT_EQ(form.cxGrid1->FooterText(Field(form.cxGrid1, "bIncomeM")), MoneyText(takings));
    }
    {
        TCashierTakingsQuery form;
        form.show();
        Click(form.BitBtn1);
        auto *detail = static_cast<TReportGrid *>(form.cxPageControl1->widget(0));
        EXPECT_EQ(detail->FooterText(Field(detail, "bIncomeM")), MoneyText(takings));
        QTabBar *bar = form.cxPageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
        Click(form.BitBtn1);
        auto *points = static_cast<TReportGrid *>(form.cxPageControl1->widget(1));
        EXPECT_EQ(points->FooterText(Field(points, "bIncomeMSum")), MoneyText(takings));
    }
    {
        TTakingsByDayQuery days;
        days.show();
        Click(days.BitBtn1);
        TReportGrid *grid = days.findChild<TReportGrid *>();
        EXPECT_EQ(grid->FooterText(Field(grid, "bIncomeMSum")), MoneyText(takings));
    }
    const QString now = NowText(0);
    EXPECT_EQ(MoneyText(ReadClearingFigures(QStringLiteral("0000"), QString(), now).Takings.Income),
              MoneyText(terminalDue));
    EXPECT_EQ(MoneyText(ReadClearingFigures(QString(), QString(), now).Takings.Income), MoneyText(takings));
}

// One operator hands over at the front desk, the terminal and the fast-food counter in turn,
// each program's shift chained on its own: a hand-over at one program never cuts another's
// short, every settlement, deposit and top-up is on exactly one hand-over, and each hand-over
// explains its drawer.
TEST_F(OneSetOfBooks, EachProgramsHandOverChainsOnItsOwn)
{
    const QString t1 = At(1);
    SettleTheDay();
    TopUpAtDesk();
    const QString firstDeskRow = Text("select least((select bDate from ReckonBF where bDocNo = 'ZD01261214000'), "
                                      "(select FDate from Foregift))");

    // The front desk's first hand-over: everything it took since the beginning: A1's 42.00, the
    // group's 600.00 (its rooms' minimum charge; 608.00 tendered, 8.00 back) and A2's 96.00 (its
    // 100.00 deposit, 4.00 back). The drawer holds the cash kept, 42 + 600 - 4 = 638.00, the
    // deposit and the top-up: 1,238.00, the income and the top-up.
    const auto deskHandOver = [&](const std::function<void(THandOverForm &)> &check) { DeskHandOver(check); };
    const QString t2 = At(2);
    deskHandOver([&](THandOverForm &f) {
        EXPECT_EQ(f.lb_BTime->text(), firstDeskRow); // no earlier hand-over: its first row
        EXPECT_EQ(f.lb_SumMoney->text(), "738.00");
        EXPECT_EQ(f.lb_Type1->text(), "638.00");
        EXPECT_EQ(f.lb_Foregift->text(), "100.00");
        EXPECT_EQ(f.lb_TopUp->text(), "500.00");
        EXPECT_EQ(f.lb_zl->text(), "12.00");
        EXPECT_EQ(Money::FromString(f.lb_Type1->text()) + Money::FromString(f.lb_Foregift->text())
                      + Money::FromString(f.lb_TopUp->text()),
                  Money::FromInt(1238)); // the drawer
    });
    EXPECT_EQ(
        Text("select concat_ws('/', bZt, bPOSID, bDate, trim_scale(bIncomeM), trim_scale(bConsumeM)) from HandOver"),
        "0/01/" + t2 + "/738/738");

    // Later the front desk settles S1's first bill: 38.00 + 6 × 2.00, 10.00 over in cash.
    At(3);
    const TCheckoutModel s1 = SettleAtDesk("BI01261214002", Money::FromInt(10));
    ASSERT_EQ(s1.Due, Money::FromInt(50));

    // The terminal's hand-over: its own bill since the first (three beers, 30.00; 50.00
    // tendered, 20.00 back).
    TerminalOperator(QStringLiteral("07"));
    const QString t4 = At(4);
    {
        TClearingForm shift(TClearingKind::HandOver);
        shift.show();
        const QList<QStringList> rows = GridRows(shift.grd_Sums);
        EXPECT_EQ(rows[0][1], t1); // its first settlement
        EXPECT_EQ(rows[1], QStringList({"实收总额", "30.00", "找    零", "20.00"}));
        EXPECT_EQ(rows[2][1], "30.00");
        Key(&shift, '3');
        EXPECT_FALSE(shift.isVisible());
    }

    // The counter: a lock-screen login at 4 minutes keeps the shift; a 5.00 sale in the very
    // minute of the hand-over is in that one only.
    gOperatorId = QStringLiteral("0000");
    gOperator = QStringLiteral("[0000]admin");
    gLoginTime = CurrentDateTime(); // what the login at "锁屏" leaves
    const QString t5 = At(5);
    TQuickSale five;
    TSaleLine line;
    line.GoodsID = QStringLiteral("G002");
    line.GoodsName = QStringLiteral("啤酒");
    line.Price = Money::FromInt(5);
    line.Quantity = Money::FromInt(1);
    five.Lines = {line};
    five.Total = five.Receivable = five.Tenders.Cash = Money::FromInt(5);
    const TQuickCommit boundary = CommitQuickSale(five, TQuickStation::Current());
    ASSERT_TRUE(boundary.Outcome.IsDone()) << boundary.Outcome.Text().toStdString();
    EXPECT_EQ(Text("select bPOSID from ReckonBF where bDocNo = '" + boundary.DocNo + "'"),
              "01"); // the counter's station
    gQuickReLogin = [] { return true; };
    const auto counterFigures = [](const TQuickHandOverForm &form) {
        QStringList shown;
        for (const auto &[caption, value] : form.Figures())
            if (caption == "销售单数：" || caption == "销售数量：" || caption == "实收金额："
                || caption == "现金合计：")
                shown << caption + value;
        return shown;
    };
    {
        TQuickHandOverForm form;
        form.show();
        // Both sales of the shift: 20.00 (50.00 less 30.00 back) and the 5.00 one.
        EXPECT_EQ(form.StartPicker->dateTime().toString("yyyy-MM-dd HH:mm"), t1);
        EXPECT_EQ(counterFigures(form),
                  QStringList({"销售单数：2", "销售数量：3", "实收金额：25.00", "现金合计：25.00"}));
        Click(form.findChild<TKWTouchButton *>(QStringLiteral("开始交班")));
        EXPECT_FALSE(form.isVisible());
    }
    At(6);
    {
        TQuickHandOverForm form;
        EXPECT_EQ(form.StartPicker->dateTime().toString("yyyy-MM-dd HH:mm"), t5);
        EXPECT_EQ(counterFigures(form),
                  QStringList({"销售单数：0", "销售数量：0", "实收金额：0.00", "现金合计：0.00"}));
    }

    // The front desk's next hand-over starts at its own previous one, not at the terminal's or
    // the counter's: S1 is in it, nothing else.
    const QString t7 = At(7);
    deskHandOver([&](THandOverForm &f) {
        EXPECT_EQ(f.lb_BTime->text(), t2);
        EXPECT_EQ(f.lb_SumMoney->text(), "50.00");
        EXPECT_EQ(f.lb_Type1->text(), "50.00");
        EXPECT_EQ(f.lb_zl->text(), "10.00");
        EXPECT_EQ(f.lb_Foregift->text(), "0.00");
        EXPECT_EQ(f.lb_TopUp->text(), "0.00");
    });

    // Four hand-overs, each with its program and station; together they hold every settlement
    // once.
    EXPECT_EQ(Column("select concat_ws('/', bZt, bPOSID, bDate, trim_scale(bIncomeM), trim_scale(bCash)) from HandOver "
                     "order by bDate, bZt"),
              QStringList({"0/01/" + t2 + "/738/638", "2/07/" + t4 + "/30/30", "3/01/" + t5 + "/25/25",
                           "0/01/" + t7 + "/50/50"}));
    EXPECT_EQ(Text("select (select sum(bIncomeM) from HandOver) = (select sum(bIncomeM) from ReckonBF) "
                   "and (select sum(bCash) from HandOver) = (select sum(bCash) from ReckonBF)"),
              "true");

    // The day close's change: every program's, 8 + 4 + 10 at the front desk, 20 at the
    // terminal, 30 at the counter.
    {
        TClearingForm day(TClearingKind::DayClose);
        day.show();
        EXPECT_EQ(GridRows(day.grd_Sums)[1][3], "72.00");
    }
    EXPECT_TRUE(db->prompts.Texts().isEmpty()) << db->prompts.Texts().join("|").toStdString();
}

// HallOrder settles A10 (three beers, 30.00; 50.00 in cash, 20.00 back); the front desk's undo
// reopens it. HallOrder's cashier lists it open with no takings and takes its 30.00 again: one
// settlement of the bill left, its takings the 30.00 owed, counted by the terminal's next
// hand-over once.
TEST_F(OneSetOfBooks, ABillTheDeskReopenedIsPaidAgainAtTheTerminal)
{
    SettleTheDay();
    ASSERT_EQ(terminalDue, Money::FromInt(30));
    const QString undone = Text("select bDocNo from BillInfo where bID = '" + billId + "'");
    UndoAtDesk(undone);
    EXPECT_EQ(db->prompts.Texts(),
              QStringList({"确认要对结账单[" + undone + "]（餐台[大厅--十号桌]）进行反结账吗？", "反结账成功！"}));
    db->prompts.Clear();
    EXPECT_EQ(Text("select concat_ws('/', bDocNo, trim_scale(PayMoney), trim_scale(BalanceMoney), PayType, Cashier, "
                   "IsFootBill, bInRoom) from BillInfo where bID = '"
                   + billId + "'"),
              "/0/0///0/1");
    TPrinterListener printer;
    TerminalCashier(printer);
    TCashierForm f;
    f.show();
    EXPECT_EQ(CashierRow(f, billId), "30.00|0.00|0.00|未结账||");
    SelectRow(f, billId);
    PayInCash(f, "50");
    EXPECT_EQ(db->prompts.Texts(), QStringList{"餐台 [A10] 结账成功！"});
    EXPECT_EQ(CashierRow(f, billId), "30.00|30.00|20.00|已结账|现金|[0000] admin");
    EXPECT_EQ(Column("select concat_ws('/', trim_scale(r.bIncomeM), trim_scale(r.bCash), trim_scale(r.bChange)) "
                     "from ReckonBF r where r.bDocNo in (select dDocNo from ReckonDT where dBillID = '"
                     + billId + "')"),
              QStringList{"30/30/20"});

    // The terminal's hand-over counts the bill once, as paid again: the settlement taken back
    // went with its row, the new one is on this hand-over and no other.
    {
        TClearingForm shift(TClearingKind::HandOver);
        shift.show();
        EXPECT_EQ(GridRows(shift.grd_Sums)[1], QStringList({"实收总额", "30.00", "找    零", "20.00"}));
        Key(&shift, '3');
    }
    EXPECT_EQ(Column("select concat_ws('/', trim_scale(h.bIncomeM), trim_scale(h.bCash), "
                     "(select count(*) from ReckonBF r where r.bHandOver = h.bID)) from HandOver h where h.bZt = 2"),
              QStringList{"30/30/1"});
    EXPECT_EQ(Text("select count(*) from ReckonBF where bZt = 2 and bHandOver is null"), "0");
}

// 王五 pays S1's first bill (its table's last) at the front desk with his card at his level's 0.9 on hot dishes
// (宫保鸡丁 34.20 and six 米饭 12.00: 46.20); the undo gives the card back and drops him from the
// bill, which a guest then pays plainly, 50.00 in cash. At HallOrder he pays A10's 宫保鸡丁,
// 38.00, with his card. The listings name him on the bill he paid, and on no other.
TEST_F(OneSetOfBooks, AnUndoneMemberLeavesTheBillAndTheListingsNameWhoPaid)
{
    Exec("insert into Custom (cId, cName, cMoney) values ('M01', '王五', 200)");
    SettleAtDesk(QStringLiteral("BI01261214003"), Money()); // S1's other guests leave first: the undo wants S1 free
    const QString s1 = QStringLiteral("BI01261214002");
    TCheckoutModel card;
    QString error;
    ASSERT_TRUE(LoadCheckoutBill(card, s1, error)) << error.toStdString();
    TMemberSummary wang;
    wang.CardNo = QStringLiteral("M01");
    wang.Key = MemberKeyOf(wang.CardNo);
    wang.Name = QStringLiteral("王五");
    wang.Balance = Money::FromInt(200);
    TakeCheckoutMember(card, wang, {{2, Money::FromString("0.9"), ""}});
    ASSERT_EQ(card.Due, Money::FromString("46.20"));
    CollectTenders(card);
    ASSERT_TRUE(SettleBillsOn(card).Outcome.IsDone());
    ASSERT_EQ(Text("select bMebID from BillInfo where bID = '" + s1 + "'"), "M01");
    UndoAtDesk(card.DocNo);
    EXPECT_EQ(Text("select concat_ws('/', b.bMebID, trim_scale(c.cMoney)) from BillInfo b, Custom c "
                   "where b.bID = '"
                   + s1 + "' and c.cId = 'M01'"),
              "/200");
    ASSERT_EQ(SettleAtDesk(s1, Money()).Due, Money::FromInt(50));

    TOrder order(QStringLiteral("act_Order"));
    const TCashierBill shown = OrderOnA10(order, "G001", 1);
    const QString a10 = shown.BillID;
    ASSERT_EQ(shown.Due, Money::FromInt(38));
    TTenderSet tenders;
    tenders.Card = Money::FromInt(38);
    tenders.CardNo = QStringLiteral("M01");
    tenders.CardKey = MemberKeyOf(tenders.CardNo);
    ASSERT_TRUE(SettleCashierBill(order, shown, tenders).Outcome.IsDone());

    // 客户消费查询: 王五's one bill, 38.00; S1's under no name.
    {
        TCustomerSpendQuery form;
        form.show();
        Click(form.BitBtn1);
        TReportGrid *grid = form.cxGrid1;
        QStringList his;
        for (int r = 0; r < grid->Proxy()->rowCount(); ++r)
            if (grid->Proxy()->index(r, Field(grid, "bName")).data().toString() == "王五")
                his << grid->Proxy()->index(r, Field(grid, "bID")).data().toString() + "|"
                           + grid->Proxy()->index(r, Field(grid, "bConsumeM")).data().toString();
        EXPECT_EQ(his, QStringList{a10 + "|38.00"});
        EXPECT_EQ(grid->Proxy()->index(RowOf(grid, "bID", s1), Field(grid, "bName")).data().toString(), "");
    }
    // 销售单据表: the member number on A10's bill, none on S1's.
    {
        TGoodsSoldQuery form;
        form.show();
        Click(form.BitBtn1);
        TReportGrid *bills = form.BillMainGrid;
        EXPECT_EQ(bills->Proxy()->index(RowOf(bills, "bID", a10), Field(bills, "bMebID")).data().toString(), "M01");
        EXPECT_EQ(bills->Proxy()->index(RowOf(bills, "bID", s1), Field(bills, "bMebID")).data().toString(), "");
    }
}

// Four HallOrder bills: A1 (four beers, 40.00) and A10 (宫保鸡丁, 38.00) linked at the front desk,
// A1 the master; A4 (three 米饭, 6.00) and A5 (two 米饭, 4.00), which the front desk settles on a
// connection of its own while HallOrder's cashier list is open. The group's 78.00 shows once, on
// A1; paid from A10's row with 100.00 (22.00 back), both rows read settled and the money stays
// on A1, in the cashier list and in the reprint list. A5, settled with no notice heard, shows
// settled when its payment is asked for; A4, settled while the notices are heard, at once.
TEST_F(OneSetOfBooks, ALinkedPairShowsItsMoneyOnceAndBillsSettledElsewhereShowSettled)
{
    Exec("update TableInfo set tState = 0 where tID in ('A4', 'A5')");
    TPrinterListener printer;
    TerminalCashier(printer);
    const QString a1 = TerminalBill("A1", "G002", 4), a10 = TerminalBill("A10", "G001", 1);
    const QString a4 = TerminalBill("A4", "G003", 3), a5 = TerminalBill("A5", "G003", 2);
    ASSERT_TRUE(LinkBills(a1, a10));
    QWidget map;
    gMainWindow = &map;
    TCashierForm f;
    f.show();
    EXPECT_EQ(CashierRow(f, a1), "78.00|0.00|0.00|未结账||");
    EXPECT_EQ(CashierRow(f, a10), "0.00|0.00|0.00|未结账||");
    EXPECT_EQ(CashierRow(f, a4), "6.00|0.00|0.00|未结账||");
    EXPECT_EQ(CashierRow(f, a5), "4.00|0.00|0.00|未结账||");
    const auto columnSum = [&](int column) {
        Money sum;
        for (int i = 0; i < f.BillGrid->Items().Count(); ++i)
            sum += Money::FromString(f.BillGrid->Items()[i]->SubItems()[column]);
        return MoneyText(sum);
    };
    EXPECT_EQ(columnSum(4), "88.00");

    // The front desk settles A5 on its own connection; nothing is heard here.
    QSqlDatabase desk = db->database.open();
    ASSERT_EQ(SettleAtDesk(a5, Money(), desk).Due, Money::FromInt(4));
    SelectRow(f, a5);
    Key(&f, '1');
    EXPECT_EQ(db->prompts.Texts(), QStringList{"该单据已经结过账了"});
    db->prompts.Clear();
    EXPECT_TRUE(f.bill->isVisible());
    EXPECT_EQ(CashierRow(f, a5), "4.00|4.00|0.00|已结账|现金|[0000] admin");

    // With the tables' notices heard, A4 settled at the front desk shows settled at once.
    const TTablesListener listener;
    ASSERT_TRUE(listener.Listening());
    ASSERT_EQ(SettleAtDesk(a4, Money(), desk).Due, Money::FromInt(6));
    EXPECT_TRUE(QTest::qWaitFor([&] { return CashierRow(f, a4) == "6.00|6.00|0.00|已结账|现金|[0000] admin"; }, 5000))
        << CashierRow(f, a4).toStdString();

    // The pair paid from A10's row: the pad offers the group's 78.00.
    SelectRow(f, a10);
    PayInCash(f, "100");
    EXPECT_EQ(db->prompts.Texts(), QStringList{"餐台 [A10] 结账成功！"});
    db->prompts.Clear();
    EXPECT_EQ(CashierRow(f, a1), "78.00|78.00|22.00|已结账|现金|[0000] admin");
    EXPECT_EQ(CashierRow(f, a10), "0.00|0.00|0.00|已结账|现金|[0000] admin");
    EXPECT_EQ(columnSum(4), "88.00");
    EXPECT_EQ(columnSum(5), "88.00");
    EXPECT_EQ(Text("select bMDocNo from BillInfo where bID = '" + a10 + "'"), a1);
    SelectRow(f, a1);
    Key(&f, '1');
    EXPECT_EQ(db->prompts.Texts(), QStringList{"该单据已经结过账了"});

    // The reprint list: the group's money once, on A1; every cashier named, the front desk's too.
    TReprintForm reprint;
    reprint.show();
    QStringList rows;
    for (int i = 0; i < reprint.KWTouchGrid1->Items().Count(); ++i) {
        const QStringList t = reprint.KWTouchGrid1->Items()[i]->SubItems();
        rows << QStringList({t[10], t[4], t[5], t[6], t[11]}).join('|');
    }
    rows.sort();
    QStringList expected{"BI01261214000|42.00|42.00|0.00|[0000] admin", a1 + "|78.00|78.00|22.00|[0000] admin",
                         a10 + "|0.00|0.00|0.00|[0000] admin", a4 + "|6.00|6.00|0.00|[0000] admin",
                         a5 + "|4.00|4.00|0.00|[0000] admin"};
    expected.sort();
    EXPECT_EQ(rows, expected);
}

// Every program hands over, then takes money in the very same minute, then hands over again in
// that minute: each settlement, deposit and top-up is on exactly one hand-over, the later ones
// on the second. The counter stores the hand-over time its form showed, not the re-login's.
// 交班查询 tells the six hand-overs apart by program and station, and with the day close
// explains the drawer: the cash kept, the deposit and the top-up.
TEST_F(OneSetOfBooks, MoneyTakenInTheMinuteOfAHandOverIsOnTheNext)
{
    const QString t1 = At(1);
    // The first hand-overs of the minute: the front desk's holds the sample's A1 (42.00 cash)
    // and A2's 100.00 deposit; the terminal and the counter took nothing yet.
    DeskHandOver([](THandOverForm &f) {
        EXPECT_EQ(f.lb_SumMoney->text(), "42.00");
        EXPECT_EQ(f.lb_Foregift->text(), "100.00");
    });
    TerminalAndCounterHandOver("0.00");

    // Still in that minute: the day's settlements at the three programs (the desk's group
    // 600.00 and A2 96.00 from its deposit, the terminal's 30.00, the counter's 20.00) and the
    // top-up at the desk.
    SettleTheDay();
    TopUpAtDesk();

    // The second hand-overs, each in the same minute, hold exactly those. The desk's cash:
    // 600.00 and A2's 4.00 back.
    DeskHandOver([](THandOverForm &f) {
        EXPECT_EQ(f.lb_SumMoney->text(), "696.00");
        EXPECT_EQ(f.lb_Type1->text(), "596.00");
        EXPECT_EQ(f.lb_Foregift->text(), "0.00");
        EXPECT_EQ(f.lb_TopUp->text(), "500.00");
    });
    TerminalOperator(QStringLiteral("07"));
    {
        TClearingForm shift(TClearingKind::HandOver);
        shift.show();
        EXPECT_EQ(GridRows(shift.grd_Sums)[1], QStringList({"实收总额", "30.00", "找    零", "20.00"}));
        Key(&shift, '3');
    }
    CounterOperator();
    {
        TQuickHandOverForm form;
        form.show();
        const QList<std::pair<QString, QString>> figures = form.Figures();
        EXPECT_TRUE(figures.contains({QStringLiteral("实收金额："), QStringLiteral("20.00")}));
        At(2); // the next operator logs in a minute later
        Click(form.findChild<TKWTouchButton *>(QStringLiteral("开始交班")));
    }
    EXPECT_EQ(Column("select concat_ws('/', bZt, bPOSID, bDate, trim_scale(bIncomeM), trim_scale(bCash), "
                     "trim_scale(bForegift), trim_scale(bTopUp)) from HandOver order by bID"),
              QStringList({"0/01/" + t1 + "/42/42/100/0", "2/07/" + t1 + "/0/0/0/0", "3/01/" + t1 + "/0/0/0/0",
                           "0/01/" + t1 + "/696/596/0/500", "2/07/" + t1 + "/30/30/0/0", "3/01/" + t1 + "/20/20/0/0"}));
    // Nothing on none.
    EXPECT_EQ(Text("select (select count(*) from ReckonBF where bHandOver is null) + "
                   "(select count(*) from Foregift where FHandOver is null) + "
                   "(select count(*) from AppendMInfo where aHandOver is null)"),
              "0");

    // 交班查询: a row per hand-over with its program and station; the cash columns, the
    // deposits and the top-ups add up to the drawers: 42 + 596 + 30 + 20 = 688.00 cash kept,
    // 100.00 deposit, 500.00 top-up.
    {
        THandOverQuery form;
        form.show();
        Click(form.BitBtn1);
        TReportGrid *grid = form.findChild<TReportGrid *>();
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->Proxy()->rowCount(), 6);
        EXPECT_EQ(Values(grid, "bProgram"), (QStringList{"前台", "前台", "快餐", "快餐", "触摸屏点菜", "触摸屏点菜"}));
        EXPECT_EQ(Values(grid, "bPOSID"), (QStringList{"01", "01", "01", "01", "07", "07"}));
        EXPECT_EQ(grid->FooterText(Field(grid, "bIncomeM")), "788.00");
        EXPECT_EQ(grid->FooterText(Field(grid, "bCash")), "688.00");
        EXPECT_EQ(grid->FooterText(Field(grid, "bForegift")), "100.00");
        EXPECT_EQ(grid->FooterText(Field(grid, "bTopUp")), "500.00");
        const int desk = RowOf(grid, "bIncomeM", "696.00");
        EXPECT_EQ(RowSum(grid, desk, {"bCash", "bForegift", "bTopUp"}), Money::FromInt(1096));
    }
    // The day close: the same drawer, the top-up on its own line.
    {
        TClearingForm day(TClearingKind::DayClose);
        day.show();
        const QList<QStringList> rows = GridRows(day.grd_Sums);
        EXPECT_EQ(rows[1][1], "788.00");
        EXPECT_EQ(rows[2][1], "688.00");
        EXPECT_EQ(rows[7][1], "100.00");
        EXPECT_EQ(rows[8], QStringList({"会员充值", "500.00", "", ""}));
    }
    EXPECT_TRUE(db->prompts.Texts().isEmpty()) << db->prompts.Texts().join("|").toStdString();
}

// The terminal closes the day, every program takes money in that very minute, and the day is
// closed again in that minute: each settlement, deposit and top-up is in exactly one day close,
// the later ones in the second, and a third close of the minute finds nothing.
TEST_F(OneSetOfBooks, MoneyTakenInTheMinuteOfADayCloseIsInTheNext)
{
    const QString t1 = At(1);
    TerminalOperator(QStringLiteral("07"));
    const auto closeDay = [](const std::function<void(const QList<QStringList> &)> &check) {
        TClearingForm day(TClearingKind::DayClose);
        day.show();
        check(GridRows(day.grd_Sums));
        PressKey(&day, '4', Qt::NoModifier, QStringLiteral("4"));
        EXPECT_FALSE(day.isVisible());
    };
    // The first close: the sample's A1 (42.00 cash) and A2's 100.00 deposit.
    closeDay([](const QList<QStringList> &rows) {
        EXPECT_EQ(rows[1][1], "42.00");
        EXPECT_EQ(rows[7][1], "100.00");
    });
    ASSERT_EQ(Text("select DayClosing || '/' || DayClosingNo from SystemVer"), t1 + "/1");

    // Still in that minute: the group 600.00 and A2 96.00 from its deposit at the desk, the
    // terminal's 30.00, the counter's 20.00, and the top-up.
    SettleTheDay();
    TopUpAtDesk();
    ASSERT_EQ(NowText(0), t1);

    // The second close holds exactly those. By hand: income 600 + 96 + 30 + 20 = 746.00; cash
    // kept 600 - 4 + 30 + 20 = 646.00; change 8 + 4 + 20 + 30 = 62.00; no deposit taken, the
    // 500.00 top-up; beers 6 + 2 + 3 + 2 = 13 at 10.00.
    closeDay([&](const QList<QStringList> &rows) {
        EXPECT_EQ(rows[0][1], t1); // from the first close
        EXPECT_EQ(rows[1], QStringList({"实收总额", "746.00", "找    零", "62.00"}));
        EXPECT_EQ(rows[2][1], "646.00");
        EXPECT_EQ(rows[7], QStringList({"营业押金", "0.00", "预订押金", "0.00"}));
        EXPECT_EQ(rows[8], QStringList({"会员充值", "500.00", "", ""}));
        EXPECT_TRUE(rows.contains(QStringList({"酒水", "130.00", "13.00", ""})));
    });
    EXPECT_EQ(MoneyText(takings), "788.00"); // the two closes: 42.00 and 746.00

    // A third close of the minute finds nothing.
    closeDay([](const QList<QStringList> &rows) {
        EXPECT_EQ(rows[1][1], "0.00");
        EXPECT_EQ(rows[8][1], "0.00");
        EXPECT_EQ(rows.last(), QStringList({"菜品大类合计", "0.00", "", ""}));
    });
    // Every row in exactly one close, none left open.
    EXPECT_EQ(Column("select concat_ws(':', 'R', bDayClose, count(*)) from ReckonBF group by bDayClose "
                     "union all select concat_ws(':', 'F', FDayClose, count(*)) from Foregift group by FDayClose "
                     "union all select concat_ws(':', 'A', aDayClose, count(*)) from AppendMInfo group by aDayClose "
                     "order by 1"),
              QStringList({"A:2:1", "F:1:1", "R:1:1", "R:2:4"}));
    EXPECT_EQ(Text("select DayClosing || '/' || DayClosingNo from SystemVer"), t1 + "/3");
    EXPECT_TRUE(db->prompts.Texts().isEmpty()) << db->prompts.Texts().join("|").toStdString();
}

// A bill opened at the terminal (site 07) and paid in cash at the front desk (station 01) is
// listed under the desk's station; the sample's settlement, stored before the desk wrote its
// station, reads as the station its bill was opened at, the desk's.
TEST_F(OneSetOfBooks, ASettlementIsListedUnderTheStationThatTookTheMoney)
{
    TOrder order(QStringLiteral("act_Order"));
    billId = OrderOnA10(order, "G002", 3, QStringLiteral("07"), QStringLiteral("七号机")).BillID;
    ASSERT_EQ(Text("select bPosID from BillInfo where bID = '" + billId + "'"), "07");
    const TCheckoutModel paid = SettleAtDesk(billId, Money::FromInt(20));
    ASSERT_EQ(paid.Due, Money::FromInt(30));
    ASSERT_EQ(Text("select bPOSID from ReckonBF where bDocNo = 'ZD01261214000'"), ""); // the sample's

    TCashierTakingsQuery form;
    form.show();
    Click(form.BitBtn1);
    auto *detail = static_cast<TReportGrid *>(form.cxPageControl1->widget(0));
    EXPECT_EQ(detail->Proxy()->index(RowOf(detail, "bID", billId), Field(detail, "bPosID")).data().toString(), "01");
    EXPECT_EQ(detail->Proxy()->index(RowOf(detail, "bID", "BI01261214000"), Field(detail, "bPosID")).data().toString(),
              "01");
    // 按收银点汇总: one cash point, 42.00 + 30.00 in cash.
    QTabBar *bar = form.cxPageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    Click(form.BitBtn1);
    auto *points = static_cast<TReportGrid *>(form.cxPageControl1->widget(1));
    EXPECT_EQ(Values(points, "bPosID"), QStringList{"01"});
    EXPECT_EQ(Values(points, "bIncomeMSum"), QStringList{"72.00"});
    EXPECT_EQ(Values(points, "bCashSum"), QStringList{"72.00"});
}

// HallOrder (site 02) opens A10 with three 宫保鸡丁, 114.00; the front desk (station 01) takes a
// 100.00 deposit on it in its deposit dialog; HallOrder's cashier takes the 14.00 still owed in
// cash. The deposit is in 01's drawer: 收银明细 lists it there under "收取押金", beside A2's 100.00
// the desk took as the sample opened it, and A10's settlement under 02 with the 100.00 it used
// under "押金抵扣" and its 14.00 cash. 按收银点汇总 by hand: 01 took A1's 42.00 and 200.00 of
// deposits, used none; 02 took 114.00, 100.00 of it from the deposit, 14.00 in cash.
TEST_F(OneSetOfBooks, ADepositIsListedUnderTheStationThatTookIt)
{
    TOrder order(QStringLiteral("act_Order"));
    const QString a10 = OrderOnA10(order, "G001", 3, QStringLiteral("02"), QStringLiteral("二号机")).BillID;
    gCurTableInfo.BillId = a10;
    OnModal<TDepositDialog>([](TDepositDialog &dialog) {
        Type(dialog.KWForegift, "100");
        PressKey(dialog.KWForegift, Qt::Key_Return);
    });
    AddDepositCommand();
    PaidInCash(order, a10, Money::FromInt(14));

    TCashierTakingsQuery form;
    form.show();
    Click(form.BitBtn1);
    auto *detail = static_cast<TReportGrid *>(form.cxPageControl1->widget(0));
    const QStringList columns{"bID", "bPosID", "bIncomeM", "bDeposit", "bCash", "bForegift"};
    const auto row = [&](int r) {
        QStringList cells;
        for (const QString &c : columns)
            cells << detail->Proxy()->index(r, Field(detail, c)).data().toString();
        return cells.join('|');
    };
    QStringList rows;
    for (int r = 0; r < detail->Proxy()->rowCount(); ++r)
        rows << row(r);
    EXPECT_EQ(rows, QStringList({"BI01261214000|01|42.00|0.00|42.00|0.00", a10 + "|02|114.00|100.00|14.00|0.00",
                                 "BI01261214001|01|0.00|0.00|0.00|100.00", a10 + "|01|0.00|0.00|0.00|100.00"}));

    QTabBar *bar = form.cxPageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    Click(form.BitBtn1);
    auto *points = static_cast<TReportGrid *>(form.cxPageControl1->widget(1));
    QStringList stations;
    for (int r = 0; r < points->Proxy()->rowCount(); ++r) {
        QStringList cells;
        for (const char *c : {"bPosID", "bIncomeMSum", "bDepositSum", "bCashSum", "bForegiftSum"})
            cells << points->Proxy()->index(r, Field(points, c)).data().toString();
        stations << cells.join('|');
    }
    EXPECT_EQ(stations, QStringList({"01|42.00|0.00|42.00|200.00", "02|114.00|100.00|14.00|0.00"}));
    // What each column says it is.
    QStringList captions;
    for (const char *c : {"bDeposit", "bForegift"})
        captions << detail->Model()->Columns()[Field(detail, c)].Caption;
    EXPECT_EQ(captions, QStringList({"押金抵扣", "收取押金"}));
}

// 钱七 waits only at the terminal, which writes the number typed as the dishes go out (0007)
// into the bill, its lines and the settled lines. The waiter reports find his two beers at
// 10.00 (20.00) under "[0007]钱七"; the staff list's delete keeps him stopped, named by those
// rows, and a newcomer never gets 0007.
TEST_F(OneSetOfBooks, AWaiterOnlyTheTerminalNamesIsKeptAndFoundByTheWaiterReports)
{
    TStaff waiter;
    waiter.Id = QStringLiteral("0007");
    waiter.Name = QStringLiteral("钱七");
    waiter.Dept = waiter.Duty = waiter.Group = QStringLiteral("002");
    waiter.Sex = QStringLiteral("男");
    ASSERT_TRUE(AddStaff(waiter));
    TOrder order(QStringLiteral("act_Order"));
    order.SetSession(QStringLiteral("触摸屏"), QStringLiteral("01"), QStringLiteral("一号机"), QStringLiteral("0000"),
                     QStringLiteral("admin"));
    ASSERT_TRUE(order.CheckIn(QStringLiteral("A10"), 2, QStringLiteral("0007"), "", "", 0))
        << order.GetLastError().toStdString();
    QString bill;
    ASSERT_TRUE(order.GetOpenBillID(QStringLiteral("A10"), bill, 0));
    ASSERT_TRUE(order.AddDish(bill, "G002", "", "", Money::FromInt(2), Money::FromInt(-1), "0007", false, "", 0));
    PaidInCash(order, bill, Money::FromInt(20));

    // 消费明细按服务员汇总, 钱七 picked: his two beers.
    {
        TWaiterSpendSummary form;
        form.show();
        QApplication::processEvents();
        Click(form.BitBtn1);
        PickEntry(form.Combo("cmbWaiter"), "钱七");
        auto *grid = static_cast<TReportGrid *>(form.PageControl1->widget(0));
        EXPECT_EQ(GridRows(grid, {"dWaiter", "ConsumeGoodNumSum", "ConsumeMoneySum"}),
                  QStringList{"[0007]钱七|2|20.00"});
    }
    // 销售商品查询, 服务员 钱七 as the condition: his bill, his name on it.
    {
        TGoodsSoldQuery form;
        form.show();
        TypeAndEnter(form.TextFilter("KWEdtBillId"), "钱七");
        Click(form.BitBtn1);
        EXPECT_EQ(GridRows(form.BillMainGrid, {"bID", "bWaiter", "bConsumeM"}),
                  QStringList{bill + "|[0007]钱七|20.00"});
    }
    // The staff list: deleted, he stays stopped; 0007 is refused to a newcomer.
    TStaffForm staff;
    staff.show();
    QApplication::processEvents();
    ASSERT_TRUE(staff.Locate("pID", "0007"));
    db->prompts.Clear();
    db->prompts.QueueResult(prOK);
    Click(staff.KWPNGButton3);
    EXPECT_EQ(db->prompts.Texts(),
              QStringList({"员工[钱七]仍被账单、结账记录引用。删除后该员工保留为停用（勾选“显示禁用员工”可见），"
                           "编号0007不再给新员工使用。您确认要删除吗?",
                           "员工[钱七]已停用。"}));
    db->prompts.Clear();
    OnModal<TStaffDialog>([](TStaffDialog &person) {
        Type(person.KWEdit1, QStringLiteral("0007"));
        Type(person.KWEdit2, QStringLiteral("新人"));
        Choose(person.KWComboBox3, 0);
        Click(person.btnOK);
        person.reject();
    });
    Click(staff.KWPNGButton1);
    EXPECT_EQ(db->prompts.Texts(), QStringList{"用户编号已经存在! "});
    EXPECT_EQ(Text("select pName || pState from PersonnelInfo where pID = '0007'"), "钱七0");
}

// A purchase-in of 3 啤酒 at 3.3749 (10.1247, shown 10.12) and 3 宫保鸡丁 at 6.7083 (20.1249,
// shown 20.12) entered at the back office: its entry form, the documents list, the lines'
// footer, 汇总表 and 明细表 all show 30.24 (the unrounded 30.2496 would show 30.25).
TEST_F(OneSetOfBooks, AStockDocumentHasOneTotalEverywhere)
{
    Exec("update GoodsInfo set gUseStock = 1 where gID in ('G001', 'G002')");
    Exec("insert into YielderInfo (yID, yName) values ('Y01', '粮油公司')");
    const auto footer = [](const THouseGrid *grid, const QString &field) {
        for (int c = 0; c < grid->Model()->columnCount(); ++c)
            if (grid->Model()->Columns()[c].FieldName == field)
                return grid->FooterText(c);
        return QStringLiteral("no column ") + field;
    };
    TStockDocForm entry(TStockDocKind::PurchaseIn);
    entry.show();
    QApplication::processEvents();
    Choose(entry.KWCDepot, entry.KWCDepot->findText("总仓库"));
    Choose(entry.KWCperson, entry.KWCperson->findText("admin"));
    Type(entry.KWProvide, QStringLiteral("粮油公司"));
    Choose(entry.KWCPurchase, entry.KWCPurchase->findText("admin"));
    ASSERT_TRUE(WithDialog<TStockLineDialog>([&] { Click(entry.KWBAdd); },
                                             [](TStockLineDialog &d) {
                                                 EnterLine(d, "pj", "3", "3.3749");
                                                 EnterLine(d, "gbjd", "3", "6.7083");
                                             }));
    ASSERT_EQ(entry.Lines.size(), 2);
    EXPECT_EQ(footer(entry.cxGrid1, "ggoodssumM"), "30.24");
    db->prompts.Clear();
    Click(entry.KWBOk);
    EXPECT_TRUE(db->prompts.Texts().isEmpty()) << db->prompts.Texts().join("|").toStdString();
    ASSERT_EQ(Int("select count(*) from DepotInto"), 1);

    TStockDocQuery *q = entry.QueryPage;
    ClickTab(entry.KWPageControl1, 1);
    const QStringList lines{"10.12", "20.12"};
    const struct {
        int tab;
        TReportGrid *grid;
        const char *field;
        QStringList rows; // sorted
    } shown[] = {{0, q->cxGridInv, "dSumMoney", {"30.24"}},
                 {0, q->cxGridInvLines, "GoodsSumM", lines},
                 {1, q->cxGridGat, "GoodsSumM", lines},
                 {2, q->cxGridPar, "GoodsSumM", lines}};
    for (const auto &s : shown) {
        SCOPED_TRACE(s.grid->objectName().toStdString());
        ClickTab(q->KWPageControl2, s.tab);
        Click(q->BitBtn1);
        if (s.grid == q->cxGridInvLines)
            ClickRow(q->cxGridInv, "DocNo", Text("select DID from DepotInto"));
        EXPECT_EQ(Values(s.grid, s.field), s.rows);
        EXPECT_EQ(footer(s.grid, s.field), "30.24");
    }
}

// Every program hands over the day (the front desk 738.00, the terminal 30.00, the counter
// 20.00); then the front desk undoes the group (600.00, on its own hand-over) and settles it
// again, 610.00 tendered, and undoes A10 (30.00, on the terminal's hand-over), which HallOrder's
// cashier takes again. Both reversals are on the front desk's next hand-over, where they were
// undone, on a line of their own: by hand -600.00 + 600.00 - 30.00 = -30.00 taken, -630.00
// reversed, 10.00 change; the terminal's next holds the 30.00 paid again. The five hand-overs
// hold 738 + 30 + 20 - 30 + 30 = 788.00, the money that stands (42 + 600 + 96 + 30 + 20), and
// cash 638 + 30 + 20 - 30 + 30 = 688.00 (42 + 600 - 4 + 30 + 20).
TEST_F(OneSetOfBooks, AnUndoAfterAStoredHandOverIsReversedWhereItIsUndone)
{
    const QString t1 = At(1);
    SettleTheDay();
    const QString terminalDoc = Text("select bDocNo from BillInfo where bID = '" + billId + "'");
    DeskHandOver([](THandOverForm &f) {
        EXPECT_EQ(f.lb_SumMoney->text(), "738.00");
        EXPECT_EQ(f.lb_Undone->text(), "0.00");
    });
    TerminalAndCounterHandOver("30.00");

    // The undo's question names the hand-over that counted the settlement.
    const QString reversedHere = QStringLiteral("，反结账将在您的本班冲减其收款。");
    At(2);
    gOperatorName = QStringLiteral("admin"); // the front desk's operator again, the counter's logged out
    UndoAtDesk(group.DocNo);
    ASSERT_EQ(db->prompts.Texts().size(), 2) << db->prompts.Texts().join("|").toStdString();
    EXPECT_TRUE(db->prompts.Texts()[0].endsWith("进行反结账吗？\n该结账单已计入[前台]收银员[admin]于[" + t1 + "]的交班"
                                                + reversedHere))
        << db->prompts.Texts()[0].toStdString();
    EXPECT_EQ(db->prompts.Texts()[1], "反结账成功！");
    db->prompts.Clear();
    ASSERT_EQ(SettleAtDesk(QStringLiteral("BI01261214004"), Money::FromInt(10)).Due, Money::FromInt(600));
    UndoAtDesk(terminalDoc);
    ASSERT_EQ(db->prompts.Texts().size(), 2) << db->prompts.Texts().join("|").toStdString();
    EXPECT_TRUE(
        db->prompts.Texts()[0].endsWith("\n该结账单已计入[触摸屏点菜]收银员[admin]于[" + t1 + "]的交班" + reversedHere))
        << db->prompts.Texts()[0].toStdString();
    db->prompts.Clear();

    // The front desk's next hand-over, on the screen and on its slip.
    TPrinterListener printer;
    gPosPrint.PosPrint = printer.Name();
    gPosPrint.PosPrintStyle = 1;
    WriteSettingBool(PosLayoutKey("KWCheckBox_Pos_Show"), false);
    DeskHandOver([](THandOverForm &f) {
        EXPECT_EQ(f.lb_SumMoney->text(), "-30.00");
        EXPECT_EQ(f.lb_Type1->text(), "-30.00");
        EXPECT_EQ(f.lb_Undone->text(), "-630.00");
        EXPECT_EQ(f.lb_zl->text(), "10.00");
    });
    const QString slip = FromGbk(printer.Job());
    EXPECT_TRUE(slip.contains("反结账冲减: -630.00")) << slip.toStdString();

    // HallOrder takes A10's 30.00 again (50.00, 20.00 back); its hand-over holds that.
    TerminalCashier(printer);
    {
        TCashierForm f;
        f.show();
        SelectRow(f, billId);
        PayInCash(f, "50");
        EXPECT_EQ(db->prompts.Texts(), QStringList{"餐台 [A10] 结账成功！"});
    }
    TerminalOperator(QStringLiteral("07"));
    {
        TClearingForm shift(TClearingKind::HandOver);
        shift.show();
        EXPECT_EQ(GridRows(shift.grd_Sums)[1], QStringList({"实收总额", "30.00", "找    零", "20.00"}));
        Key(&shift, '3');
    }

    EXPECT_EQ(Column("select concat_ws('/', bZt, trim_scale(bIncomeM), trim_scale(bCash), trim_scale(bUndoM)) "
                     "from HandOver order by bID"),
              QStringList({"0/738/638/0", "2/30/30/0", "3/20/20/0", "0/-30/-30/-630", "2/30/30/0"}));
    EXPECT_EQ(Text("select concat_ws('/', trim_scale(sum(bIncomeM)), trim_scale(sum(bCash))) from ReckonBF"),
              "788/688");
    // 交班查询: the five hand-overs add up to the money that stands, the reversals in their column.
    {
        THandOverQuery form;
        form.show();
        Click(form.BitBtn1);
        TReportGrid *grid = form.findChild<TReportGrid *>();
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->Proxy()->rowCount(), 5);
        EXPECT_EQ(grid->FooterText(Field(grid, "bIncomeM")), "788.00");
        EXPECT_EQ(grid->FooterText(Field(grid, "bCash")), "688.00");
        EXPECT_EQ(grid->FooterText(Field(grid, "bUndoM")), "-630.00");
    }
}

// The front desk (admin) settles A10's two 宫保鸡丁, 76.00 in cash, and hands over: the sample's
// A1 42.00 and A10, 118.00. The manager 张三 then tries the undo in HallOffice's 结帐单查询: the back
// office keeps no drawer that a reversal could go on, so it is refused with where to make it, and
// nothing changes. The front desk undoes it there (the reversal on admin's open shift), settles
// it again and hands over: -76.00 + 76.00 = 0.00 taken, -76.00 reversed. The stored hand-overs
// hold 118.00 + 0.00, the 118.00 that stands.
TEST_F(OneSetOfBooks, TheBackOfficeLeavesTheUndoOfAHandedOverSettlementToTheDesk)
{
    const QString t1 = At(1);
    TOrder order(QStringLiteral("act_Order"));
    const QString a10 = OrderOnA10(order, "G001", 2).BillID;
    const TCheckoutModel first = SettleAtDesk(a10, Money());
    ASSERT_EQ(first.Due, Money::FromInt(76));
    DeskHandOver([](THandOverForm &f) { EXPECT_EQ(f.lb_SumMoney->text(), "118.00"); });

    At(2);
    gOperatorId = QStringLiteral("0001");
    gOperatorName = QStringLiteral("张三");
    gRightsFront = QString(27, '1');
    RegisterReportForms(TUndoPlace::BackOffice); // as HallOffice registers its forms
    {
        std::unique_ptr<TBaseForm> made(RegisteredFormClass(QStringLiteral("TF_ReckonBillQuery"))());
        auto *query = qobject_cast<TSettledBillQuery *>(made.get());
        ASSERT_TRUE(query);
        query->show();
        Click(query->BitBtn1);
        ClickRow(query->cxGrid1, "bDocNo", first.DocNo);
        db->prompts.Clear();
        Click(query->btnUndo);
    }
    EXPECT_EQ(
        db->prompts.Texts(),
        QStringList{"该结账单已计入[前台]收银员[admin]于[" + t1
                    + "]的交班。后台没有收银交班，不能在此冲减其收款，请在前台的[最近账单]或[账单查询]中反结账。"});
    EXPECT_EQ(Int("select count(*) from ReckonUndo")
                  + Int("select count(*) from BillInfo where bInRoom = 1 and bID = '" + a10 + "'"),
              0);

    // The front desk undoes it, its question saying where the reversal goes, and settles again.
    gOperatorId = QStringLiteral("0000");
    gOperatorName = QStringLiteral("admin");
    db->prompts.Clear();
    UndoAtDesk(first.DocNo);
    ASSERT_EQ(db->prompts.Texts().size(), 2) << db->prompts.Texts().join("|").toStdString();
    EXPECT_TRUE(db->prompts.Texts()[0].endsWith("\n该结账单已计入[前台]收银员[admin]于[" + t1
                                                + "]的交班，反结账将在您的本班冲减其收款。"))
        << db->prompts.Texts()[0].toStdString();
    ASSERT_EQ(SettleAtDesk(a10, Money()).Due, Money::FromInt(76));
    DeskHandOver([](THandOverForm &f) {
        EXPECT_EQ(f.lb_SumMoney->text(), "0.00");
        EXPECT_EQ(f.lb_Undone->text(), "-76.00");
    });
    EXPECT_EQ(Column("select trim_scale(bIncomeM) from HandOver order by bID"), QStringList({"118", "0"}));
    EXPECT_EQ(Text("select trim_scale(sum(bIncomeM)) from ReckonBF"), "118");
}

// HallOrder's 日结 closes the day with A10 settled (30.00; 50.00 tendered, 20.00 back); the front
// desk undoes it after, the question naming the close. The bill is back on HallOrder's cashier
// list, unpaid, and is paid there again. The next day close shows the reversal on a line of its
// own, -30.00, beside the 30.00 taken again: 0.00 taken, 20.00 change; the two closes hold
// 788.00, the money that stands.
TEST_F(OneSetOfBooks, ABillReopenedAfterTheDayCloseIsPayableAtTheTerminalAgain)
{
    const QString t1 = At(1);
    SettleTheDay();
    TerminalOperator(QStringLiteral("07"));
    {
        TClearingForm day(TClearingKind::DayClose);
        day.show();
        EXPECT_EQ(GridRows(day.grd_Sums)[1][1], "788.00");
        PressKey(&day, '4', Qt::NoModifier, QStringLiteral("4"));
        EXPECT_FALSE(day.isVisible());
    }
    const QString undone = Text("select bDocNo from BillInfo where bID = '" + billId + "'");
    At(2);
    UndoAtDesk(undone);
    EXPECT_EQ(db->prompts.Texts(),
              QStringList({"确认要对结账单[" + undone + "]（餐台[大厅--十号桌]）进行反结账吗？\n该结账单已计入[" + t1
                               + "]的日结，反结账将在下次日结冲减其收款。",
                           "反结账成功！"}));
    db->prompts.Clear();

    TPrinterListener printer;
    TerminalCashier(printer);
    {
        TCashierForm f;
        f.show();
        ASSERT_EQ(CashierRow(f, billId), "30.00|0.00|0.00|未结账||");
        SelectRow(f, billId);
        PayInCash(f, "50");
        EXPECT_EQ(db->prompts.Texts(), QStringList{"餐台 [A10] 结账成功！"});
        EXPECT_EQ(CashierRow(f, billId), "30.00|30.00|20.00|已结账|现金|[0000] admin");
    }
    TerminalOperator(QStringLiteral("07"));
    {
        TClearingForm day(TClearingKind::DayClose);
        day.show();
        const QList<QStringList> rows = GridRows(day.grd_Sums);
        EXPECT_EQ(rows[1], QStringList({"实收总额", "0.00", "找    零", "20.00"}));
        EXPECT_EQ(rows[2][1], "0.00");
        EXPECT_TRUE(rows.contains(QStringList({"反结账冲减", "-30.00", "", ""})));
        PressKey(&day, '4', Qt::NoModifier, QStringLiteral("4"));
    }
    EXPECT_EQ(Text("select trim_scale(sum(bIncomeM)) from ReckonBF"), "788");
}

// The counter's cash sale of `quantity` of `goods` at `price`, at `counter` (the station logged
// in when not given).
TQuickCommit CounterSale(const QString &goods, const QString &name, int price, int quantity,
                         const TQuickStation &counter = TQuickStation::Current())
{
    TQuickSale sale;
    TSaleLine line;
    line.GoodsID = goods;
    line.GoodsName = name;
    line.Price = Money::FromInt(price);
    line.Quantity = Money::FromInt(quantity);
    sale.Lines = {line};
    sale.Total = sale.Receivable = sale.Tenders.Cash = Money::FromInt(price * quantity);
    return CommitQuickSale(sale, counter);
}

// HallQuick's hand-over stores what its screen shows. The counter sells two beers (20.00) and
// hands over; then a bowl of rice (2.00), the open shift. The pickers moved back over both sales
// and 查询 show 22.00; 开始交班 then shows the open shift again, 2.00, and asks before it goes on:
// declined, nothing is stored; agreed, the hand-over stores the 2.00 the screen shows.
TEST_F(OneSetOfBooks, TheCounterHandsOverTheOpenShiftItShowsAfterTheWindowMoved)
{
    CounterOperator();
    const QString t1 = At(1);
    ASSERT_TRUE(CounterSale("G002", "啤酒", 10, 2).Outcome.IsDone());
    At(2);
    {
        TQuickHandOverForm form;
        form.show();
        Click(form.findChild<TKWTouchButton *>(QStringLiteral("开始交班")));
    }
    At(3);
    ASSERT_TRUE(CounterSale("G003", "米饭", 2, 1).Outcome.IsDone());
    At(4);

    const auto income = [](const TQuickHandOverForm &form) {
        for (const auto &[caption, value] : form.Figures())
            if (caption == "实收金额：")
                return value;
        return QStringLiteral("?");
    };
    const QString stored =
        "select string_agg(trim_scale(bIncomeM)::text, ',' order by bID) from HandOver where bZt = 3";
    TQuickHandOverForm form;
    form.show();
    ASSERT_EQ(income(form), "2.00");
    const struct {
        bool agreed;
        const char *stored; // the counter's hand-overs afterwards
    } answers[] = {{false, "20"}, {true, "20,2"}};
    for (const auto &a : answers) {
        SCOPED_TRACE(a.agreed);
        // Back to the minute before the first sale: the window holds both.
        form.StartPicker->setDateTime(QDateTime::fromString(t1, "yyyy-MM-dd HH:mm").addSecs(-60));
        Click(form.findChild<TKWTouchButton *>(QStringLiteral("查询")));
        ASSERT_EQ(income(form), "22.00");
        QString shownWhileAsked;
        const auto asked = WhenModalOpens<TTouchMessageBox>([&](TTouchMessageBox &box) {
            shownWhileAsked = income(form);
            ClickAtPointer(a.agreed ? box.bt_OK : box.bt_Cancel);
        });
        Click(form.findChild<TKWTouchButton *>(QStringLiteral("开始交班")));
        EXPECT_TRUE(asked->Ran);
        EXPECT_EQ(shownWhileAsked, "2.00");
        EXPECT_EQ(income(form), "2.00");
        EXPECT_EQ(Text(stored), a.stored);
        EXPECT_EQ(form.isVisible(), !a.agreed);
    }
}

// The counter's operator sells at two counters. Counter 01's hand-over screen shows a bowl of
// rice (2.00); counter 02 sells a beer (10.00). 开始交班 shows the open shift again, 12.00, and
// asks: declined, nothing is stored. Agreed without a question (the screen shows what stands),
// while the next operator logs in counter 02 sells another beer: the hand-over stores the 12.00
// the screen showed, and the 10.00 is the next shift's.
TEST_F(OneSetOfBooks, TheCounterStoresOnlyTheSalesItsScreenShowed)
{
    CounterOperator();
    At(1);
    TQuickStation second = TQuickStation::Current();
    second.MachineNo = second.PosId = QStringLiteral("02");
    const auto beerAtTheSecond = [&] { ASSERT_TRUE(CounterSale("G002", "啤酒", 10, 1, second).Outcome.IsDone()); };
    ASSERT_TRUE(CounterSale("G003", "米饭", 2, 1).Outcome.IsDone());
    const auto shown = [](const TQuickHandOverForm &form) {
        QStringList figures;
        for (const auto &[caption, value] : form.Figures())
            if (caption == "销售单数：" || caption == "实收金额：")
                figures << caption + value;
        return figures.join('/');
    };
    const QString stored = "select coalesce(string_agg(trim_scale(bIncomeM)::text, ','), 'none') from HandOver";
    At(2);
    TQuickHandOverForm form;
    form.show();
    ASSERT_EQ(shown(form), "销售单数：1/实收金额：2.00");
    beerAtTheSecond();

    QString shownWhileAsked;
    auto asked = WhenModalOpens<TTouchMessageBox>([&](TTouchMessageBox &box) {
        QString said;
        for (const TMsgRun &run : box.Layout().runs)
            said += run.text;
        shownWhileAsked = shown(form) + " " + said;
        ClickAtPointer(box.bt_Cancel);
    });
    Click(form.findChild<TKWTouchButton *>(QStringLiteral("开始交班")));
    EXPECT_TRUE(asked->Ran);
    EXPECT_EQ(shownWhileAsked,
              "销售单数：2/实收金额：12.00 当前班次又有新的销售数据，屏幕已改为显示最新的数据。确认交班吗？");
    EXPECT_EQ(Text(stored), "none");
    EXPECT_TRUE(form.isVisible());

    asked = WhenModalOpens<TTouchMessageBox>([](TTouchMessageBox &box) { ClickAtPointer(box.bt_OK); });
    gQuickReLogin = [&] {
        beerAtTheSecond();
        return true;
    };
    Click(form.findChild<TKWTouchButton *>(QStringLiteral("开始交班")));
    asked.reset();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Text(stored), "12");
    TQuickHandOverForm next;
    EXPECT_EQ(shown(next), "销售单数：1/实收金额：10.00");
}

// At HallOrder's order screen A10 holds 宫保鸡丁 (38.00), 啤酒 (10.00) and 米饭 (2.00). The waiter
// touches 啤酒 and gives it away: the question names it, and the selection stays on it, so the
// next touch of the key offers to take that gift back, never to give 宫保鸡丁 in row 1. 米饭
// returned leaves no line chosen: the gift key then asks for one and gives nothing.
TEST_F(OneSetOfBooks, TheOrderScreenGivesOnlyTheLineChosen)
{
    TPrinterListener printer;
    TerminalCashier(printer);
    const QString a10 = TerminalBill("A10", "G001", 1);
    TOrder &o = OrderService();
    for (const char *goods : {"G002", "G003"})
        ASSERT_TRUE(o.AddDish(a10, goods, "", "", Money::FromInt(1), Money::FromInt(-1), "", false, "", 0));
    Exec("update BillDetail set dIsTemp = 0 where dBillID = '" + a10 + "'");
    Exec("insert into FoodMemo (mID, mType, mMemo) values ('01', 4, '上错菜')"); // a return takes a reason
    const QString lines = "select string_agg(dGoodsID || '/' || dState, ' ' order by dGoodsID) from BillDetail "
                          "where dBillID = '"
                          + a10 + "'";
    TTouchBillForm form;
    form.LoadBill(a10);
    form.show();
    const auto touchRow = [&](int row) { ClickAtPointer(form.grd_DishList, form.grd_DishList->RowRect(row).center()); };
    const auto tap = [&](int button) { ClickAtPointer(form.bt_[button]); };
    const auto selected = [&] {
        const int row = form.grd_DishList->GetSelectedIndex();
        return row < 0 ? QStringLiteral("none") : form.grd_DishList->Items()[row]->SubItems()[0];
    };
    ASSERT_EQ(form.grd_DishList->Items().Count(), 3);
    touchRow(1);
    tap(1); // 修改
    ASSERT_EQ(selected(), "G002");
    tap(2); // 赠菜
    EXPECT_EQ(db->prompts.Texts(), QStringList{"确认赠送该菜品?<br>[十号桌] 啤酒 1瓶"});
    EXPECT_EQ(Text(lines), "G001/0 G002/2 G003/0");
    EXPECT_EQ(selected(), "G002");
    EXPECT_EQ(form.bt_[2]->Caption(), "退赠");

    // The second touch is about the beer, and declined changes nothing.
    db->prompts.Clear();
    db->prompts.QueueResult(prCancel);
    tap(2);
    EXPECT_EQ(db->prompts.Texts(), QStringList{"确认退赠该菜品?<br>[十号桌] *啤酒 1瓶"});
    EXPECT_EQ(Text(lines), "G001/0 G002/2 G003/0");

    // 米饭 returned: the question names it; its line gone, no line is chosen.
    db->prompts.Clear();
    touchRow(2);
    tap(1); // 取消菜品
    tap(1); // 上错菜
    EXPECT_EQ(db->prompts.Texts(), QStringList{"确认取消该菜品?<br>[十号桌] 米饭 1碗"});
    EXPECT_EQ(Text(lines), "G001/0 G002/2");
    EXPECT_EQ(selected(), "none");
    db->prompts.Clear();
    tap(2);
    EXPECT_EQ(db->prompts.Texts(), QStringList{"请先选择菜品!"});
    EXPECT_EQ(Text(lines), "G001/0 G002/2");
}

// A1 (four beers, 40.00) and A10 (宫保鸡丁, 38.00) are HallOrder's bills; while its cashier list
// is open the front desk links them in its link dialog, A10's tile dropped on A1's. The list
// shows the group's 78.00 once, on A1, at once. Its 餐台查找 selects a listed table and says
// so of one that is not listed.
TEST_F(OneSetOfBooks, TheCashierListFollowsALinkMadeAtTheDesk)
{
    TPrinterListener printer;
    TerminalCashier(printer);
    const QString a1 = TerminalBill("A1", "G002", 4), a10 = TerminalBill("A10", "G001", 1);
    QWidget map;
    gMainWindow = &map;
    TCashierForm f;
    f.show();
    ASSERT_EQ(CashierRow(f, a1), "40.00|0.00|0.00|未结账||");
    ASSERT_EQ(CashierRow(f, a10), "38.00|0.00|0.00|未结账||");

    {
        TLinkTablesForm link;
        link.show();
        db->prompts.QueueResult(prOK);
        Drag(link.sb_Table2, Centre(link.Unlinked, "十号桌"), link.sb_Table2, Centre(link.Unlinked, "一号桌"));
    }
    ASSERT_EQ(Text("select bMDocNo from BillInfo where bID = '" + a10 + "'"), a1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return CashierRow(f, a1) == "78.00|0.00|0.00|未结账||"; }, 3000))
        << CashierRow(f, a1).toStdString();
    EXPECT_EQ(CashierRow(f, a10), "0.00|0.00|0.00|未结账||");

    const struct {
        const char *typed;
        QStringList prompts;
        QString selected;
    } finds[] = {
        {"A10", {"请输入餐台号:"}, a10},
        {"B3", {"请输入餐台号:", "列表中没有餐台 [B3] 的账单！"}, a10},
    };
    for (const auto &c : finds) {
        SCOPED_TRACE(c.typed);
        db->prompts.Clear();
        db->prompts.QueueInput(QString::fromUtf8(c.typed));
        Key(&f, '6');
        EXPECT_EQ(db->prompts.Texts(), c.prompts);
        ASSERT_TRUE(f.SelectedBill());
        EXPECT_EQ(f.SelectedBill()->BillID, c.selected);
    }
}

// The listings agree on the day. A10's bill, opened at the terminal's site 07 and paid at the
// front desk (station 01), is in 销售单据表 under 01, as 收银明细 lists it. A2 paid 96.00 from its
// 100.00 deposit (4.00 back in cash): the cash-point and day summaries show the deposit, so
// their tenders add up to the takings. By hand, all at station 01: A1 42.00, the group 600.00,
// A2 96.00, A10 30.00 and the counter's 20.00, 788.00 taken; cash 42 + 600 - 4 + 30 + 20 =
// 688.00 and the deposit 100.00. The desk's hand-over slip prints the end it stored; its receipt
// names the cashier as the bills store him, "[0000] admin".
TEST_F(OneSetOfBooks, TheListingsAndTheDesksSlipsAgree)
{
    TOrder order(QStringLiteral("act_Order"));
    const QString a10 = OrderOnA10(order, "G002", 3, QStringLiteral("07"), QStringLiteral("七号机")).BillID;
    ASSERT_EQ(SettleAtDesk(a10, Money()).Due, Money::FromInt(30));
    group = SettleAtDesk("BI01261214004", Money());
    withDeposit = SettleAtDesk("BI01261214001", Money());
    ASSERT_EQ(withDeposit.Due, Money::FromInt(96));
    ASSERT_TRUE(CounterSale("G002", "啤酒", 10, 2).Outcome.IsDone());

    {
        TGoodsSoldQuery form;
        form.show();
        Click(form.BitBtn1);
        TReportGrid *bills = form.BillMainGrid;
        EXPECT_EQ(bills->Proxy()->index(RowOf(bills, "bID", a10), Field(bills, "bPosID")).data().toString(), "01");
    }
    const QStringList tenders{"bDepositSum",  "bCashSum",  "bICCardSum", "bSignDocSum", "bArrearSum",
                              "bBankCardSum", "bOtherSum", "bZfb",       "bWx"};
    const auto adds = [&](TReportGrid *grid) {
        ASSERT_EQ(grid->Proxy()->rowCount(), 1);
        EXPECT_EQ(RowSum(grid, 0, {"bIncomeMSum"}), Money::FromInt(788));
        EXPECT_EQ(RowSum(grid, 0, {"bDepositSum"}), Money::FromInt(100));
        EXPECT_EQ(RowSum(grid, 0, {"bCashSum"}), Money::FromInt(688));
        EXPECT_EQ(RowSum(grid, 0, tenders), Money::FromInt(788));
    };
    {
        SCOPED_TRACE("按收银点汇总");
        TCashierTakingsQuery form;
        form.show();
        QTabBar *bar = form.cxPageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
        Click(form.BitBtn1);
        adds(static_cast<TReportGrid *>(form.cxPageControl1->widget(1)));
    }
    {
        SCOPED_TRACE("收款查询-日汇总");
        TTakingsByDayQuery days;
        days.show();
        Click(days.BitBtn1);
        adds(days.findChild<TReportGrid *>());
    }

    // The desk's slips at a receipt printer on the loopback.
    TPrinterListener printer;
    gPosPrint.PosPrint = printer.Name();
    gPosPrint.PosPrintStyle = 1;
    WriteSettingBool(PosLayoutKey("KWCheckBox_Pos_Show"), false);
    At(5);
    DeskHandOver([](THandOverForm &) {});
    const QString end = Text("select bDate from HandOver where bZt = 0");
    ASSERT_FALSE(end.isEmpty());
    const QString slip = FromGbk(printer.Job());
    EXPECT_TRUE(slip.contains("终止时间: " + end + "\n")) << slip.toStdString();
    PrintCheckoutReceipt(group.DocNo, QString(), QStringLiteral("结账单"));
    const QString receipt = FromGbk(printer.Jobs(2).value(1));
    EXPECT_TRUE(receipt.contains("收银员:[0000] admin\n")) << receipt.toStdString();
}

} // namespace
