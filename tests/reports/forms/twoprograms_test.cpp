// One day of the front desk's and the terminal's settlements, each made through its program's own
// routines with a gift and a round-off, the desk's with an amount on account, and a fast-food
// sale rounded down: every report that adds them gives the figures worked out by hand below,
// today (read raw) and the day after (read from the day summaries).
#include "tests/desk/tableservice.h"
#include "tests/desk/tonightsbooking.h"
#include "tests/reports/forms/salesfixture.h"
#include "tests/reports/forms/settlementfixture.h"

#include "controls/kwdateedit.h"
#include "core/lookups.h"
#include "reports/forms/addeddishquery.h"
#include "reports/forms/cashiertakingsquery.h"
#include "reports/forms/goodssalesranking.h"
#include "reports/forms/goodssoldquery.h"
#include "reports/forms/handoverquery.h"
#include "reports/forms/itemreversequery.h"
#include "reports/forms/periods.h"
#include "reports/forms/periodsummary.h"
#include "reports/forms/settledbillquery.h"
#include "reports/forms/staffsalessummary.h"
#include "reports/forms/tablebusinessreport.h"
#include "reports/forms/takingsbydayquery.h"
#include "service/checkout.h"
#include "service/destineops.h"
#include "service/handover.h"
#include "service/openbill.h"
#include "service/linedisposal.h"
#include "service/orderops.h"
#include "service/settle.h"
#include "service/settlementundo.h"
#include "order/clearingform.h"
#include "touchcore/order.h"
#include "touchcore/posoptions.h"
#include "touchcore/touchoperator.h"
#include "touch/kwtouchgrid.h"
#include "touchcore/orderclearing.h"
#include "touchcore/quickhandover.h"
#include "touchcore/ordersettle.h"
#include "touchcore/quicksale.h"

#include <functional>

namespace {

int Field(TReportGrid *grid, const char *name)
{
    for (int c = 0; c < grid->Model()->columnCount(); ++c)
        if (grid->Model()->Columns()[c].FieldName == QLatin1String(name))
            return c;
    ADD_FAILURE() << name;
    return -1;
}

QString Footer(TReportGrid *grid, const char *name)
{
    return grid->FooterText(Field(grid, name));
}

// The cell `name` of the row whose `key` is `value`.
QString Cell(TReportGrid *grid, const char *key, const QString &value, const char *name)
{
    for (int r = 0; r < grid->Proxy()->rowCount(); ++r)
        if (grid->Proxy()->index(r, Field(grid, key)).data().toString() == value)
            return grid->Proxy()->index(r, Field(grid, name)).data().toString();
    return QStringLiteral("no row ") + value;
}

// The column `name` summed over the rows (for grids without a footer).
QString Summed(TReportGrid *grid, const char *name)
{
    Money sum;
    for (int r = 0; r < grid->Proxy()->rowCount(); ++r)
        sum += Money::FromString(grid->Proxy()->index(r, Field(grid, name)).data().toString());
    return MoneyText(sum);
}

class TwoProgramsOneDay : public TableService {
protected:
    void SetUp() override
    {
        TableService::SetUp();
        RegisterReportForms();
        gOperatorName = QStringLiteral("admin");
        gOperator = QStringLiteral("[0000]admin");
        gDepotId = QStringLiteral("000");
        Exec("insert into CompanyInfo (cID, cName, cTallyMone) values ('K1', '华联公司', 5000)");
    }
    void TearDown() override
    {
        SetCurrentDateTimeForTests(QDateTime());
        TableService::TearDown();
    }

    // The front desk: S1 (宫保鸡丁 38.00, 米饭 6 x 2.00, opened by 0000) gives one 米饭, rounds
    // 48.00 down to the ten (8.00 off), puts 10.00 on K1's account and takes 30.00 in cash.
    void SettleAtDesk()
    {
        const QString s1 = QStringLiteral("BI01261214002");
        TOrderLine rice;
        rice.Id = Int("select dID from BillDetail where dBillID = '" + s1 + "' and dGoodsID = 'G003'");
        rice.GoodsId = QStringLiteral("G003");
        rice.GoodsName = QStringLiteral("米饭");
        GiftLine(s1, rice, TDisposal{Money::FromInt(1), QStringLiteral("生日")});
        TCheckoutModel model;
        QString error;
        ASSERT_TRUE(LoadCheckoutBill(model, s1, error)) << error.toStdString();
        ChooseRoundOff(model, 2);
        ASSERT_EQ(model.RoundOff, Money::FromInt(8));
        model.AccountAmount = Money::FromInt(10);
        model.AccountCompanyId = QStringLiteral("K1");
        UpdateTotals(model);
        ChoosePaymentType(model, ptCash);
        model.Tendered = model.StillToPay;
        UpdateChange(model);
        CollectTenders(model);
        ASSERT_EQ(model.Due, Money::FromInt(30));
        const TSettleResult settled = SettleBillsOn(model);
        ASSERT_TRUE(settled.Outcome.IsDone()) << settled.Outcome.Text().toStdString();
    }

