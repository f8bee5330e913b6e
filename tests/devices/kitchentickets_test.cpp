#include "devices/kitchentickets.h"
#include "devices/posprint.h"
#include "devices/printqueue.h"
#include "devices/core/rawprinter.h"
#include "service/foodnotes.h"
#include "tests/devices/paper.h"
#include "tests/devices/printingstation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include "devices/posprintbmp.h"
#include <QImage>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace {

const QByteArray kNormal = HexBytes("1B 21 00");
const QByteArray kTall = HexBytes("1B 21 10");
const QByteArray kWide = HexBytes("1B 21 20");
const QByteArray kEscCut = HexBytes("1B 69");

// The head of a ticket: table in the ticket's size, operator, time with seconds, the rule,
// then the size of the dish lines.
QByteArray Head(const QByteArray &size, const char *table = "A2", int rule = 32)
{
    return Gbk("餐台：") + size + table + "\n" + kNormal + Gbk("操作员：[0001]张三\n打印时间：2026-12-14 12:34:56\n")
           + QByteArray(rule, '=') + "\n" + size;
}

// A dish line: the name padded to the column, then quantity/unit.
QByteArray Dish(const QString &name, const QString &rest, int column = 24)
{
    const QByteArray bytes = Gbk(name);
    return bytes + QByteArray(column - bytes.size(), ' ') + Gbk(rest) + "\n";
}

// The next job a printer receives; `count` counts the jobs seen so far.
QByteArray NextJob(TPrinterListener &printer, int &count)
{
    ++count;
    return printer.Jobs(count).value(count - 1);
}

QByteArray Type(const QString &name)
{
    return Gbk("****" + name + "\n");
}

// The kind of a ticket in large type, where its header picture is missing.
QByteArray Mark(const char *word)
{
    return HexBytes("1B 21 30") + Gbk(QStringLiteral("【") + QString::fromUtf8(word) + QStringLiteral("】\n"))
           + kNormal;
}

class KitchenTickets : public PrintingStation {
protected:
    KitchenTickets()
    {
        Exec(QStringLiteral("INSERT INTO GType (tID, tName, tPrint_Hc, tPrint_Hc_Dyj, tPrintHc_Zd, tPrint_Hc_Kx,"
                            " tPrint_Hc_Qz) VALUES (2, 'A热菜', 1, '%1', 1, 1, 1), (3, 'B酒水', 1, '%2', 1, 1, 1),"
                            " (4, 'C主食', 1, '%1', 1, 1, 1), (5, 'D凉菜', 0, '%1', 1, 1, 1)")
                 .arg(p1.Name(), p2.Name()));
        Exec(QStringLiteral("INSERT INTO GoodsInfo (gID, gTypeID, gName, gUnit) VALUES ('G1', 2, '宫保鸡丁', '份'),"
                            " ('G2', 3, '啤酒', '瓶'), ('G3', 4, '米饭', '碗'), ('G4', 5, '拍黄瓜', '份')"));
        Exec(QStringLiteral("INSERT INTO BillInfo (bID, bTableID, bTableName, bInRoom)"
                            " VALUES ('K1', 'A2', '二号桌', 1)"));
        // Pending lines in the order they were taken, then sent lines.
        Exec(QStringLiteral("INSERT INTO BillDetail (dID, dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsUnit,"
                            " dGoodsNum, dMemo) VALUES"
                            " (1, 'K1', 1, 'G3', '米饭', '碗', 2, ''), (2, 'K1', 1, 'G1', '宫保鸡丁', '份', 1, '少辣'),"
                            " (3, 'K1', 1, 'G2', '啤酒', '瓶', 2.5, ''), (4, 'K1', 1, 'G4', '拍黄瓜', '份', 1, ''),"
                            " (5, 'K1', 0, 'G1', '宫保鸡丁', '份', 2, ''), (6, 'K1', 0, 'G2', '啤酒', '瓶', 6, ''),"
                            " (7, 'K1', 0, 'G3', '米饭', '碗', 1, '')"));
    }

    // Mode 1 on p1: whole tickets double height, split tickets normal, two feeds, cut.
    void UseCommonPrinter()
    {
        WriteSettingInt("KWComboBox_Hc", 1);
        WriteSetting("KWComboBox_Hc_Dyj", p1.Name());
        WriteSettingInt("KWComboBox_Hc_Zt1", 1);
        WriteSettingBool("CheckBox_Hc_Fd", true);
        WriteSettingInt("KWIntEdit_Hc_Kh", 2);
        WriteSettingBool("CheckBox_Hc_Qz", true);
    }

    void UseGoodsTypePrinters() { WriteSettingInt("KWComboBox_Hc", 2); }

    int PendingLines()
    {
        QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
        q.exec("select count(*) from BillDetail where dIsTemp = 1");
        q.next();
        return q.value(0).toInt();
    }

    QByteArray End(int feeds = 2, const QByteArray &cut = kEscCut) { return kNormal + QByteArray(feeds, '\n') + cut; }
};

} // namespace

TEST_F(KitchenTickets, NewOrderOnTheCommonPrinterWholeByTypeThenSplitWithoutFeedsBetween)
{
    UseCommonPrinter();
    PrintNewOrderTickets("K1");

    const QByteArray head = Gbk("餐台：") + kTall + "A2\n" + kNormal
                            + Gbk("操作员：[0001]张三\n打印时间：2026-12-14 12:34:56\n") + QByteArray(32, '=') + "\n"
                            + kTall;
    EXPECT_EQ(Head(kTall), head);
    const QByteArray whole = head + Type("A热菜") + Dish("宫保鸡丁", "1/份") + Gbk("  菜品说明:少辣\n") + Type("B酒水")
                             + Dish("啤酒", "2.5/瓶") + Type("C主食") + Dish("米饭", "2/碗") + Type("D凉菜")
                             + Dish("拍黄瓜", "1/份") + End();
    const QByteArray split = Head(kNormal) + Dish("米饭", "2/碗") + Head(kNormal) + Dish("宫保鸡丁", "1/份")
                             + Gbk("  菜品说明:少辣\n") + Head(kNormal) + Dish("啤酒", "2.5/瓶") + Head(kNormal)
                             + Dish("拍黄瓜", "1/份") + End();
    EXPECT_EQ(p1.Job(), whole + split);
    EXPECT_TRUE(prompts.Entries().isEmpty());
    EXPECT_EQ(PendingLines(), 4); // the lines are the caller's to commit
}

