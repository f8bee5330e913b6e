// The members' import from a sheet and the member options, on the core library alone.
#include "core/inifile.h"
#include "core/globals.h"
#include "members/core/memberimport.h"
#include "members/core/membersettings.h"
#include "tests/members/core/memberdatabase.h"

#include <gtest/gtest.h>

namespace {

class MemberCore : public ::testing::Test {
protected:
    MemberRulesDatabase db;
};

} // namespace

// Columns are found by their captions in any order; each row is its own transaction, so the row
// the database refuses (a number already taken, written with spaces) leaves nothing behind and the
// rows after it are imported; cells that are no number count 0; the first empty number ends it.
TEST_F(MemberCore, ImportGoesOnAfterARefusedRowAndStopsAtTheFirstEmptyNumber)
{
    const TSheetCells sheet(QList<QStringList>{
        {"性别", "会员编号", "会员名称", "卡内金额", "会员积分", "会员生日", "未知列"},
        {"男", "M10", "王五", "100.5", "30", "1990-05-06", "x"},
        {"女", " M01 ", "重复", "5", "1", "", ""},
        {"", "M11", "赵六", "abc", "x", "not a date", ""},
        {"", "", "空号", "1", "", "", ""},
        {"", "M12", "不读", "1", "", "", ""},
    });
    const QList<int> mapping = MapByHeader(SheetHeaders(sheet));
    EXPECT_EQ(mapping.value(ifCardNo), 1);
    EXPECT_EQ(mapping.value(ifName), 2);
    EXPECT_EQ(mapping.value(ifMobile), -1);

    QStringList report;
    const TImportResult result = ImportMembers(sheet, mapping, "002", [&](const QString &line) { report << line; });
    EXPECT_EQ(result.Imported, 2);
    EXPECT_EQ(result.Failed, 1);
    ASSERT_EQ(report.size(), 4) << report.join('\n').toStdString();
    EXPECT_EQ(report[0], "导入会员：王五成功");
    EXPECT_TRUE(report[1].startsWith("导入会员：重复失败，失败原因：")) << report[1].toStdString();
    EXPECT_EQ(report[2], "导入会员：赵六成功");
    EXPECT_EQ(report[3], "导入会员完成；导入成功2个，导入失败1个");
    EXPECT_EQ(db.Rows("select cId, cName, cjm, cLevel, cMoney, cIntegral, cLastInteg, cSex, cBirthday, cBirthday_Zt"
                      " from Custom order by cId"),
              (QStringList{"M01|张三|ZS|001|100.0000|7|7|||0", "M02|李四|LS|002|20.0000|0|0|||0",
                           "M10|王五|WW|002|100.5000|30|30|男|1990-05-06|1", "M11|赵六|ZL|002|0.0000|0|0|||0"}));
    EXPECT_EQ(db.Value("select sContent from SysLog where sType = '添加'"), "导入会员；导入成功2个，导入失败1个");
}

// The options go to the one SystemSet row and the reader to this station's [syssetup]; they read
// back as saved. Without the row nothing is updated and the save says so.
TEST_F(MemberCore, OptionsAreSavedToTheOneRowAndReadBack)
{
    TMemberSettings settings = LoadMemberSettings();
    settings.Options.UseCard = true;
    settings.Options.UseIntegral = 1;
    settings.Options.MIntegral = Money::FromInt(5);
    settings.Options.UseBirthday = true;
    settings.Options.Days = 3;
    settings.Reader.CardCom = 2;
    ASSERT_EQ(MemberSettingsFault(settings), "");
    ASSERT_TRUE(SaveMemberSettings(settings));
    EXPECT_EQ(db.Value("select concat_ws('|', sUseCard, sUseIntegral, sMIntegral::numeric(10,2), sUseBirthday, sDays)"
                       " from SystemSet"),
              "1|1|5.00|1|3");
    const TMemberSettings again = LoadMemberSettings();
    EXPECT_TRUE(again.Options.UseCard);
    EXPECT_EQ(again.Options.MIntegral, Money::FromInt(5));
    EXPECT_EQ(again.Options.Days, 3);
    EXPECT_EQ(again.Reader.CardCom, 2);
    EXPECT_TRUE(gSettingsIni->ReadBool("syssetup", "sUseCard", false));

    settings.Options.MIntegral = Money::FromUnits(5000);
    EXPECT_NE(MemberSettingsFault(settings), "");

    db.Exec("delete from SystemSet");
    settings.Options.MIntegral = Money::FromInt(1);
    EXPECT_FALSE(SaveMemberSettings(settings));
}
