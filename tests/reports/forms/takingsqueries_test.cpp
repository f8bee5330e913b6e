// The takings forms: what a linked settlement and a settlement without a known cashier count
// in each view.
#include "tests/reports/forms/settlementfixture.h"

#include "controls/kwcombobox.h"
#include "service/checkout.h"
#include "service/settle.h"
#include "reports/forms/cashiertakingsquery.h"
#include "reports/forms/signedbillquery.h"
#include "reports/forms/takingsbybillquery.h"
#include "reports/forms/takingsbydayquery.h"
#include "tests/desk/deskfixture.h"

#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Seeds two settlements and runs the takings forms' queries against them: ZD01 of 100, carried by
// two linked bills in different rooms, and ZD02 of 50, whose user has no staff row. The amounts
// tell the ways of counting apart: 150 holds both, 100 leaves the unknown cashier out, and 250
// would mean ZD01 was added once per bill. Each test shows a form, clicks BitBtn1 to query and
// reads the grid's cells. The test outside the fixture gets its linked settlement from the
// checkout routines instead of seeded rows.
class Takings : public ::testing::Test {
protected:
    void SetUp() override
    {
        TSettlementRow group = Row("ZD01", "2024-05-02 12:00:00");
        group.Income = "100";
        group.Bills = {Bill("M1", "02", "B1", "M1"), Bill("D1", "01", "A1", "M1")};
        db.Settle(group);
        TSettlementRow stranger = Row("ZD02", "2024-05-03 12:00:00");
        stranger.Income = "50";
        stranger.User = "9999"; // no staff row
        db.Settle(stranger);
    }
    // Reads the shown rows through the proxy and sorts the texts, so expectations are written in
    // sorted order and do not depend on the grid's own. An unknown field or a grid without rows
    // gives an empty list, which differs from a list holding one empty text.
    static QStringList Column(TReportGrid *grid, const QString &field)
    {
        QStringList values;
        for (int c = 0; c < grid->Model()->columnCount(); ++c)
            if (grid->Model()->Columns()[c].FieldName == field)
                for (int r = 0; r < grid->Proxy()->rowCount(); ++r)
                    values << grid->Proxy()->index(r, c).data().toString();
        values.sort();
        return values;
    }

    SettlementDatabase db;
};

TEST_F(Takings, ALinkedSettlementCountsOnceInEveryView)
{
    TCashierTakingsQuery form;
    form.show();
    QTabBar *bar = form.cxPageControl1->tabBar();
    // The tab pages are the grids themselves; the cast is unchecked, so a page of another type
    // would break every use below.
    auto grid = [&](int tab) { return static_cast<TReportGrid *>(form.cxPageControl1->widget(tab)); };

    Click(form.BitBtn1); // tab 0: a row per settlement with a known cashier, its bills listed
    EXPECT_EQ(Column(grid(0), "bID"), QStringList{"D1,M1"});
    EXPECT_EQ(Column(grid(0), "tName"), QStringList{"A1台,B1台"});
    EXPECT_EQ(Column(grid(0), "rName"), QStringList{"包间,大厅"});
    EXPECT_EQ(Column(grid(0), "bIncomeM"), QStringList{"100.00"});
    EXPECT_FALSE(grid(1)->ReportModel()->Active()); // only the active tab's query runs

    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    EXPECT_FALSE(grid(1)->ReportModel()->Active()); // changing the tab runs nothing
    Click(form.BitBtn1); // per cash point (the first bill's): once, the unknown cashier included
    EXPECT_EQ(Column(grid(1), "bPosID"), QStringList{"01"});
    // 100.00 of ZD01 once and 50.00 of ZD02.
    EXPECT_EQ(Column(grid(1), "bIncomeMSum"), QStringList{"150.00"});

    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
    Click(form.BitBtn1); // per cashier: once, the unknown cashier nowhere
    EXPECT_EQ(Column(grid(2), "pName"), QStringList{"张三"});
    EXPECT_EQ(Column(grid(2), "ReckonCount"), QStringList{"1"});
    EXPECT_EQ(Column(grid(2), "bIncomeMSum"), QStringList{"100.00"});
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
}

TEST_F(Takings, DaysAndSignedBillsKeepSettlementsWithoutAKnownCashier)
{
    TTakingsByDayQuery days;
    days.show();
    Click(days.BitBtn1);
    TReportGrid *grid = days.findChild<TReportGrid *>();
    EXPECT_EQ(Column(grid, "bDate"), (QStringList{"2024-05-02", "2024-05-03"}));
    // The footer is addressed by position, so moving the form's columns changes what is compared
    // here.
    EXPECT_EQ(grid->FooterText(2), "150.00");

    // The signature hangs on ZD02, the settlement of user 9999, so the cashier cannot be found
    // while the signatory is still known.
    db.Exec("insert into ReckonSign (sDocNo, sDate, sUser, sBillMoney, sSignMoney, sMemo)"
            " values ('ZD02', '2024-05-03 12:00:00', '王经理', 50, 50, '招待')");
    TSignedBillQuery signs;
    signs.show();
    Click(signs.BitBtn1);
    TReportGrid *signed_ = signs.findChild<TReportGrid *>();
    EXPECT_EQ(Column(signed_, "sSignatory"), QStringList{"王经理"});
    // One row with an empty cashier; had the row been dropped, the list would be empty and the
    // comparison would fail.
    EXPECT_EQ(Column(signed_, "sCashier"), QStringList{""});
}