    // The terminal at site 02, operated by 0001 张三: A10 with 宫保鸡丁 38.00, 啤酒 10.00 given
    // and 米饭 5 x 2.00, 3.00 rounded off, 45.00 in cash.
    void SettleAtTerminal()
    {
        TOrder order(QStringLiteral("act_Order"));
        order.SetSession(QStringLiteral("触摸屏"), QStringLiteral("02"), QStringLiteral("二号机"),
                         QStringLiteral("0001"), QStringLiteral("张三"));
        ASSERT_TRUE(order.CheckIn(QStringLiteral("A10"), 2, QStringLiteral("[0001]张三"), "", "", 0))
            << order.GetLastError().toStdString();
        ASSERT_TRUE(order.GetOpenBillID(QStringLiteral("A10"), a10, 0));
        for (const auto &[goods, quantity] : {std::pair{"G001", 1}, {"G002", 1}, {"G003", 5}})
            ASSERT_TRUE(order.AddDish(a10, goods, "", "", Money::FromInt(quantity), Money::FromInt(-1), "[0001]张三",
                                      false, "", 0))
                << order.GetLastError().toStdString();
        const int beer = Int("select dID from BillDetail where dBillID = '" + a10 + "' and dGoodsID = 'G002'");
        ASSERT_TRUE(order.FreeDish(a10, beer, Money::FromInt(1), QStringLiteral("生日")))
            << order.GetLastError().toStdString();
        ASSERT_TRUE(order.EditAgioMoney(a10, Money::FromInt(3)));
        TCashierBill owed;
        for (const TCashierBill &b : ReadCashierBills(order, true))
            if (b.BillID == a10)
                owed = b;
        ASSERT_EQ(owed.Due, Money::FromInt(45));
        TTenderSet tenders;
        tenders.Cash = owed.Due;
        const TCashierResult settled = SettleCashierBill(order, owed, tenders);
        ASSERT_TRUE(settled.Outcome.IsDone()) << settled.Outcome.Text().toStdString();
    }

    // The fast-food counter: 2 啤酒 at 10.25, 20.50 rounded down to 20.00, paid in cash.
    void SellAtCounter()
    {
        TSaleLine beer;
        beer.GoodsID = QStringLiteral("G002");
        beer.GoodsName = QStringLiteral("啤酒");
        beer.GoodsUnit = QStringLiteral("瓶");
        beer.Price = Money::FromString(QStringLiteral("10.25"));
        beer.Quantity = Money::FromInt(2);
        TQuickSale sale;
        sale.Lines = {beer};
        sale.Total = Money::FromString(QStringLiteral("20.50"));
        sale.Receivable = sale.Tenders.Cash = Money::FromInt(20);
        const TQuickStation counter{QStringLiteral("0000"), QStringLiteral("[0000]admin"), QStringLiteral("01"),
                                    QStringLiteral("000"), QString()};
        const TQuickCommit sold = CommitQuickSale(sale, counter);
        ASSERT_TRUE(sold.Outcome.IsDone()) << sold.Outcome.Text().toStdString();
    }

    // `form` shown for the whole of `day`, its query run.
    void Run(TReportForm &form)
    {
        form.show();
        TypeDate(form.dtpBegin, day);
        TypeDate(form.dtpEnd, day);
        Click(form.BitBtn1);
    }

