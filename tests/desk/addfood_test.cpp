// The ordering form reached as the operator does: table A2 selected on the map, the add-dishes
// command, keys sent to the form.
#include "desk/addfood.h"
#include "desk/billguard.h"
#include "desk/checkin.h"
#include "devices/rawprinter.h"
#include "foundation/gbk.h"
#include "foundation/housegrid.h"
#include "tests/desk/deskwindow.h"
#include "tests/devices/printerlistener.h"
#include "tests/support/keys.h"

#include "controls/kwedit.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QTimer>

namespace {

const QString kA2Bill = QStringLiteral("BI01261214001");

QVariant Value(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    return q.value(0);
}
QString Text(const QString &sql)
{
    return Value(sql).toString();
}
// A failing ASSERT leaves only this helper: the failure is recorded, but the calling test goes on.
void Exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
}

// Pending lines of A2 as goods:quantity, oldest first.
QString Pending()
{
    // string_agg over no rows is null, which coalesce turns into '', so an empty order compares
    // equal to "". trim_scale drops trailing zeros: 2.50 reads 2.5.
    return Text("select coalesce(string_agg(dGoodsID || ':' || trim_scale(dGoodsNum), ',' order by dID), '') "
                "from BillDetail where dBillID = '" + kA2Bill + "' and dIsTemp = 1");
}
QString Sold(const char *goods)
{
    return Text(QStringLiteral("select trim_scale(SaleQty) from SaleOut where GoodsID = '%1'").arg(goods));
}

// Reads through the proxy, so the ids are the ones the search has left, in the order shown.
QStringList GoodsIds(const TF_AddFood &f)
{
    QStringList ids;
    const QAbstractItemModel *m = f.grd_Goods->Proxy();
    for (int r = 0; r < m->rowCount(); ++r)
        ids << m->index(r, 0).data().toString();
    return ids;
}

QAction *MenuItem(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    ADD_FAILURE() << text.toStdString();
    return nullptr;
}

} // namespace

// Tests start with A2 selected and two sent lines on its bill, and drive the form from inside its
// own modal loop through Order().
class OrderingForm : public DeskWindow {
protected:
    void SetUp() override
    {
        DeskWindow::SetUp();
        RegisterTableServiceCommands();
        RegisterOrderingForm();
        gOperatorId = QStringLiteral("0000");
        // A2 holds two sent lines, G001 x2 and G002 x2, counted in SaleOut; G002 is marked sold
        // out, G003 has no limit.
        Exec("update BillDetail set dIsTemp = 0 where dBillID = '" + kA2Bill + "'");
        // The sales of 2 are the baseline for later checks: one more G001 makes 3, taking it off
        // makes 2 again. G002 has 98 left by these numbers, so the 0.00 shown for it later comes
        // from the sold-out mark set next. G003 gets no row, hence no limit.
        Exec("insert into SaleOut (GoodsID, GoodsQty, SaleQty) values ('G001', 50, 2), ('G002', 100, 2)");
        Exec("update GoodsInfo set gSaleOut = 1 where gID = 'G002'");
        ASSERT_TRUE(window->SelectTableTile("A2"));
    }

    // Runs the add-dishes command with `steps` done on the form while it is open; the form is
    // left with Esc unless a step closed it.
    void Order(const std::function<void(TF_AddFood &)> &steps)
    {
        // RunTableCommand() does not return while the form is open, so the steps are queued
        // beforehand on a zero timer that fires inside the form's event loop. ran stays false if
        // no ordering form is the active window then, which fails the check at the end.
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<TF_AddFood *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            ran = true;
            steps(*form);
            // Esc drops the pending lines and gives their counts back, so a test has to read
            // Pending() within its steps.
            if (form->isVisible())
                PressKey(form, Qt::Key_Escape);
        });
        window->RunTableCommand(2);
        EXPECT_TRUE(ran);
    }
};

