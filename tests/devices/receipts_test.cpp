/*
 * Prints checkout and top-up receipts as plain text on a fake printer and compares the bytes or
 * lines sent. The Receipts fixture sets 58 mm paper (32 columns), switches the preview off and
 * books settlement D1. Helpers build the expected columns and take a job apart again: JobLines
 * strips the cut and drawer commands, ItemLines picks the items out of what is left. Tests then
 * vary layout settings or database rows before printing, since both are read when a receipt is
 * built. Other tests cover the preview, the cases where nothing is printed, and the lookup of
 * guests, waiters and tables.
 */
#include "devices/core/escpos.h"
#include "devices/posprint.h"
#include "devices/receipts.h"
#include "tests/devices/paper.h"
#include "tests/devices/printingstation.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// 1B 69 cuts the paper and 1B 70 opens the drawer. With several copies each one has its own cut,
// but the drawer command comes once, at the end.
const QByteArray kCutAndDrawer = HexBytes("1B 69 1B 70 00 3C FF");
// As wide as 58 mm paper; a test on other paper has to build its own rule.
const QString kRule(32, QLatin1Char('-'));

// Widths count GBK bytes, two for a Chinese character, as the printer's columns do: 米饭 takes 4, so
// a width of 10 adds 6 spaces. The text must fit the width, for nothing is cut here.
QString Pad(const QString &text, int width)
{
    return text + QString(width - ByteWidth(text), QLatin1Char(' '));
}

// An item line of the default item columns of 58 mm paper: name 10, price 6, quantity 5,
// after discount 6, discount 5 (rate and discounted price are off).
QString Item(const QString &name, const char *price, const char *rate, const char *agio, const char *quantity,
             const char *after, const char *discount)
{
    // The two values are taken so that a call reads like the whole booked line, though their
    // columns are off by default.
    Q_UNUSED(rate);
    Q_UNUSED(agio);
    return Pad(name, 10) + Pad(price, 6) + Pad(quantity, 5) + Pad(after, 6) + Pad(discount, 5);
}

// Subtotals stand at the right edge: "A热菜:116.00" is 12 bytes wide and gets 20 spaces in front.
QString Right(const QString &text)
{
    return QString(32 - ByteWidth(text), QLatin1Char(' ')) + text;
}

// The lines of a receipt job without title: every line as sent, then the cut and the drawer.
QStringList JobLines(QByteArray job)
{
    // Returning the message as the only line makes the caller's comparison fail with a readable
    // reason.
    if (!job.endsWith(kCutAndDrawer))
        return {QStringLiteral("job does not end with cut and drawer")};
    job.chop(kCutAndDrawer.size());
    QStringList lines = FromGbk(job).split(QLatin1Char('\n'));
    // Each line ends with a feed, so the split leaves an empty piece after the last one.
    lines.removeLast();
    return lines;
}

// The lines between the second and third rule: the items.
QStringList ItemLines(const QStringList &lines)
{
    // In the default receipt for D1 the first two rules are at indexes 5 and 7, so the items start
    // at 8 and run up to the next rule.
    const int header = int(lines.indexOf(kRule));
    const int first = int(lines.indexOf(kRule, header + 1)) + 1;
    return lines.mid(first, lines.indexOf(kRule, first) - first);
}

