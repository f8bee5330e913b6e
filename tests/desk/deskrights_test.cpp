// Every way to a front-desk action tests the operator's right to that action: keys,
// double-clicks, the pop-up menus, the main menu, the toolbar, the finder, the sub-bill strip,
// and the ways on from one form to the next (the ordering form's checkout, "add dishes now").
#include "controls/kwbuttonedit.h"
#include "controls/kwcheckbox.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "desk/ordering/orderdishesform.h"
#include "desk/tables/opentableform.h"
#include "desk/map/findtablekeyboard.h"
#include "core/rights.h"
#include "tests/desk/deskwindow.h"
#include "tests/support/globalsql.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"

#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace {

const QString kRefused = QStringLiteral("权限不足，请联系管理员！");

QAction *ActionIn(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction *inner = ActionIn(a->menu(), text))
                return inner;
    }
    return nullptr;
}

// Types on a window as a person does, one key per character.
void TypeKeys(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        const int key = c.isDigit()             ? Qt::Key_0 + c.digitValue()
                        : c.isLetter()          ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                        : c == QLatin1Char('+') ? Qt::Key_Plus
                        : c == QLatin1Char('/') ? Qt::Key_Slash
                                                : Qt::Key_Asterisk;
        PressKey(target, key, Qt::NoModifier, QString(c));
    }
}

} // namespace

// 张三 of the front-desk group, logged in again for each case with one right taken away.
class DeskRights : public DeskWindow {
protected:
    DeskRights()
    {
        loginId = QStringLiteral("0001");
        loginPassword = QStringLiteral("123");
    }

    // The group's rights as the rights form saves them (the first character stands for the
    // whole area), every right but `right` (0: every right); then the login that reads them.
    void LoginWithout(int right)
    {
        GlobalExec(QStringLiteral("update SetPowerGroup set sPower1 = overlay(repeat('1', 27) placing '0' from %1) "
                                  "where sID = '002'")
                       .arg(right + 1));
        TOperatorLoginForm login(FrontDeskLogin());
        login.UserLabel = window->Label_Main_User;
        ASSERT_TRUE(TypeLogin(login, loginId, loginPassword));
        ASSERT_EQ(gOperatorName, "张三");
        db->prompts.Clear();
    }

    void DoubleClickTile(const QString &tableId)
    {
        ClickTile(tableId);
        QTest::mouseDClick(window->imgView, Qt::LeftButton, Qt::NoModifier, Tile(tableId).Rect.ToQRect().center());
    }

    // Chooses a pop-up item as a person does: a right-click on the tile (or on empty space for
    // an empty table id) shows the menu, then its item.
    void PopUp(const QString &tableId, const QString &item)
    {
        const QPoint at = tableId.isEmpty() ? QPoint(window->imgView->width() - 3, window->imgView->height() - 3)
                                            : Tile(tableId).Rect.ToQRect().center();
        QTest::mouseClick(window->imgView, Qt::RightButton, Qt::NoModifier, at);
        QMenu *menu = window->MapPopupMenu();
        ASSERT_NE(menu, nullptr);
        QAction *action = ActionIn(menu, item);
        ASSERT_NE(action, nullptr) << item.toStdString();
        ASSERT_TRUE(action->isEnabled()) << item.toStdString();
        menu->hide();
        action->trigger();
    }

    void MainMenu(const QString &item)
    {
        for (QAction *top : window->MainMenu->actions())
            if (QAction *action = top->menu() ? ActionIn(top->menu(), item) : nullptr) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << item.toStdString();
    }

    void Toolbar(int button) { QTest::mouseClick(window->AdvShapeButtons[button - 1], Qt::LeftButton); }

    // Types a sign and a table code on the map and takes the finder's choice with Enter.
    void Find(const QString &signAndCode)
    {
        window->sb_Table->setFocus();
        TypeKeys(window.get(), signAndCode.left(1));
        ASSERT_TRUE(window->FindTable->isVisible());
        TypeKeys(window->FindTable->ed_Find, signAndCode.mid(1));
        PressKey(window->FindTable->ed_Find, Qt::Key_Return);
    }

