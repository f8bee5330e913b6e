// The rights groups form through its buttons, its group list and its check tree: each group is
// acted on by its own id, a short string shows nothing of the group shown before, and every
// node survives a save and a new showing.
#include "controls/kwtreeview.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "office/core/rightsgroups.h"
#include "office/rightsform.h"
#include "tests/office/officefixture.h"
#include "tests/support/threads.h"

#include <QApplication>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSet>
#include <QTreeWidget>

namespace {

class SetPower : public ::testing::Test {
protected:
    void SetUp() override { Open(); }

    void Open()
    {
        form = std::make_unique<TRightsForm>();
        form->show();
        QApplication::processEvents();
    }

    QTreeWidgetItem *Group(int row) const { return form->KWTreeView1->topLevelItem(row); }

    void ClickGroup(int row)
    {
        QTreeWidget *tree = form->KWTreeView1;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(Group(row)).center());
        QApplication::processEvents();
    }

    // Types into the open name editor of the group list and presses `key`.
    void TypeName(const QString &text, Qt::Key key)
    {
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "no name editor open";
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (!text.isEmpty()) {
            // Chinese arrives through the input method, as committed text.
            QInputMethodEvent typed;
            typed.setCommitString(text);
            QApplication::sendEvent(editor, &typed);
        }
        PressKey(editor, key);
        // A refused name opens the editor again once the one that reported it has closed.
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // Makes `node` of the rights tree current with the mouse and presses Space on it.
    void Toggle(QTreeWidgetItem *node)
    {
        QTreeWidget *tree = form->RzCheckTree1;
        tree->scrollToItem(node);
        const QRect r = tree->visualItemRect(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.right() - 4, r.center().y()));
        QTest::keyClick(tree, Qt::Key_Space);
    }

    QTreeWidgetItem *Branch(int n) const { return form->RzCheckTree1->topLevelItem(n - 1); }

    TPowerGroup Stored(const QString &id) const
    {
        TPowerGroup group;
        EXPECT_TRUE(LoadPowerGroup(id, group)) << id.toStdString();
        return group;
    }

    OfficeDatabase db;
    std::unique_ptr<TRightsForm> form;
};

} // namespace

TEST_F(SetPower, TwoNewGroupsOfOneNameAreSavedEachByItsOwnId)
{
    ASSERT_EQ(Group(0)->text(0), "系统管理员");
    Click(form->KWPNGButton1);
    TypeName(QString(), Qt::Key_Escape); // keeps the name "新建权限组"
    ASSERT_TRUE(form->isVisible());
    Click(form->KWPNGButton1);
    TypeName(QString(), Qt::Key_Escape);
    ASSERT_EQ(form->KWTreeView1->topLevelItemCount(), 3);
    EXPECT_EQ(Group(1)->text(0), "新建权限组");
    EXPECT_EQ(Group(2)->text(0), "新建权限组");
    // A new group shows nothing checked; its limits, never saved, read 0.00.
    EXPECT_EQ(form->CollectRights().join(QString()), QString(162, '0'));
    ClickGroup(2);
    EXPECT_EQ(form->KWFloatEdit2->text(), "0.00");
    Toggle(Branch(4));
    form->KWFloatEdit2->setFocus();
    QTest::keyClick(form->KWFloatEdit2, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->KWFloatEdit2, "88.5");
    db.prompts.Clear();
    Click(form->KWPNGButton4);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"保存成功！"});
    // A success is information, not the error dialog's red sign.
    EXPECT_EQ(db.prompts.Entries().first().kind, TPromptKind::Info);

    const TPowerGroup second = Stored("003");
    EXPECT_EQ(second.Rights[3], QString(35, '1'));
    EXPECT_EQ(second.Rights[0], QString(27, '0'));
    EXPECT_EQ(second.MaxRound, Money::FromString("88.5"));
    const TPowerGroup first = Stored("002");
    EXPECT_EQ(first.Rights.join(QString()), QString());
    EXPECT_EQ(first.MaxRound, Money());
}

