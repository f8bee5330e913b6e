// The pages "网盾" and "计划" as a person uses them: the tab, the right-button menu, the
// dialogs typed into, the address tests answered in message boxes.
#include "dbtool/dbtooldialogs.h"
#include "dbtool/firewallpage.h"
#include "dbtool/dbtoolmainwindow.h"
#include "dbtool/taskspage.h"
#include "core/inifile.h"
#include "tests/dbtool/programfolder.h"
#include "tests/support/gtestqt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Chinese text arrives through the input method, as its commit.
void TypeChinese(QWidget *widget, const QString &text)
{
    widget->setFocus();
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

class PagesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    TDbToolMainWindow &open(const QByteArray &lines)
    {
        config = folder.writeConfig("AutoStart=0\n" + lines);
        window = std::make_unique<TDbToolMainWindow>(config, QString());
        window->show();
        // No tray here: the window comes down from above the screen and stays up.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry().top() >= 0; }, 2000));
        window->RestoreFromTray();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }
    void clickTab(const QString &text)
    {
        QTabBar *bar = window->Pages()->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == text)
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        ASSERT_EQ(window->Pages()->tabText(window->Pages()->currentIndex()), text);
    }
    // Right click at `at` in `view`, then the menu's entry `entry`; false when it is disabled.
    bool menuChoice(QAbstractItemView *view, QMenu *menu, QPoint at, const QString &entry)
    {
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
        QAction *action = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == entry)
                action = a;
        EXPECT_TRUE(action) << entry.toStdString();
        const bool enabled = action && action->isEnabled();
        if (enabled)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        else
            QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 2000));
        return enabled;
    }
    template <typename Dialog>
    Dialog *openDialog()
    {
        Dialog *d = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (Dialog *c : window->findChildren<Dialog *>())
                    if (c->isVisible())
                        d = c;
                return d != nullptr;
            },
            2000));
        return d;
    }
    void waitClosed(QDialog *d)
    {
        QPointer<QDialog> guard(d);
        EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull() || !guard->isVisible(); }, 2000));
    }

    TestProgramFolder folder;
    TEngineConfig config;
    std::unique_ptr<TDbToolMainWindow> window;
    TRecordedPrompts prompts;
};

TEST_F(PagesTest, TasksAreAddedEnabledEditedAndDeletedFromTheMenu)
{
    TDbToolMainWindow &w = open("");
    clickTab("计划");
    QListWidget *grid = w.TasksPage()->Grid();
    ASSERT_EQ(grid->count(), 1);
    EXPECT_EQ(grid->item(0)->text(), "没有任何计划任务");
    const QPoint firstRow = grid->visualItemRect(grid->item(0)).center();
    const QPoint belowRows(40, grid->viewport()->height() - 5);
    EXPECT_FALSE(menuChoice(grid, w.TasksPage()->Menu(), firstRow, "修改计划任务..."));

    // A new task: the kind chosen with the keyboard opens the script file dialog.
    ASSERT_TRUE(menuChoice(grid, w.TasksPage()->Menu(), belowRows, "添加计划任务..."));
    auto *d = openDialog<TTaskDialog>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "新的计划任务");
    QTest::mouseClick(d->HelpButton, Qt::LeftButton);
    ASSERT_EQ(prompts.Entries().size(), 1);
    EXPECT_EQ(prompts.Entries()[0].text, "格式： 2007-12-20 +5 12:00 通配符 \"?\"\r       年-月-日 +星期 时:分\r\r"
                                         "示例： "
                                         R"(????-??-?? +1 12:00)"
                                         "\r       每个星期日12点时执行");
    EXPECT_EQ(prompts.Entries()[0].caption, "VSQL");
    TypeChinese(d->Edit1, "夜间备份");
    QTest::keyClicks(d->Edit2, R"(????-??-?? +? 03:00)");
    prompts.QueueFileName(folder.msde() + "Task/backup.sql");
    d->ComboBox1->setFocus();
    QTest::keyClick(d->ComboBox1, Qt::Key_Down);
    EXPECT_EQ(d->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(d->Edit3->text(), "backup.sql");
    QTest::mouseClick(d->SaveButton, Qt::LeftButton);
    waitClosed(d);

    ASSERT_EQ(w.TasksPage()->Tasks().Tasks.size(), 1);
    const TTask &t = w.TasksPage()->Tasks().Tasks[0];
    EXPECT_FALSE(t.Acti);
    EXPECT_EQ(t.Cmd, "backup.sql");
    EXPECT_TRUE(t.NextRun.endsWith(" 03:00")) << t.NextRun.toStdString();
    const TIniFile ini(config.ConfigFile());
    EXPECT_EQ(ini.ReadString("Task", "0_Name", ""), "夜间备份");
    EXPECT_EQ(ini.ReadString("Task", "0_Acti", ""), "0");

    // 启用 only on an inactive task, 禁用 only on an active one.
    const QPoint row0 = grid->visualItemRect(grid->item(0)).center();
    EXPECT_FALSE(menuChoice(grid, w.TasksPage()->Menu(), row0, "禁用"));
    ASSERT_TRUE(menuChoice(grid, w.TasksPage()->Menu(), row0, "启用"));
    EXPECT_TRUE(w.TasksPage()->Tasks().Tasks[0].Acti);
    EXPECT_EQ(ini.ReadString("Task", "0_Acti", ""), "1");

    // A double click edits; activity and last run stay.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row0);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row0);
    d = openDialog<TTaskDialog>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "编辑计划任务");
    EXPECT_EQ(d->Edit1->text(), "夜间备份");
    d->Edit2->selectAll();
    QTest::keyClicks(d->Edit2, R"(????-??-?? +1 12:00)");
    QTest::mouseClick(d->SaveButton, Qt::LeftButton);
    waitClosed(d);
    EXPECT_TRUE(w.TasksPage()->Tasks().Tasks[0].Acti);
    EXPECT_EQ(ini.ReadString("Task", "0_Time", ""), R"(????-??-?? +1 12:00)");

    ASSERT_TRUE(menuChoice(grid, w.TasksPage()->Menu(), row0, "删除计划任务"));
    EXPECT_TRUE(w.TasksPage()->Tasks().Tasks.isEmpty());
    EXPECT_EQ(grid->item(0)->text(), "没有任何计划任务");
    EXPECT_EQ(ini.ReadInteger("Task", "Count", -1), 0);
}

