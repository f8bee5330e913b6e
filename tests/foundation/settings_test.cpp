/*
 * Checks that station settings survive the trip through Settings.ini and load into the globals the
 * programs read. Tests write values with the WriteSetting family, then read them back singly or
 * call LoadStationSettings and look at globals such as gPosPrint and gMachineNo. Those globals are
 * shared by the whole process, so a changed setting shows in them only after another
 * LoadStationSettings. Some tests also look at the raw bytes of the file, because the stored form
 * of a line break differs from the form read back.
 */
#include "core/globals.h"
#include "core/inifile.h"
#include "core/protectedsettings.h"
#include "foundation/housefont.h"
#include "tests/support/gtestqt.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own empty folder,
// and the folder is removed with the fixture.
class StationSettings : public ::testing::Test {
protected:
    StationSettings()
    {
        // `folder` is declared further down but is already constructed when this body runs, so its
        // path can be used here.
        SetProtectedSettingsKeyPath(folder.path() + "/protected.key");
        InitGlobals(folder.path());
    }

    // Reads the file itself, past the settings functions, to show what is really stored. A file
    // that cannot be opened gives an empty array.
    QByteArray FileBytes() const
    {
        QFile f(folder.path() + "/Settings.ini");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(StationSettings, MultiLineTextsAreStoredOnOneLine)
{
    WriteSetting("PosFoot", "谢谢惠顾\r\n欢迎再来");
    EXPECT_EQ(ReadSetting("PosFoot", ""), "谢谢惠顾\r\n欢迎再来");
    const QByteArray bytes = FileBytes();
    // The line break is stored as the single byte 1. The escape ends at 欢 because that is no hex
    // digit; a digit or a letter from a to f there would be read as part of it.
    EXPECT_TRUE(bytes.contains("谢谢惠顾\x01欢迎再来")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("惠顾\r\n"));
}

TEST_F(StationSettings, EveryKindOfLineBreakStaysInsideTheValue)
{
    struct Case {
        QString written;
        QString read;
    };
    // "CompID=05" would become a key of its own if its line break reached the file, and the
    // machine number would then load as 05. In the third case "\r\n" counts as one break, but
    // "\n\r" counts as two.
    const Case cases[] = {
        {"谢谢惠顾\nCompID=05", "谢谢惠顾\r\nCompID=05"}, // what a text box gives
        {"谢谢惠顾\rCompID=05", "谢谢惠顾\r\nCompID=05"},
        {"一\r\n\n二\n\r三", "一\r\n\r\n二\r\n\r\n三"},
        {"\n", "\r\n"},
    };
    for (const Case &c : cases) {
        WriteSetting("PosFoot", c.written);
        // After a restart the foot is whole and the station keeps its number.
        InitGlobals(folder.path());
        LoadStationSettings();
        EXPECT_EQ(gPosPrint.PosFoot, c.read);
        EXPECT_EQ(gMachineNo, "01");
        const QByteArray bytes = FileBytes();
        EXPECT_EQ(bytes.count('\n'), 2) << bytes.toStdString(); // section line and one key
    }
}

TEST_F(StationSettings, FontsKeepNameColourSizeAndStyle)
{
    TFontSetting font;
    font.Font.setFamily("黑体");
    font.Font.setPointSize(16);
    font.Font.setBold(true);
    font.Font.setUnderline(true);
    font.Color = 0xC68A52;
    WriteSettingFont("PosTitleFont", font);
    EXPECT_EQ(ReadSetting("PosTitleFontStyle", ""), "BU");
    QFont plain;
    EXPECT_EQ(FontStyleLetters(plain), "");
    plain.setStrikeOut(true); // has no letter
    plain.setItalic(true);
    EXPECT_EQ(FontStyleLetters(plain), "I");

    // The stored height does not count: the size decides.
    WriteSettingInt("PosTitleFontHeight", -40);
    // Starts from defaults, so the family, size, colour and styles checked below have to come from
    // the file.
    TFontSetting back;
    ReadSettingFont("PosTitleFont", back);
    EXPECT_EQ(back.Font.family(), "黑体");
    EXPECT_EQ(back.Font.pointSize(), 16);
    EXPECT_EQ(back.Color, 0xC68A52);
    EXPECT_TRUE(back.Font.bold());
    EXPECT_FALSE(back.Font.italic());
    EXPECT_TRUE(back.Font.underline());

    WriteSetting("PosBillFontStyle", "bu"); // read upper-cased
    ReadSettingFont("PosBillFont", back);
    EXPECT_TRUE(back.Font.bold());
    EXPECT_TRUE(back.Font.underline());
}

TEST_F(StationSettings, AnEmptyFileGivesTheDefaults)
{
    // Nothing has been written to this test's folder, so every value below is a built-in default.
    // The two printers have their own: cutting is on for gPosPrint and off for gBackPrint.
    LoadStationSettings();
    EXPECT_EQ(gPosPrint.PosPrint, "无");
    EXPECT_EQ(gPosPrint.PosWidth, 58);
    EXPECT_EQ(gPosPrint.PosPrintCount, 1);
    EXPECT_EQ(gPosPrint.PosBeginLine, 1);
    EXPECT_EQ(gPosPrint.PosEndLine, 3);
    EXPECT_TRUE(gPosPrint.PosAutoPrint);
    EXPECT_TRUE(gPosPrint.PosOpenBox);
    EXPECT_TRUE(gPosPrint.PosCut);
    EXPECT_EQ(gPosPrint.PosTitleFont.Font.family(), "宋体");
    EXPECT_EQ(gPosPrint.PosTitleFont.Font.pointSize(), 11);
    EXPECT_EQ(gBackPrint.BackEndLine, 3);
    EXPECT_FALSE(gBackPrint.BackCut);
    EXPECT_EQ(gMachineNo, "01");
    EXPECT_EQ(gDepotId, "000");
    EXPECT_EQ(gDepotName, "总仓库");
    EXPECT_EQ(gReaderKey, "3a9c5e17b2d4");
    EXPECT_EQ(gJjcSet.ScalePort, "COM1");
    EXPECT_TRUE(gShowHotKey);
}

TEST_F(StationSettings, StoredValuesAreLoaded)
{
    struct Case {
        int stored;
        int loaded;
    };
    // Only a stored 1 loads as 1; the other numbers tried, 0 and 7 included, load as 2.
    for (const Case c : {Case{1, 1}, Case{0, 2}, Case{2, 2}, Case{7, 2}}) {
        WriteSettingInt("BackPrintType", c.stored);
        LoadStationSettings();
        EXPECT_EQ(gBackPrint.BackPrintType, c.loaded) << c.stored;
    }

    WriteSetting("PosWidth", "eighty"); // not a number: the default
    WriteSetting("CompID", "07");
    WriteSettingBool("ShowHotKey", false);
    // Stored in protected form, yet gReaderKey must hold the plain key after loading.
    WriteSetting("sReaderPwd", ProtectSetting("ffffffffffff"));
    // The scale port sits in a section of its own, so it is written through gSettingsIni with the
    // section named.
    gSettingsIni->WriteString("Jjc", "Dk", "COM3");
    LoadStationSettings();
    EXPECT_EQ(gPosPrint.PosWidth, 58);
    EXPECT_EQ(gMachineNo, "07");
    EXPECT_FALSE(gShowHotKey);
    EXPECT_EQ(gReaderKey, "ffffffffffff");
    EXPECT_EQ(gJjcSet.ScalePort, "COM3");

    // A plain key from an older file is read as it stands.
    WriteSetting("sReaderPwd", "abcdefabcdef");
    LoadStationSettings();
    EXPECT_EQ(gReaderKey, "abcdefabcdef");
}
