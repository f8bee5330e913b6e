// The member window "会员管理" opened from the main window's toolbar: its eleven pages, each
// form reading its rows only when its page first comes up, F12 for the active page's form
// only, and an operator without member rights refused at every guarded action.
#include "controls/kwpagecontrol.h"
#include "controls/kwpngbutton.h"
#include "foundation/formregistry.h"
#include "core/globals.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "members/memberforms.h"
#include "members/cardstatementquery.h"
#include "members/memberhostform.h"
#include "members/membersettingsform.h"
#include "foundation/listpage.h"
#include "reports/forms/reportform.h"
#include "tests/desk/deskwindow.h"
#include "tests/support/formkeys.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"

#include <QMenu>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QTabBar>

namespace {

const QStringList kPages{"会员基本信息", "积分兑换",     "往来单位信息",   "挂账查询",     "会员充值查询",
                         "会员生日查询", "会员转账查询", "储值卡变动查询", "会员级别设置", "充值满多少元送多少元",
                         "会员相关参数"};

class MemberHost : public DeskWindow {
protected:
    void SetUp() override
    {
        RegisterMemberForms();
        DeskWindow::SetUp();
        QSqlDatabase con = QSqlDatabase::database(kGlobalConnectionName);
        execOrFail(con, "insert into ClientLevel (id, slevel) values ('001', '金卡')");
        execOrFail(con, "insert into Member_CdsSds (Money_Sx, Money_Xx, Money_Je) values (100, 499, 20)");
        execOrFail(con,
                   "insert into Custom (cId, cName, cjm, cLevel, cMoney, cLastInteg, cBirthday, cBirthday_Zt) values"
                   " ('M01', '张三', 'ZS', '001', 100, 50, '1990-"
                       + CurrentDateTime().toString("MM-dd") + "', 1)");
        // Today's top-up and transfer, and a consumption.
        const QString today = TodayText();
        execOrFail(con,
                   "insert into AppendMInfo (id, aMoneyFact, aMoneyAppe, aCompID, aAdmin, aClientName, aMebID, aDate)"
                   " values ('AM01001', 500, 600, '01', 'admin', '', 'M01', '"
                       + today + "')");
        execOrFail(con, "insert into TransferInfo (tOutMebID, tOutMebName, tInMebID, tInMebName, tDate, tMoney, tAdmin,"
                        " tComputerID) values ('M01', '张三', 'M01', '张三', '"
                            + today + " 10:00', 10, 'admin', '01')");
        execOrFail(con, "insert into ReckonBF (bDocNo, bDate, bUser, bMebID, bConsumeM, bIncomeM) values"
                        " ('ZD01001', '"
                            + today + " 12:00', '0000', 'M01', 120, 110)");
    }
    void TearDown() override
    {
        // The other tests of the main window find the member window not built.
        RegisterFormClass("TF_Member", nullptr);
        DeskWindow::TearDown();
    }

    // Opens the window with the toolbar's "会员管理" and works it in `step`; Esc closes it.
    void OpenHost(const std::function<void(TMemberHostForm &)> &step)
    {
        bool ran = false;
        OnModal<TMemberHostForm>([&](TMemberHostForm &host) {
            step(host);
            ran = true;
            PressKey(&host, Qt::Key_Escape);
        });
        QTest::mouseClick(window->AdvShapeButtons[4], Qt::LeftButton);
        EXPECT_TRUE(ran);
    }

    static void ClickPage(TMemberHostForm &host, int index)
    {
        QTabBar *bar = host.PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        QApplication::processEvents();
    }