TEST_F(OrderingForm, TypingAQuickCodeNarrowsTheListAndOneMatchIsAddedWithEnter)
{
    Order([&](TF_AddFood &f) {
        EXPECT_EQ(f.windowTitle(), "加单        餐厅:[001]大厅 餐台:[A2]二号桌");
        EXPECT_EQ(GoodsIds(f), QStringList({"G001", "G002", "G003"}));
        EXPECT_EQ(f.focusWidget(), f.ed_Find);
        TypeInto(f.ed_Find, "J"); // one character leaves the list as it is
        EXPECT_EQ(GoodsIds(f), QStringList({"G001", "G002", "G003"}));
        // JD stands at the end of the code GBJD, so the search also finds text inside a code. The
        // single match moves the focus on to the quantity.
        TypeInto(f.ed_Find, "D");
        EXPECT_EQ(GoodsIds(f), QStringList({"G001"}));
        EXPECT_EQ(f.focusWidget(), f.ed_Count);
        PressKey(f.ed_Count, Qt::Key_Backspace);
        TypeInto(f.ed_Count, "2.5");
        PressKey(f.ed_Count, Qt::Key_Return);
        EXPECT_EQ(Pending(), "G001:2.5");
        EXPECT_EQ(f.focusWidget(), f.ed_Find);
        EXPECT_EQ(f.ed_Find->text(), "");
        EXPECT_EQ(f.ed_Count->text(), "1");
        EXPECT_EQ(GoodsIds(f), QStringList({"G001", "G002", "G003"}));
        EXPECT_EQ(f.lb_Sum->text(), "    点餐数量：3    点餐总额：95.00    备注：");
        // A character typed on the bill's lines goes on in the search; "+" and "-" never reach it.
        PressKey(&f, Qt::Key_Right);
        EXPECT_EQ(f.focusWidget(), f.grd_Bill->View());
        TypeInto(f.grd_Bill->View(), "M");
        EXPECT_EQ(f.focusWidget(), f.ed_Find);
        // The M typed on the bill's lines was handed over, not lost, so F makes it MF.
        TypeInto(f.ed_Find, "F");
        EXPECT_EQ(f.ed_Find->text(), "MF");
        EXPECT_EQ(GoodsIds(f), QStringList({"G003"}));
        PressKey(f.ed_Count, Qt::Key_Plus, Qt::NoModifier, "+");
        EXPECT_EQ(f.ed_Count->text(), "1");
        // Pictures for docs/ when asked for.
        const QString folder = qEnvironmentVariable("DESK_PICTURES");
        if (!folder.isEmpty()) {
            // Clearing the window state lets the new size take effect, and processEvents() lays
            // the form out at that size before it is grabbed.
            f.setWindowState(Qt::WindowNoState);
            f.resize(1180, 640);
            QApplication::processEvents();
            f.grab().save(QDir(folder).filePath("ordering-form.png"));
        }
    });
    // Order() left the form with Esc, which took the added 2.5 of G001 off again.
    EXPECT_EQ(Pending(), "");
}

TEST_F(OrderingForm, SoldOutGoodsAskFirst)
{
    Order([&](TF_AddFood &f) {
        TypeInto(f.ed_Find, "PJ");
        EXPECT_EQ(f.grd_Goods->Proxy()->index(0, 4).data().toString(), "0.00");
        // The question is whether to cancel the dish, so OK leaves it out and Cancel adds it. The
        // answer is queued before the key because the prompt comes up while the key is handled.
        db->prompts.QueueResult(prOK); // "确认": nothing is added
        PressKey(f.ed_Count, Qt::Key_Return);
        EXPECT_EQ(Pending(), "");
        // The focus stays on the quantity after a refusal, so Return can be pressed again without
        // a new search.
        EXPECT_EQ(f.focusWidget(), f.ed_Count);
        db->prompts.QueueResult(prCancel); // the goods are added anyway
        PressKey(f.ed_Count, Qt::Key_Return);
        EXPECT_EQ(Pending(), "G002:1");
        TypeInto(f.ed_Find, "MF"); // no limit: an empty 沽清, no question
        EXPECT_EQ(f.grd_Goods->Proxy()->index(0, 4).data().toString(), "");
        PressKey(f.ed_Count, Qt::Key_Return);
        EXPECT_EQ(Pending(), "G002:1,G003:1");
    });
    const QString question = "[G002]<RED>啤酒</C>已经<MAROON><B>沽清</F></C>,是否<RED>取消</C>该消费项目?";
    // Two tries at G002 make two questions; G003 adds none.
    EXPECT_EQ(db->prompts.Texts(), QStringList({question, question}));
}

