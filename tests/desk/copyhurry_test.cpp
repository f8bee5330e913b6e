// Copying another table's dishes from the ordering form, and the whole-table hurry's dialog.
#include "desk/ordering/orderdishesform.h"
#include "controls/kwedit.h"
#include "controls/kwpngbutton.h"
#include "desk/tables/opentableform.h"
#include "desk/ordering/copydishesform.h"
#include "desk/map/tablecommands.h"
#include "desk/ordering/hurrydishesdialog.h"
#include "desk/tables/tablebillpicker.h"
#include "desk/tables/tablepicker.h"
#include "desk/ordering/weighingform.h"
#include "foundation/housegrid.h"
#include "tests/desk/deskwindow.h"
#include "tests/desk/hurrytold.h"
#include "tests/desk/tableservice.h"
#include "tests/support/modal.h"
#include "tests/support/keys.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSqlQuery>
#include <QTimer>

namespace {

// Bills the tests read back by number: the open bill of A2, the table being ordered for, and the
// two open bills of the shared table S1. The third is the sub-bill shown as S1+1.
const QString kA2Bill = QStringLiteral("BI01261214001");
const QString kS1Bill = QStringLiteral("BI01261214002");
const QString kS1SubBill = QStringLiteral("BI01261214003");

QString Text(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    return q.value(0).toString();
}
// Returns void because ASSERT_TRUE needs it. A failed statement marks the test failed but leaves
// only this helper; the caller runs on.
void Exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
}

// Runs `steps` on the next modal window of the type once the event loop is back.
template <typename Form>
void OnNextModal(std::function<void(Form &)> steps)
{
    // The timer has to be queued before the call that opens the form, because that call blocks:
    // the steps then run inside the form's own event loop. They must also close the form, or the
    // opening call does not return. The steps are copied into the lambda, as this function has
    // long returned by then.
    QTimer::singleShot(0, [steps] {
        auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        steps(*form);
    });
}

// A2's pending lines as goods:quantity:price:note, oldest first.
QString PendingOfA2()
{
    // trim_scale drops trailing zeros, so 2.00 reads as 2. A line with a null dMemo would vanish
    // from the list, since joining with null gives null and string_agg skips it; an empty note
    // leaves just the last colon, as in G003:4:2:.
    return Text("select string_agg(dGoodsID || ':' || trim_scale(dGoodsNum) || ':' || trim_scale(dAgioPrice) || ':' "
                "|| dMemo, ',' order by dID) from BillDetail where dBillID = '"
                + kA2Bill + "' and dIsTemp = 1");
}

void SavePicture(QWidget &form, const char *file)
{
    const QString folder = qEnvironmentVariable("DESK_PICTURES");
    if (!folder.isEmpty())
        form.grab().save(QDir(folder).filePath(QString::fromLatin1(file)));
}

} // namespace

// Prepares S1+1 as the source and A2 as the target, with A2 selected last so that table command 2
// opens the ordering form for it.
class CopyDishes : public DeskWindow {
protected:
    void SetUp() override
    {
        DeskWindow::SetUp();
        RegisterTableServiceCommands();
        RegisterOrderingForm();
        // The sub-bill S1+1 holds two sent lines with halves; today's beer costs 12.
        Exec("update BillDetail set dIsTemp = 0, dGoodsNum = 2.5, dAgioPrice = 10, dMemo = '冰' where dBillID = '"
             + kS1SubBill + "'");
        // Together with the 2.5 above, 3.5 pins the rounding down: half to even gives 2 and 4,
        // where half up would give 3 and 4 and cutting off would give 2 and 3.
        Exec(
            "insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, dGoodsNum) "
            "values ('"
            + kS1SubBill + "', 0, 'G003', '米饭', '碗', 2, 2, 3.5)");
        // Differs from the 10 on the sub-bill's line, so the tests can tell today's price from the
        // one copied.
        Exec("update GoodsInfo set gSellM = 12 where gID = 'G002'");
        // With A2's own pending lines gone, PendingOfA2 lists just what a test copies.
        Exec("delete from BillDetail where dBillID = '" + kA2Bill + "' and dIsTemp = 1");
        ASSERT_TRUE(window->SelectTableTile("A2"));
    }
};