TEST_F(SetPower, EveryNodeSavedIsShownAgain)
{
    Click(form->KWPNGButton1);
    TypeName("全权组", Qt::Key_Return);
    for (int n = 1; n <= 11; ++n)
        Toggle(Branch(n));
    Click(form->KWPNGButton4);

    const TPowerGroup saved = Stored("002");
    EXPECT_EQ(saved.Name, "全权组");
    const int counts[] = {27, 19, 13, 35, 16, 17, 3, 6, 13, 2, 11};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(saved.Rights[i], QString(counts[i], '1')) << "sPower" << i + 1;

    // Another form, another group first: the saved strings come back node for node.
    Open();
    ClickGroup(0);
    ClickGroup(1);
    EXPECT_EQ(form->cxGroupBox2->title(), "[全权组]权限设置");
    EXPECT_EQ(form->CollectRights(), saved.Rights);
    // One action alone: the branch is partly checked and stored as '0'.
    for (int n = 1; n <= 11; ++n)
        Toggle(Branch(n));
    Toggle(Branch(4)->child(0));
    Click(form->KWPNGButton4);
    EXPECT_EQ(Stored("002").Rights[3], "01" + QString(33, '0'));
    EXPECT_EQ(Branch(4)->checkState(0), Qt::PartiallyChecked);
}

TEST_F(SetPower, AShortStringShowsAndGrantsNothingOfTheGroupShownBefore)
{
    db.Exec("insert into SetPowerGroup (sID, sName, sPower1, sPower4) values ('005', '短组', '011', '1')");
    form.reset();
    Open();
    ASSERT_EQ(form->CollectRights()[3], QString(35, '1')); // the administrators' group first
    ClickGroup(1);
    EXPECT_EQ(form->CollectRights()[0], "011" + QString(24, '0'));
    EXPECT_EQ(form->CollectRights()[3], QString(35, '0'));
    Click(form->KWPNGButton4);
    const TPowerGroup saved = Stored("005");
    EXPECT_EQ(saved.Rights[0], "011" + QString(24, '0'));
    EXPECT_EQ(saved.Rights[3], QString(35, '0'));
    EXPECT_EQ(saved.Rights[10], QString(11, '0'));
}

TEST_F(SetPower, RenameRefusesAUsedNameAndDeleteAsksFirst)
{
    Click(form->KWPNGButton1);
    TypeName("前台组", Qt::Key_Return);
    EXPECT_EQ(Stored("002").Name, "前台组");

    // "修改" to the administrators' name: refused, nothing stored, the editor open again.
    Click(form->KWPNGButton2);
    db.prompts.Clear();
    TypeName("系统管理员", Qt::Key_Return);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"此权限组已存在！"});
    EXPECT_EQ(Stored("002").Name, "前台组");
    EXPECT_EQ(Group(1)->text(0), "前台组");
    TypeName("后厨组", Qt::Key_Return);
    EXPECT_EQ(Stored("002").Name, "后厨组");

    db.prompts.Clear();
    db.prompts.QueueResult(prCancel);
    Click(form->KWPNGButton3);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"您确认要删除所选的权限组吗？"});
    EXPECT_EQ(ListPowerGroups().size(), 2);
    db.prompts.QueueResult(prOK);
    Click(form->KWPNGButton3);
    ASSERT_EQ(ListPowerGroups().size(), 1);
    EXPECT_EQ(ListPowerGroups()[0].Id, "001");
    EXPECT_EQ(form->KWTreeView1->topLevelItemCount(), 1);
}

TEST(RightsGroups, TwoStationsAddingAtOnceGetTwoIds)
{
    OfficeDatabase db;
    constexpr int kPerStation = 20;
    const TConnectionSettings settings = db.Settings();
    QStringList ids[2];
    QString failures[2];
    RunOnThreads(2, [&](int index) {
        const QString name = QStringLiteral("station_%1").arg(index);
        try {
            QSqlDatabase station = OpenConnection(settings, name);
            for (int i = 0; i < kPerStation; ++i)
                ids[index] << AddPowerGroupOn(station);
        } catch (const std::exception &e) {
            failures[index] = QString::fromStdString(e.what());
        }
        CloseConnection(name);
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    const QStringList all = ids[0] + ids[1];
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 2 * kPerStation);
    EXPECT_EQ(ListPowerGroups().size(), 1 + 2 * kPerStation);
}