TEST_F(OrderingForm, EscAfterThreeDishesLeavesNoneAndGivesTheCountsBack)
{
    Order([&](TF_AddFood &f) {
        // GBJD comes twice on purpose: the second one raises the pending G001 line to 2 instead of
        // making a new line.
        for (const char *code : {"GBJD", "MF", "GBJD"}) {
            TypeInto(f.ed_Find, code);
            PressKey(f.ed_Count, Qt::Key_Return);
        }
        PressKey(&f, Qt::Key_F3);
        // G0 is common to the ids G001 to G003, so it does not settle on one dish. Down moves on
        // to G002, and F5 adds it as Return would.
        TypeInto(f.ed_Find, "G0");
        PressKey(f.ed_Find, Qt::Key_Down);
        PressKey(f.ed_Find, Qt::Key_F4);
        TypeInto(f.ed_Count, "3");
        db->prompts.QueueResult(prCancel); // sold out, added anyway
        PressKey(f.ed_Count, Qt::Key_F5);
        EXPECT_EQ(Pending(), "G001:2,G003:1,G002:3");
        // Pending lines count as sold at once: G001 goes from 2 to 4 with two portions, G002 from
        // 2 to 5 with three.
        EXPECT_EQ(Sold("G001"), "4");
        EXPECT_EQ(Sold("G002"), "5");
        PressKey(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Pending(), "");
    // Only what this form added is given back, 4 - 2 and 5 - 3; the sent lines stay counted.
    EXPECT_EQ(Sold("G001"), "2");
    EXPECT_EQ(Sold("G002"), "2");
}

TEST_F(OrderingForm, PgDnSendsTheOrderWithItsTicketsAndEndAsksForTheCheckout)
{
    TPrinterListener printer;
    // These settings direct the tickets to the listener, so they are written before the form is
    // opened.
    WriteSettingInt("KWComboBox_Hc", 1);
    WriteSetting("KWComboBox_Hc_Dyj", printer.Name());
    Order([&](TF_AddFood &f) {
        TypeInto(f.ed_Find, "GBJD");
        PressKey(f.ed_Count, Qt::Key_Return);
        PressKey(&f, Qt::Key_PageDown);
        EXPECT_FALSE(f.isVisible());
    });
    // One G001 line was sent in SetUp(), the other is the pending line that PgDn turned into a
    // sent one.
    EXPECT_EQ(Text("select count(*) from BillDetail where dBillID = '" + kA2Bill + "' and dIsTemp = 0 and dGoodsID = 'G001'"), "2");
    // The portion was counted when it was added, 2 + 1; sending must not count it a second time.
    EXPECT_EQ(Sold("G001"), "3");
    // END is printed after the order, so finding it as the second job shows that exactly one
    // ticket came before it.
    ASSERT_TRUE(SendRawJob(printer.Name(), "END"));
    const QList<QByteArray> jobs = printer.Jobs(2);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_TRUE(jobs[0].contains(ToGbk("宫保鸡丁")));
    EXPECT_EQ(jobs[1], "END");

    // End with nothing new still closes with OK and hands on to the checkout.
    QStringList checkouts;
    // Command 3 is registered as a recorder, so the test sees which table is handed on without a
    // checkout being opened.
    RegisterTableCommand(3, [&](const QString &table) {
        checkouts << table;
        return 0;
    });
    Order([&](TF_AddFood &f) { PressKey(&f, Qt::Key_End); });
    EXPECT_EQ(checkouts, QStringList({"A2"}));
}

TEST_F(OrderingForm, AnotherStationOrderingOrAClosedBillKeepsTheFormShut)
{
    // A connection of its own plays the other station, holding the bill's session while this
    // window tries to order.
    QSqlDatabase other = db->database.open("other");
    QSqlQuery q(other);
    ASSERT_TRUE(q.exec("select p_BillSession('" + kA2Bill + "', 1)"));
    window->RunTableCommand(2); // a form opening here would wait for a key and fail Order's check
    EXPECT_EQ(db->prompts.Texts(), QStringList({BillInSessionText("二号桌")}));
    // The session is given back first; otherwise its refusal would come up again and hide the one
    // for the closed bill.
    ASSERT_TRUE(q.exec("select p_BillSession('" + kA2Bill + "', 0)"));
    other.close();

    db->prompts.Clear();
    Exec("update BillInfo set bInRoom = 0 where bID = '" + kA2Bill + "'"); // settled since the tile was read
    window->RunTableCommand(2);
    EXPECT_EQ(db->prompts.Texts(), QStringList({"账单 [" + kA2Bill + "] 已不是未结账单! 不能进行[加单]!"}));
}

TEST_F(OrderingForm, QuantityChangesCountFromTheStoredLine)
{
    Order([&](TF_AddFood &f) {
        TypeInto(f.ed_Find, "GBJD");
        PressKey(f.ed_Count, Qt::Key_Return);
        EXPECT_EQ(f.bt_Modify->isEnabled(), true);
        EXPECT_EQ(f.bt_Delete->text(), "删除");
        // Another station weighs the line meanwhile: 1 becomes 3 and SaleOut follows.
        QSqlDatabase other = db->database.open("other");
        QSqlQuery q(other);
        // The other station changes the line and the count together: the line goes from 1 to 3,
        // SaleOut from 3 to 5.
        ASSERT_TRUE(q.exec("update BillDetail set dGoodsNum = 3 where dBillID = '" + kA2Bill + "' and dIsTemp = 1"));
        ASSERT_TRUE(q.exec("update SaleOut set SaleQty = SaleQty + 2 where GoodsID = 'G001'"));
        other.close();
        // The change is taken from the stored 3, so 5 adds 2 and SaleOut becomes 7. Taken from the
        // 1 first added here, it would add 4 and give 9.
        db->prompts.QueueInput("5");
        MenuItem(f.pop_Bill, "修改数量")->trigger();
        EXPECT_EQ(Pending(), "G001:5");
        MenuItem(f.pop_Bill, "数量加 1")->trigger();
        EXPECT_EQ(Pending(), "G001:6");
        // The sent 2 and the pending 6 make 8, which SaleOut has to match.
        EXPECT_EQ(Sold("G001"), Text("select trim_scale(sum(dGoodsNum)) from BillDetail where dBillID = '" + kA2Bill
                                     + "' and dGoodsID = 'G001'"));
        // Down to 0 is refused: deleting the line is the way.
        db->prompts.QueueInput("0");
        MenuItem(f.pop_Bill, "修改数量")->trigger();
        EXPECT_EQ(Pending(), "G001:6");
        // A line deleted elsewhere is reported, nothing counted.
        Exec("delete from BillDetail where dBillID = '" + kA2Bill + "' and dIsTemp = 1");
        MenuItem(f.pop_Bill, "数量减 1")->trigger();
        // Deleting the row by SQL leaves SaleOut at 8, so an unchanged 8 shows that the refused
        // step took nothing off.
        EXPECT_EQ(Sold("G001"), "8");
    });
    const QString head = "修改项目 [G001]<red>宫保鸡丁</c> 数量时发生错误!原因:<br><RED>";
    // The first two texts are the questions for the quantities 5 and 0; the two errors follow
    // them.
    EXPECT_EQ(db->prompts.Texts().mid(2), QStringList({head + "数量必须大于0!</C>", head + "该项目已不在账单中!</C>"}));
}

TEST_F(OrderingForm, DeleteTakesAPendingLineOffWithItsCount)
{
    Order([&](TF_AddFood &f) {
        TypeInto(f.ed_Find, "GBJD");
        PressKey(f.ed_Count, Qt::Key_Return);
        EXPECT_EQ(Sold("G001"), "3");
        // The key goes to the search field, yet it removes the current bill line and leaves no "-"
        // in the text.
        PressKey(f.ed_Find, Qt::Key_Minus, Qt::NoModifier, "-");
        EXPECT_EQ(Pending(), "");
        EXPECT_EQ(Sold("G001"), "2");
        EXPECT_EQ(f.ed_Find->text(), "");
        // The committed line now current is a return, which comes later.
        EXPECT_EQ(f.bt_Delete->text(), "退菜");
        EXPECT_FALSE(f.bt_Modify->isEnabled());
        PressKey(&f, Qt::Key_Delete);
        // Both sent lines are still there: Delete on a sent line only brings up the message
        // checked below.
        EXPECT_EQ(Text("select count(*) from BillDetail where dBillID = '" + kA2Bill + "'"), "2");
    });
    EXPECT_EQ(db->prompts.Texts(), QStringList({NotAvailableText("退菜")}));
}

TEST_F(OrderingForm, ServingModeHurryAndReprint)
{
    TPrinterListener printer;
    WriteSettingInt("KWComboBox_Hc", 1);
    WriteSetting("KWComboBox_Hc_Dyj", printer.Name());
    // Gives the page of cancelled dishes a row, which the second reprint needs.
    Exec("insert into BillCancel (cDocNo, cTableID, cDate, cGoodsID, cGoodsName, cGoodsUnit, cGoodsNum, cGoodsPrice) "
         "values ('" + kA2Bill + "', 'A2', '2026-12-14 12:00', 'G003', '米饭', '碗', 2, 2)");
    Order([&](TF_AddFood &f) {
        // The newest committed line is current: 啤酒.
        MenuItem(f.pop_Kitchen, "叫　　起")->trigger();
        EXPECT_EQ(f.grd_Bill->Proxy()->index(0, 10).data(Qt::DisplayRole).toString(), "1");
        MenuItem(f.pop_Kitchen, "催　　菜")->trigger();
        // A fixed time replaces the one stamped by the first hurry. If the second hurry stamped it
        // again, 11:00 would be gone from the check below.
        Exec("update BillDetail set dFirstQuickTime = '2026-12-14 11:00' where dGoodsID = 'G002' and dBillID = '" + kA2Bill + "'");
        MenuItem(f.pop_Kitchen, "催　　菜")->trigger();
        f.bt_Reprint->click();
        // On the page of cancelled dishes, deleting and the kitchen commands are off, but
        // reprinting still works.
        f.pc_Bill->setCurrentIndex(1);
        EXPECT_FALSE(f.bt_Delete->isEnabled());
        EXPECT_FALSE(f.bt_Kitchen->isEnabled());
        // Makes the cancelled 米饭 the current row, so that the reprint has a line to print.
        f.grd_Cancel->View()->setCurrentIndex(f.grd_Cancel->Proxy()->index(0, 0));
        f.bt_Reprint->click();
    });
    // Reads as waiting 1, hurried 2 times, first at the time set above, last by operator 0000.
    EXPECT_EQ(Text("select dWaiting || ':' || dQuickCount || ':' || dFirstQuickTime || ':' || dQuicker from BillDetail "
                   "where dGoodsID = 'G002' and dBillID = '" + kA2Bill + "'"),
              "1:2:2026-12-14 11:00:00:[0000]admin");
    EXPECT_EQ(db->prompts.Texts(), QStringList({"催菜成功！", "催菜成功！"}));
    ASSERT_TRUE(SendRawJob(printer.Name(), "END"));
    // Three tickets come from the steps on 啤酒 and one from the cancelled 米饭. END in fifth place
    // shows that no further ticket was printed before it.
    const QList<QByteArray> jobs = printer.Jobs(5);
    ASSERT_EQ(jobs.size(), 5);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(jobs[i].contains(ToGbk("啤酒"))) << i;
    EXPECT_TRUE(jobs[3].contains(ToGbk("米饭")));
    EXPECT_EQ(jobs[4], "END");
}
