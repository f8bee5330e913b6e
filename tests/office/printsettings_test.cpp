// "打印设置" from the settings frame: kitchen printers set per goods type with the keys and the
// mouse, the kitchen-ticket layout kept in PrintSet and in Settings.ini.
#include "controls/kwtreeview.h"
#include "foundation/housegrid.h"
#include "office/printsettingsform.h"
#include "tests/office/officeshell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Drives the print settings form by mouse and keyboard on a seeded database, starting from the
// shell's logged-in main window. The tests then compare what the form shows with the stored rows,
// read over a second connection, and with the station's gBackPrint. Types and goods go in before
// the form opens, because the first test counts the grid's rows straight away.
class OfficePrint : public OfficeShell {
protected:
    void SetUp() override
    {
        OfficeShell::SetUp();
        db->Exec("insert into GType (tID, tName, tParentID) values (2, '热菜', 0), (3, '酒水', 0), (4, '小炒', 2)");
        // G2 is the odd one: unsold, and in 小炒 (4), a child of 热菜 (2). The grid leaves it out, yet
        // a change made on 热菜 has to reach it.
        db->Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gIsSell, gPrint1, gPrint2) values"
                 " ('G1', 2, '宫保鸡丁', '份', 1, 'P1', 'H1'), ('G2', 4, '炒青菜', '份', 0, 'P1', 'H1'),"
                 " ('G3', 3, '啤酒', '瓶', 1, 'P1', 'H1')");
        form = OpenHosted<TPrintSettingsForm>("AdvShapeButton2", "F_Print");
        ASSERT_NE(form, nullptr);
    }

    // The type node `steps` rows below the root, reached with the arrow keys.
    void ChooseType(int steps)
    {
        form->tvType->setFocus();
        // Home makes `steps` count from the root, whatever row was current before.
        PressKey(form->tvType, Qt::Key_Home);
        for (int i = 0; i < steps; ++i)
            PressKey(form->tvType, Qt::Key_Down);
        QApplication::processEvents();
    }

    TPrintSettingsForm *form = nullptr;
};

} // namespace

TEST_F(OfficePrint, ABlankPrinterClearsTheColumnForTheTypeAndItsBranchSoldOrNot)
{
    EXPECT_EQ(form->cxGrid1->Model()->rowCount(), 2); // sold goods only, every type
    ChooseType(2);                                    // 所有类别, 其他, 热菜
    // Only G1 is left: G3 belongs to 酒水, and G2 is in the branch but not sold.
    EXPECT_EQ(form->cxGrid1->Model()->rowCount(), 1);
    Choose(form->cbPrintKind, 0);
    Choose(form->cbPrinter, 0);
    Click(form->btnSetPrinter);
    // G1 and the hidden G2 lose gPrint1 and keep H1, while G3 outside the branch keeps both. The
    // cleared column must hold an empty string: a null would make the whole || expression null,
    // and string_agg would drop that item.
    EXPECT_EQ(
        Text(
            "select string_agg(gID || '=' || gPrint1 || '/' || gPrint2, ',' order by gID) from GoodsInfo where gID like 'G%'"),
        "G1=/H1,G2=/H1,G3=P1/H1");
    EXPECT_TRUE(db->prompts.Texts().isEmpty());
}

TEST_F(OfficePrint, TheKitchenLayoutIsSavedToItsRowAndReadBackAndNeedsTheRow)
{
    QTabBar *tabs = form->PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    Type(form->spSignCount, "32");
    Click(form->btnSaveKitchen);
    EXPECT_EQ(db->prompts.Texts(), QStringList{"保存成功！"});
    // concat_ws skips nulls, so the two trailing commas prove that both font styles are stored as
    // empty strings; nulls would give just "32".
    EXPECT_EQ(Text("select concat_ws(',', BackSignCount, BackTitleFontStyle, BackFoodFontStyle) from PrintSet"),
              "32,,");
    // The tab has to go first, since clicking the entry of an open form only brings its tab
    // forward and 32 would prove nothing about reading back.
    window->Tabs->HostedForm("F_Print")->close();
    QApplication::processEvents();
    form = OpenHosted<TPrintSettingsForm>("AdvShapeButton2", "F_Print");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->spSignCount->value(), 32);

    db->Exec("delete from PrintSet");
    db->prompts.Clear();
    Click(form->btnSaveKitchen);
    ASSERT_EQ(db->prompts.Texts().size(), 1);
    EXPECT_TRUE(db->prompts.Texts()[0].startsWith("保存失败:"));
}

TEST_F(OfficePrint, TheKitchenPageShowsWhatTheStationUsesAndTheStationSeesItsSave)
{
    QTabBar *tabs = form->PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    // A fresh Settings.ini: the page shows the values the station reads from it.
    LoadStationSettings();
    // A copy, so the values from before the save are still there to compare with once gBackPrint
    // changes.
    const TBackPrint station = gBackPrint;
    // The width is compared by value, looked up in KitchenWidths() from the combo's index; check
    // boxes and flags compare as 0 or 1.
    const struct {
        const char *what;
        int shown, used;
    } fresh[] = {
        {"width", static_cast<int>(KitchenWidths().value(form->cbBackWidth->currentIndex())), station.BackWidth},
        {"append", form->spCopies[0]->value(), station.BackAppend},
        {"cancel", form->spCopies[1]->value(), station.BackCancel},
        {"send", form->spCopies[2]->value(), station.BackSend},
        {"hasten", form->spCopies[3]->value(), station.BackHasten},
        {"listen", form->spCopies[4]->value(), station.BackListen},
        {"inform", form->spCopies[5]->value(), station.BackInform},
        {"barter", form->spCopies[6]->value(), station.BackBarter},
        {"lines before", form->spBeginLine->value(), station.BackBeginLine},
        {"lines after", form->spEndLine->value(), station.BackEndLine},
        {"signs", form->spSignCount->value(), station.BackSignCount},
        {"table change", form->chkPrintMove->isChecked(), station.BackPrintMove},
        {"cut", form->chkCut->isChecked(), station.BackCut},
    };
    for (const auto &f : fresh)
        EXPECT_EQ(f.shown, f.used) << f.what;
    EXPECT_EQ(form->mmBackTitle->toPlainText(), station.BackTitle);

    // Saved on the page, seen by the station without starting it again.
    Choose(form->cbBackWidth, 2);
    Type(form->spEndLine, "5");
    // Index 1 is the cancel slip's count, as in the table above, so BackCancel must become 3.
    Type(form->spCopies[1], "3");
    form->chkPrintMove->setFocus();
    PressKey(form->chkPrintMove, Qt::Key_Space);
    Click(form->btnSaveKitchen);
    EXPECT_EQ(db->prompts.Texts(), QStringList{"保存成功！"});
    EXPECT_EQ(gBackPrint.BackWidth, 100);
    EXPECT_EQ(gBackPrint.BackEndLine, 5);
    EXPECT_EQ(gBackPrint.BackCancel, 3);
    // Space flips the box, so the expected value is the opposite of the one loaded earlier.
    EXPECT_EQ(gBackPrint.BackPrintMove, !station.BackPrintMove);
    // These globals outlive the fixture; without the reset, later tests in this process would
    // start with width 100 and 5 end lines.
    gBackPrint = TBackPrint();
    gPosPrint = TPosPrint();
}