// A note and a custom dish's name holding the printer's commands (ESC @ resets it, GS V 1 cuts
// the paper), pasted or sent by a keyboard that types control codes: the printer receives them
// as text, and the ticket's only commands are the program's own.
TEST_F(KitchenTickets, TextsOnATicketCannotCommandThePrinter)
{
    UseCommonPrinter();
    WriteSettingBool("CheckBox_Hc_Zd", false); // one split ticket per dish
    Exec("DELETE FROM BillDetail WHERE dID IN (1, 3, 4)");
    Exec(QStringLiteral("UPDATE BillDetail SET dGoodsName = E'宫保\\x1b@鸡丁\\x7f' WHERE dID = 2"));
    EXPECT_EQ(
        SetLineNote("K1", 2, QStringLiteral("宫保鸡丁"), QStringLiteral("少辣\x1b@多葱\x1dV1\t不要香菜\r\n先上"), {}),
        QString());
    PrintNewOrderTickets("K1");
    const QByteArray job = p1.Job();
    EXPECT_EQ(job, Head(kNormal) + Dish("宫保@鸡丁", "1/份") + Gbk("  菜品说明:少辣@多葱V1 不要香菜\n")
                       + QByteArray(11, ' ') + Gbk("先上\n") + End());
    EXPECT_FALSE(job.contains(HexBytes("1B 40")));
    EXPECT_FALSE(job.contains(HexBytes("1D 56")));
}

// A note typed or pasted with line breaks: its further lines print under its text, never at the
// line's start, where "宫保鸡丁 2/份" reads as a dish of the order, on the common printer and on a
// goods type's, on a new order and on a hurry. A carriage return never reaches the printer; a
// line break in a custom dish's name prints as a space.
TEST_F(KitchenTickets, ALineBreakInANoteOrANameNeverStartsALineOfTheTicket)
{
    const QByteArray under(11, ' '); // as wide as "  菜品说明:"
    const struct {
        QString note;
        QByteArray printed;
    } notes[] = {
        {"加冰\n宫保鸡丁 2/份", Gbk("  菜品说明:加冰\n") + under + Gbk("宫保鸡丁 2/份\n")},
        {"少辣\r\n先上\r\n", Gbk("  菜品说明:少辣\n") + under + Gbk("先上\n")},
        {"少辣\r先上\n\n  不要葱", Gbk("  菜品说明:少辣\n") + under + Gbk("先上\n") + under + Gbk("  不要葱\n")},
    };
    Exec("DELETE FROM BillDetail WHERE dID IN (1, 3, 4)");
    Exec("UPDATE BillDetail SET dGoodsName = E'宫保\\r\\n鸡丁' WHERE dID = 2");
    const QByteArray dish = Dish("宫保 鸡丁", "1/份");
    UseCommonPrinter();
    WriteSettingBool("CheckBox_Hc_Zd", false); // one split ticket per dish
    int jobs = 0;
    for (const auto &n : notes) {
        SCOPED_TRACE(n.note.toStdString());
        ASSERT_EQ(SetLineNote("K1", 2, QStringLiteral("宫保鸡丁"), n.note, {}), QString());
        PrintNewOrderTickets("K1");
        const QByteArray job = NextJob(p1, jobs);
        EXPECT_EQ(job, Head(kNormal) + dish + n.printed + End());
        EXPECT_FALSE(job.contains('\r'));
    }
    // The hurry of the common printer carries its note on the whole ticket.
    WriteSettingBool("CheckBox_Hc_Zd", true);
    WriteSettingBool("CheckBox_Hc_Fd", false);
    PrintHurryTicket("A2", "宫保\n鸡丁", "1", "份", "2", notes[0].note);
    EXPECT_EQ(NextJob(p1, jobs),
              Mark("催菜") + Head(kTall) + Type("A热菜") + dish + notes[0].printed + kNormal + "\n\n" + kEscCut);
    // A goods type's printer: the whole ticket under the type line, with the note set last.
    UseGoodsTypePrinters();
    PrintNewOrderTickets("K1");
    EXPECT_EQ(p1.Jobs(jobs + 1).value(jobs),
              Head(kNormal) + Type("A热菜") + dish + notes[2].printed + kNormal + "\n" + kEscCut);
}

// The lines of a ticket on its paper that start at the left edge: the ticket's own (head, rule,
// type and dish lines); a text after a caption never reaches it.
QStringList AtTheEdge(const TPaper &paper)
{
    QStringList lines;
    for (const QString &line : paper.Lines)
        if (!line.isEmpty() && !line.startsWith(QLatin1Char(' ')))
            lines << line;
    return lines;
}

// A note wider than the paper, whether it holds a line break or not, prints under its caption
// within the paper's width in the size it prints in: the printer would wrap a longer line to its
// left edge itself, where "宫保鸡丁                2/份" after a run of spaces reads as a dish of
// the order, byte for byte.
TEST_F(KitchenTickets, ANoteWiderThanThePaperWrapsUnderItsCaption)
{
    const QString forged =
        QStringLiteral("少辣") + QString(17, QLatin1Char(' ')) + QStringLiteral("宫保鸡丁                2/份");
    const QString indented = QStringLiteral("加冰\n宫保鸡丁                2/份");
    const QString under(11, QLatin1Char(' ')); // as wide as "  菜品说明:"
    const struct {
        const char *name;
        int widthIndex, columns, size;
        QString note;
        QStringList printed;
    } cases[] = {
        {"a run of spaces, 58 mm", 0, 32, 0, forged, {"  菜品说明:少辣", under + "宫保鸡丁", under + "2/份"}},
        {"a run of spaces, 80 mm",
         2,
         46,
         0,
         forged,
         {"  菜品说明:少辣" + QString(17, QLatin1Char(' ')) + "宫保鸡丁", under + "2/份"}},
        {"a further line too wide, 58 mm", 0, 32, 0, indented, {"  菜品说明:加冰", under + "宫保鸡丁", under + "2/份"}},
        {"a further line that fits, 80 mm",
         2,
         46,
         0,
         indented,
         {"  菜品说明:加冰", under + "宫保鸡丁                2/份"}},
        // Double width: sixteen characters a line on 58 mm paper.
        {"double width, 58 mm",
         0,
         32,
         2,
         "少辣多放葱不要香菜",
         {"  菜品说明:少辣", under + "多放", under + "葱不", under + "要香", under + "菜"}},
    };
    Exec("DELETE FROM BillDetail WHERE dID IN (1, 3, 4)");
    UseCommonPrinter();
    WriteSettingBool("CheckBox_Hc_Zd", false); // one split ticket per dish
    int jobs = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettingInt("KWComboBox_Hc_Kd", c.widthIndex);
        WriteSettingInt("KWComboBox_Hc_Zt1", c.size); // the name column halves at a whole ticket's double width
        WriteSettingInt("KWComboBox_Hc_Zt2", c.size);
        ASSERT_EQ(SetLineNote("K1", 2, QStringLiteral("宫保鸡丁"), c.note, {}), QString());
        PrintNewOrderTickets("K1");
        const TPaper paper = PaperOf(NextJob(p1, jobs), c.columns);
        EXPECT_EQ(paper.PrinterWraps, 0) << paper.Lines.join('|').toStdString();
        EXPECT_EQ(LinesFrom(paper, "  菜品说明:", int(c.printed.size()) + 1), c.printed + QStringList{QString()});
        const QString dish = "宫保鸡丁" + QString(c.size == 2 ? 4 : c.columns - 16, QLatin1Char(' ')) + "1/份";
        EXPECT_EQ(AtTheEdge(paper), (QStringList{"餐台：A2", "操作员：[0001]张三", "打印时间：2026-12-14 12:34:56",
                                                 QString(c.columns, QLatin1Char('=')), dish}));
    }
}