    static int ListRows(TMemberHostForm &host, int page)
    {
        auto *list = qobject_cast<TListPage *>(host.PageForm(page));
        return list ? list->cxGrid1->Proxy()->rowCount() : -1;
    }
};

TEST_F(MemberHost, PagesReadTheirRowsWhenTheyFirstComeUp)
{
    OpenHost([&](TMemberHostForm &host) {
        ASSERT_EQ(host.PageControl1->count(), kPages.size());
        for (int i = 0; i < kPages.size(); ++i)
            EXPECT_EQ(host.PageControl1->tabText(i), kPages[i]);
        EXPECT_EQ(host.windowTitle(), "会员管理");
        // Only the first page has read: the member list, not the points, levels, bands or
        // options, nor the level list of the points view or the kinds of the statement.
        EXPECT_EQ(ListRows(host, 0), 1);
        auto *points = qobject_cast<TReportForm *>(host.PageForm(1));
        ASSERT_NE(points, nullptr);
        TReportGrid *pointRows = points->findChild<TReportGrid *>("cxGrid1DBTableView1");
        ASSERT_NE(pointRows, nullptr);
        EXPECT_FALSE(pointRows->HasRows());
        for (int page : {8, 9})
            EXPECT_EQ(ListRows(host, page), 0) << page;
        const QList<QPair<int, QString>> combos{{1, "KWComboBox1"}, {7, "cmbMoveKind"}};
        for (const auto &[page, name] : combos) {
            auto *form = qobject_cast<TReportForm *>(host.PageForm(page));
            ASSERT_NE(form, nullptr) << page;
            EXPECT_EQ(form->Combo(name)->count(), 0) << page;
        }
        auto *options = qobject_cast<TMemberSettingsForm *>(host.PageForm(10));
        ASSERT_NE(options, nullptr);
        const auto cardKindShown = [options] {
            return options->rbStripeCard->isChecked() || options->rbICCard->isChecked()
                   || options->rbIDCard->isChecked();
        };
        EXPECT_FALSE(cardKindShown());
        for (int page : {8, 9}) {
            ClickPage(host, page);
            EXPECT_EQ(ListRows(host, page), 1) << page;
        }
        ClickPage(host, 10);
        EXPECT_TRUE(cardKindShown());
        ClickPage(host, 1);
        EXPECT_EQ(points->Combo("KWComboBox1")->itemText(1), "金卡");
        EXPECT_EQ(pointRows->Proxy()->rowCount(), 1);
        ClickPage(host, 7);
        EXPECT_EQ(qobject_cast<TReportForm *>(host.PageForm(7))->Combo("cmbMoveKind")->itemText(0), "全部记录");
        // The member list, the points view and the query pages show no close button here.
        for (int page : {0, 1, 4, 5, 6, 7}) {
            QWidget *close = host.PageForm(page)->findChild<QWidget *>("KWPNGButton8");
            ASSERT_NE(close, nullptr) << page;
            EXPECT_TRUE(close->isHidden()) << page;
        }
        EXPECT_TRUE(db->prompts.Texts().isEmpty()) << db->prompts.Texts().join('\n').toStdString();

        // F12 goes to the active page's form alone: the member list reads a card, the level
        // list has nothing to do with it.
        gUseMemberCard = true;
        ClickPage(host, 8);
        PressKey(host.PageControl1->currentWidget(), Qt::Key_F12);
        EXPECT_TRUE(db->prompts.Texts().isEmpty()) << db->prompts.Texts().join('\n').toStdString();
        ClickPage(host, 0);
        PressKey(host.PageControl1->currentWidget(), Qt::Key_F12);
        EXPECT_FALSE(db->prompts.Texts().isEmpty());
        gUseMemberCard = false;
        db->prompts.Clear();

        // Each page as the desk sees it after "查询", for the docs.
        for (int page = 0; page < kPages.size(); ++page) {
            ClickPage(host, page);
            if (auto *form = qobject_cast<TReportForm *>(host.PageForm(page))) {
                Click(form->BitBtn1);
                if (auto *statement = qobject_cast<TCardStatementQuery *>(form))
                    statement->cxGrid1->GoToRow("cId", "M01");
            }
            const QByteArray file =
                QStringLiteral("members-host-%1.png").arg(page + 1, 2, 10, QLatin1Char('0')).toLatin1();
            KeepPicture(host, file.constData());
        }
        EXPECT_TRUE(db->prompts.Texts().isEmpty()) << db->prompts.Texts().join('\n').toStdString();
    });
}

class MemberHostWithoutRights : public MemberHost {
protected:
    MemberHostWithoutRights()
    {
        // 张三 of the front-desk group, whose member rights are all off.
        loginId = QStringLiteral("0001");
        loginPassword = QStringLiteral("123");
    }
};

TEST_F(MemberHostWithoutRights, EveryPageShowsAndEveryGuardedActionIsRefused)
{
    ASSERT_EQ(gOperatorName, "张三");
    const QString refused = QStringLiteral("权限不足，请联系管理员！");
    // Page, the buttons of its guarded actions.
    const QList<QPair<int, QStringList>> guarded{
        {0,
         {"KWPNGButton1", "KWPNGButton2", "KWPNGButton3", "btnTopUp", "btnTransfer", "btnChangeCard", "btnPassword"}},
        {1, {"btnExchange"}},
        {5, {"BitBtn1"}},
        {6, {"BitBtn1"}},
        {7, {"BitBtn1"}},
        {8, {"KWPNGButton1", "KWPNGButton2", "KWPNGButton3"}},
        {9, {"KWPNGButton1", "KWPNGButton2", "KWPNGButton3"}},
    };
    OpenHost([&](TMemberHostForm &host) {
        for (int page = 0; page < kPages.size(); ++page) {
            ClickPage(host, page);
            EXPECT_EQ(host.PageControl1->currentIndex(), page);
            EXPECT_TRUE(host.PageControl1->currentWidget()->isVisible()) << page;
        }
        for (const auto &[page, buttons] : guarded) {
            ClickPage(host, page);
            for (const QString &name : buttons) {
                db->prompts.Clear();
                auto *button = host.PageForm(page)->findChild<QWidget *>(name);
                ASSERT_NE(button, nullptr) << page << " " << name.toStdString();
                Click(button);
                EXPECT_EQ(db->prompts.Texts(), QStringList{refused})
                    << kPages[page].toStdString() << " " << name.toStdString();
            }
        }
        // The member list's spreadsheet commands.
        ClickPage(host, 0);
        for (QMenu *menu : host.PageForm(0)->findChildren<QMenu *>())
            for (QAction *a : menu->actions())
                if (a->text().contains("Excel")) {
                    db->prompts.Clear();
                    a->trigger();
                    EXPECT_EQ(db->prompts.Texts(), QStringList{refused}) << a->text().toStdString();
                }
    });
}

} // namespace