// Walks through four nested modal windows: ordering form, table picker, bill picker, dish list.
// Each handler queues the next one right before the key or click that opens the next window, and
// the calls return from the innermost outwards.
TEST_F(CopyDishes, FromASharedTableTheSecondSubBillIsChosenAndHalvesGoToEven)
{
    bool ran = false;
    OnNextModal<TOrderDishesForm>([&](TOrderDishesForm &f) {
        ran = true;
        OnNextModal<TTablePicker>([&](TTablePicker &tables) {
            EXPECT_EQ(tables.windowTitle(), "复制账单");
            EXPECT_EQ(tables.pl_Title->text(), "  从下列餐台账单中复制已点菜品");
            QStringList shown;
            for (const TTableInfo &tile : tables.Panel.Tiles)
                shown << tile.TableId;
            EXPECT_EQ(shown, QStringList({"B1", "B2", "S1"})); // occupied, A2 itself left out
            TypeInto(tables.ed_Table, "S");
            ASSERT_EQ(tables.Panel.Tiles.size(), 1);
            SavePicture(tables, "copy-dishes-tables.png");
            OnNextModal<TTableBillPicker>([&](TTableBillPicker &bills) {
                ASSERT_EQ(bills.Panel.Tiles.size(), 2);
                EXPECT_EQ(bills.ChosenTile(), 0);
                // S1 has two open bills, so the bill picker comes up with the first chosen; the
                // right arrow moves to S1+1.
                PressKey(&bills, Qt::Key_Right);
                EXPECT_EQ(bills.ChosenTile(), 1);
                OnNextModal<TCopyDishesForm>([&](TCopyDishesForm &dishes) {
                    EXPECT_EQ(dishes.windowTitle(), "复制餐台中的菜品");
                    EXPECT_EQ(dishes.pl_Title->text(), "  请选择要复制的菜品        餐台:[S1]散座+1        区域:大厅");
                    ASSERT_EQ(dishes.lv_Items->count(), 2);
                    // The dish list already shows the rounded quantity, 2 for 2.5, but still the
                    // old price of 10.
                    EXPECT_EQ(dishes.lv_Items->item(0)->text(), "啤酒  2(瓶)  单价:10\n备注:冰");
                    EXPECT_EQ(dishes.lv_Items->item(1)->text(), "米饭  4(碗)  单价:2\n备注:");
                    SavePicture(dishes, "copy-dishes.png");
                    PressKey(&dishes, Qt::Key_PageDown);
                });
                PressKey(&bills, Qt::Key_PageDown);
            });
            PressKey(tables.ed_Table, Qt::Key_Return);
        });
        QTest::mouseClick(f.CopyDishesButton, Qt::LeftButton);
        // The click returns after all the pickers have closed, and the lines are already in the
        // database while the ordering form is still open. Beer has taken today's price of 12 and
        // kept its note.
        EXPECT_EQ(PendingOfA2(), "G002:2:12:冰,G003:4:2:");
        // Queued before the key press, since the question is asked while the form is being
        // confirmed.
        db->prompts.QueueResult(prOK); // link S1+1 to this table
        PressKey(&f, Qt::Key_PageDown);
        // The linked table is listed quoted and with a trailing comma, the form
        // NotifyTablesChanged takes.
        EXPECT_EQ(f.TablesToRefresh, "'S1',");
    });
    window->RunTableCommand(2);
    // Catches the case where the ordering form never opened and none of the checks inside ran.
    EXPECT_TRUE(ran);
    EXPECT_TRUE(db->prompts.Texts().contains("是否要与复制菜品的餐桌 <RED>[S1]散座+1</C> 关联?"));
    // After linking, both bills carry A2's bill number in bMDocNo; A2's own bill is marked M and
    // the sub-bill D.
    EXPECT_EQ(Text("select string_agg(bID || bUseUnite || bMDocNo, ',' order by bID) from BillInfo where bID in ('"
                   + kA2Bill + "', '" + kS1SubBill + "')"),
              kA2Bill + "M" + kA2Bill + "," + kS1SubBill + "D" + kA2Bill);
}

