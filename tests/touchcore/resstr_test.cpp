// The message store: loading key=value texts, the language cut, the texts' placeholders, and
// every key that the code looks up present in the tables.
#include "touchcore/resstr.h"

#include "core/money.h"
#include "tests/support/gtestqt.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(ResStr, LoadsLinesAsTheStoreReadsThem)
{
    TResStr store;
    // Of these eight lines, three end up in the count: Hello, Trail and Formula. Formula is cut at
    // its first equals sign, so its value keeps the second one.
    store.AddText("Hello=你好\r\n"
                  "hello=second value\r\n" // the same key again: the first line's value
                  " Spaced =never\r\n"     // spaces around the key: matches no line
                  "Trail=有空格   \r\n"    // a trailing space of a value is dropped
                  "NoValue=\r\n"
                  "=NoKey\r\n"
                  "no equals sign\r\n"
                  "Formula=a=b\r\n");
    // A key with an empty value and a key that was never loaded both read as an empty string, so
    // GetValue alone can't tell them apart.
    const struct {
        const char *key;
        const char *value;
    } cases[] = {{"Hello", "你好"}, {"HELLO", "你好"},  {"Spaced", ""}, {"Trail", "有空格"},
                 {"NoValue", ""},   {"Formula", "a=b"}, {"Missing", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(store.GetValue(c.key), QString::fromUtf8(c.value)) << c.key;
    EXPECT_EQ(store.Count(), 3);

    // Setting a key in another case replaces the value already there, so the count stays at 3.
    store.SetValue("hello", "改了");
    EXPECT_EQ(store.GetValue("Hello"), "改了");
    EXPECT_EQ(store.Count(), 3);
}

TEST(ResStr, TwoLanguageValuesGiveTheHalfOfTheLanguage)
{
    TResStr store;
    // Character 3 parts the two halves: language 0, the default, gives the text before it and 1
    // the text after it. Any value set for 2 comes back whole, separator included.
    store.SetValue("FontName", QStringLiteral("宋体") + QChar(3) + "Arial");
    EXPECT_EQ(store.GetValue("FontName"), "宋体");
    store.Language = 1;
    EXPECT_EQ(store.GetValue("FontName"), "Arial");
    store.Language = 2;
    EXPECT_EQ(store.GetValue("FontName"), QStringLiteral("宋体") + QChar(3) + "Arial");
}

TEST(ResStr, PlaceholdersNeverThrow)
{
    // Money holds ten thousand units to one, so 12500 prints as 1.25 and 123450 is 12.345, a tie
    // that goes down to the even 12.34. Text that is no number, or is too large for a double like
    // 1e400, prints as zero. An unknown placeholder or a lone percent sign stays as written, and
    // markup inside an argument is not escaped.
    const struct {
        const char *format;
        QVariantList args;
        const char *expected;
    } cases[] = {
        {"数量[%d]", {2.5}, "数量[2.5]"}, // a weighed line
        {"数量[%d]", {QVariant::fromValue(Money::FromUnits(12500))}, "数量[1.25]"},
        {"由[%d]改为[%d]", {3, 4}, "由[3]改为[4]"},
        {"价格[%f]", {QVariant::fromValue(Money::FromUnits(123450))}, "价格[12.34]"}, // half to even
        {"价格[%f]", {12.355}, "价格[12.36]"},
        {"价格[%f]", {"abc"}, "价格[0.00]"},
        {"%d", {"1e400"}, "0"},
        {"餐台[%s]%S", {"A1", "大厅"}, "餐台[A1]大厅"},
        {"[%s][%s]", {"only one"}, "[only one][]"}, // missing arguments print nothing
        {"100%", {}, "100%"},
        {"%x %% %", {}, "%x % %"},
        {"<RED>%s</C>", {"<B>server</B>"}, "<RED><B>server</B></C>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatResText(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected)) << c.format;
}

TEST(ResStr, TheTablesHoldTheirTexts)
{
    // A text added to the tables or taken out changes this total, so a term of the sum has to
    // change with it.
    EXPECT_EQ(ResStr().Count(), 64 + 89 + 22 + 100);
    const struct {
        const char *key;
        const char *text;
    } cases[] = {
        {"PowerLack", "权限不足!"},     {"powerlack", "权限不足!"},
        {"TOperator.Logout", "注销"},   {"DateFormat", "yyyy-MM-dd"},
        {"SysError", "<RED>%s</C>"},    {"R023", "当前卡上余额%s,小于当前支付金额%s,<br>您确定继续吗？"},
        {"J017", "------------------"}, {"Pnt_DateTime", "时    间:%s"},
        {"CW_24", "签    字:"},         {"Log_FreeDish", "将单据[%s]内的[%s]%s[赠送],数量[%d],价格[%f],原因[%s]"}};
    for (const auto &c : cases)
        EXPECT_EQ(ResText(c.key), QString::fromUtf8(c.text)) << c.key;
    EXPECT_EQ(ResFormat("Log_EditDishQty", {"B1", "宫保鸡丁", 2.5, 3}),
              "将账单[B1]内菜品[宫保鸡丁]的数量由[2.5]更改为[3]");
}

// Every key a source of the touch programs looks up has its text.
TEST(ResStr, EveryKeyTheCodeLooksUpIsInTheTables)
{
    // Only keys written as a QStringLiteral directly in the call are matched, on the same line or
    // after a line break; a key held in a variable is not checked here.
    static const QRegularExpression lookup(QStringLiteral(R"re(Res(?:Text|Format)\(\s*QStringLiteral\("([^"]+)"\))re"));
    QStringList missing;
    int found = 0;
    for (const char *folder : {"touchcore", "touch", "quick", "apps"}) {
        QDirIterator it(QStringLiteral(HALL_SOURCE_DIR "/") + folder, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            const QString source = QString::fromUtf8(file.readAll());
            for (auto m = lookup.globalMatch(source); m.hasNext();) {
                const QString key = m.next().captured(1);
                ++found;
                // An absent key reads as empty, so a key stored with an empty text is reported as
                // well.
                if (ResText(key).isEmpty())
                    missing << key + " (" + file.fileName() + ")";
            }
        }
    }
    // A wrong source directory would yield no files and leave the missing list empty; this keeps
    // such a run from passing.
    EXPECT_GT(found, 0);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}
