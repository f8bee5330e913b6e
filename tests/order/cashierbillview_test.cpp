// The cashier's bill view with its sums and cancel reasons, and the reprint list printing a
// settled bill's receipt at a loopback printer.
#include "order/reprintform.h"
#include "order/cashierbillview.h"

#include "core/gbk.h"
#include "devices/core/escpos.h"
#include "devices/posprint.h"
#include "order/tableactions.h"
#include "touchcontrols/kwtouchbutton.h"
#include "tests/desk/deskfixture.h"
#include "tests/devices/printerlistener.h"
#include "tests/order/formpictures.h"
#include "tests/support/keys.h"
#include "touch/kwtouchgrid.h"
#include "touchcore/order.h"
#include "touchcore/posoptions.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

QStringList Row(const TKWTouchGrid *grid, int row)
{
    return grid->Items()[row]->SubItems();
}

QStringList Captions(TKWTouchButton *const (&keys)[9])
{
    QStringList captions;
    for (TKWTouchButton *key : keys)
        captions << key->Caption();
    return captions;
}

// A key typed on the touch screen's keyboard.
void Press(QWidget *form, char key)
{
    PressKey(form, key, Qt::NoModifier, QString(QLatin1Char(key)));
}

class BillView : public ::testing::Test {
protected:
    BillView()
    {
        ResetPosOptions(std::make_unique<TPosOptions>(db.folder.path() + "/"));
        other = db.database.open();
        // Hot dishes at 80 per cent, drinks excluded from the scheme.
        execOrFail(other, QStringLiteral("insert into SetAgio (sID, sName) values ('S1', '八折')"));
        execOrFail(other, QStringLiteral(
                              "insert into SetAgioDetail (dID, dTypeID, dAgio) values ('S1', 2, 0.8), ('S1', 3, 1)"));
        execOrFail(other, QStringLiteral("update RoomInfo set rServiceRate = 10 where rID = '001'"));
    }
    ~BillView() override
    {
        ResetOrderService();
        ResetPosOptions(nullptr);
    }

    // The sums panel: scheme, goods, discount, round-off, total.
    static QStringList Sums(const TCashierBillView &form)
    {
        return {form.lb_Scheme->text(), form.lb_GoodsSum->text(), form.lb_Agio->text(), form.lb_RoundOff->text(),
                form.lb_Total->text()};
    }

    DeskDatabase db;
    QSqlDatabase other;
};

TEST_F(BillView, SumsOfAnOpenAndASettledBillWithAScheme)
{
    // The open bill on A2: 宫保鸡丁 38 x 2 (hot) and 啤酒 10 x 2, the scheme, 1.60 off and the
    // room's 10 per cent fee, set as the cashier's keys set them.
    const QString open = QStringLiteral("BI01261214001");
    ASSERT_TRUE(OrderService().EditAgio(open, QStringLiteral("S1")));
    ASSERT_TRUE(OrderService().EditAgioMoney(open, Money::FromUnits(16000)));
    ASSERT_TRUE(OrderService().SetServiceFee(open, true));
    // The same lines settled on A10 as the terminal's cashier writes them: the scheme's rate and
    // the price after it on each line; the beer has since left the goods list.
    execOrFail(
        other,
        QStringLiteral(
            "insert into BillInfo (bID, bTableID, bRoomID, bInRoom, bInTime, bDocNo, bAgioFoodID, bAgioMoney) "
            "values ('BI9', 'A10', '001', 0, '2026-12-14 11:00', 'ZD9', 'S1', 1.6);"
            "insert into ReckonBF (bDocNo, bDate, bUser, bConsumeM, bIncomeM, bCash) "
            "values ('ZD9', '2026-12-14 12:00', '0001', 79.2, 79.2, 79.2);"
            "insert into ReckonDT (dID, dDocNo, dBillID, dBeginTime, dGoodsID, dGoodsName, dMemo, dGoodsPrice, dRateAgio, "
            "dAgioPrice, dGoodsNum, dWaiter) values "
            "(901, 'ZD9', 'BI9', '2026-12-14 11:05', 'G001', '宫保鸡丁', '微辣', 38, 0.8, 30.4, 2, '0001'), "
            "(902, 'ZD9', 'BI9', '2026-12-14 11:06', 'G002', '啤酒', '', 10, 1, 10, 2, '0009');"
            "delete from GoodsInfo where gID = 'G002'"));

    const struct {
        const char *bill;
        bool settled;
        QStringList sums;
        QStringList firstLine;
        int lines;
    } cases[] = {
        // 96 of goods; the scheme takes 15.20 off the hot dishes; 9.60 of fee on the 96.
        {"BI01261214001", false, {"八折", "96.00", "15.20", "1.60", "88.80"}, {}, 2},
        {"BI9",
         true,
         {"八折", "96.00", "15.20", "1.60", "79.20"},
         {"G001", "宫保鸡丁微辣", "2", "30.40", "60.80", "11:05", "张三"},
         2},
        // No scheme: "无".
        {"BI01261214002", false, {"无", "50.00", "0.00", "0.00", "50.00"}, {}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bill);
        TCashierBillView form(TPrintAgainMode::View, c.settled, QString::fromLatin1(c.bill));
        form.show();
        EXPECT_EQ(Sums(form), c.sums);
        ASSERT_EQ(form.grd_DishList->Items().Count(), c.lines);
        if (!c.firstLine.isEmpty()) {
            EXPECT_EQ(Row(form.grd_DishList, 0), c.firstLine);
            EXPECT_EQ(Row(form.grd_DishList, 1)[1], QStringLiteral("啤酒")); // goods gone, line kept
            EXPECT_EQ(Row(form.grd_DishList, 1)[6], QString());              // no such staff
        }
        EXPECT_TRUE(form.bt_Print->isHidden());
        EXPECT_EQ(form.grd_DishList->GetSelectedIndex(), 0);
        if (c.settled)
            KeepFormPictures(form, "order-billview");
    }
}