    // The first sub-bill tile of the shared table S1 (index 0), or its new-sub-bill tile (the
    // last).
    void StripTile(bool newSubBill, bool doubleClick)
    {
        ClickTile("S1");
        if (newSubBill)
            for (int i = 0; i < 2; ++i)
                PressKey(window->sb_Table, Qt::Key_Right);
        if (doubleClick)
            QTest::mouseDClick(window->img_Join, Qt::LeftButton, Qt::NoModifier, QPoint(8 + 9 + 20, 8 + 9 + 20));
        else
            PressKey(window->sb_Table, Qt::Key_Return);
    }
};

TEST_F(DeskRights, EveryPathToAnActionTestsItsRight)
{
    for (int code = 1; code <= 11; ++code)
        Record(code);
    struct Case {
        int right;
        const char *path;
        std::function<void()> go;
    };
    using namespace FrontRight;
    const Case cases[] = {
        {OpenTable, "F4 on a free table",
         [this] {
             ClickTile("A1");
             PressKey(window.get(), Qt::Key_F4);
         }},
        {OpenTable, "double-click on a free table", [this] { DoubleClickTile("A1"); }},
        {OpenTable, "Enter on a free table",
         [this] {
             ClickTile("A1");
             PressKey(window->sb_Table, Qt::Key_Return);
         }},
        {OpenTable, "pop-up 开单", [this] { PopUp("A1", "开　　单"); }},
        {OpenTable, "double-click on a reserved table", [this] { DoubleClickTile("A3"); }},
        {OpenTable, "finder on a free table", [this] { Find("A1"); }},
        {OpenTable, "Enter on the new-sub-bill tile", [this] { StripTile(true, false); }},
        {AddDishes, "F5 on an occupied table",
         [this] {
             ClickTile("A2");
             PressKey(window.get(), Qt::Key_F5);
         }},
        {AddDishes, "double-click on an occupied table", [this] { DoubleClickTile("A2"); }},
        {AddDishes, "Enter on an occupied table",
         [this] {
             ClickTile("A2");
             PressKey(window->sb_Table, Qt::Key_Return);
         }},
        {AddDishes, "pop-up 加单", [this] { PopUp("A2", "加　　单"); }},
        {AddDishes, "finder on an occupied table", [this] { Find("A2"); }},
        {AddDishes, "double-click on a sub-bill tile", [this] { StripTile(false, true); }},
        {Checkout, "F6",
         [this] {
             ClickTile("A2");
             PressKey(window.get(), Qt::Key_F6);
         }},
        {Checkout, "pop-up 结账", [this] { PopUp("A2", "结　　账"); }},
        {Checkout, "finder +", [this] { Find("+A2"); }},
        {LinkTables, "F7", [this] { PressKey(window.get(), Qt::Key_F7); }},
        {LinkTables, "finder /", [this] { Find("/A2"); }},
        {LinkTables, "pop-up 关联餐台 without a table", [this] { PopUp("", "关联餐台"); }},
        {TransferTable, "F8",
         [this] {
             ClickTile("A2");
             PressKey(window.get(), Qt::Key_F8);
         }},
        {TransferTable, "finder *", [this] { Find("*A2"); }},
        {TransferTable, "pop-up 调换餐台", [this] { PopUp("A2", "调换餐台"); }},
        {AddDeposit, "pop-up 续交押金", [this] { PopUp("A2", "续交押金"); }},
        {EditRegistration, "pop-up 修改登记", [this] { PopUp("A2", "修改登记"); }},
        {ChangeTableState, "double-click on a dirty table", [this] { DoubleClickTile("A4"); }},
        {ChangeTableState, "pop-up 餐台状态", [this] { PopUp("A4", "餐台状态"); }},
        {GroupOpen, "pop-up 团体开单 without a table", [this] { PopUp("", "团体开单"); }},
        {WithdrawTable, "pop-up 退台", [this] { PopUp("A2", "退　　台"); }},
        {KitchenPass, "toolbar 出品划菜", [this] { Toolbar(1); }},
        {KitchenPass, "menu 出品划菜", [this] { MainMenu("出品划菜"); }},
        {TemporarySoldOut, "toolbar 沽清管理, 临时沽清",
         [this] {
             Toolbar(2);
             ASSERT_TRUE(window->pop_SaleOut->isVisible());
             window->pop_SaleOut->hide();
             ActionIn(window->pop_SaleOut, "临时沽清")->trigger();
         }},
        {QuantitySoldOut, "menu 数量沽清", [this] { MainMenu("数量沽清"); }},
        {MarketPriceDishes, "toolbar 时价菜管理", [this] { Toolbar(3); }},
        {BanquetReservation, "toolbar 宴席预订", [this] { Toolbar(4); }},
        {Cloakroom, "menu 物品寄存", [this] { MainMenu("物品寄存"); }},
        {ShiftHandOver, "toolbar 操作员交班", [this] { Toolbar(6); }},
        {FrontDeskSettings, "toolbar 前台设置", [this] { Toolbar(8); }},
        {SendSms, "menu 短信发送", [this] { MainMenu("短信发送"); }},
        {BackupDatabase, "menu 备份数据库", [this] { MainMenu("备份数据库"); }},
        {RestoreDatabase, "menu 恢复数据库", [this] { MainMenu("恢复数据库"); }},
    };
    for (const Case &c : cases) {
        LoginWithout(c.right);
        calls.clear();
        c.go();
        window->FindTable->hide();
        // The refusal alone: nothing ran, not even the "not available" tip of a form or
        // command that has no routine here.
        EXPECT_EQ(db->prompts.Texts(), QStringList{kRefused}) << c.path;
        EXPECT_TRUE(calls.isEmpty()) << c.path << ": " << calls.join(' ').toStdString();
    }

    // The same ways run their actions for an operator who holds every right (one of each).
    LoginWithout(0);
    for (int i : {0, 8, 13, 16, 19}) {
        calls.clear();
        cases[i].go();
        window->FindTable->hide();
        EXPECT_FALSE(calls.isEmpty()) << cases[i].path;
        EXPECT_FALSE(db->prompts.Texts().contains(kRefused)) << cases[i].path;
    }
}

