// The name dialog's lists on the core alone: a new three-digit key drawn after the highest, a
// name saved trimmed, an exchange goods with the points it costs, and the refusals that write
// nothing.
#include "core/namelists.h"
#include "core/hallerror.h"
#include "tests/support/globaldatabase.h"
#include "tests/support/globalsql.h"

#include <gtest/gtest.h>

TEST(NameLists, AddAndModifyByModeAndRefuseWithoutANameOrPoints)
{
    GlobalDatabase global;
    GlobalExec("delete from SetDepartment");
    GlobalExec("delete from ExchangeGoods");
    GlobalExec("insert into SetDepartment (dID, dName) values ('007', '后厨')");
    const QString rows =
        "select concat_ws(' ', (select string_agg(dID || '=' || dName, ',' order by dID) from SetDepartment), "
        "(select string_agg(eId || '=' || eGoodsName || ':' || eIntegral, ',' order by eId) from ExchangeGoods))";
    EXPECT_EQ(SaveNameDialog(21, QString(), QStringLiteral(" 前厅 "), 0), "008");
    EXPECT_EQ(SaveNameDialog(41, QString(), QStringLiteral("雨伞"), 150), "001");
    EXPECT_EQ(SaveNameDialog(42, QStringLiteral("001"), QStringLiteral("大雨伞 "), 200), "001");
    EXPECT_EQ(SaveNameDialog(22, QStringLiteral("007"), QStringLiteral("厨房"), 0), "007");
    const QString saved = "007=厨房,008=前厅 001=大雨伞:200";
    EXPECT_EQ(GlobalText(rows), saved);

    const struct {
        int mode;
        const char *name;
        int points;
        const char *refusal;
    } refused[] = {{21, "  ", 0, "公司部门不能为空! "},
                   {41, "茶杯", 0, "所需积分必须大于0！"},
                   {42, "茶杯", -5, "所需积分必须大于0！"}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.mode);
        try {
            SaveNameDialog(r.mode, QStringLiteral("001"), QString::fromUtf8(r.name), r.points);
            ADD_FAILURE() << "saved";
        } catch (const ERefused &e) {
            EXPECT_EQ(e.Text(), QString::fromUtf8(r.refusal));
        }
    }
    // A mode outside the table saves nothing.
    EXPECT_EQ(SaveNameDialog(11, QString(), QStringLiteral("金卡"), 0), QString());
    EXPECT_EQ(GlobalText(rows), saved);
}