class Receipts : public PrintingStation {
protected:
    // K2 is inserted before K1, yet A2 is expected ahead of B1, so a list in insertion order would
    // fail. The settlement adds up: 120.50 less 10.50 is 110, paid as 100 cash and 10 by card. The
    // item lines sum to 145.00 on purpose or not, but the receipt's totals come from the
    // settlement row, not from them.
    Receipts()
    {
        gPosPrint.PosPrint = p1.Name();
        gPosPrint.PosPrintStyle = 1;
        gPosPrint.PosWidth = 58;
        gPosPrint.PosBeginLine = 0;
        gPosPrint.PosEndLine = 0;
        // With nothing stored the preview is on, and its modal window would hold up each print.
        WriteSettingBool(PosLayoutKey("KWCheckBox_Pos_Show"), false);
        Exec("INSERT INTO GType (tID, tName) VALUES (2, 'A热菜'), (3, 'B酒水')");
        Exec("INSERT INTO GoodsInfo (gID, gTypeID, gName) VALUES ('G1', 2, '宫保鸡丁'),"
             " ('G2', 2, '米饭'), ('G3', 3, '啤酒')");
        Exec("INSERT INTO Custom (cId, cName, cMoney) VALUES ('M01', '王五', 250.75)");
        Exec("INSERT INTO PersonnelInfo (pID, pName) VALUES ('0001', '张三')");
        Exec("INSERT INTO BillInfo (bID, bTableID, bManNum, bWaiter, bDocNo) VALUES"
             " ('K2', 'B1', 2, '[0002]李四', 'D1'), ('K1', 'A2', 3, '[0001]张三', 'D1'),"
             " ('K3', 'A3', 4, '', 'D2')");
        Exec("INSERT INTO ReckonBF (bDocNo, bDate, bUser, bMemo, bMebID, bConsumeM, bIncomeM,"
             " bDeductM, bCash, bICCard) VALUES ('D1', '2026-12-14 12:00', '0001', '靠窗', 'M01',"
             " 120.5, 110, 10.5, 100, 10)");
        // The goods of the last line were deleted since.
        Exec("INSERT INTO ReckonDT (dID, dDocNo, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice,"
             " dRateAgio, dAgioPrice, dGoodsNum) VALUES"
             " (1, 'D1', 'G1', '宫保鸡丁', '份', 38, 1, 38, 2), (2, 'D1', 'G3', '啤酒', '瓶', 10, 0.8, 8, 3),"
             " (3, 'D1', 'G2', '米饭', '碗', 2, 1, 2, 1), (4, 'D1', 'G1', '宫保鸡丁', '份', 38, 1, 38, 1),"
             " (5, 'D1', 'GX', '老菜', '份', 5, 1, 5, 1)");
    }

    // Jobs pile up on p1, so m_jobs counts them and picks the newest. A test that also prints in
    // another way would put the count out of step. A missing job comes back as empty bytes, which
    // JobLines turns into its message.
    QStringList PrintedLines()
    {
        PrintCheckoutReceipt("D1", "5.00", "结账单");
        ++m_jobs;
        return JobLines(p1.Jobs(m_jobs).value(m_jobs - 1));
    }

    int m_jobs = 0;
};

} // namespace

TEST_F(Receipts, CheckoutTextReceiptInFull)
{
    gPosPrint.PosTitle = "好味餐厅";
    gPosPrint.PosBeginLine = 1;
    gPosPrint.PosEndLine = 2;
    WriteSetting(PosLayoutKey("KWMemo_Pos_Bt2"), "欢迎光临");
    // The foot is stored with a carriage return and line feed; the receipt must print two lines
    // without the carriage return.
    WriteSetting(PosLayoutKey("mm_PosFoot"), "谢谢惠顾\r\n欢迎再来");
    WriteSettingInt(PosLayoutKey("ed_PrintCount"), 2);
    PrintCheckoutReceipt("D1", "5.00", "结账单");

    // The beer shows how the amounts are made: 10.00 at rate 0.8 is 8.00, three of them cost
    // 24.00, and the discount is 30.00 - 24.00 = 6.00. Equal dishes stay on separate lines because
    // no grouping is set.
    const QStringList body = {
        "欢迎光临", "单据类型:结账单", "账单号:D1", "餐台:A2;B1", "服务生:[0001]张三;[0002]李四", "人数:5", kRule,
        // The header has the item lines' columns, each title over its values.
        "项目名称  单价  数量 惠后  优惠 ", kRule, Item("宫保鸡丁", "38.00", "1", "38.00", "2", "76.00", "0.00"),
        Item("啤酒", "10.00", "0.8", "8.00", "3", "24.00", "6.00"),
        Item("米饭", "2.00", "1", "2.00", "1", "2.00", "0.00"),
        Item("宫保鸡丁", "38.00", "1", "38.00", "1", "38.00", "0.00"),
        Item("老菜", "5.00", "1", "5.00", "1", "5.00", "0.00"), kRule, "消费总额:120.50", "应收金额:110.00",
        "优惠金额:10.50", "已收押金:0.00", kRule,
        // The settlement keeps cash less change: 105 handed over, 5 back.
        "现金支付:105.00    找零:5.00", "储值卡付:10.00", kRule, "会员卡号:M01", "卡内余额:250.75", kRule,
        "结账时间:2026-12-14 12:00", "打印时间:2026-12-14 12:34", "收银员:[0001] 张三", "签字:", "备注:靠窗", kRule,
        "谢谢惠顾", "欢迎再来"};
    // The title is 8 bytes wide, so (32 - 8) / 2 = 12 spaces go in front of it. Normal size is
    // selected before and after it.
    const QByteArray title = HexBytes("1B 21 00") + QByteArray(12, ' ') + Gbk("好味餐厅") + QByteArray(13, ' ') + "\n"
                             + HexBytes("1B 21 00");
    // A block of feeds is a line of its own and gets a line end as well: PosBeginLine 1 gives two
    // feeds and PosEndLine 2 gives three.
    const QByteArray copy = "\n\n" + title + Gbk(body.join('\n') + '\n') + "\n\n\n" + HexBytes("1B 69");
    EXPECT_EQ(p1.Job(), copy + copy + HexBytes("1B 70 00 3C FF"));
    EXPECT_TRUE(prompts.Entries().isEmpty());
}

