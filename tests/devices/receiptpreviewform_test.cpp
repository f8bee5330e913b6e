/*
 * Drives the receipt preview window by keys and mouse and compares the bytes that arrive at a test
 * printer. The PosShow fixture opens one form with three lines, a title index and two copies, and
 * waits until it is active. Tests then print, cancel or toggle the stored preview choice. The last
 * one goes through ShowTextReceipt instead, to check which window the preview belongs to.
 */
#include "controls/kwbutton.h"
#include "controls/kwcheckbox.h"
#include "devices/receiptpreviewform.h"
#include "devices/receipts.h"
#include "tests/devices/receiptstation.h"
#include "tests/support/modal.h"

#include <QDialog>
#include <QTest>
#include <QTextEdit>

namespace {

class PosShow : public ReceiptStation {
protected:
    PosShow()
    {
        // The first entry is a line holding one feed, so the text box shows two empty blocks for
        // it, then TITLE and 合计: four blocks for three lines.
        form.SetLines({"\n", "TITLE", "合计"});
        form.TitleLineIndex = 1;
        form.PrintCount = 2;
        form.show();
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    TReceiptPreviewForm form;
};

// One printed copy. The "\n" line plus its own line end gives the two feeds, the spaces centre the
// title, and 1B 69 cuts the paper. The drawer pulse is left out because it follows the last copy
// once.
const QByteArray kCopy =
    "\n\n" + Hex("1B 21 00") + QByteArray(13, ' ') + "TITLE\n" + Hex("1B 21 00") + Hex("BA CF BC C6 0A 1B 69");

} // namespace

TEST_F(PosShow, StartsWithoutTitleAndTheStoredPreviewChoice)
{
    TReceiptPreviewForm fresh;
    EXPECT_EQ(fresh.TitleLineIndex, -1);
    EXPECT_TRUE(fresh.KWCheckBox_Pos_Show->isChecked()); // nothing stored yet
    EXPECT_EQ(fresh.windowTitle(), "打印预览");

    // The form reads the choice when it is constructed, so a second form is needed to see the
    // stored value.
    WriteSettingBool(PosLayoutKey("KWCheckBox_Pos_Show"), false);
    TReceiptPreviewForm again;
    EXPECT_FALSE(again.KWCheckBox_Pos_Show->isChecked());
}

TEST_F(PosShow, F5PrintsTheLinesAsBuiltAndCloses)
{
    // The text box shows the line of feeds as lines of its own; the receipt keeps it one line.
    EXPECT_EQ(form.RichEdit_Print->document()->blockCount(), 4);
    // The key goes to the text box, so the form has to act on F5 while its child has the focus.
    QTest::keyClick(form.RichEdit_Print, Qt::Key_F5);
    EXPECT_EQ(printer.Job(), kCopy + kCopy + Hex("1B 70 00 3C FF"));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(PosShow, PrintButtonPrintsTheSame)
{
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(printer.Job(), kCopy + kCopy + Hex("1B 70 00 3C FF"));
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(PosShow, ExitAndEscapePrintNothing)
{
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());

    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The result is still Rejected from the button above, so only the visibility tells whether
    // Escape closed the form.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(printer.Jobs().isEmpty());
}

TEST_F(PosShow, ClickingThePreviewChoiceStoresItAtOnce)
{
    QTest::mouseClick(form.KWCheckBox_Pos_Show, Qt::LeftButton, {}, QPoint(6, form.KWCheckBox_Pos_Show->height() / 2));
    // Each read passes the opposite of the expected value as default, so a choice that was not
    // stored fails the check.
    EXPECT_FALSE(ReadSettingBool(PosLayoutKey("KWCheckBox_Pos_Show"), true));
    QTest::mouseClick(form.KWCheckBox_Pos_Show, Qt::LeftButton, {}, QPoint(6, form.KWCheckBox_Pos_Show->height() / 2));
    EXPECT_TRUE(ReadSettingBool(PosLayoutKey("KWCheckBox_Pos_Show"), false));
}

TEST_F(PosShow, FailedPrintIsShownAndTheFormStillCloses)
{
    gPosPrint.PosPrint = QStringLiteral("无");
    gBackPrint.BackPrint = printer.Name(); // a printer is installed, just not for receipts
    QTest::keyClick(&form, Qt::Key_F5);
    EXPECT_EQ(prompts.Texts(), QStringList{"打印失败:请选择小票打印机"});
    // A failed print is still Accepted: the user has been told, and the form does not stay open
    // for a retry.
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// A receipt previewed from a full-screen form (the cashier's) stands over that form, in its
// middle, not over the main window behind it.
TEST_F(PosShow, ThePreviewStandsOverTheFormThatPrints)
{
    QWidget main;
    gMainWindow = &main;
    QDialog cashier;
    cashier.setGeometry(0, 0, 1024, 768);
    cashier.show();
    QApplication::setActiveWindow(&cashier);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cashier));
    // The checks inside the handler run only if a preview opens; this flag catches the case where
    // none does.
    bool shown = false;
    OnModal<TReceiptPreviewForm>([&](TReceiptPreviewForm &preview) {
        shown = true;
        EXPECT_EQ(preview.parentWidget(), &cashier);
        EXPECT_LE((preview.frameGeometry().center() - cashier.frameGeometry().center()).manhattanLength(), 20);
        preview.reject();
    });
    TReceiptText receipt;
    receipt.Lines = QStringList{"合计"};
    ShowTextReceipt(receipt);
    EXPECT_TRUE(shown);
    // The global points at a local widget, so it is cleared before that widget goes out of scope.
    gMainWindow = nullptr;
}
