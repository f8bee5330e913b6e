#include "devices/posprint.h"
#include "devices/core/receiptlayout.h"
#include "core/gbk.h"
#include "core/textutil.h"
#include "tests/devices/receiptstation.h"

namespace {

class ReceiptColumns : public ReceiptStation {};

// Where each column of a line starts (GBK bytes): the starts of its words.
QList<int> ColumnStarts(const QString &line)
{
    const QByteArray bytes = ToGbk(line);
    QList<int> starts;
    for (int i = 0; i < bytes.size(); ++i)
        if (bytes[i] != ' ' && (i == 0 || bytes[i - 1] == ' '))
            starts << i;
    return starts;
}

} // namespace

TEST_F(ReceiptColumns, DefaultsFillThePaperWithTheHeaderOverItsValues)
{
    for (const int paper : {58, 76, 80, 100, 120}) {
        SCOPED_TRACE(paper);
        gPosPrint.PosWidth = paper;
        const int chars = ReceiptCharsPerLine();
        const QString header = BuildReceiptColumnHeader();
        const QString line = FormatReceiptItemLine(
            {"宫保鸡丁", "份", Money::FromString("28"), Money::FromString("0.9"), Money::FromInt(2)});
        EXPECT_EQ(ByteWidth(header), chars);
        EXPECT_EQ(ByteWidth(line), chars);
        EXPECT_EQ(ColumnStarts(header), ColumnStarts(line)) << header.toStdString() << "\n" << line.toStdString();
        EXPECT_EQ(line.simplified(), "宫保鸡丁 28.00 2 50.40 5.60");
    }
}

TEST_F(ReceiptColumns, AmountsAreNeverCutTheNameGivesWayAndWraps)
{
    const TPrintPosMx lobster{"特级澳洲龙虾刺身拼盘", "份", Money::FromString("11599.12"), Money::FromString("0.9"),
                              Money::FromInt(1)};
    const struct {
        int paper;
        QString expected;
    } cases[] = {
        // 80 mm: the name keeps the room the wide values leave it and wraps under itself.
        {80, "特级澳洲龙虾  11599.12 1     10439.21 1159.91 \n刺身拼盘"},
        // 58 mm: too little room for a name, which prints on a line of its own above the values.
        {58, "特级澳洲龙虾刺身拼盘\n 11599.12 1    10439.21 1159.91 "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.paper);
        gPosPrint.PosWidth = c.paper;
        const QString line = FormatReceiptItemLine(lobster);
        EXPECT_EQ(line, c.expected);
        for (const QString &printed : line.split('\n'))
            EXPECT_LE(ByteWidth(printed), ReceiptCharsPerLine());
    }
}

TEST_F(ReceiptColumns, ReceiptTextGbkLacksPrintsAsItsClosestForm)
{
    const QByteArray bytes = ReceiptBytes({"合计:¥12", "顾客:𠮷田"}, -1, -1, 1, StationReceiptLayout());
    EXPECT_TRUE(bytes.startsWith(ToGbk("合计:￥12\n顾客:吉田\n")));
    EXPECT_EQ(PrinterText("abc 宫保鸡丁"), "abc 宫保鸡丁");
    EXPECT_EQ(PrinterText("\u00A5\U00020BB7\U0002A6D6"), "￥吉□");
}

// A member's name, a remark or a template's text holding control codes prints them as nothing
// (a tab as a space, a carriage return too), whether the rest is plain ASCII or not; line feeds
// stay, and the receipt's own commands (title size, cut, drawer) are the same as for the clean
// texts.
TEST_F(ReceiptColumns, ControlCodesInReceiptTextsNeverReachThePrinter)
{
    const struct {
        QString text, printed;
    } cases[] = {
        {"VIP\x1b@8\x1dV1", "VIP@8V1"},
        {"会员:张\x1b@三\x7f", "会员:张@三"},
        {"备注:少\t冰\x07", "备注:少 冰"},
        {"第一行\r\n第二行\n", "第一行\n第二行\n"},
    };
    QStringList texts, printed;
    for (const auto &c : cases) {
        EXPECT_EQ(PrinterText(c.text), c.printed) << qPrintable(c.printed);
        texts << c.text;
        printed << c.printed;
    }
    EXPECT_EQ(ReceiptBytes(texts, 1, -1, 2, StationReceiptLayout()),
              ReceiptBytes(printed, 1, -1, 2, StationReceiptLayout()));
}
