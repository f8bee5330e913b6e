// The report centre as a person uses it: buttons by right, one tab per form, Esc.
#include "tests/reports/forms/settlementfixture.h"

#include "foundation/formregistry.h"
#include "foundation/formtabs.h"
#include "core/rights.h"
#include "reports/forms/settledbillquery.h"
#include "office/officeentries.h"
#include "tests/support/keys.h"

#include "controls/kwdateedit.h"

#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

namespace {

class ReportCentre : public ::testing::Test {
protected:
    void SetUp() override
    {
        centre = std::make_unique<TReportCentre>();
        centre->show();
        QApplication::processEvents();
    }
    void TearDown() override { centre.reset(); }

    QStringList TabTitles() const
    {
        QStringList titles;
        for (int i = 1; i < centre->AdvPageControl1->count(); ++i)
            titles << centre->AdvPageControl1->tabText(i);
        return titles;
    }
    void PressEscape()
    {
        QWidget *focus = QApplication::focusWidget();
        PressKey(focus ? focus : centre.get(), Qt::Key_Escape);
        QApplication::processEvents();
    }

    SettlementDatabase db;
    std::unique_ptr<TReportCentre> centre;
};

TEST_F(ReportCentre, EachButtonTestsItsReportRight)
{
    struct Case {
        QString operatorName;
        QString rights; // the report rights as the login leaves them
        QString button;
        QString tab; // the tab that opens; empty: none
        QString tip; // the tip shown; empty: none
    };
    const QString refused = QStringLiteral("权限不足，请联系管理员！");
    const QList<Case> cases{
        {"clerk", "0000100000", "TF_ReckonBillQuery", "结帐单查询", ""},
        {"clerk", "1111011111", "TF_ReckonBillQuery", "", refused},
        {"clerk", "1111111111111111111111111111", "TF_GatherCashStati", "收银查询", ""},
        {"clerk", "1111111111111111111111111110", "TF_GatherCashStati", "", refused},
        {"clerk", "11111", "TF_SignFormStati", "", refused}, // position 29 lies beyond the string
        {"admin", "", "TF_GatherCashDateStati", "收款查询-日汇总", ""},
        {"admin", "", "TF_InvoiceQuery", "发票查询", ""},
        {"admin", "", "TF_ClientFluxStati", "走势图分析", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button.toStdString() + " " + c.rights.toStdString());
        centre = std::make_unique<TReportCentre>();
        centre->show();
        db.prompts.Clear();
        gOperatorName = c.operatorName;
        gRightsReport = c.rights;
        Click(centre->Button(c.button));
        EXPECT_EQ(TabTitles(), c.tab.isEmpty() ? QStringList() : QStringList{c.tab});
        EXPECT_EQ(db.prompts.Texts(), c.tip.isEmpty() ? QStringList() : QStringList{c.tip});
        if (!c.tab.isEmpty()) {
            EXPECT_EQ(centre->AdvPageControl1->currentIndex(), 1);
            EXPECT_EQ(centre->AdvPageControl1->currentWidget()->objectName(), c.button.mid(1));
        }
    }
}

TEST_F(ReportCentre, ASecondClickActivatesTheOpenFormAsItWasLeft)
{
    db.Settle(Row("ZD0001", "2024-05-02 12:00:00"));
    db.Settle(Row("ZD0002", "2023-05-02 12:00:00"));
    Click(centre->Button("TF_ReckonBillQuery"));
    auto *form = qobject_cast<TSettledBillQuery *>(centre->Tabs->ActiveForm());
    ASSERT_NE(form, nullptr);
    // "所有", then back to the navigation page and the same button again.
    form->QuickMenu->actions().last()->trigger();
    ASSERT_EQ(form->cxGrid1->Model()->TotalCount(), 2);
    QTabBar *bar = centre->AdvPageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    ASSERT_EQ(centre->AdvPageControl1->currentIndex(), 0);
    Click(centre->Button("TF_ReckonBillQuery"));
    EXPECT_EQ(TabTitles(), QStringList{"结帐单查询"});
    EXPECT_EQ(centre->Tabs->ActiveForm(), form);
    EXPECT_EQ(form->BeginText(), "2000-01-01 00:00");
    EXPECT_EQ(form->cxGrid1->Model()->TotalCount(), 2);
}

TEST_F(ReportCentre, AWideReportKeepsTheCentreOnTheScreen)
{
    const QRect area = centre->screen()->availableGeometry();
    centre->move(area.right() - centre->frameGeometry().width() / 2, area.top() + 10); // half off the screen
    Click(centre->Button("TF_ReckonBillQuery"));
    const QRect frame = centre->frameGeometry();
    if (frame.width() <= area.width())
        EXPECT_TRUE(area.contains(frame));
    else // wider than this screen: from its left edge
        EXPECT_EQ(frame.left(), area.left());
    EXPECT_GE(frame.top(), area.top());
}

TEST_F(ReportCentre, EscClosesTheActiveReportThenTheCentre)
{
    Click(centre->Button("TF_ReckonBillQuery"));
    Click(centre->Button("TF_GatherCashDateStati"));
    Click(centre->Button("TF_SignFormStati"));
    QTabBar *bar = centre->AdvPageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
    ASSERT_EQ(centre->AdvPageControl1->tabText(2), "收款查询-日汇总");
    PressEscape();
    EXPECT_EQ(TabTitles(), (QStringList{"结帐单查询", "签单查询"}));
    EXPECT_EQ(centre->AdvPageControl1->currentIndex(), 1); // the tab to its left
    EXPECT_TRUE(centre->isVisible());
    PressEscape();
    EXPECT_EQ(TabTitles(), QStringList{"签单查询"});
    EXPECT_EQ(centre->AdvPageControl1->currentIndex(), 0);
    EXPECT_TRUE(centre->isVisible());
    // On the navigation page Esc closes the centre.
    PressEscape();
    EXPECT_FALSE(centre->isVisible());
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
}

TEST_F(ReportCentre, ClosingAReportClosesItsConnection)
{
    const QStringList before = QSqlDatabase::connectionNames();
    Click(centre->Button("TF_GatherCashDateStati"));
    auto *form = qobject_cast<TReportForm *>(centre->Tabs->ActiveForm());
    ASSERT_NE(form, nullptr);
    Click(form->BitBtn1);
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before.size() + 1);
    Click(form->btnClose);
    QApplication::processEvents();
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
    EXPECT_TRUE(TabTitles().isEmpty());
}

} // namespace