// A remark wider than the paper prints under "备注:" within the paper's width: the printer would
// wrap it to the left edge itself, among the receipt's own lines. A word (the tax number) moves
// whole to the next line.
TEST_F(Receipts, ARemarkWiderThanThePaperWrapsUnderItsCaption)
{
    Exec("UPDATE ReckonBF SET bMemo = '靠窗，请开发票抬头：上海好味餐饮管理有限公司 税号91310000MA1FL0XX0X'"
         " WHERE bDocNo = 'D1'");
    const QString under(5, QLatin1Char(' ')); // as wide as "备注:"
    // The caption takes 5 columns, leaving 27 of 32. Thirteen Chinese characters fill 26 and a
    // fourteenth does not fit. On 80 mm paper 41 are left, enough for twenty. The tax number with
    // its caption is 22 wide, so after 公司 and a space it still fits there, while on the narrow
    // paper it needs its own line.
    const struct {
        int paper, columns;
        QStringList remark;
    } papers[] = {
        {58, 32, {"备注:靠窗，请开发票抬头：上海好", under + "味餐饮管理有限公司", under + "税号91310000MA1FL0XX0X"}},
        {80, 46, {"备注:靠窗，请开发票抬头：上海好味餐饮管理有限", under + "公司 税号91310000MA1FL0XX0X"}},
    };
    int jobs = 0;
    for (const auto &p : papers) {
        SCOPED_TRACE(p.paper);
        gPosPrint.PosWidth = p.paper;
        WriteSettingBool(PosLayoutKey("KWCheckBox_Pos_Show"), false);
        PrintCheckoutReceipt("D1", "5.00", "结账单");
        ++jobs;
        const TPaper printed = PaperOf(p1.Jobs(jobs).value(jobs - 1), p.columns);
        // Zero wraps means that no line sent was wider than the paper.
        EXPECT_EQ(printed.PrinterWraps, 0) << printed.Lines.join('|').toStdString();
        // One line more than the remark is compared: the rule right after it shows that the remark
        // ended where expected.
        EXPECT_EQ(LinesFrom(printed, "备注:", int(p.remark.size()) + 1),
                  p.remark + QStringList{QString(p.columns, QLatin1Char('-'))});
    }
}