TEST_F(BillView, TenReasonsComeInPagesOfNineAndAnEmptyKeyIsRefused)
{
    for (int i = 1; i <= 10; ++i)
        execOrFail(other, QStringLiteral("insert into UnDoCase (uCase) values (' 原因%1 ')").arg(i));
    TCashierBillView form(TPrintAgainMode::Reason, false, QStringLiteral("BI01261214001"));
    form.show();
    EXPECT_EQ(form.bt_Print->Caption(), QStringLiteral("消单原因"));
    KeepFormPictures(form, "order-billview-reason");
    Press(&form, '4');
    ASSERT_TRUE(form.pn_Reason->isVisible());
    KeepFormPictures(form, "order-billview-reasons");
    EXPECT_FALSE(form.pn_Bill->isVisible());
    EXPECT_EQ(Captions(form.sc),
              QStringList({"原因1", "原因2", "原因3", "原因4", "原因5", "原因6", "原因7", "原因8", "原因9"}));
    Press(&form, '+');
    EXPECT_EQ(Captions(form.sc), QStringList({"原因10", "", "", "", "", "", "", "", ""}));
    Press(&form, '+'); // no page beyond
    EXPECT_EQ(form.sc[0]->Caption(), QStringLiteral("原因10"));

    Press(&form, '2');
    EXPECT_EQ(db.prompts.Texts(), QStringList({"消单原因不能为空！"}));
    EXPECT_TRUE(form.isVisible());

    // Back to the bill and in again: the first page.
    Press(&form, '0');
    EXPECT_TRUE(form.pn_Bill->isVisible());
    EXPECT_TRUE(form.isVisible());
    Press(&form, '4');
    Press(&form, '3');
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Reason, QStringLiteral("原因3"));
}

TEST_F(BillView, ABillWithoutLinesOffersNoReason)
{
    execOrFail(other, QStringLiteral("insert into UnDoCase (uCase) values ('点错')"));
    execOrFail(other, QStringLiteral("delete from BillDetail where dBillID = 'BI01261214001'"));
    TCashierBillView form(TPrintAgainMode::Reason, false, QStringLiteral("BI01261214001"));
    form.show();
    Press(&form, '4');
    EXPECT_EQ(db.prompts.Texts(), QStringList({"请选择单据！"}));
    EXPECT_FALSE(form.pn_Reason->isVisible());
    PressKey(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Reason, QString());
}