// A note of 4,000 characters prints whole, line by line under its caption, each line as full
// as the paper allows and none wider: Chinese characters with a Latin letter among them, so a
// line may end a column short, never on half a character.
TEST_F(KitchenTickets, AVeryLongNotePrintsWholeWithinThePaper)
{
    const QString note = QStringLiteral("不要香菜a").repeated(800);
    const QString under(11, QLatin1Char(' '));
    Exec("DELETE FROM BillDetail WHERE dID IN (1, 3, 4)");
    UseCommonPrinter();
    WriteSettingBool("CheckBox_Hc_Zd", false);
    ASSERT_EQ(SetLineNote("K1", 2, QStringLiteral("宫保鸡丁"), note, {}), QString());
    int jobs = 0;
    for (const auto &[widthIndex, columns] : {std::pair{0, 32}, std::pair{2, 46}}) {
        SCOPED_TRACE(columns);
        WriteSettingInt("KWComboBox_Hc_Kd", widthIndex);
        PrintNewOrderTickets("K1");
        const TPaper paper = PaperOf(NextJob(p1, jobs), columns);
        EXPECT_EQ(paper.PrinterWraps, 0);
        const QStringList lines = LinesFrom(paper, "  菜品说明:", int(paper.Lines.size()));
        ASSERT_FALSE(lines.isEmpty());
        QString printed = lines.first().mid(7);
        int count = 1;
        for (; count < lines.size() && lines[count].startsWith(under); ++count) {
            const QString text = lines[count].mid(11);
            ASSERT_FALSE(text.isEmpty() || text.startsWith(' ') || text.contains(QChar(0xFFFD))) << text.toStdString();
            // Full: the next line's first character would not have fitted on this one.
            EXPECT_GT(ByteWidth(lines[count - 1]) + ByteWidth(text.left(1)), columns) << count;
            printed += text;
        }
        EXPECT_EQ(printed, note);
        EXPECT_EQ(lines.value(count), QString()); // the ticket's feeds follow
    }
}

// Every text after a caption wraps under it, in the size it prints in: the table after "餐台："
// (the caption normal, the table double width), the operator, the goods type after "****" and
// the transfer's tables, on 58 and 80 mm paper; a table's name that fits a line moves whole.
TEST_F(KitchenTickets, EveryTextAfterACaptionWrapsUnderIt)
{
    gOperator = QStringLiteral("[0001]欧阳春花秋月夏雨冬雪");
    Exec("DELETE FROM BillDetail WHERE dID IN (1, 3, 4)");
    Exec("UPDATE BillInfo SET bTableID = 'VIP豪华包厢一号厅'");
    Exec("UPDATE GType SET tName = '本店特色招牌热菜限量供应' WHERE tID = 2");
    const QString time = QStringLiteral("打印时间：2026-12-14 12:34:56");
    const QString ourOperator = QStringLiteral("操作员：[0001]欧阳春花秋月夏雨冬");
    const QString their = QStringLiteral("        雪");
    const struct {
        int widthIndex, columns;
        QStringList order, transfer;
    } papers[] = {
        // Sixteen double-width characters a line.
        {0,
         32,
         {"餐台：VIP豪华包厢一", "   号厅", ourOperator, their, time, QString(32, '='), "****本店特色招牌",
          "    热菜限量供应", "宫保鸡丁" + QString(4, ' ') + "1/份", "  菜品说明:少辣"},
         {"【转台】", "餐台：VIP豪华包", "      厢一号厅", "      转到  VIP", "      豪华包厢二", "      号厅",
          ourOperator, their, time}},
        // Twenty-three.
        {2,
         46,
         {"餐台：VIP豪华包厢一号厅", ourOperator + "雪", time, QString(46, '='), "****本店特色招牌热菜限", "    量供应",
          "宫保鸡丁" + QString(11, ' ') + "1/份", "  菜品说明:少辣"},
         {"【转台】", "餐台：VIP豪华包厢一号厅", "      转到", "      VIP豪华包厢二号厅", ourOperator + "雪", time}},
    };
    UseCommonPrinter();
    WriteSettingBool("CheckBox_Hc_Fd", false);
    WriteSettingInt("KWComboBox_Hc_Zt1", 2); // double width
    int jobs = 0;
    for (const auto &p : papers) {
        SCOPED_TRACE(p.columns);
        WriteSettingInt("KWComboBox_Hc_Kd", p.widthIndex);
        PrintNewOrderTickets("K1");
        TPaper paper = PaperOf(NextJob(p1, jobs), p.columns);
        EXPECT_EQ(paper.PrinterWraps, 0);
        EXPECT_EQ(paper.Lines.mid(0, p.order.size()), p.order);
        PrintTransferTicket("VIP豪华包厢二号厅", "VIP豪华包厢一号厅");
        paper = PaperOf(NextJob(p1, jobs), p.columns);
        EXPECT_EQ(paper.PrinterWraps, 0);
        EXPECT_EQ(paper.Lines.mid(0, p.transfer.size()), p.transfer);
    }
}

TEST_F(KitchenTickets, CopiesRepeatWholeAndSplitTicketsEachCut)
{
    UseCommonPrinter();
    WriteSettingInt("KWIntEdit_Hc_Fs1", 2);
    WriteSettingInt("KWIntEdit_Hc_Fs2", 2);
    WriteSettingBool("CheckBox_Hc_Zd", false);
    Exec("DELETE FROM BillDetail WHERE dID IN (1, 3, 4)");
    PrintNewOrderTickets("K1");
    const QByteArray ticket = Head(kNormal) + Dish("宫保鸡丁", "1/份") + Gbk("  菜品说明:少辣\n") + End();
    EXPECT_EQ(p1.Job(), ticket + ticket);
}

TEST_F(KitchenTickets, NameColumnByPaperWidthHalvedAtDoubleWidth)
{
    const struct {
        int widthIndex, size, rule, column;
        QByteArray sizeCommand;
    } cases[] = {
        {0, 0, 32, 24, kNormal}, {0, 1, 32, 24, kTall},   {0, 2, 32, 12, kWide},   {0, 3, 32, 12, HexBytes("1B 21 30")},
        {1, 0, 40, 32, kNormal}, {2, 0, 46, 38, kNormal}, {3, 0, 50, 42, kNormal}, {4, 2, 58, 25, kWide},
        {9, 0, 32, 24, kNormal},
    };
    UseCommonPrinter();
    WriteSettingBool("CheckBox_Hc_Fd", false);
    int jobs = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.widthIndex << " size " << c.size);
        WriteSettingInt("KWComboBox_Hc_Kd", c.widthIndex);
        WriteSettingInt("KWComboBox_Hc_Zt1", c.size);
        EXPECT_EQ(KitchenTicketWidths().NameColumn, c.column);
        // A long name is cut to the column; half a character left at the end becomes a space.
        PrintReturnTicket("A2", "一二三四五六七八九十一二三四五六七八九十一二三四五六", "1", "份", "2");
        const QByteArray name = Gbk("一二三四五六七八九十一二三四五六七八九十一二三四五六");
        QByteArray cut = name.left(c.column);
        if (c.column % 2)
            cut[c.column - 1] = ' ';
        EXPECT_EQ(NextJob(p1, jobs), Mark("退菜") + Head(c.sizeCommand, "A2", c.rule) + Type("A热菜") + cut + "1/"
                                         + Gbk("份") + "\n" + End());
    }
}