    QDate day = QDate::currentDate();
    QString a10;
};

// The day by hand, beside the sample's settlement of A1 this morning (宫保鸡丁 38.00 and 米饭
// 2 x 2.00, 42.00 in cash by 0000):
//                     应收 (list prices)  优惠 (gifts, 抹零)   抹零   挂账   实收
//   A1   desk         42.00                 0.00                  0.00   0.00   42.00
//   S1   desk         50.00                10.00 (2.00 + 8.00)    8.00  10.00   30.00
//   A10  terminal     58.00                13.00 (10.00 + 3.00)   3.00   0.00   45.00
//   sale counter      20.50                 0.50                  0.00   0.00   20.00
//   the day          170.50                23.50                 11.00  10.00  137.00
// Goods sold at list price, a gift at nothing: 42.00 + 48.00 + 48.00 + 20.50 = 158.50, as the
// sales ranking sells them. Staff: 0000 opened A1 and S1 (82.00 after reductions, 72.00 of it
// not on account), 0001 张三 opened A10 (45.00); each bill names its opener one way.
TEST_F(TwoProgramsOneDay, EveryReportAddsTheProgramsSettlementsAlike)
{
    SettleAtDesk();
    SettleAtTerminal();
    SellAtCounter();
    WritePeriods(ParsePeriods(QStringLiteral("[全天|从00:00到23:59]")));
    const QString s1 = QStringLiteral("BI01261214002");
    const QString a10Doc = Text("select bDocNo from BillInfo where bID = '" + a10 + "'");
    const QString s1Doc = Text("select bDocNo from BillInfo where bID = '" + s1 + "'");

    using TRead = std::function<QString()>;
    const auto settled = [&](const std::function<QString(TSettledBillQuery &)> &read) -> TRead {
        return [this, read] {
            TSettledBillQuery form;
            Run(form);
            return read(form);
        };
    };
    const auto takingsTab = [&](int tab, const char *field) -> TRead {
        return [this, tab, field] {
            TCashierTakingsQuery form;
            form.show();
            ClickTab(form.cxPageControl1, tab);
            Run(form);
            return Footer(static_cast<TReportGrid *>(form.cxPageControl1->widget(tab)), field);
        };
    };
    const auto byDay = [&](const char *field) -> TRead {
        return [this, field] {
            TTakingsByDayQuery form;
            Run(form);
            return Footer(form.findChild<TReportGrid *>(), field);
        };
    };
    const auto table = [&](const QString &id, const char *field) -> TRead {
        return [this, id, field] {
            TTableBusinessReport form;
            Run(form);
            return Cell(form.findChild<TReportGrid *>(), "TableName", id, field);
        };
    };
    const auto staff = [&](const char *id, const char *field) -> TRead {
        return [this, id, field] {
            TStaffSalesSummary form;
            Run(form);
            return Cell(form.findChild<TReportGrid *>(), "bUser", QString::fromUtf8(id), field);
        };
    };
    const auto sold = [&](int tab, TReportGrid *TGoodsSoldQuery::*grid, const char *field) -> TRead {
        return [this, tab, grid, field] {
            TGoodsSoldQuery form;
            form.show();
            ClickTab(form.KWPageControl1, tab);
            Run(form);
            return (form.*grid)->Proxy()->rowCount() > 0 ? Summed(form.*grid, field) : QStringLiteral("no rows");
        };
    };
    const struct {
        const char *what;
        TRead read;
        QString expected;
    } cases[] = {
        {"结帐单查询 应收金额", settled([](TSettledBillQuery &f) { return Footer(f.cxGrid1, "bConsumeM"); }), "170.50"},
        {"结帐单查询 优惠金额", settled([](TSettledBillQuery &f) { return Footer(f.cxGrid1, "bDeductM"); }), "23.50"},
        {"结帐单查询 抹零金额", settled([](TSettledBillQuery &f) { return Footer(f.cxGrid1, "bTruncM"); }), "11.00"},
        {"结帐单查询 实收金额", settled([](TSettledBillQuery &f) { return Footer(f.cxGrid1, "bIncomeM"); }), "137.00"},
        {"结帐单查询 A10 应收/优惠", settled([&](TSettledBillQuery &f) {
             return Cell(f.cxGrid1, "bDocNo", a10Doc, "bConsumeM") + "/"
                    + Cell(f.cxGrid1, "bDocNo", a10Doc, "bDeductM");
         }),
         "58.00/13.00"},
        {"结帐单查询 S1 应收/优惠", settled([&](TSettledBillQuery &f) {
             return Cell(f.cxGrid1, "bDocNo", s1Doc, "bConsumeM") + "/" + Cell(f.cxGrid1, "bDocNo", s1Doc, "bDeductM");
         }),
         "50.00/10.00"},
        {"收银明细 应收金额", takingsTab(0, "bConsumeM"), "170.50"},
        {"收银明细 优惠金额", takingsTab(0, "bDeductM"), "23.50"},
        {"按收银点汇总 应收金额", takingsTab(1, "bConsumeMSum"), "170.50"},
        {"按收银点汇总 优惠金额", takingsTab(1, "bDeductMSum"), "23.50"},
        {"按收银员汇总 优惠金额", takingsTab(2, "bDeductMSum"), "23.50"},
        {"收款查询-日汇总 应收金额", byDay("bConsumeMSum"), "170.50"},
        {"收款查询-日汇总 优惠金额", byDay("bDeductMSum"), "23.50"},
        {"餐台营业分析 十号桌 消费合计", table(QStringLiteral("十号桌"), "ConsumeMoneySum"), "58.00"},
        {"餐台营业分析 十号桌 折扣合计", table(QStringLiteral("十号桌"), "DeductMoneySum"), "13.00"},
        {"餐台营业分析 散座 折扣合计", table(QStringLiteral("散座"), "DeductMoneySum"), "10.00"},
        {"员工业绩汇总 张三 帐单数", staff("0001", "BillNum"), "1"},
        {"员工业绩汇总 张三 折后金额", staff("0001", "IncomeSum"), "45.00"},
        {"员工业绩汇总 admin 折后金额", staff("0000", "IncomeSum"), "82.00"},
        {"员工业绩汇总 admin 现金结算", staff("0000", "PaymentSum"), "72.00"},
        {"员工业绩汇总 admin 挂账结算", staff("0000", "ArrearSum"), "10.00"},
        {"加单查询 开台操作员",
         [&] {
             TAddedDishQuery form;
             Run(form);
             return Cell(form.cxGrid1, "bID", a10, "bUser") + "/" + Cell(form.cxGrid1, "bID", s1, "bUser");
         },
         QStringLiteral("[0001]张三/[0000]admin")},
        {"项目反查 啤酒 点菜员",
         [this] {
             TItemReverseQuery form;
             Run(form);
             ClickRow(form.cxGrid1, "gID", "G002");
             return Cell(form.cxGrid2, "bID", a10, "pName");
         },
         QStringLiteral("张三")},
        {"销售商品明细表 总金额", sold(1, &TGoodsSoldQuery::LinesGrid, "dSumMoney"), "158.50"},
        {"销售商品明细表 利润", sold(1, &TGoodsSoldQuery::LinesGrid, "dProfit"), "158.50"},
        {"销售商品汇总表 总销售额", sold(2, &TGoodsSoldQuery::GoodsGrid, "dSumMoney"), "158.50"},
        {"销售商品汇总表 利润", sold(2, &TGoodsSoldQuery::GoodsGrid, "dSumProfit"), "158.50"},
        {"销售商品分类表 总销售额", sold(4, &TGoodsSoldQuery::TypeGrid, "bSumMoney"), "158.50"},
        {"商品销售排行 总销售额",
         [this] {
             TGoodsSalesRanking form;
             Run(form);
             return Summed(form.GoodsGrid, "SMoney");
         },
         "158.50"},
        {"营业时段汇总 销售金额",
         [this] {
             TPeriodSummary form;
             form.show();
             ClickTab(form.PageControl1, 1);
             Run(form);
             return Summed(form.PeriodGrid, "SellMoney");
         },
         "158.50"},
    };
    for (const char *when : {"today, read raw", "the day after, from the day summaries"}) {
        SCOPED_TRACE(when);
        if (QString::fromUtf8(when).startsWith(QStringLiteral("the day after")))
            SetCurrentDateTimeForTests(QDateTime(day.addDays(1), QTime(9, 0)));
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(c.read(), c.expected);
        }
    }
    // A gift's line sold and earned nothing, whichever program gave it.
    TGoodsSoldQuery form;
    form.show();
    ClickTab(form.KWPageControl1, 2);
    Run(form);
    EXPECT_EQ(GridRows(form.GoodsGrid, {"dGoodsName", "dSumMoney", "dSumProfit", "dInterestRate"}),
              (QStringList{"*啤酒|0.00|0.00|0", "啤酒|20.50|20.50|100", "宫保鸡丁|114.00|114.00|100",
                           "米饭(赠)|0.00|0.00|0", "米饭|24.00|24.00|100"}));
}

