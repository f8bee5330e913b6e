#include "core/gbk.h"
#include "core/textutil.h"
#include "tests/support/gtestqt.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(TextHelpers, FitTextCountsGbkBytes)
{
    struct Case {
        QString text;
        int width;
        int alignment;
        QString expected;
    };
    const Case cases[] = {
        {"abcde", 8, 3, "abcde   "},
        {"abcde", 8, 4, "   abcde"},
        {"abcde", 8, 5, " abcde "}, // the odd spare byte is dropped
        {"abcde", 8, 1, ""},
        {"abcdefghij", 4, 3, "abcd"},
        {"宫保鸡丁", 8, 3, "宫保鸡丁"},
        {"宫保鸡丁", 10, 4, "  宫保鸡丁"},
        {"宫保鸡丁", 5, 3, "宫保 "}, // the cut falls inside 鸡: a space instead of half of it
        {"a宫保", 4, 3, "a宫 "},
        {"", 3, 3, "   "},
        {"宫保\r\n鸡丁", 10, 3, "宫保 鸡丁 "}, // a fitted text is one line
        {"a\nb", 4, 4, " a b"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FitText(c.text, c.width, c.alignment), c.expected)
            << c.text.toStdString() << " " << c.width << " " << c.alignment;
}

// A text after its caption on printed lines `width` columns wide: its further lines under it,
// none wider than the line, never half of a two-byte character, a word moved whole when it fits.
TEST(TextHelpers, CaptionedTextWrapsUnderItsCaptionWithinTheLine)
{
    const struct {
        QString caption, text;
        int width;
        QString expected;
    } cases[] = {
        {"备注:", "", 32, "备注:"},
        {"备注:", "ab cd efgh", 10, "备注:ab cd\n     efgh"},
        {"备注:", "ab cdefg", 10, "备注:ab\n     cdefg"},               // the word moves whole
        {"备注:", "abcdefghijk", 10, "备注:abcde\n     fghij\n     k"}, // too long to move: cut
        {"A:", "宫保鸡丁", 7, "A:宫保\n  鸡丁"},                        // a column short rather than half of 鸡
        {"注:", "a" + QString(10, ' ') + "b", 8, "注:a\n   b"},         // the run of spaces at the break goes
        {"注:", "a\tb\r\n\r\nc", 32, "注:a b\n   c"},                   // a tab a space, the blank line dropped
        {"  菜品说明:", "少辣", 8, "  菜品说明:\n      少\n      辣"},  // a caption wider than the line
        {"", "abcdef", 4, "abcd\n ef"},                                 // never back at column 0
    };
    for (const auto &c : cases)
        EXPECT_EQ(CaptionedText(c.caption, c.text, c.width), c.expected)
            << c.caption.toStdString() << c.text.toStdString() << " " << c.width;
}

TEST(TextHelpers, DeleteAndCountBytes)
{
    EXPECT_EQ(ByteWidth("宫保鸡丁x"), 9);
    QString s = "鱼香肉丝";
    DeleteLeft(s, 2);
    EXPECT_EQ(s, "香肉丝");
    DeleteRight(s, 4);
    EXPECT_EQ(s, "香");
    QString empty;
    DeleteRight(empty, 3);
    EXPECT_EQ(empty, "");
    QString shortText = "ab";
    DeleteRight(shortText, 5);
    EXPECT_EQ(shortText, "");
    EXPECT_EQ(LeftChars("水煮牛肉", 2), "水煮");
    EXPECT_EQ(LeftChars("ab", 5), "ab");
}

TEST(TextHelpers, WholeCharactersInCountsCodePageBytesWithoutConverting)
{
    // Characters (QChar units) of the text that fit in a number of bytes: one byte for ASCII,
    // two for any other character, one outside GBK too (¥ U+00A5, 𠮷 a surrogate pair), and
    // never half of one.
    struct Case {
        QString text;
        int bytes;
        int expected;
    };
    const Case cases[] = {
        {"abc", 2, 2},  {"abc", 9, 3},  {"中文", 1, 0}, {"中文", 3, 1}, {"中文", 4, 2},
        {"a中b", 2, 1}, {"a中b", 3, 2}, {"¥8", 1, 0},   {"¥8", 2, 1},   {"𠮷x", 1, 0},
        {"𠮷x", 2, 2},  {"𠮷x", 3, 3},  {"", 4, 0},     {"ab", 0, 0},   {"ab", -1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WholeCharactersIn(c.text, c.bytes), c.expected) << c.text.toStdString() << " " << c.bytes;
}

TEST(TextHelpers, GbkIsNotGb18030)
{
    // A character that GBK cannot hold is one byte '?', never a failure.
    EXPECT_EQ(ToGbk("😀"), QByteArray("?"));
    EXPECT_EQ(FromGbk(ToGbk("煲仔饭")), "煲仔饭");
    const QByteArray bytes = ToGbk("a煲b");
    EXPECT_FALSE(IsGbkLeadByte(bytes, 0));
    EXPECT_TRUE(IsGbkLeadByte(bytes, 1));
    EXPECT_FALSE(IsGbkLeadByte(bytes, 2));
    EXPECT_FALSE(IsGbkLeadByte(bytes, 3));
}

TEST(TextHelpers, MomentsAndDays)
{
    SetCurrentDateTimeForTests(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)));
    EXPECT_EQ(NowText(0), "2026-03-07 09:05");
    EXPECT_EQ(NowText(1), "2026-03-07 09:05:04");
    EXPECT_EQ(NowText(2), "03-07 09:05");
    EXPECT_EQ(NowText(3), "2026-03-07");
    EXPECT_EQ(NowText(4), "");
    EXPECT_EQ(TodayText(), "2026-03-07");
    EXPECT_EQ(TimeNowText(), "09:05");
    EXPECT_EQ(DateText(1, QDate(2026, 3, 7)), "26-03-07");
    EXPECT_EQ(DateText(2, QDate(2026, 3, 7)), "");
    EXPECT_EQ(FormatDateYMD(QDateTime(QDate(2024, 5, 1), QTime(23, 59, 59))), "2024-05-01");
    SetCurrentDateTimeForTests(QDateTime());

    // The fixed forms are written field by field; they read as Qt's own formatter writes them,
    // padding, far years and invalid moments included.
    const QDateTime moments[] = {
        QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(5, 1, 2), QTime(0, 0, 7)),
        QDateTime(QDate(10000, 1, 1), QTime(1, 2, 3)), QDateTime(QDate(-44, 3, 15), QTime(12, 0)), QDateTime()};
    for (const QDateTime &m : moments) {
        EXPECT_EQ(DateTimeText(0, m), m.toString("yyyy-MM-dd HH:mm")) << qPrintable(m.toString());
        EXPECT_EQ(DateTimeText(1, m), m.toString("yyyy-MM-dd HH:mm:ss")) << qPrintable(m.toString());
        EXPECT_EQ(DateTimeText(2, m), m.toString("MM-dd HH:mm")) << qPrintable(m.toString());
        EXPECT_EQ(DateText(0, m.date()), m.date().toString("yyyy-MM-dd")) << qPrintable(m.toString());
        EXPECT_EQ(DateText(1, m.date()), m.date().toString("yy-MM-dd")) << qPrintable(m.toString());
        EXPECT_EQ(HourMinuteText(m.time()), m.time().toString("HH:mm")) << qPrintable(m.toString());
    }

    EXPECT_EQ(ParseDateTime("2026-12-14"), QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
    EXPECT_EQ(ParseDateTime("2026-12-14 18:30"), QDateTime(QDate(2026, 12, 14), QTime(18, 30)));
    EXPECT_EQ(ParseDateTime("2026-1-4 8:05:09"), QDateTime(QDate(2026, 1, 4), QTime(8, 5, 9)));
    for (const char *bad : {"", "14.12.2026", "2026-02-30", "2026-12-14 25:00", "tomorrow"})
        EXPECT_THROW(ParseDateTime(bad), std::invalid_argument) << bad;
}