TEST_F(Takings, RoomsAndTablesWithTheirSettlements)
{
    TTakingsByBillQuery form;
    form.show();
    Click(form.BitBtn1);
    EXPECT_EQ(Column(form.cxGridRoom, "tName"), (QStringList{"A1台", "B1台"}));
    EXPECT_EQ(form.cxGridBill->Model()->TotalCount(), 1); // the settlements of the current table
    TKWComboBox *room = form.Combo("KWCmbRoomInfo");
    Choose(room, 2); // 包间
    // The table list follows the room at once, before any query; the grids are read again only
    // after the click below.
    EXPECT_EQ(form.Combo("KWCmbTableInfo")->Items(), (QStringList{"全部", "B1台"}));
    Click(form.BitBtn1);
    EXPECT_EQ(Column(form.cxGridRoom, "tName"), QStringList{"B1台"});
    EXPECT_EQ(Column(form.cxGridBill, "bID"), QStringList{"M1"});
    EXPECT_EQ(Column(form.cxGridBill, "bIncomeM"), QStringList{"100.00"}); // the group's first bill
    Choose(room, 0);
    EXPECT_EQ(form.Combo("KWCmbTableInfo")->Items().size(), 4);
    // Back on the first entry, so the table choice does not go on narrowing the query.
    EXPECT_EQ(form.Combo("KWCmbTableInfo")->ItemIndex(), 0);
}

TEST(TakingsOfTheFrontDesk, ALinkedGroupSettledAtTheDeskCountsOnce)
{
    // B1 and B2 of the sample restaurant are linked: the front desk settles them as one
    // settlement carried by both bills.
    DeskDatabase db;
    // Station and operator are globals, not arguments of the checkout calls below, so they are set
    // first.
    gMachineNo = "01";
    gOperatorId = "0000";
    TCheckoutModel model;
    QString error;
    // Only one bill of the group is named here, yet the settlement must carry both, as the joined
    // ids further down check.
    ASSERT_TRUE(LoadCheckoutBill(model, "BI01261214004", error)) << error.toStdString();
    ChoosePaymentType(model, ptCash);
    // Exactly the amount owed, so no change is due. It is set before the two calls below, which
    // get it only through the model.
    model.Tendered = model.StillToPay;
    UpdateChange(model);
    CollectTenders(model);
    ASSERT_TRUE(SettleBillsOn(model).Outcome.IsDone());
    // With the sample's own settlement of A1 (42.00 cash) beside it.
    const QString due = MoneyText(model.Due + Money::FromInt(42));

    TCashierTakingsQuery form;
    form.show();
    Click(form.BitBtn1);
    TReportGrid *detail = static_cast<TReportGrid *>(form.cxPageControl1->widget(0));
    ASSERT_EQ(detail->Proxy()->rowCount(), 3); // and A2's deposit, a row of no takings
    // Gives -1 for an unknown name; a cell read with that column is empty.
    const auto field = [&](TReportGrid *grid, const QString &name) {
        for (int c = 0; c < grid->Model()->columnCount(); ++c)
            if (grid->Model()->Columns()[c].FieldName == name)
                return c;
        return -1;
    };
    QStringList bills;
    for (int r = 0; r < detail->Proxy()->rowCount(); ++r)
        bills << detail->Proxy()->index(r, field(detail, "bID")).data().toString();
    bills.sort();
    EXPECT_EQ(bills, (QStringList{"BI01261214000", "BI01261214001", "BI01261214004,BI01261214005"}));
    // The footer adds all three rows: the group once, A1's 42.00 and nothing for the deposit.
    // Counting the group per bill would exceed this by its Due.
    EXPECT_EQ(detail->FooterText(field(detail, "bIncomeM")), due);
    // Equal to the income because both settlements were paid wholly in cash.
    EXPECT_EQ(detail->FooterText(field(detail, "bCash")), due);

    QTabBar *bar = form.cxPageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    Click(form.BitBtn1);
    TReportGrid *points = static_cast<TReportGrid *>(form.cxPageControl1->widget(1));
    EXPECT_EQ(points->FooterText(field(points, "bIncomeMSum")), due);
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
}

} // namespace