// The dishes copied keep their notes: a portion of another note stays a line of its own, as the
// kitchen must cook it, and portions of one note make one line.
TEST_F(CopyDishes, EachNoteOfTheCopiedDishesKeepsALineOfItsOwn)
{
    const QString b2Bill = QStringLiteral("BI01261214005");
    Exec("update BillDetail set dGoodsNum = 2, dMemo = '冰' where dBillID = '" + b2Bill + "'");
    // B2's bill now has three beer lines: 2 and 1 with the note 冰, and 1 with 常温. Copying adds up
    // the first two, giving 3 and 1.
    Exec("insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, "
         "dGoodsNum, dMemo) values ('"
         + b2Bill + "', 0, 'G002', '啤酒', '瓶', 10, 10, 1, '常温'), ('" + b2Bill
         + "', 0, 'G002', '啤酒', '瓶', 10, 10, 1, '冰')");
    bool ran = false;
    OnNextModal<TOrderDishesForm>([&](TOrderDishesForm &f) {
        ran = true;
        OnNextModal<TTablePicker>([&](TTablePicker &tables) {
            TypeInto(tables.ed_Table, "B2");
            // B2 has a single open bill, so the dish list follows the table picker directly, with
            // no bill picker between.
            OnNextModal<TCopyDishesForm>([](TCopyDishesForm &dishes) {
                ASSERT_EQ(dishes.lv_Items->count(), 3);
                PressKey(&dishes, Qt::Key_PageDown);
            });
            PressKey(tables.ed_Table, Qt::Key_Return);
        });
        QTest::mouseClick(f.CopyDishesButton, Qt::LeftButton);
        EXPECT_EQ(PendingOfA2(), "G002:3:12:冰,G002:1:12:常温");
        PressKey(&f, Qt::Key_Escape);
    });
    window->RunTableCommand(2);
    EXPECT_TRUE(ran);
}