TEST_F(KitchenTickets, OneDishTicketsOnTheCommonPrinterCutOnceAfterWholeAndSplit)
{
    const struct {
        const char *name;
        std::function<void()> print;
        QByteArray typeLine;
        QByteArray note;
        QByteArray mark;
    } cases[] = {
        {"hurry", [] { PrintHurryTicket("A2", "宫保鸡丁", "2", "份", "2", "加急"); }, Type("A热菜"),
         Gbk("  菜品说明:加急\n"), Mark("催菜")},
        {"hurry without note", [] { PrintHurryTicket("A2", "宫保鸡丁", "2", "份", "2", ""); }, Type("A热菜"), "",
         Mark("催菜")},
        {"return", [] { PrintReturnTicket("A2", "宫保鸡丁", "2", "份", "2"); }, Type("A热菜"), "", Mark("退菜")},
        // The reprint on the common printer knows no type.
        {"reprint", [] { PrintKitchenReprint("A2", "宫保鸡丁", "2", "份", "2"); }, "****\n", "", Mark("补打")},
    };
    UseCommonPrinter();
    int jobs = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.print();
        const QByteArray whole =
            c.mark + Head(kTall) + c.typeLine + Dish("宫保鸡丁", "2/份") + c.note + kNormal + "\n\n";
        const QByteArray split = c.mark + Head(kNormal) + Dish("宫保鸡丁", "2/份") + kNormal + "\n\n";
        EXPECT_EQ(NextJob(p1, jobs), whole + split + kEscCut);
    }
}

TEST_F(KitchenTickets, TableHurryOnTheCommonPrinterPrintsTheSelectedSentLinesWithOneCut)
{
    const QList<THastenItem> byType = {{"2", "A热菜", true}, {"3", "B酒水", false}, {"4", "C主食", true}};
    const QList<THastenItem> byGoods = {{"G1", "宫保鸡丁", false}, {"G2", "啤酒", true}};
    const QList<THastenItem> none = {{"G1", "宫保鸡丁", false}};
    const QByteArray hotAndRice = Type("A热菜") + Dish("宫保鸡丁", "2/份") + Type("C主食") + Dish("米饭", "1/碗");
    const QByteArray hurry = Mark("催菜");
    const QByteArray splitHotAndRice = hurry + Head(kNormal) + Dish("宫保鸡丁", "2/份") + hurry + Head(kNormal)
                                       + Dish("米饭", "1/碗") + kNormal + "\n\n";
    const QByteArray beer = Type("B酒水") + Dish("啤酒", "6/瓶");
    const QByteArray splitBeer = hurry + Head(kNormal) + Dish("啤酒", "6/瓶") + kNormal + "\n\n";
    const struct {
        const char *name;
        int mode;
        QList<THastenItem> items;
        QByteArray expected;
    } cases[] = {
        {"by goods type", hmGoodsTypes, byType,
         hurry + Head(kTall) + hotAndRice + End(2, "") + hurry + Head(kTall) + hotAndRice + End(2, "") + splitHotAndRice
             + kEscCut},
        {"by goods", hmGoods, byGoods,
         hurry + Head(kTall) + beer + End(2, "") + hurry + Head(kTall) + beer + End(2, "") + splitBeer + kEscCut},
        {"waiting goods", hmWaitingGoods, byGoods,
         hurry + Head(kTall) + beer + End(2, "") + hurry + Head(kTall) + beer + End(2, "") + splitBeer + kEscCut},
        // Nothing selected: the whole tickets keep only their picture and end, no split ticket prints.
        {"nothing selected", hmGoods, none, hurry + End(2, "") + hurry + End(2, "") + kEscCut},
    };
    UseCommonPrinter();
    WriteSettingInt("KWIntEdit_Hc_Fs1", 2);
    int jobs = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PrintTableHurryTickets("K1", c.mode, c.items);
        EXPECT_EQ(NextJob(p1, jobs), c.expected);
    }
}

TEST_F(KitchenTickets, TransferOnTheCommonPrinterIsOneTicketWhateverTheCopies)
{
    UseCommonPrinter();
    WriteSettingInt("KWIntEdit_Hc_Fs1", 3);
    WriteSettingInt("KWIntEdit_Hc_Fs2", 3);
    PrintTransferTicket("B1", "A2");
    EXPECT_EQ(p1.Job(), Mark("转台") + kTall + Gbk("餐台：A2  转到  B1\n") + kNormal
                            + Gbk("操作员：[0001]张三\n打印时间：2026-12-14 12:34:56\n") + "\n\n" + kEscCut);
}

TEST_F(KitchenTickets, ByGoodsTypeEachPrinterGetsItsTypesUnderTheirOwnTypeLines)
{
    UseGoodsTypePrinters();
    Exec("UPDATE GType SET tPrintHc_Zd_Zt = 2, tPrint_Hc_Kd = 1");
    PrintNewOrderTickets("K1");
    // p1: A and C (D is switched off though it names p1); p2: B. Width 40, name column 16.
    EXPECT_EQ(p1.Job(), Head(kWide, "A2", 40) + Type("A热菜") + Dish("宫保鸡丁", "1/份", 16) + Gbk("  菜品说明:少辣\n")
                            + Type("C主食") + Dish("米饭", "2/碗", 16) + kNormal + "\n" + kEscCut);
    EXPECT_EQ(p2.Job(), Head(kWide, "A2", 40) + Type("B酒水") + Dish("啤酒", "2.5/瓶", 16) + kNormal + "\n" + kEscCut);
    EXPECT_EQ(p1.Jobs().size(), 1);
    EXPECT_TRUE(prompts.Entries().isEmpty());
}

TEST_F(KitchenTickets, ByGoodsTypeSplitTicketsEachEndWithFeedsAndCut)
{
    UseGoodsTypePrinters();
    Exec("UPDATE GType SET tPrintHc_Zd = 0, tPrintHc_Fd = 1, tPrintHc_Fd_Zt = 1, tPrint_Hc_Kx = 2");
    Exec("UPDATE GType SET tPrint_Hc_Qz = 0 WHERE tID = 4"); // rice: no cut
    PrintNewOrderTickets("K1");
    EXPECT_EQ(p1.Job(), Head(kTall) + Dish("宫保鸡丁", "1/份") + Gbk("  菜品说明:少辣\n") + End() + Head(kTall)
                            + Dish("米饭", "2/碗") + End(2, ""));
    EXPECT_EQ(p2.Job(), Head(kTall) + Dish("啤酒", "2.5/瓶") + End());
}