// The same day at the drawers, by hand from the table above: the desk's hand-over of 0000 holds
// A1 and S1 (应收 92.00, 优惠 10.00, 挂账 10.00, 实收 72.00), the terminal's of 0001 holds A10 (58.00,
// 13.00, 实收 45.00), the counter's shift of 0000 its sale (20.50), and the terminal's day close
// all four (170.50, 23.50, 挂账 10.00, 实收 137.00): 应收 less 优惠, 挂账 and 签单 is 实收 in each,
// whichever program settled. The terminal's hand-over stores its figures so (交班查询), and the
// day close ties what its screen showed.
TEST_F(TwoProgramsOneDay, TheHandOversAndTheDayCloseAddTheProgramsSettlementsAlike)
{
    SettleAtDesk();
    SettleAtTerminal();
    SellAtCounter();
    const auto figures = [](const THandOverSums &s) {
        EXPECT_EQ(s.Consume - s.Deduct - s.Arrear - s.SignDoc, s.Income);
        return QStringList{MoneyText(s.Consume), MoneyText(s.Deduct), MoneyText(s.Trunc), MoneyText(s.Arrear),
                           MoneyText(s.Income)}
            .join('/');
    };
    EXPECT_EQ(figures(ReadHandOverSums(QStringLiteral("0000"), THandOverRows::Open())), "92.00/10.00/8.00/10.00/72.00");
    EXPECT_EQ(MoneyText(ReadQuickShiftSums(QStringLiteral("0000"), THandOverRows::Open()).Consume), "20.50");
    const TClearingFigures shift = ReadShiftFigures(QStringLiteral("0001"), NowText(0));
    EXPECT_EQ(figures(shift.Takings), "58.00/13.00/3.00/0.00/45.00");
    const TClearingFigures handedOver = ConfirmTouchHandOver(QStringLiteral("0001"), QStringLiteral("02"), shift.Start);
    EXPECT_EQ(figures(handedOver.Takings), "58.00/13.00/3.00/0.00/45.00");
    {
        THandOverQuery form;
        Run(form);
        TReportGrid *grid = form.findChild<TReportGrid *>();
        ASSERT_TRUE(grid);
        EXPECT_EQ(GridRows(grid, {"bProgram", "bConsumeM", "bIncomeM"}), QStringList{"触摸屏点菜|58.00|45.00"});
    }
    EXPECT_EQ(Text("select concat_ws('/', trim_scale(bConsumeM), trim_scale(bDeductM)) from HandOver"), "58/13");

    const TClearingFigures day = ReadDayFigures(NowText(0));
    EXPECT_EQ(figures(day.Takings), "170.50/23.50/11.00/10.00/137.00");
    EXPECT_EQ(MoneyText(day.TypesTotal), "170.50");
    // The terminal's day-close screen as the program starts it: 实收 and 抹零 shown, the day closed
    // as shown.
    ResetPosOptions(std::make_unique<TPosOptions>(db->folder.path() + "/"));
    CurrentOperator().ID = QStringLiteral("0001");
    CurrentOperator().Name = QStringLiteral("张三");
    {
        TClearingForm screen(TClearingKind::DayClose);
        screen.show();
        QList<QStringList> rows;
        for (int i = 0; i < screen.grd_Sums->Items().Count(); ++i)
            rows << screen.grd_Sums->Items()[i]->SubItems();
        EXPECT_EQ(rows.value(1).value(1), "137.00");
        EXPECT_EQ(rows.value(5).value(3), "11.00");
        EXPECT_TRUE(SameClearingFigures(screen.Figures, day));
        const TDayClose closed = CloseTouchDay(screen.Figures);
        EXPECT_GT(closed.No, 0);
        EXPECT_EQ(figures(closed.Figures.Takings), "170.50/23.50/11.00/10.00/137.00");
    }
    CurrentOperator().Logout();
    ResetPosOptions(nullptr);
}