TEST_F(Receipts, ItemGroupingModes)
{
    // The two lines of the same dish are told apart by quantity, so the cases show whether a mode
    // merges them or only moves them.
    const QString hot = Item("宫保鸡丁", "38.00", "1", "38.00", "2", "76.00", "0.00");
    const QString hotAgain = Item("宫保鸡丁", "38.00", "1", "38.00", "1", "38.00", "0.00");
    // "114.00" fills its column: the column widens and the name gives way.
    const QString hotMerged = Pad("宫保鸡丁", 9) + Pad("38.00", 6) + Pad("3", 5) + Pad("114.00", 7) + Pad("0.00", 5);
    const QString beer = Item("啤酒", "10.00", "0.8", "8.00", "3", "24.00", "6.00");
    const QString rice = Item("米饭", "2.00", "1", "2.00", "1", "2.00", "0.00");
    const QString gone = Item("老菜", "5.00", "1", "5.00", "1", "5.00", "0.00");
    // Mode 0 keeps the booked order, 1 groups by type with subtotals, 2 merges equal goods, 3 does
    // both, and 4 leaves only the subtotals, which then start at the left edge. 热菜 adds up to 76 +
    // 2 + 38 = 116.00, merged or not.
    const struct {
        int mode;
        QStringList items;
    } cases[] = {
        {0, {hot, beer, rice, hotAgain, gone}},
        // The line whose goods are gone has no type: it comes first and closes with its own
        // subtotal, so no type's subtotal takes it in.
        {1, {gone, Right(":5.00"), hot, rice, hotAgain, Right("A热菜:116.00"), beer, Right("B酒水:24.00")}},
        {2, {hotMerged, beer, rice, gone}},
        {3, {gone, Right(":5.00"), hotMerged, rice, Right("A热菜:116.00"), beer, Right("B酒水:24.00")}},
        {4, {":5.00", "A热菜:116.00", "B酒水:24.00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        WriteSettingInt(PosLayoutKey("KWComboBox_Pos_Dyfz"), c.mode);
        EXPECT_EQ(ItemLines(PrintedLines()), c.items);
    }
}

TEST_F(Receipts, CheckoutTextReceiptEdgeCases)
{
    // Each case changes settings or rows in setUp and then checks the lines of one print made
    // after it.
    const struct {
        const char *name;
        std::function<void(Receipts &)> setUp;
        std::function<void(const QStringList &)> check;
    } cases[] = {
        {"cash only: one tender line with the change",
         [](Receipts &t) { t.Exec("UPDATE ReckonBF SET bICCard = 0, bMebID = ''"); },
         [](const QStringList &lines) {
             // indexOf gives -1 for a missing line; the assertion stops the check before that is
             // used as an index.
             const int cash = int(lines.indexOf("现金支付:105.00    找零:5.00"));
             ASSERT_GT(cash, 0);
             EXPECT_EQ(lines[cash - 1], kRule);
             EXPECT_EQ(lines[cash + 1], kRule);
             // No member block, no rule for it.
             EXPECT_EQ(lines[cash + 2], "结账时间:2026-12-14 12:00");
         }},
        {"every column off: empty header and item lines",
         [](Receipts &) {
             for (const char *c : {"Xmmc", "Dj", "Zk", "Zhdj", "Sl", "Dw", "Je", "Hhje", "Yh"})
                 WriteSettingBool(PosLayoutKey(QStringLiteral("CheckBox_Pos_") + c), false);
         },
         [](const QStringList &lines) {
             // Five items still take five lines, only empty: rule, header, rule, five items and
             // rule make the nine lines compared.
             EXPECT_EQ(lines.mid(5, 9), (QStringList{kRule, "", kRule, "", "", "", "", "", kRule}));
         }},
        {"switched-off head and foot lines are left out",
         [](Receipts &) {
             for (const char *c :
                  {"CheckBox_Pos_Fws", "CheckBox_Pos_Rs", "CheckBox_Pos_Qz", "CheckBox_Pos_Ysyj", "CheckBox_Pos_Jz"})
                 WriteSettingBool(PosLayoutKey(c), false);
             WriteSetting(PosLayoutKey("mm_PosFoot"), "谢谢惠顾");
         },
         [](const QStringList &lines) {
             EXPECT_EQ(lines.mid(0, 4), (QStringList{"单据类型:结账单", "账单号:D1", "餐台:A2;B1", kRule}));
             EXPECT_FALSE(lines.contains("签字:"));
             EXPECT_FALSE(lines.contains("已收押金:0.00"));
             // A foot text is stored, but its switch is off, so the receipt closes with the rule
             // above it.
             EXPECT_EQ(lines.last(), kRule); // no foot
         }},
        {"a remark's further lines stand under it, a name's line break is a space, no carriage return",
         [](Receipts &t) {
             t.Exec("UPDATE ReckonBF SET bMemo = E'靠窗\\r\\n不要\\r香菜'");
             t.Exec("UPDATE ReckonDT SET dGoodsName = E'宫保\\n鸡丁' WHERE dID = 1");
         },
         [](const QStringList &lines) {
             const int remark = int(lines.indexOf("备注:靠窗"));
             ASSERT_GT(remark, 0);
             // A carriage return with line feed and a lone carriage return both start a new line,
             // and the following lines are indented by the 5 columns of the caption.
             EXPECT_EQ(lines.mid(remark, 4), (QStringList{"备注:靠窗", "     不要", "     香菜", kRule}));
             EXPECT_EQ(ItemLines(lines).first(), Item("宫保 鸡丁", "38.00", "1", "38.00", "2", "76.00", "0.00"));
             EXPECT_FALSE(lines.join('\n').contains('\r'));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folder.filePath("Settings.ini")); // each case on fresh settings
        // The file has to be gone before the globals are read again. The preview choice goes with
        // it and must be written anew, or the next print would open the window.
        InitGlobals(folder.path());
        WriteSettingBool(PosLayoutKey("KWCheckBox_Pos_Show"), false);
        // Undoes the first case's change. The remark and goods name that the last case changes are
        // not restored, so a case added after it would see them.
        Exec("UPDATE ReckonBF SET bICCard = 10, bMebID = 'M01'");
        c.setUp(*this);
        c.check(PrintedLines());
    }
}

TEST_F(Receipts, ReprintSaysSoAndChangesNothing)
{
    // A reprint passes no change, so the cash line shows the booked amount alone: 100.00, not the
    // 105.00 handed over at checkout.
    PrintCheckoutReceipt("D1", "0.00", "补打结账单");
    const QStringList lines = JobLines(p1.Job());
    EXPECT_EQ(lines.first(), "单据类型:补打结账单");
    EXPECT_TRUE(lines.contains("现金支付:100.00    找零:0.00"));
}

TEST_F(Receipts, ADepositGivenBackAndASetMealsShareReadAsMoney)
{
    // A deposit of 300 on a bill of 98: nothing handed over, 202 back in cash, which the
    // settlement keeps as cash of -202.
    Exec("UPDATE ReckonBF SET bConsumeM = 98, bIncomeM = 98, bDeductM = 0, bDeposit = 300, bCash = -202,"
         " bICCard = 0, bMebID = ''");
    // A set meal's dish carries its share of the meal's price to four decimals.
    Exec("DELETE FROM ReckonDT");
    Exec("INSERT INTO ReckonDT (dID, dDocNo, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio,"
         " dAgioPrice, dGoodsNum) VALUES (1, 'D1', 'G1', '宫保鸡丁', '份', 32.6667, 1, 32.6667, 3)");
    // At checkout the change of 202.00 is passed in and -202 + 202 gives 0.00 cash. The reprint
    // passes 0.00, so the 202.00 has to come from the negative booked cash; both must print the
    // same line.
    const struct {
        const char *change;
        const char *kind;
    } prints[] = {{"202.00", "结账单"}, {"0.00", "补打结账单"}};
    int n = 0;
    for (const auto &p : prints) {
        SCOPED_TRACE(p.kind);
        PrintCheckoutReceipt("D1", p.change, p.kind);
        const QStringList lines = JobLines(p1.Jobs(++n).value(n - 1));
        EXPECT_TRUE(lines.contains("现金支付:0.00    找零:202.00")) << lines.join('|').toStdString();
        EXPECT_TRUE(lines.contains("已收押金:300.00"));
        // The amount is computed from the unrounded price: 32.6667 × 3 = 98.0001 prints as 98.00,
        // whereas the rounded 32.67 × 3 would give 98.01.
        EXPECT_EQ(ItemLines(lines), QStringList{Item("宫保鸡丁", "32.67", "1", "32.67", "3", "98.00", "0.00")});
    }
}

TEST_F(Receipts, BeginAndEndLinesAndTheLogosPlace)
{
    WriteSetting(PosLayoutKey("mm_PosFoot"), "谢谢惠顾");
    TReceiptText receipt = BuildCheckoutTextReceipt("D1", "5.00", "结账单");
    // No title is set, and -1 stands for that.
    EXPECT_EQ(receipt.TitleLineIndex, -1);
    EXPECT_EQ(receipt.Lines.first(), "单据类型:结账单");
    EXPECT_EQ(receipt.Lines.last(), "谢谢惠顾");
    EXPECT_EQ(receipt.LogoLineIndex, receipt.Lines.size()); // no end line: no logo either

    gPosPrint.PosBeginLine = 3;
    gPosPrint.PosEndLine = 1;
    receipt = BuildCheckoutTextReceipt("D1", "5.00", "结账单");
    EXPECT_EQ(receipt.Lines.first(), "\n\n\n");
    EXPECT_EQ(receipt.Lines.last(), "\n");
    // The logo's place is the entry with the end feeds, so those feeds come after it. Begin and
    // end feeds each take one entry, however many feeds it holds.
    EXPECT_EQ(receipt.LogoLineIndex, receipt.Lines.size() - 1);
}

TEST_F(Receipts, TopUpReceiptPrintsOneCopy)
{
    // The copy count applies to checkout receipts; a second copy here would show up as extra
    // lines.
    WriteSettingInt(PosLayoutKey("ed_PrintCount"), 3);
    TMemberMoney_Print topUp = SampleTopUp("王五");
    // The phone number is filled in to show that it does not appear among the printed lines.
    topUp.Phone = "13800000000";
    PrintTopUpReceipt(topUp);
    EXPECT_EQ(JobLines(p1.Job()),
              (QStringList{"会员充值", "会员卡号: M01", "会员姓名: 王五", "会员类型: 金卡", kRule, "实收金额: 100.50元",
                           "卡内存入: 120.00元", "当前余额: 350.00元", kRule, "充值日期: 2026-12-14 12:30",
                           "打印日期: 2026-12-14 12:34", "操作员: [0001]张三", "签    字:", kRule}));
}

TEST_F(Receipts, NoStyleOrNoReceiptPrinterPrintsNothing)
{
    TMemberMoney_Print topUp;
    // 1 is the text receipt and 2 the template; other styles print nothing.
    for (const int style : {0, 3}) {
        gPosPrint.PosPrintStyle = style;
        PrintCheckoutReceipt("D1", "5.00", "结账单");
        PrintTopUpReceipt(topUp);
    }
    gPosPrint.PosPrintStyle = 1;
    // Both the stored word for "none" and an empty name count as no receipt printer. The print is
    // skipped without a prompt, unlike F5 in an open preview, which reports the missing printer.
    for (const char *printer : {"无", ""}) {
        gPosPrint.PosPrint = printer;
        PrintCheckoutReceipt("D1", "5.00", "结账单");
        PrintTopUpReceipt(topUp);
    }
    EXPECT_TRUE(p1.Jobs().isEmpty());
    EXPECT_TRUE(prompts.Entries().isEmpty());
}

TEST_F(Receipts, ThePreviewPrintsOnF5AndNotOnEscape)
{
    WriteSettingBool(PosLayoutKey("KWCheckBox_Pos_Show"), true);
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_F5}) {
        // The print call blocks in the modal preview, so the key press is queued first and runs
        // inside the preview's own event loop.
        QTimer::singleShot(0, [key] {
            QWidget *preview = QApplication::activeModalWidget();
            ASSERT_NE(preview, nullptr);
            QTest::keyClick(preview, key);
        });
        PrintCheckoutReceipt("D1", "0.00", "补打结账单");
    }
    const QList<QByteArray> jobs = p1.Jobs(1);
    // Two previews but one job: Escape sent nothing and F5 sent the receipt.
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(JobLines(jobs.first()).first(), "单据类型:补打结账单");
}

TEST_F(Receipts, GuestsWaitersAndTablesOfADocument)
{
    const struct {
        QString docNo;
        QString guests, waiters, tables;
    } cases[] = {
        {"D1", "5", "[0001]张三;[0002]李四", "A2;B1"},
        {"D2", "4", "", "A3"},
        {"D9", "", "", ""},
        {"D1' or '1'='1", "", "", ""}, // a number is a value, never SQL
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.docNo.toStdString());
        // The marker values show that the outputs are overwritten even when no bill is found. An
        // unknown document then gives an empty guest count, not "0".
        QString guests = "x", waiters = "x", tables = "x";
        GetBillGuestsWaitersTables(c.docNo, guests, waiters, tables);
        EXPECT_EQ(guests, c.guests);
        EXPECT_EQ(waiters, c.waiters);
        EXPECT_EQ(tables, c.tables);
    }
}