// A type whose printer is set to print neither whole nor split tickets has nothing to fail:
// its dishes reach the kitchen without a ticket, whether the send waits or prints aside.
TEST_F(KitchenTickets, ByGoodsTypeNeitherWholeNorSplitTicketsSendsWithoutAFailure)
{
    UseGoodsTypePrinters();
    Exec("UPDATE GType SET tPrintHc_Zd = 0, tPrintHc_Fd = 0");
    QList<int> waited = PrintNewOrderTickets("K1");
    std::sort(waited.begin(), waited.end());
    EXPECT_EQ(waited, (QList<int>{1, 2, 3, 4}));

    QList<int> aside;
    bool answered = false;
    PrintNewOrderTicketsAside("K1", {}, {}, [&](const QList<int> &reached) {
        aside = reached;
        answered = true;
    });
    AwaitPrintingAside();
    ASSERT_TRUE(answered);
    std::sort(aside.begin(), aside.end());
    EXPECT_EQ(aside, (QList<int>{1, 2, 3, 4}));
    EXPECT_TRUE(prompts.Entries().isEmpty());
    EXPECT_TRUE(p1.Jobs().isEmpty());
}

TEST_F(KitchenTickets, ByGoodsTypeOneDishTicketsGoToTheTypesPrinter)
{
    UseGoodsTypePrinters();
    Exec("UPDATE GType SET tPrintHc_Fd = 1, tPrintHc_Zd_Fs = 2");
    const QByteArray whole = Head(kNormal) + Type("B酒水") + Dish("啤酒", "1/瓶");
    const QByteArray split = Head(kNormal) + Dish("啤酒", "1/瓶") + kNormal;
    const QByteArray note = Gbk("  菜品说明:冰的\n");
    const QByteArray end = "\n" + kEscCut;
    const QByteArray hurry = Mark("催菜"), back = Mark("退菜"), again = Mark("补打");
    const struct {
        const char *name;
        std::function<void()> print;
        QList<QByteArray> jobs;
    } cases[] = {
        {"hurry",
         [] { PrintHurryTicket("A2", "啤酒", "1", "瓶", "3", "冰的"); },
         {hurry + whole + note + kNormal + end + hurry + whole + note + kNormal + end, hurry + split + note + end}},
        {"return",
         [] { PrintReturnTicket("A2", "啤酒", "1", "瓶", "3"); },
         {back + whole + kNormal + end + back + whole + kNormal + end, back + split + end}},
        {"reprint",
         [] { PrintKitchenReprint("A2", "啤酒", "1", "瓶", "3"); },
         {again + whole + kNormal + end + again + whole + kNormal + end, again + split + end}},
    };
    int jobs = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.print();
        jobs += 2;
        EXPECT_EQ(p2.Jobs(jobs).mid(jobs - 2), c.jobs);
    }
    // A type that prints no kitchen tickets: nothing, not a word.
    PrintHurryTicket("A2", "拍黄瓜", "1", "份", "5", "");
    PrintReturnTicket("A2", "拍黄瓜", "1", "份", "5");
    EXPECT_TRUE(p1.Jobs().isEmpty());
    EXPECT_TRUE(prompts.Entries().isEmpty());
}

TEST_F(KitchenTickets, ByGoodsTypeTableHurry)
{
    UseGoodsTypePrinters();
    PrintTableHurryTickets("K1", hmGoodsTypes, {{"2", "", true}, {"3", "", true}});
    EXPECT_EQ(p1.Job(),
              Mark("催菜") + Head(kNormal) + Type("A热菜") + Dish("宫保鸡丁", "2/份") + kNormal + "\n" + kEscCut);
    EXPECT_EQ(p2.Job(), Mark("催菜") + Head(kNormal) + Type("B酒水") + Dish("啤酒", "6/瓶") + kNormal + "\n" + kEscCut);
    // Nothing selected prints nothing.
    PrintTableHurryTickets("K1", hmGoods, {{"G1", "", false}});
    PrintTableHurryTickets("K1", hmGoodsTypes, {});
    EXPECT_EQ(p1.Jobs().size() + p2.Jobs().size(), 2);
    EXPECT_TRUE(prompts.Entries().isEmpty());
}

TEST_F(KitchenTickets, ByGoodsTypeTransferTakesEachPrintersFirstTypeByIdAndNoCopies)
{
    UseGoodsTypePrinters();
    // p1's first type (id 2) prints whole and split, double width; its type 4 would say otherwise.
    Exec("UPDATE GType SET tPrintHc_Fd = 1, tPrintHc_Zd_Zt = 2, tPrintHc_Zd_Fs = 3, tPrint_Hc_Kx = 0"
         " WHERE tID = 2");
    Exec("UPDATE GType SET tPrintHc_Zd = 0 WHERE tID = 4");
    PrintTransferTicket("B1", "A2");
    const QByteArray people = kNormal + Gbk("操作员：[0001]张三\n打印时间：2026-12-14 12:34:56\n");
    const QByteArray body = Gbk("餐台：A2  转到  B1\n") + people;
    const QByteArray mark = Mark("转台");
    // Double width holds sixteen characters a line: the new table goes under the old one.
    EXPECT_EQ(p1.Job(),
              mark + kWide + Gbk("餐台：A2  转到\n      B1\n") + people + kEscCut + mark + kNormal + body + kEscCut);
    EXPECT_EQ(p2.Job(), mark + kNormal + body + "\n" + kEscCut);
}

TEST_F(KitchenTickets, HeaderPictureStartsTheTicket)
{
    QDir(folder.path()).mkpath("pic");
    QImage picture(8, 1, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(folder.filePath("pic/cc.bmp"), "BMP"));
    UseCommonPrinter();
    WriteSettingBool("CheckBox_Hc_Fd", false);
    PrintHurryTicket("A2", "宫保鸡丁", "2", "份", "2", "");
    QByteArray image = HexBytes("1B 40 0A 1B 33 18 1B 2A 21 08 00");
    for (int x = 0; x < 8; ++x)
        image += HexBytes("80 00 00"); // the top dot of each column
    image += HexBytes("1B 33 1E 0A");
    EXPECT_EQ(p1.Job(), image + Head(kTall) + Type("A热菜") + Dish("宫保鸡丁", "2/份") + End());
}

TEST_F(KitchenTickets, ModeZeroPrintsNothing)
{
    for (const int mode : {0, 3}) {
        WriteSettingInt("KWComboBox_Hc", mode);
        WriteSetting("KWComboBox_Hc_Dyj", p1.Name());
        PrintNewOrderTickets("K1");
        PrintTableHurryTickets("K1", hmGoods, {{"G1", "", true}});
        PrintHurryTicket("A2", "宫保鸡丁", "2", "份", "2", "");
        PrintReturnTicket("A2", "宫保鸡丁", "2", "份", "2");
        PrintKitchenReprint("A2", "宫保鸡丁", "2", "份", "2");
        PrintTransferTicket("B1", "A2");
    }
    EXPECT_TRUE(p1.Jobs().isEmpty());
    EXPECT_TRUE(p2.Jobs().isEmpty());
    EXPECT_TRUE(prompts.Entries().isEmpty());
}

