// The open-table dialog reached through the main window: a double-click on a free table.
#include "desk/checkin.h"
#include "desk/openbill.h"
#include "tests/desk/deskwindow.h"
#include "tests/support/keys.h"

#include "controls/kwbuttonedit.h"
#include "controls/kwmemo.h"
#include "controls/kwnumedits.h"

#include <QDir>
#include <QLabel>
#include <QSqlQuery>
#include <QTimer>

namespace {

// Runs `step` on the dialog once it is shown modally.
void OnDialog(const std::function<void(TF_CheckIn &)> &step)
{
    // The zero timer fires only when an event loop runs, which is the dialog's own modal loop, so
    // a test calls this before the action that opens the dialog. `step` is copied into the timer,
    // but the locals it captures by reference must outlive the dialog.
    QTimer::singleShot(0, [step] {
        auto *dialog = qobject_cast<TF_CheckIn *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

QString Text(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    return q.value(0).toString();
}

} // namespace

class CheckIn : public DeskWindow {
protected:
    void SetUp() override
    {
        DeskWindow::SetUp();
        RegisterTableServiceCommands();
        TQuery q;
        // The goods quantity is 0 here, yet the bill opened below for 5 guests holds 5.0000 of
        // G003: one per guest.
        TSqlHelper().OpenQuery(q, "insert into TableGoods (TableTypeID, GoodsID, GoodsPrice, GoodsQTY) values "
                                  "('002', 'G003', 2, 0) returning 1");
        TSqlHelper().OpenQuery(q, "update PersonnelInfo set pDuty = '002' where pID = '0001' returning 1");
    }
};

TEST_F(CheckIn, ADoubleClickOnAFreeTableOpensIt)
{
    QString orderedBill;
    QString sessionSeenFromAnotherStation;
    // Stands in for the ordering form and runs while the table is being opened. The probe uses a
    // second connection because it has to ask as another station would, not as the session that
    // opened the bill.
    DeskServices().OrderDishes = [&](const QString &billId, bool &, QString &) {
        orderedBill = billId;
        QSqlDatabase other = db->database.open("other");
        other.transaction();
        QSqlQuery q(other);
        q.exec("select p_BillSession('" + billId + "', 2)");
        q.next();
        sessionSeenFromAnotherStation = q.value(0).toString();
        other.rollback();
        return false;
    };
    window->SelectTableTile("B3");
    OnDialog([&](TF_CheckIn &d) {
        EXPECT_EQ(d.windowTitle(), "开单");
        EXPECT_EQ(d.lb_TableName->text(), "兰花厅");
        EXPECT_EQ(d.lb_Money->text(), "300.00");
        QTest::keyClicks(d.ed_ManNum, "5");
        EXPECT_EQ(d.focusWidget(), d.ed_Waiter);
        QTest::keyClicks(d.ed_Waiter, "0001");
        PressKey(d.mm_Memo, Qt::Key_unknown, Qt::NoModifier, "生日"); // typed through an input method
        const QString folder = qEnvironmentVariable("DESK_PICTURES");
        if (!folder.isEmpty())
            d.grab().save(QDir(folder).filePath("checkin-dialog.png"));
        PressKey(&d, Qt::Key_PageDown);
    });
    const QRect r = Tile("B3").Rect.ToQRect();
    // Returns only after the posted step has closed the dialog with PageDown, so the queries below
    // see the finished opening.
    QTest::mouseDClick(window->imgView, Qt::LeftButton, Qt::NoModifier, r.center());

    const QString bill = Text("select bID from BillInfo where bTableID = 'B3' and bInRoom = 1");
    EXPECT_EQ(orderedBill, bill);
    EXPECT_EQ(sessionSeenFromAnotherStation, "0") << "the ordering form holds the bill";
    EXPECT_EQ(Text("select concat_ws('|', bTableName, bManNum, bWaiter, bMemo, bCountAdd) from BillInfo where bID = '" + bill + "'"),
              "兰花厅|5|[0001]张三|生日|1");
    EXPECT_EQ(Text("select concat_ws('|', dGoodsID, dGoodsNum, dIsTemp) from BillDetail where dBillID = '" + bill + "'"),
              "G003|5.0000|0");
    EXPECT_EQ(Tile("B3").State, tsOccupied);
    // Counts closed bills too, unlike the query above, so a second bill in any state would fail.
    EXPECT_EQ(Text("select count(*) from BillInfo where bTableID = 'B3'"), "1");
}

TEST_F(CheckIn, RefusalsKeepTheDialogOpen)
{
    window->SelectTableTile("S1");
    OnDialog([&](TF_CheckIn &d) {
        EXPECT_EQ(d.lb_TableName->text(), "散座+2");
        QTest::keyClicks(d.ed_Waiter, "9999");
        PressKey(&d, Qt::Key_PageDown);
        EXPECT_TRUE(d.isVisible());
        // With 9999 still there, the next PageDown would be refused for the waiter again and never
        // reach the check for a table already taken.
        d.ed_Waiter->clear();
        // Another station opens the same sub-table meanwhile.
        TQuery q;
        TSqlHelper().OpenQuery(q, "insert into BillInfo (bID, bTableID, bTableName, bInRoom, bSubTableID) "
                                  "values ('X1', 'S1', '散座+2', 1, 2) returning 1");
        PressKey(&d, Qt::Key_PageDown);
        EXPECT_TRUE(d.isVisible());
        // Both refusals leave the dialog open, so it must be closed here or OpenTableCommand would
        // not return.
        PressKey(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(OpenTableCommand("S1"), QDialog::Rejected);
    EXPECT_EQ(db->prompts.Texts(), QStringList({"没有找到编号为 <RED>9999</C> 的服务员!", "餐台 散座+2 已被其他操作员开台!"}));
    // Two sub-tables were open before, and X1 makes three; the refused dialog added none.
    EXPECT_EQ(Text("select count(*) from BillInfo where bTableID = 'S1' and bInRoom = 1"), "3");

    db->prompts.Clear();
    // No step is posted because the refusal comes before any dialog; one that opened would block
    // the test.
    EXPECT_EQ(OpenTableCommand("A4"), 0);
    EXPECT_EQ(db->prompts.Texts(), QStringList({"餐台 A4 处于 脏台 状态!不能进行 [开单] !"}));
}
