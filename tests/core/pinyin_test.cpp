// Quick codes: the pinyin of names read as GBK, over both levels of the character set, the
// symbol rows, single-byte text and characters that GBK cannot hold.
#include "core/gbk.h"
#include "core/pinyin.h"
#include "tests/support/gtestqt.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char16_t *text;
    int flags;
    int maxLength;
    const char16_t *expected;
};

void ExpectCodes(std::initializer_list<Case> cases)
{
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString() + " flags " + std::to_string(c.flags));
        EXPECT_EQ(PinyinCode(text, c.flags, c.maxLength), QString::fromUtf16(c.expected));
    }
}

TEST(PinyinCode, DishNamesByFlags)
{
    ExpectCodes({
        {u"宫保鸡丁", 6, 8, u"GBJD"},
        {u"宫保鸡丁", 1, 24, u"GONGBAOJIDING"},
        {u"宫保鸡丁", 1, 5, u"GONGB"},
        {u"宫保鸡丁", 0, 0, u""},
        {u"宫保鸡丁", -1, 24, u""},
        {u"①号桌", 6, 8, u"1HZ"},
        {u"ＡＢ", 6, 8, u"AB"},
    });
}

TEST(PinyinCode, OneReadingPerCharacter)
{
    ExpectCodes({
        {u"中", 1, 6, u"ZHONG"},
        {u"重", 1, 6, u"ZHONG"},
        {u"行", 1, 6, u"HANG"},
        {u"长", 1, 6, u"ZHANG"},
        {u"乐", 1, 6, u"LE"},
        {u"国", 1, 6, u"GUO"},
        {u"餐", 1, 6, u"CAN"},
        {u"绿", 1, 6, u"LV"},
        {u"女", 1, 6, u"NV"},
        {u"庄", 1, 6, u"ZHUANG"},
        {u"茄", 1, 6, u"QIE"},
        {u"蛤", 1, 6, u"GE"},
    });
}

// Many dish characters lie in the second level of GB2312 or only in GBK's extension.
TEST(PinyinCode, SecondLevelAndExtensionCharacters)
{
    ExpectCodes({
        {u"煲仔饭", 6, 20, u"BZF"},
        {u"清炖牛肉", 6, 20, u"QDNR"},
        {u"黄焖鸡", 1, 20, u"HUANGMENJI"},
        {u"馄饨", 1, 20, u"HUNTUN"},
        {u"炒鳝丝", 6, 20, u"CSS"},
        {u"燉雞", 1, 20, u"DUNJI"},
        {u"餛飩麵", 6, 20, u"HTM"},
        {u"鱔", 1, 20, u"SHAN"},
        {u"餃", 1, 20, u"JIAO"},
    });
}

// Menus in simplified and traditional script: characters with several readings read as in dish
// names, and no character gives an initial that is none of its readings (豉 is only chi).
TEST(PinyinCode, DishNamesReadAsOnTheMenu)
{
    ExpectCodes({
        {u"豉汁排骨", 6, 20, u"CZPG"}, {u"豆豉鲮鱼", 6, 20, u"DCLY"},    {u"海参", 6, 20, u"HS"},
        {u"人参鸡汤", 6, 20, u"RSJT"}, {u"海參扒鮑魚", 6, 20, u"HSPBY"}, {u"粘豆包", 6, 20, u"NDB"},
        {u"德州扒鸡", 6, 20, u"DZPJ"}, {u"扒白菜", 6, 20, u"PBC"},       {u"乾炒牛河", 6, 20, u"GCNH"},
        {u"干炒牛河", 6, 20, u"GCNH"}, {u"鲫鱼豆腐汤", 6, 20, u"JYDFT"}, {u"鯽魚豆腐湯", 6, 20, u"JYDFT"},
        {u"老火靓汤", 6, 20, u"LHLT"}, {u"红豆刨冰", 6, 20, u"HDBB"},    {u"凉调木耳", 6, 20, u"LTME"},
        {u"蕃茄炒蛋", 6, 20, u"FQCD"}, {u"蛤蜊蒸蛋", 6, 20, u"GLZD"},    {u"鱼香茄子", 6, 20, u"YXQZ"},
        {u"川芎炖鸡", 6, 20, u"CXDJ"}, {u"西湖醋鱼", 6, 20, u"XHCY"},    {u"豉", 1, 20, u"CHI"},
        {u"参", 1, 20, u"SHEN"},       {u"粘", 1, 20, u"NIAN"},
    });
}