TEST_F(KitchenTickets, AFailedTicketNamesItsPrinterAndDishesAndLeavesThemUnsent)
{
    TPrinterListener unreachable(TPrinterListener::Busy); // refuses every connection
    UseCommonPrinter();
    WriteSetting("KWComboBox_Hc_Dyj", unreachable.Name());
    EXPECT_TRUE(PrintNewOrderTickets("K1").isEmpty());
    EXPECT_EQ(prompts.Texts(), QStringList{"餐台 [A2] 的点菜单没有送到厨房：\n打印失败:打印机 " + unreachable.Name()
                                           + " 连接不上，没有送到：宫保鸡丁 1份、啤酒 2.5瓶、米饭 2碗、拍黄瓜 1份"});
    EXPECT_EQ(PendingLines(), 4);

    prompts.Clear();
    WriteSetting("KWComboBox_Hc_Dyj", "无");
    gBackPrint.BackPrint = p2.Name(); // a printer is installed, just not chosen
    PrintTransferTicket("B1", "A2");
    EXPECT_EQ(
        prompts.Texts(),
        QStringList{
            "转台单没有送到厨房：\n打印失败:请选择小票打印机，没有送到：餐台：A2  转到  B1\n转台已完成，不要再转一次；"
            "请告知厨房新的餐台。"});

    prompts.Clear();
    WriteSetting("KWComboBox_Hc_Dyj", unreachable.Name());
    PrintHurryTicket("A2", "宫保鸡丁", "2", "份", "2", "");
    AwaitPrintingAside();
    EXPECT_EQ(prompts.Texts(), QStringList{"催菜单没有送到厨房：\n打印失败:打印机 " + unreachable.Name()
                                           + " 连接不上，没有送到：宫保鸡丁 2份\n"
                                             "请告知厨房，或在打印机恢复后再催一次。"});
}

// The tickets that follow a change go to their printer's queue and the call returns at once,
// while the printer does not answer yet; the printer gets them in turn, behind the order ticket
// handed over before them.
TEST_F(KitchenTickets, TicketsAfterAChangeAreHandedOverAtOnceAndPrintBehindTheOrder)
{
    TPrinterListener late(TPrinterListener::Busy); // refuses connections until it serves
    UseCommonPrinter();
    WriteSettingBool("CheckBox_Hc_Fd", false);
    WriteSetting("KWComboBox_Hc_Dyj", late.Name());
    QElapsedTimer handing;
    handing.start();
    PrintNewOrderTicketsAside("K1", {}, {}, {});
    PrintReturnTicket("A2", "宫保鸡丁", "2", "份", "2");
    PrintHurryTicket("A2", "啤酒", "1", "瓶", "3", "");
    PrintTableHurryTickets("K1", hmGoods, {{"G3", "", true}});
    PrintKitchenReprint("A2", "米饭", "1", "碗", "4");
    PrintTransferTicket("B1", "A2");
    EXPECT_LT(handing.elapsed(), 1000) << "a ticket waited for the printer";
    late.StartServing();
    AwaitPrintingAside();
    EXPECT_TRUE(prompts.Entries().isEmpty()) << prompts.Texts().join('|').toStdString();
    const QList<QByteArray> jobs = late.Jobs(6);
    ASSERT_EQ(jobs.size(), 6);
    // The order's ticket starts with its head: no mark of a kind.
    EXPECT_TRUE(jobs[0].startsWith(Gbk("餐台：")) && jobs[0].contains(Dish("拍黄瓜", "1/份"))) << jobs[0].toStdString();
    const struct {
        const char *mark;
        QByteArray dish;
    } after[] = {{"退菜", Dish("宫保鸡丁", "2/份")},
                 {"催菜", Dish("啤酒", "1/瓶")},
                 {"催菜", Dish("米饭", "1/碗")},
                 {"补打", Dish("米饭", "1/碗")},
                 {"转台", Gbk("餐台：A2  转到  B1\n")}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(after[i].mark);
        EXPECT_TRUE(jobs[i + 1].startsWith(Mark(after[i].mark)) && jobs[i + 1].contains(after[i].dish))
            << jobs[i + 1].toStdString();
    }
}

// A ticket after a change that its printer did not take is told as that ticket, named as it
// prints, never as an order's: the printer, why and what it carries, then that the change itself
// stands and what to do. "没有送到" only where the printer surely got nothing (it refused the
// connection); where it took the ticket and never ended the job, the kitchen may have it: the box
// says so and asks the kitchen first, since a ticket printed again, or a kitchen told twice,
// counts twice. Each kind on a printer of its own, so that all of them wait at once.
TEST_F(KitchenTickets, AFailedTicketAfterAChangeSaysWhetherTheKitchenMayHaveItAndWhatToDo)
{
    const struct {
        const char *name;
        std::function<void(const QString &printer)> print; // the common kitchen printer is `printer`
        QString items, missedHead, missedNote, mayHaveHead, mayHaveWords, mayHaveNote;
    } kinds[] = {
        {"return", [](const QString &) { PrintReturnTicket("A2", "宫保鸡丁", "2", "份", "2"); }, "宫保鸡丁 2份",
         "退菜单没有送到厨房：", "退菜已保存在账单上，不要再退一次；请告知厨房这些菜品已退。",
         "退菜单的打印没有正常结束：", "退菜单可能已经打印",
         "退菜已保存在账单上，不要再退一次；请问厨房是否收到退菜单，没有收到就告知厨房这些菜品已退。"},
        {"hurry", [](const QString &) { PrintHurryTicket("A2", "宫保鸡丁", "2", "份", "2", "加急"); }, "宫保鸡丁 2份",
         "催菜单没有送到厨房：", "请告知厨房，或在打印机恢复后再催一次。", "催菜单的打印没有正常结束：",
         "催菜单可能已经打印",
         "这次催菜没有计入催菜次数（催菜单打印正常结束才计入）；请问厨房是否收到催菜单，没有收到就告知厨房，"
         "或在打印机恢复后再催一次。"},
        {"table hurry",
         [](const QString &) {
             PrintTableHurryTickets("K1", hmGoods, {{"G2", "", true}});
         },
         "啤酒 6瓶", "催菜单没有送到厨房：", "请告知厨房，或在打印机恢复后再催一次。", "催菜单的打印没有正常结束：",
         "催菜单可能已经打印",
         "这次催菜没有计入催菜次数（催菜单打印正常结束才计入）；请问厨房是否收到催菜单，没有收到就告知厨房，"
         "或在打印机恢复后再催一次。"},
        {"reprint", [](const QString &) { PrintKitchenReprint("A2", "米饭", "1", "碗", "4"); }, "米饭 1碗",
         "补打单没有送到厨房：", "请检查打印机后再补打一次。", "补打单的打印没有正常结束：", "补打单可能已经打印",
         "请问厨房是否收到补打单，没有收到再检查打印机后补打一次。"},
        {"transfer", [](const QString &) { PrintTransferTicket("B1", "A2"); }, "餐台：A2  转到  B1",
         "转台单没有送到厨房：", "转台已完成，不要再转一次；请告知厨房新的餐台。", "转台单的打印没有正常结束：",
         "转台单可能已经打印", "转台已完成，不要再转一次；请问厨房是否收到转台单，没有收到就告知厨房新的餐台。"},
        {"dish-pass slip",
         [](const QString &printer) {
             PrintTicketJobAside(printer, Gbk("    划菜单\n宫保鸡丁    数量:2\n"), {"宫保鸡丁 2份"},
                                 TChangeTicket::DishPassSlip);
         },
         "宫保鸡丁 2份", "划菜单没有打印：",
         "划菜已保存，菜品已是 [已上桌]，不用再划；请检查打印机，并告知传菜的同事。", "划菜单的打印没有正常结束：",
         "划菜单可能已经打印",
         "划菜已保存，菜品已是 [已上桌]，不用再划；请检查打印机，并问传菜的同事是否收到划菜单，没有收到就告知他们。"},
    };
    const struct {
        const char *name;
        TPrinterListener::TMode mode;
        QString why;
        bool mayHave;
    } printers[] = {
        {"refusing", TPrinterListener::Busy, "连接不上", false},
        {"never reading", TPrinterListener::NeverReading, "收完后没有在限时内结束", true},
    };
    UseCommonPrinter();
    for (const auto &p : printers) {
        SCOPED_TRACE(p.name);
        prompts.Clear();
        std::vector<std::unique_ptr<TPrinterListener>> faulty;
        for (const auto &k : kinds) {
            faulty.push_back(std::make_unique<TPrinterListener>(p.mode));
            WriteSetting("KWComboBox_Hc_Dyj", faulty.back()->Name());
            k.print(faulty.back()->Name());
        }
        AwaitPrintingAside();
        const QStringList told = prompts.Texts();
        ASSERT_EQ(told.size(), qsizetype(std::size(kinds))) << told.join('|').toStdString();
        for (std::size_t i = 0; i < std::size(kinds); ++i) {
            const auto &k = kinds[i];
            SCOPED_TRACE(k.name);
            const QString printer = "打印失败:打印机 " + faulty[i]->Name() + " " + p.why;
            const auto box = std::find_if(told.begin(), told.end(),
                                          [&](const QString &text) { return text.contains(printer + "，"); });
            ASSERT_NE(box, told.end()) << told.join('|').toStdString();
            EXPECT_EQ(*box, p.mayHave ? k.mayHaveHead + "\n" + printer + "，" + k.mayHaveWords + "：" + k.items + "\n"
                                            + k.mayHaveNote
                                      : k.missedHead + "\n" + printer + "，没有送到：" + k.items + "\n" + k.missedNote);
        }
    }
}