TEST_F(CopyDishes, ATableWithoutAnOpenBillIsRefused)
{
    // State 1 makes B3 count as occupied, so the picker offers it although it has no open bill.
    Exec("update TableInfo set tState = 1 where tID = 'B3'");
    OnNextModal<TOrderDishesForm>([&](TOrderDishesForm &f) {
        OnNextModal<TTablePicker>([&](TTablePicker &tables) {
            TypeInto(tables.ed_Table, "B3");
            PressKey(&tables, Qt::Key_PageDown);
        });
        QTest::mouseClick(f.CopyDishesButton, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        PressKey(&f, Qt::Key_Escape);
    });
    window->RunTableCommand(2);
    // The exact list shows that the refusal was the only message, and also that the nested steps
    // ran, as no flag is kept here.
    EXPECT_EQ(db->prompts.Texts(), QStringList{"所选餐台无账单信息！"});
}

// ---------------------------------------------------------------- whole-table hurry's dialog

using TableHurry = TableService;

TEST_F(TableHurry, TheDialogHurriesTheTickedItemsOnly)
{
    TPrinterListener printer;
    // These settings send the hurry's tickets to the listener, so they are written before the
    // hurry starts.
    WriteSettingInt("KWComboBox_Hc", 1);
    WriteSetting("KWComboBox_Hc_Dyj", printer.Name());
    bool shown = false;
    OnModal<THurryDishesDialog>([&](THurryDishesDialog &dialog) {
        shown = true;
        ASSERT_EQ(dialog.lv_Items->count(), 1);
        PressKey(&dialog, Qt::Key_PageDown); // nothing ticked: stays open
        EXPECT_TRUE(dialog.isVisible());
        dialog.lbx_Type->setCurrentRow(1);
        ASSERT_EQ(dialog.lv_Items->count(), 1);
        // An item view takes its mouse events on the viewport, so the click goes there, at the
        // item's centre. Ticking the only item also ticks cb_All.
        QTest::mouseClick(dialog.lv_Items->viewport(), Qt::LeftButton, {},
                          dialog.lv_Items->visualItemRect(dialog.lv_Items->item(0)).center());
        EXPECT_TRUE(dialog.cb_All->isChecked());
        SavePicture(dialog, "table-hurry.png");
        PressKey(&dialog, Qt::Key_PageDown);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    HurryWholeTable(kS1Bill);
    // The count is read after the printing has been waited for, because it depends on the tickets
    // having gone out.
    AwaitPrintingAside();
    EXPECT_TRUE(shown);
    EXPECT_EQ(Int("select dQuickCount from BillDetail where dBillID = '" + kS1Bill + "' and dGoodsID = 'G001'"), 1);
}

// The whole table's hurry tells its success only once its tickets are out: with the kitchen
// printer refusing, the failure alone is told, and nothing is counted.
TEST_F(TableHurry, SuccessIsToldOnlyAfterTheTicketsPrinted)
{
    ExpectHurryToldAfterItsTickets(
        [&] {
            // Clearing first and queuing the dialog's steps inside the lambda make each run stand
            // alone: it returns only its own messages, including those told once printing has
            // ended.
            db->prompts.Clear();
            OnModal<THurryDishesDialog>([](THurryDishesDialog &dialog) {
                dialog.lbx_Type->setCurrentRow(1);
                QTest::mouseClick(dialog.lv_Items->viewport(), Qt::LeftButton, {},
                                  dialog.lv_Items->visualItemRect(dialog.lv_Items->item(0)).center());
                PressKey(&dialog, Qt::Key_PageDown);
            });
            HurryWholeTable(kS1Bill);
            AwaitPrintingAside();
            return db->prompts.Texts();
        },
        "整桌催菜成功！",
        [&] {
            return Int("select dQuickCount from BillDetail where dBillID = '" + kS1Bill + "' and dGoodsID = 'G001'");
        });
}

// ---------------------------------------------------------------- weighing in the ordering form

using OrderingFormWeighing = CopyDishes;

TEST_F(OrderingFormWeighing, TheBillMenuWeighsTheCurrentLineOfAGoodsSoldByWeight)
{
    // Set before the form opens; the weighing entry is expected to be enabled for such goods.
    Exec("update GoodsInfo set gQtyNotSure = 1 where gID = 'G001'");
    bool ran = false;
    OnNextModal<TOrderDishesForm>([&](TOrderDishesForm &f) {
        ran = true;
        // The menu works on the current line. SetUp removed the pending lines, so the first row is
        // A2's sent line of G001.
        f.grd_Bill->View()->setCurrentIndex(f.grd_Bill->View()->model()->index(0, 0));
        QAction *weigh = nullptr;
        for (QAction *a : f.pop_Bill->actions())
            if (a->text() == "菜品称重")
                weigh = a;
        // Not an ASSERT, which would return with the form still open and leave RunTableCommand
        // waiting; Escape closes it first.
        if (weigh == nullptr || !weigh->isEnabled()) {
            ADD_FAILURE() << "no enabled 菜品称重";
            PressKey(&f, Qt::Key_Escape);
            return;
        }
        OnNextModal<TWeighingDialog>([&](TWeighingDialog &dialog) {
            EXPECT_EQ(dialog.lb_Table->text(), "二号桌");
            dialog.ed_Weight->setFocus();
            // Selecting everything makes the typed weight replace the quantity instead of being
            // added to it.
            dialog.ed_Weight->selectAll();
            TypeInto(dialog.ed_Weight, "0.75");
            PressKey(dialog.ed_Weight, Qt::Key_Return);
        });
        weigh->trigger();
        PressKey(&f, Qt::Key_Escape);
    });
    window->RunTableCommand(2);
    EXPECT_TRUE(ran);
    // The weight has replaced the line's quantity, and dFoodCzzt is now 1.
    EXPECT_EQ(Text("select trim_scale(dGoodsNum) || ':' || dFoodCzzt from BillDetail where dBillID = '" + kA2Bill
                   + "' and dGoodsID = 'G001'"),
              "0.75:1");
}
