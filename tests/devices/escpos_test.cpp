#include "devices/core/escpos.h"
#include "tests/devices/receiptstation.h"

TEST(EscPos, SizeCommandsByKind)
{
    struct Case {
        int kind;
        const char *sizes[4];
    } cases[] = {
        {0, {"1B2100", "1B2110", "1B2120", "1B2130"}},
        {1, {"1B2100", "1B2110", "1B2120", "1B2130"}},
        {2, {"1B2100", "1B2110", "1B2120", "1B2130"}},
        {3, {"1D2100", "1D2101", "1D2110", "1D2100"}}, // no combined size
        {4, {"1D2100", "1D2101", "1D2110", "1D2100"}},
        {5, {"1B2100", "1B2110", "1B2120", "1B2130"}},
        {8, {"1B2100", "1B2110", "1B2120", "1B2130"}},
    };
    for (const Case &c : cases)
        for (int size = 0; size < 4; ++size)
            EXPECT_EQ(ReceiptFontCommand(size, c.kind), Hex(c.sizes[size])) << "kind " << c.kind << " size " << size;
    EXPECT_EQ(ReceiptFontCommand(4, 0), QByteArray());
    EXPECT_EQ(ReceiptFontCommand(-1, 3), QByteArray());
    EXPECT_EQ(ReceiptFontCommand(1, 9), QByteArray());
}

TEST(EscPos, CutsAndDrawer)
{
    EXPECT_EQ(CutReceipt(1), Hex("1D 56 31"));
    for (int kind : {0, 2, 3, 4, 5, 6, 7, 8})
        EXPECT_EQ(CutReceipt(kind), Hex("1B 69")) << kind;
    EXPECT_EQ(CutReceipt(9), QByteArray());
    EXPECT_EQ(CutPaperCommand(), Hex("1D 56 31"));
    EXPECT_EQ(OpenDrawerCommand(), Hex("1B 70 00 3C FF"));
}

TEST(EscPos, CharactersPerLineByPaperWidth)
{
    const int cases[][2] = {{58, 32}, {76, 40}, {80, 46}, {100, 50}, {120, 58}, {90, 32}, {0, 32}};
    for (const auto &c : cases)
        EXPECT_EQ(ReceiptCharsPerLine(c[0]), c[1]) << c[0];
}

TEST(EscPos, CentringCountsGbkBytesAndDoubleWidth)
{
    struct Case {
        QString text;
        int size;
        int spaces;
    } cases[] = {
        {QString(32, 'x'), 0, 0}, // a full line stays as it is
        {QString(10, 'x'), 2, 3}, // (32 - 20) / 2 / 2
        {QString(10, 'x'), 3, 3},
        {QString(10, 'x'), 1, 11},           // double height only: (32 - 10) / 2
        {QStringLiteral("欢迎光临"), 0, 12}, // eight bytes
        {QString(20, 'x'), 2, 0},            // too wide at double width: no spaces
    };
    for (const Case &c : cases) {
        const QString centred = CenterReceiptText(c.text, 32, c.size);
        EXPECT_EQ(centred, QString(c.spaces, ' ') + c.text) << c.text.toStdString() << " " << c.size;
    }
}

TEST_F(ReceiptStation, CentringReadsTheStationsTitleSize)
{
    SetLayout("KWComboBox_Pos_Font", 2);
    EXPECT_EQ(CenterReceiptText(QString(10, 'x')), QString(3, ' ') + QString(10, 'x'));
    gPosPrint.PosWidth = 80; // the layout keys follow the paper width: size 0 there
    EXPECT_EQ(CenterReceiptText(QString(10, 'x')), QString(18, ' ') + QString(10, 'x'));
}