namespace {

// HallOffice's business-query frame opens the same forms in its own tabs by the same rights.
TEST(BusinessQueryFrame, OpensTheReportFormsInItsTabs)
{
    SettlementDatabase db;
    QTabWidget pages;
    pages.addTab(new QWidget, QStringLiteral("导航"));
    TFormTabs tabs(&pages);
    pages.show();
    gOperatorName = "clerk";
    gRightsReport = QString(27, '1') + "01111";
    int opened = 0;
    for (const TOfficeEntry &entry : ReportEntries()) {
        const bool built = RegisteredFormClass(entry.ClassName) != nullptr;
        if (!built)
            continue;
        db.prompts.Clear();
        RunOfficeEntry(entry, tabs);
        SCOPED_TRACE(entry.Title.toStdString());
        if (gRightsReport.mid(entry.Position - 1, 1) != QLatin1String("1")) { // right 28 and those past 32 refused
            EXPECT_EQ(db.prompts.Texts(), QStringList{"权限不足，请联系管理员！"});
            continue;
        }
        ++opened;
        EXPECT_TRUE(db.prompts.Texts().isEmpty());
        ASSERT_NE(tabs.ActiveForm(), nullptr);
        EXPECT_EQ(pages.tabText(pages.currentIndex()), entry.Title);
    }
    // 结帐单查询, 签单查询, the two 收款查询, the eleven bill, goods, gift, return, withdrawal,
    // reservation and place queries, 销售商品查询, 营业时段汇总, the five summaries of returns to
    // consumption, the two trend charts, 发票查询, the four staff forms and the running figures.
    EXPECT_EQ(opened, 30);
    EXPECT_EQ(pages.count(), 31);
}

} // namespace