TEST(TextHelpers, SmallHelpers)
{
    EXPECT_EQ(ZeroPad(7, 3), "007");
    EXPECT_EQ(ZeroPad(1234, 3), "1234");
    EXPECT_EQ(TextInBrackets("[A01]张三"), "A01");
    EXPECT_EQ(TextInBrackets("张三"), "");
    EXPECT_EQ(TextInBrackets("]x[y"), "");
    EXPECT_EQ(ReservationStateName(3), "已经开单");
    EXPECT_EQ(ReservationStateName(4), "");
    EXPECT_TRUE(IsValidIndex(1, {"a", "b"}));
    EXPECT_FALSE(IsValidIndex(2, {"a", "b"}));
    EXPECT_FALSE(IsValidIndex(-1, {"a"}));
}

TEST(TextHelpers, NumbersInADisplayFormat)
{
    struct Case {
        const char *format;
        const char *value;
        QString expected;
    };
    const Case cases[] = {
        {",0.00;-,0.00", "1234567.891", "1,234,567.89"},
        {",0.00;-,0.00", "-1234.5", "-1,234.50"},
        {",0.00;-,0.00", "999.999", "1,000.00"},
        {",0.00;-,0.00", "0", "0.00"},
        {",0.00", "-1234.5", "-1,234.50"}, // no negative section: the sign is written
        {"0.000", "47.5", "47.500"},
        {"0.000", "2280", "2280.000"},
        {"0.##", "2", "2"},
        {"0.##", "2.5", "2.5"},
        {"0.##", "2.125", "2.12"}, // half to even
        {"0", "3.5", "4"},
        {"0", "-0.4", "0"}, // rounds to zero: no sign
        {"#.##", "0.5", ".5"},
        {"0.00;-0.00;无", "0", "无"},
        {"￥0.00元", "12.5", "￥12.50元"},
        {"0.000000", "1.23456", "1.2346"}, // money keeps four decimals
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatNumber(c.format, Money::FromString(c.value)), c.expected) << c.format << " " << c.value;

    EXPECT_EQ(PlainNumberText(Money::FromString("100")), "100");
    EXPECT_EQ(PlainNumberText(Money::FromString("50.50")), "50.5");
    EXPECT_EQ(PlainNumberText(Money::FromString("-0.25")), "-0.25");
    EXPECT_EQ(PlainNumberText(Money()), "0");
}