TEST(PinyinCode, SymbolRows)
{
    ExpectCodes({
        {u"ⅰⅹ", 6, 8, u"110"},
        {u"⒈⒛", 6, 8, u"120"},
        {u"⑴⒇", 6, 8, u"120"},
        {u"①⑩", 6, 8, u"110"},
        {u"㈠㈩", 6, 8, u"110"},
        {u"ⅠⅫ", 6, 8, u"112"},
        {u"ａｚ０９", 0, 8, u"AZ09"},
        {u"（＃）", 0, 8, u""},
        {u"（＃）", 4, 8, u"(#)"},
        {u"αβγ", 6, 8, u"ABG"},
        {u"ΘΦΨω", 6, 8, u"THPHPSO"},
        {u"θ", 0, 8, u"TH"},
    });
}

TEST(PinyinCode, SingleByteCharacters)
{
    ExpectCodes({
        {u"a套餐2人", 6, 20, u"ATC2R"},
        {u"红烧 鱼-大", 6, 20, u"HS Y-D"},
        {u"红烧 鱼-大", 0, 20, u"HSYD"},
        {u"bbq?", 0, 20, u"BBQ"},
        {u"bbq?", 4, 20, u"BBQ?"},
    });
}

// A character without a reading, inside or outside GBK, gives "?" only with bit 1 and never
// stops the conversion.
TEST(PinyinCode, CharactersWithoutReading)
{
    ExpectCodes({
        {u"あ鱼", 6, 20, u"?Y"},
        {u"あ鱼", 0, 20, u"Y"},
        {u"あ鱼", 2, 20, u"?Y"},
        {u"한식", 6, 20, u"??"},
        {u"한식", 2, 20, u"??"},
        {u"한식", 4, 20, u""},
        {u"🍜面", 6, 20, u"?M"},
        {u"🍜面", 1, 20, u"MIAN"},
        {u"€5", 6, 20, u"€5"},
        {u"€5", 0, 20, u"5"},
    });
}

TEST(PinyinInitials, CutToTheGbkLength)
{
    EXPECT_EQ(PinyinInitials(QStringLiteral("宫保鸡丁")), QStringLiteral("GBJD"));
    EXPECT_EQ(PinyinInitials(QStringLiteral("a套餐 ⒛")), QStringLiteral("ATC 20"));
    EXPECT_EQ(PinyinInitials(QStringLiteral("🍜面")), QStringLiteral("?M"));
    EXPECT_EQ(PinyinInitials(QString()), QString());
}

// The first level of GB2312 (0xB0A1 to 0xD7F9) is ordered by reading: every character there
// has a reading whose initial is the one of its block, except the characters whose quick code
// keeps another reading: 行 hang and 长 zhang (filed under xing and chang), and those read as in
// dish names (乾 gan, 刨 bao, 参 shen, 扒 pa, 粘 nian, 调 tiao).
TEST(PinyinCode, FirstLevelFollowsTheOrderOfGb2312)
{
    const int blockStarts[] = {0xB0A1, 0xB0C5, 0xB2C1, 0xB4EE, 0xB6EA, 0xB7A2, 0xB8C1, 0xB9FE,
                               0xBBF7, 0xBFA6, 0xC0AC, 0xC2E8, 0xC4C3, 0xC5B6, 0xC5BE, 0xC6DA,
                               0xC8BB, 0xC8F6, 0xCBFA, 0xCDDA, 0xCEF4, 0xD1B9, 0xD4D1, 0xD7FA};
    const char initials[] = "ABCDEFGHJKLMNOPQRSTWXYZ";
    int characters = 0;
    QStringList misfiled;
    for (char32_t u = 0x4E00; u <= 0x9FA5; ++u) {
        const QString character = QString::fromUcs4(&u, 1);
        const QByteArray gbk = ToGbk(character);
        const int code = gbk.size() == 2 ? (uchar(gbk[0]) << 8) | uchar(gbk[1]) : 0;
        if (code < blockStarts[0] || code >= blockStarts[23] || (code & 0xFF) < 0xA1)
            continue;
        ++characters;
        int block = 0;
        while (code >= blockStarts[block + 1])
            ++block;
        const QString initial = PinyinCode(character, PinyinMarkUnreadable, 1);
        if (initial != QLatin1Char(initials[block]))
            misfiled << character + initial;
    }
    EXPECT_EQ(characters, 3755);
    EXPECT_EQ(misfiled.join(' '), QStringLiteral("乾G 刨B 参S 扒P 粘N 行H 调T 长Z"));
}

} // namespace