TEST_F(PagesTest, WithShowTaskOffNoTaskIsLoaded)
{
    TDbToolMainWindow &w = open("ShowTask=0\nRunTask=1\n[Task]\nCount=1\n0_Acti=1\n0_Name=x\n0_Time="
                                R"(????-??-?? +? ??:??)"
                                "\n0_Type=2\n");
    EXPECT_TRUE(w.TasksPage()->Tasks().Tasks.isEmpty());
    EXPECT_TRUE(w.TaskTimer()->IsEnabled());
}

TEST_F(PagesTest, FireWallRulesAreEditedMovedAndTested)
{
    TDbToolMainWindow &w = open("[FireWall]\nCount=0\n");
    clickTab("网盾");
    TFireWallPage *page = w.FireWallPage();
    QTreeWidget *list = page->List();
    const QPoint empty(40, 40);

    const auto addRule = [&](const char *name, bool allow, const char *from, const char *to) {
        ASSERT_TRUE(menuChoice(list, page->Menu(), empty, "添加规则..."));
        auto *d = openDialog<TFireWallRuleDialog>();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), "新增防火墙规则");
        TypeChinese(d->Edit1, QString::fromUtf8(name));
        if (allow) {
            d->RuleActionCombo->setFocus();
            QTest::keyClick(d->RuleActionCombo, Qt::Key_Down);
        }
        QTest::keyClicks(d->Edit2, from);
        QTest::keyClicks(d->Edit3, to);
        QTest::mouseClick(d->SaveButton, Qt::LeftButton);
        waitClosed(d);
    };
    // Without a start address the dialog stays.
    ASSERT_TRUE(menuChoice(list, page->Menu(), empty, "添加规则..."));
    auto *d = openDialog<TFireWallRuleDialog>();
    ASSERT_TRUE(d);
    QTest::mouseClick(d->SaveButton, Qt::LeftButton);
    ASSERT_EQ(prompts.Entries().size(), 1);
    EXPECT_EQ(prompts.Entries()[0].text, "开始地址不能为空");
    EXPECT_EQ(prompts.Entries()[0].kind, TPromptKind::WarningBox);
    EXPECT_TRUE(d->isVisible());
    d->close();
    waitClosed(d);

    addRule("收银台", false, " 192.168.1.1 ", "192.168.1.255");
    addRule("老板", true, "192.168.1.10", "");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(4), "192.168.1.1 - 192.168.1.255");
    EXPECT_EQ(list->topLevelItem(1)->text(4), "192.168.1.10 - 192.168.1.10");
    EXPECT_EQ(list->topLevelItem(1)->text(3), "IP");

    const auto test = [&](QPushButton *button, const QString &address) {
        prompts.Clear();
        prompts.QueueInput(address);
        QTest::mouseClick(button, Qt::LeftButton);
        return prompts.Entries().size() == 2 ? prompts.Entries()[1].text : QString();
    };
    EXPECT_EQ(test(page->TestIPButton(), "192.168.1.10"), "此地址被规则 \"收银台\" 拦截!");
    EXPECT_EQ(test(page->TestIPButton(), "192.168.2.10"), "此地址允许连接!");
    EXPECT_EQ(test(page->TestIPButton(), "192.168.1"), "错误的 IP 地址格式!\r或防火墙规则错误!");
    EXPECT_EQ(test(page->TestMACButton(), "00:00:00:00:00:15"), "此地址允许连接!");

    // The allow rule moved to the top decides.
    const QPoint row1 = list->visualItemRect(list->topLevelItem(1)).center();
    ASSERT_TRUE(menuChoice(list, page->Menu(), row1, "上移规则"));
    EXPECT_EQ(list->topLevelItem(0)->text(2), "老板");
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    EXPECT_EQ(test(page->TestIPButton(), "192.168.1.10"), "此地址允许连接!");

    // The local computer switch is saved at once.
    QTest::mouseClick(page->LocalLinkBox(), Qt::LeftButton);
    const TIniFile ini(config.ConfigFile());
    EXPECT_EQ(ini.ReadString("FireWall", "LocalLink", ""), "1");

    // Deleting asks first.
    prompts.Clear();
    prompts.QueueResult(prYes);
    const QPoint row0 = list->visualItemRect(list->topLevelItem(0)).center();
    ASSERT_TRUE(menuChoice(list, page->Menu(), row0, "删除规则"));
    ASSERT_EQ(prompts.Entries().size(), 1);
    EXPECT_EQ(prompts.Entries()[0].text, "您确认删除规则 \"老板\" 么?");
    EXPECT_EQ(prompts.Entries()[0].caption, "VSQL");
    EXPECT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(ini.ReadInteger("FireWall", "Count", -1), 1);
    EXPECT_EQ(ini.ReadString("FireWall", "0_Name__", ""), "收银台");
}

} // namespace