// A10 settled at the terminal and handed over there, then undone at the front desk by 0000: the
// reversal takes back what the hand-over counted in the meaning it counted it (应收 58.00, 优惠 13.00,
// 实收 45.00), so 0000's next desk hand-over, beside the sample's A1 (42.00), holds 应收 -16.00,
// 优惠 -13.00 and 实收 -3.00.
TEST_F(TwoProgramsOneDay, AnUndoTakesATerminalSettlementBackAsItWasCounted)
{
    SettleAtTerminal();
    const TClearingFigures shift = ReadShiftFigures(QStringLiteral("0001"), NowText(0));
    ConfirmTouchHandOver(QStringLiteral("0001"), QStringLiteral("02"), shift.Start);
    gOperatorId = QStringLiteral("0000");
    const QString a10Doc = Text("select bDocNo from BillInfo where bID = '" + a10 + "'");
    const TUndoResult undone = UndoReckonBillOn(a10Doc, {a10}, {QStringLiteral("A10")}, TUndoPlace::FrontDesk);
    ASSERT_TRUE(undone.Outcome.IsDone()) << undone.Outcome.Text().toStdString();
    EXPECT_EQ(Text("select concat_ws('/', trim_scale(bConsumeM), trim_scale(bDeductM), trim_scale(bIncomeM)) "
                   "from ReckonUndo"),
              "-58/-13/-45");
    const THandOverSums desk = ReadHandOverSums(QStringLiteral("0000"), THandOverRows::Open());
    EXPECT_EQ(QStringList({MoneyText(desk.Consume), MoneyText(desk.Deduct), MoneyText(desk.Income)}).join('/'),
              "-16.00/-13.00/-3.00");
}