// Without "结账", End in the ordering form sends the order and stops short of the checkout.
TEST_F(DeskRights, EndInTheOrderingFormChecksTheCheckoutRight)
{
    RegisterTableServiceCommands();
    RegisterOrderingForm();
    LoginWithout(FrontRight::Checkout);
    bool ordered = false;
    OnModal<TOrderDishesForm>([&](TOrderDishesForm &f) {
        ordered = true;
        PressKey(&f, Qt::Key_End);
        if (f.isVisible())
            PressKey(&f, Qt::Key_Escape);
    });
    DoubleClickTile("A2");
    EXPECT_TRUE(ordered);
    // Checkout is registered nowhere here: had the right passed, "not available" would show.
    EXPECT_EQ(db->prompts.Texts(), QStringList{kRefused});
    EXPECT_EQ(GlobalText("select bInRoom from BillInfo where bTableID = 'A2'"), "1");
}

// Without "加单", the open-table dialog's "add dishes now" opens the table and no ordering form.
TEST_F(DeskRights, AddDishesNowAfterOpeningChecksTheAddDishesRight)
{
    RegisterTableServiceCommands();
    GlobalExec("update PersonnelInfo set pDuty = '002' where pID = '0001'");
    QStringList ordered;
    DeskServices().OrderDishes = [&](const QString &billId, bool &, QString &) {
        ordered << billId;
        return false;
    };
    LoginWithout(FrontRight::AddDishes);
    bool opened = false;
    OnModal<TOpenTableForm>([&](TOpenTableForm &d) {
        opened = true;
        d.cb_AddFood->SetChecked(true);
        QTest::keyClicks(d.ed_ManNum, "2");
        QTest::keyClicks(d.ed_Waiter, "0001");
        PressKey(&d, Qt::Key_PageDown);
        if (d.isVisible())
            PressKey(&d, Qt::Key_Escape);
    });
    DoubleClickTile("B3");
    EXPECT_TRUE(opened);
    EXPECT_EQ(GlobalText("select count(*) from BillInfo where bTableID = 'B3' and bInRoom = 1"), "1");
    EXPECT_EQ(db->prompts.Texts(), QStringList{kRefused});
    EXPECT_TRUE(ordered.isEmpty()) << ordered.join(' ').toStdString();
}