// A ticket after a change on two kitchens' printers, one refusing and one that may have printed it:
// each printer is told as it went, and the box as a whole says that the kitchen may have it.
TEST_F(KitchenTickets, AFailedTicketOnTwoPrintersOneOfWhichMayHaveItIsToldAsMayHave)
{
    TPrinterListener refusing(TPrinterListener::Busy), silent(TPrinterListener::NeverReading);
    UseGoodsTypePrinters();
    Exec(QStringLiteral("UPDATE GType SET tPrint_Hc_Dyj = '%1' WHERE tID IN (2, 4, 5)").arg(refusing.Name()));
    Exec(QStringLiteral("UPDATE GType SET tPrint_Hc_Dyj = '%1' WHERE tID = 3").arg(silent.Name()));
    PrintTransferTicket("B1", "A2");
    AwaitPrintingAside();
    // The refusing printer gives up first (its retries end before the silent one's wait).
    EXPECT_EQ(prompts.Texts(),
              QStringList{"转台单的打印没有正常结束：\n打印失败:打印机 " + refusing.Name()
                          + " 连接不上，没有送到：餐台：A2  转到  B1\n打印失败:打印机 " + silent.Name()
                          + " 收完后没有在限时内结束，转台单可能已经打印：餐台：A2  转到  B1\n"
                            "转台已完成，不要再转一次；请问厨房是否收到转台单，没有收到就告知厨房新的餐台。"});
}

TEST_F(KitchenTickets, ByGoodsTypeAFaultyPrinterKeepsBackOnlyItsOwnDishes)
{
    const struct {
        const char *name;
        TPrinterListener::TMode mode;
        const char *reason;
    } cases[] = {
        {"refusing", TPrinterListener::Busy, "连接不上"},
        // Reset while connecting or after the bytes, as the race goes: either reason.
        {"resetting", TPrinterListener::DroppingJobs, nullptr},
        {"never reading", TPrinterListener::NeverReading, "收完后没有在限时内结束"},
    };
    UseGoodsTypePrinters();
    const QByteArray beer = Head(kNormal) + Type("B酒水") + Dish("啤酒", "2.5/瓶") + kNormal + "\n" + kEscCut;
    int beerJobs = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompts.Clear();
        // The faulty printer is the first of the list: hot dishes and rice.
        TPrinterListener faulty(c.mode);
        Exec(QStringLiteral("UPDATE GType SET tPrint_Hc_Dyj = '%1' WHERE tID IN (2, 4, 5)").arg(faulty.Name()));
        QList<int> sent = PrintNewOrderTickets("K1");
        std::sort(sent.begin(), sent.end());
        // The beer reached its printer, the cold dish prints nowhere; hot dish and rice did not.
        EXPECT_EQ(sent, (QList<int>{3, 4}));
        EXPECT_EQ(NextJob(p2, beerJobs), beer);
        ASSERT_EQ(prompts.Texts().size(), 1);
        const QString reason =
            prompts.Texts().first().section('\n', 1).section(' ', 2).section(QStringLiteral("，"), 0, 0);
        if (c.reason)
            EXPECT_EQ(reason, c.reason);
        else
            EXPECT_TRUE(reason == "连接不上" || reason == "中断了连接") << reason.toStdString();
        // A printer that could not be reached surely has nothing; one that broke off or never
        // ended the job may have printed it, and the next send prints it again under "补打".
        EXPECT_EQ(prompts.Texts().first(),
                  reason == "连接不上"
                      ? "餐台 [A2] 的点菜单没有送到厨房：\n打印失败:打印机 " + faulty.Name()
                            + " 连接不上，没有送到：宫保鸡丁 1份、米饭 2碗"
                      : "餐台 [A2] 的点菜单的打印没有正常结束：\n打印失败:打印机 " + faulty.Name() + " " + reason
                            + "，厨房单可能已经打印：宫保鸡丁 1份、米饭 2碗\n"
                              "厨房单可能已经打印的菜品仍在账单上，再次送单时重新打印并标明“补打”。");
    }

    // Once the printer serves again, a resend prints just what it missed.
    prompts.Clear();
    TPrinterListener healed(TPrinterListener::Busy);
    Exec(QStringLiteral("UPDATE GType SET tPrint_Hc_Dyj = '%1' WHERE tID IN (2, 4, 5)").arg(healed.Name()));
    EXPECT_TRUE(PrintNewOrderTickets("K1", {3, 4}).isEmpty());
    healed.StartServing();
    EXPECT_EQ(PrintNewOrderTickets("K1", {3, 4}), (QList<int>{2, 1}));
    EXPECT_EQ(healed.Job(), Head(kNormal) + Type("A热菜") + Dish("宫保鸡丁", "1/份") + Gbk("  菜品说明:少辣\n")
                                + Type("C主食") + Dish("米饭", "2/碗") + kNormal + "\n" + kEscCut);
    EXPECT_EQ(p2.Jobs().size(), beerJobs);
}