TEST(AgainPrintPeriods, FirstAndLastDay)
{
    const struct {
        TAgainPrintPeriod period;
        const char *today, *first, *last;
    } cases[] = {
        {TAgainPrintPeriod::Today, "2026-03-15", "2026-03-15", "2026-03-15"},
        {TAgainPrintPeriod::Yesterday, "2026-03-01", "2026-02-28", "2026-02-28"},
        {TAgainPrintPeriod::ThisWeek, "2026-03-15", "2026-03-09", "2026-03-15"}, // a Sunday
        {TAgainPrintPeriod::ThisWeek, "2026-03-09", "2026-03-09", "2026-03-09"}, // a Monday
        {TAgainPrintPeriod::ThisMonth, "2026-03-15", "2026-03-01", "2026-03-15"},
        {TAgainPrintPeriod::LastMonth, "2026-03-15", "2026-02-01", "2026-02-28"},
        {TAgainPrintPeriod::LastMonth, "2026-01-31", "2025-12-01", "2025-12-31"},
    };
    for (const auto &c : cases) {
        QDate first, last;
        AgainPrintPeriodDays(c.period, QDate::fromString(QLatin1String(c.today), Qt::ISODate), first, last);
        EXPECT_EQ(first.toString(Qt::ISODate), QLatin1String(c.first)) << c.today;
        EXPECT_EQ(last.toString(Qt::ISODate), QLatin1String(c.last)) << c.today;
    }
}

TEST_F(BillView, TheReprintListPrintsTheSelectedReceiptAgain)
{
    TPrinterListener printer;
    gPosPrint.PosPrint = printer.Name();
    gPosPrint.PosPrintStyle = 1;
    gPosPrint.PosWidth = 58;
    WriteSettingBool(PosLayoutKey("KWCheckBox_Pos_Show"), false);
    // The sample's front-desk settlement of today, and one of yesterday.
    execOrFail(
        other,
        QStringLiteral(
            "insert into BillInfo (bID, bTableID, bInRoom, bInTime, bDocNo, bManNum, PayMoney, BalanceMoney, PayType, Cashier) "
            "values ('BI8', 'B3', 0, to_char(now() - interval '1 day', 'YYYY-MM-DD') || ' 12:00', 'ZD8', 4, 100, 12.5, "
            "' 现金 ', '[0001] 张三');"
            "insert into ReckonBF (bDocNo, bDate, bUser, bConsumeM, bIncomeM, bCash) values "
            "('ZD8', to_char(now() - interval '1 day', 'YYYY-MM-DD') || ' 13:00', '0001', 87.5, 87.5, 100)"));

    TReprintForm form;
    form.show();
    ASSERT_EQ(form.KWTouchGrid1->Items().Count(), 1);
    // Settled at the front desk (no cashier's columns of the terminal): what its settlement
    // took, 42.00 in cash.
    const QStringList desk = Row(form.KWTouchGrid1, 0);
    EXPECT_EQ(desk[0], kSampleSettlement);
    EXPECT_EQ(desk.mid(4, 4), QStringList({"42.00", "42.00", "0.00", "现金"}));
    KeepFormPictures(form, "order-reprint-list");
    Press(&form, '2');
    ASSERT_EQ(form.KWTouchGrid1->Items().Count(), 1);
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yy-MM-dd"));
    // 实收 is what the settlement took (87.50), not the 100.00 handed over: 12.50 went back.
    EXPECT_EQ(Row(form.KWTouchGrid1, 0), QStringList({"ZD8", "B3", yesterday + " 12:00", "4", "87.50", "87.50", "12.50",
                                                      "现金", "0", "0", "BI8", "[0001] 张三"}));
    // With printing off (the station's default) a reprint says why nothing printed.
    gPosPrint.PosPrintStyle = 0;
    Press(&form, '6');
    EXPECT_EQ(db.prompts.Texts(),
              QStringList({"没有打印：本机的打印方式是“不启用打印功能”，请在前台设置中选择打印方式。"}));
    db.prompts.Clear();
    gPosPrint.PosPrintStyle = 1;
    // The receipt's preview form, made while the key is handled, must not make it click twice.
    Press(&form, '6');
    const QList<QByteArray> jobs = printer.Jobs(1);
    ASSERT_EQ(jobs.size(), 1);
    const QString text = FromGbk(jobs[0]);
    const QStringList lines = text.split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("单据类型:补打结账单"))) << qPrintable(text);
    EXPECT_TRUE(lines.contains(QStringLiteral("账单号:ZD8"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("找零:12.50"))) << qPrintable(text);

    // A period without bills: nothing to print.
    db.prompts.Clear();
    Press(&form, '5');
    Press(&form, '6');
    EXPECT_EQ(db.prompts.Texts(), QStringList({"您还没有选择要打印的账单！"}));
    EXPECT_EQ(printer.Jobs(1).size(), 1);
}

} // namespace