// 张三 (0001) books A10 for tonight at desk 03 with a 100.00 deposit; later desk 01 (0000) opens
// the table from the booking and the deposit becomes the bill's. 03's drawer holds the 100.00
// from the booking on: its listing shows it there on the booking's day, as "收取订金" while the
// booking holds it and as "收取押金" once the bill does, never twice and never under 01.
TEST_F(TwoProgramsOneDay, AReservationDepositIsListedWhereAndWhenItWasTaken)
{
    Exec("insert into SetDestineTime (sID, sName, sBeginTime, sEndTime) values ('DT1', '晚餐', '17:00', '21:00')");
    gOperatorId = QStringLiteral("0001");
    gMachineNo = QStringLiteral("03");
    const TReservation booked =
        TonightsBooking(QStringLiteral("YD1"), QStringLiteral("DT1"), QStringLiteral("001"), QStringLiteral("A10"));
    SaveReservation(booked, false);
    const auto drawer = [] {
        const THandOverSums s = ReadHandOverSums(QStringLiteral("0001"), THandOverRows::Open());
        return MoneyText(s.DestMoney + s.Foregift);
    };
    // 收银明细's rows of station 03 and 按收银点汇总's row of each station.
    const auto listed = [&] {
        TCashierTakingsQuery form;
        Run(form);
        auto *detail = static_cast<TReportGrid *>(form.cxPageControl1->widget(0));
        QStringList rows;
        for (int r = 0; r < detail->Proxy()->rowCount(); ++r) {
            QStringList cells;
            for (const char *c : {"bID", "bPosID", "tName", "bForegift", "bDestMoney"})
                cells << detail->Proxy()->index(r, Field(detail, c)).data().toString();
            if (cells[1] == "03")
                rows << cells.join('|');
        }
        ClickTab(form.cxPageControl1, 1);
        Click(form.BitBtn1);
        auto *points = static_cast<TReportGrid *>(form.cxPageControl1->widget(1));
        rows << GridRows(points, {"bPosID", "bIncomeMSum", "bForegiftSum", "bDestMoneySum"});
        return rows;
    };
    // The sample: A1's 42.00 settled and A2's 100.00 deposit taken at 01.
    EXPECT_EQ(drawer(), "100.00");
    EXPECT_EQ(listed(), (QStringList{"YD1|03|十号桌|0.00|100.00", "01|42.00|100.00|0.00", "03|0.00|0.00|100.00"}));

    gOperatorId = QStringLiteral("0000");
    gMachineNo = QStringLiteral("01");
    TBillWriter writer;
    writer.CarryReservation = true;
    QString bill;
    ASSERT_TRUE(
        CreateBill(QStringLiteral("A10"), 0, 4, QString(), QString(), bill, booked.Id, false, QSqlDatabase(), writer));
    EXPECT_EQ(drawer(), "100.00");
    EXPECT_EQ(listed(), (QStringList{bill + "|03|十号桌|100.00|0.00", "01|42.00|100.00|0.00", "03|0.00|100.00|0.00"}));
    // And so on the day after, read from the day summaries.
    SetCurrentDateTimeForTests(QDateTime(day.addDays(1), QTime(9, 0)));
    EXPECT_EQ(listed(), (QStringList{bill + "|03|十号桌|100.00|0.00", "01|42.00|100.00|0.00", "03|0.00|100.00|0.00"}));
    // What each column says it is.
    TCashierTakingsQuery form;
    auto *detail = static_cast<TReportGrid *>(form.cxPageControl1->widget(0));
    EXPECT_EQ(detail->Model()->Columns()[Field(detail, "bDestMoney")].Caption, "收取订金");
}

} // namespace