// Each printer's lines get their kitchen state around its jobs: taken (2) when the printer took
// them or they print nowhere, back to 0 when the printer could not be reached at all,
// unconfirmed (3) when it may have printed part. A later send prints those last ones again under
// "补打" and nothing a printer took.
TEST_F(KitchenTickets, EachLinesKitchenStateFollowsItsPrinterAndAResendMarksWhatMayHavePrinted)
{
    const auto states = [] {
        QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
        q.exec("select string_agg(dID || ':' || dKitchenPrint, ' ' order by dID) from BillDetail where dIsTemp = 1");
        q.next();
        return q.value(0).toString();
    };
    UseGoodsTypePrinters();
    const struct {
        const char *name;
        TPrinterListener::TMode mode;
        const char *states;
    } cases[] = {
        {"refusing", TPrinterListener::Busy, "1:0 2:0 3:2 4:2"},
        {"never reading", TPrinterListener::NeverReading, "1:3 2:3 3:2 4:2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("UPDATE BillDetail SET dKitchenPrint = 0"));
        TPrinterListener faulty(c.mode);
        Exec(QStringLiteral("UPDATE GType SET tPrint_Hc_Dyj = '%1' WHERE tID IN (2, 4, 5)").arg(faulty.Name()));
        QList<int> sent = SendNewOrderTickets("K1");
        std::sort(sent.begin(), sent.end());
        EXPECT_EQ(sent, (QList<int>{3, 4}));
        EXPECT_EQ(states(), c.states);
    }
    const int beerJobs = int(p2.Jobs(2).size());

    TPrinterListener healed;
    Exec(QStringLiteral("UPDATE GType SET tPrint_Hc_Dyj = '%1' WHERE tID IN (2, 4, 5)").arg(healed.Name()));
    QList<int> sent = SendNewOrderTickets("K1");
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(healed.Job(), Mark("补打") + Head(kNormal) + Type("A热菜") + Dish("宫保鸡丁", "1/份")
                                + Gbk("  菜品说明:少辣\n") + Type("C主食") + Dish("米饭", "2/碗") + kNormal + "\n"
                                + kEscCut);
    EXPECT_EQ(states(), "1:2 2:2 3:2 4:2");
    EXPECT_EQ(p2.Jobs().size(), beerJobs);
}

TEST_F(KitchenTickets, ASlowPrinterGetsTheWholeTicket)
{
    TPrinterListener slow(TPrinterListener::Slow);
    UseCommonPrinter();
    WriteSettingInt("KWIntEdit_Hc_Fs1", 20);
    PrintNewOrderTickets("K1"); // the same tickets on the healthy printer, to compare
    WriteSetting("KWComboBox_Hc_Dyj", slow.Name());
    QList<int> sent = PrintNewOrderTickets("K1");
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(slow.Job(), p1.Job());
    EXPECT_TRUE(prompts.Entries().isEmpty());
}

TEST_F(KitchenTickets, ShippedPicturesMarkEachKindAndPrintWhole)
{
    const QString dist = QStringLiteral(HALL_DIST_DIR);
    const char *const files[] = {"ld", "ld_fd", "tc", "tc_fd", "cc", "cc_fd", "zt", "zt_fd"};
    for (const char *file : files) {
        SCOPED_TRACE(file);
        TData dots;
        ASSERT_TRUE(TPosPrintBmp(dist + "/pic/" + file + ".bmp").ReadDots(dots));
        // Within 58 mm paper's 384 dots, tall enough to read, and with a word on it.
        EXPECT_LE(dots.Width, 384);
        EXPECT_GE(dots.Height, 48);
        EXPECT_GT(dots.Dots.count(true), dots.Dots.size() / 20);
    }
    // A new order keeps its plain head; a hurry starts with its picture.
    QDir(folder.path()).mkpath("pic");
    ASSERT_TRUE(QFile::copy(dist + "/pic/cc.bmp", folder.filePath("pic/cc.bmp")));
    UseCommonPrinter();
    WriteSettingBool("CheckBox_Hc_Fd", false);
    PrintHurryTicket("A2", "宫保鸡丁", "2", "份", "2", "");
    const QByteArray picture = TPosPrintBmp(folder.filePath("pic/cc.bmp")).GetPrintData();
    EXPECT_EQ(p1.Job(), picture + Head(kTall) + Type("A热菜") + Dish("宫保鸡丁", "2/份") + End());
}

TEST_F(KitchenTickets, CharactersGbkLacksPrintAsTheirClosestForm)
{
    UseCommonPrinter();
    WriteSettingBool("CheckBox_Hc_Fd", false);
    PrintReturnTicket("A2", "𠮷野家¥套餐\U0002A6D6", "1", "份", "2");
    // 𠮷 → 吉, ¥ → ￥ (two bytes, so the column stays aligned), a character with no form → □.
    EXPECT_EQ(p1.Job(), Mark("退菜") + Head(kTall) + Type("A热菜") + Dish("吉野家￥套餐□", "1/份") + End());
    EXPECT_FALSE(p1.Job().contains('?'));
}

TEST_F(KitchenTickets, WithoutAnyPrinterNoneIsInstalled)
{
    if (!InstalledPrinters().isEmpty())
        GTEST_SKIP() << "this machine has print queues";
    UseCommonPrinter();
    WriteSetting("KWComboBox_Hc_Dyj", "Kitchen"); // a print queue that does not exist
    PrintHurryTicket("A2", "宫保鸡丁", "2", "份", "2", "");
    EXPECT_EQ(prompts.Texts(),
              QStringList{QStringLiteral("催菜单没有送到厨房：\n打印失败:没有安装打印机，没有送到：宫保鸡丁 2份\n")
                          + "请告知厨房，或在打印机恢复后再催一次。"});
}

TEST_F(KitchenTickets, ADishWhoseGoodsWereDeletedPrintsOnlyOnTheCommonPrinter)
{
    Exec("DELETE FROM BillDetail WHERE dID IN (1, 3, 4)");
    Exec("INSERT INTO BillDetail (dID, dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsUnit, dGoodsNum)"
         " VALUES (8, 'K1', 1, 'GX', '老菜', '份', 1)");
    UseCommonPrinter();
    WriteSettingBool("CheckBox_Hc_Fd", false);
    PrintNewOrderTickets("K1");
    EXPECT_EQ(p1.Job(), Head(kTall) + Dish("老菜", "1/份") + Type("A热菜") + Dish("宫保鸡丁", "1/份")
                            + Gbk("  菜品说明:少辣\n") + End());

    UseGoodsTypePrinters();
    PrintNewOrderTickets("K1");
    EXPECT_EQ(p1.Jobs(2).value(1), Head(kNormal) + Type("A热菜") + Dish("宫保鸡丁", "1/份") + Gbk("  菜品说明:少辣\n")
                                       + kNormal + "\n" + kEscCut);
    EXPECT_TRUE(p2.Jobs().isEmpty());
}
