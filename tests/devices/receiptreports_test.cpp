/*
 * Prints checkout and top-up receipts through report templates and reads the text back from the
 * PDF that the preview produces. The fixture writes the two templates into the station's report
 * folder, selects the template style with preview, and books one settlement, D1, over two tables.
 * Tests check the filled texts, the grouping setting, and the errors that reach the caller. The
 * raw receipt printer p1 must stay without jobs in the tests that look at it.
 */
#include "devices/core/escpos.h"
#include "devices/receipts.h"
#include "reports/frxreport.h"
#include "reports/reportui.h"
#include "reports/templates.h"
#include "tests/devices/printingstation.h"
#include "tests/support/pdfpreview.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

class ReceiptReports : public PrintingStation {
protected:
    // Settlement D1 covers tables A2 and B1 with 3 + 2 = 5 guests. Goods GX has no GoodsInfo row,
    // so its line can only be printed from the name kept in ReckonDT. The doubled quote in the
    // remark is SQL escaping for a single one.
    ReceiptReports()
    {
        QDir(folder.path()).mkpath("report");
        for (const char *name : {"FrReckonBill", "MemberMoney"}) {
            QFile file(folder.filePath(QStringLiteral("report/%1.fr3").arg(name)));
            file.open(QIODevice::WriteOnly);
            file.write(FindReportTemplate(name)->make().toUtf8());
        }
        gPosPrint.PosPrintStyle = 2;
        gPosPrint.Pt_Dyyl = true;
        gPosPrint.PosPrint = p1.Name();
        Exec("INSERT INTO GType (tID, tName) VALUES (2, 'A热菜'), (3, 'B酒水')");
        Exec("INSERT INTO GoodsInfo (gID, gTypeID, gName) VALUES ('G1', 2, '宫保鸡丁'), ('G3', 3, '啤酒')");
        Exec("INSERT INTO Custom (cId, cName, cMoney) VALUES ('M01', '王五', 250.75)");
        Exec("INSERT INTO BillInfo (bID, bTableID, bManNum, bWaiter, bDocNo) VALUES"
             " ('K1', 'A2', 3, '[0001]张三', 'D1'), ('K2', 'B1', 2, '[0002]李四', 'D1')");
        Exec("INSERT INTO ReckonBF (bDocNo, bDate, bUser, bMemo, bMebID, bConsumeM, bIncomeM,"
             " bDeductM, bCash) VALUES ('D1', '2026-12-14 12:00', '0001', '靠窗''的位子', 'M01',"
             " 120.5, 110, 10.5, 100)");
        Exec("INSERT INTO ReckonDT (dID, dDocNo, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice,"
             " dRateAgio, dAgioPrice, dGoodsNum) VALUES"
             " (1, 'D1', 'G1', '宫保鸡丁', '份', 38, 1, 38, 2), (2, 'D1', 'G3', '啤酒', '瓶', 10, 1, 10, 3),"
             " (3, 'D1', 'GX', '老菜', '份', 5, 1, 5, 1)");
    }

    // The folder belongs to the base class and therefore exists before this initializer uses its
    // path.
    TPdfPreview preview{folder.filePath("shown.pdf")};
};

} // namespace

TEST_F(ReceiptReports, CheckoutTemplateFilledFromTheSettlement)
{
    // The quote in the title checks that it reaches the report as plain text, like the one in the
    // remark.
    gPosPrint.PosTitle = "好味'餐厅";
    // The change is added to the booked cash: 100 + 5.00 prints as 105.00. The expected texts lose
    // their spaces before the comparison, so the dates match the PDF text too.
    PrintCheckoutReceipt("D1", "5.00", "结账单");
    EXPECT_EQ(preview.shown, QStringList{"FrReckonBill.fr3"});
    const QString text = preview.Text();
    for (const char *expected :
         {"好味'餐厅", "单据类型:结账单", "账单号:D1", "餐台:A2;B1", "服务生:[0001]张三", "人数:5", "宫保鸡丁", "76.00",
          "老菜", "消费总额:120.50", "现金支付:105.00", "找零:5.00", "会员卡号:M01", "卡内余额:250.75",
          "结账时间:2026-12-14 12:00", "靠窗'的位子"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected).remove(' '))) << expected << "\n" << text.toStdString();
    EXPECT_TRUE(p1.Jobs().isEmpty()); // nothing raw
}

TEST_F(ReceiptReports, CheckoutItemsFollowTheReportsGrouping)
{
    // Mode 0 lists the dishes without their types; mode 4 shows the types and drops the dishes.
    const struct {
        int mode;
        bool typesShown;
    } cases[] = {{0, false}, {4, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        // The text receipt's grouping is not the report's.
        WriteSettingInt(PosLayoutKey("KWComboBox_Pos_Dyfz"), c.typesShown ? 0 : 4);
        // The text receipt's setting holds the opposite mode at this point, so reading the wrong
        // one of the two would swap the results.
        gPosPrint.Pt_dyfz = c.mode;
        PrintCheckoutReceipt("D1", "0.00", "补打结账单");
        const QString text = preview.Text();
        EXPECT_EQ(text.contains("A热菜"), c.typesShown);
        EXPECT_EQ(text.contains("宫保鸡丁"), !c.typesShown);
        EXPECT_TRUE(text.contains("单据类型:补打结账单"));
    }
}

TEST_F(ReceiptReports, TopUpTemplatePreviewedOrPrintedOnTheReceiptPrinter)
{
    PrintTopUpReceipt(SampleTopUp("O'Neil"));
    EXPECT_EQ(preview.shown, QStringList{"MemberMoney.fr3"});
    const QString text = preview.Text();
    for (const char *expected :
         {"会员卡号:M01", "会员姓名:O'Neil", "会员类型:金卡", "实收金额:100.50", "卡内存入:120.00", "当前余额:350.00",
          "付款方式:现金", "充值日期:2026-12-14 12:30", "打印日期:2026-12-14 12:34"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected).remove(' '))) << expected << "\n" << text.toStdString();

    // Printed at once, the template needs a print queue; a network receipt printer is none, and
    // the caller learns so.
    gPosPrint.Pt_Dyyl = false;
    // The error has to name the configured printer, so that the user knows which setting does not
    // fit.
    try {
        PrintTopUpReceipt(SampleTopUp("O'Neil"));
        ADD_FAILURE() << "printed a template on a raw printer";
    } catch (const EReportError &e) {
        EXPECT_TRUE(e.Text().contains(p1.Name())) << e.what();
    }
    // Still the one preview from the first print: the failed print opened none in its place.
    EXPECT_EQ(preview.shown.size(), 1);
    EXPECT_TRUE(p1.Jobs().isEmpty());
}

TEST_F(ReceiptReports, AMissingTemplateReachesTheCaller)
{
    // The fixture wrote this file, so it has to be removed again to get the error.
    // PrintCheckoutReceipt lets the exception through, and no preview opens.
    QFile::remove(folder.filePath("report/FrReckonBill.fr3"));
    EXPECT_THROW(PrintCheckoutReceipt("D1", "5.00", "结账单"), EReportError);
    EXPECT_TRUE(preview.shown.isEmpty());
}
