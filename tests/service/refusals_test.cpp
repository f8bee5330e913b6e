// A rule's "no" is a refusal, and a wrapper that puts its words around a cause keeps the
// cause's kind: a refusal stays one (shown, never retried), a server failure stays one; and
// every program tells a caught error by one rule.
#include "core/outcome.h"
#include "core/packfile.h"
#include "service/billguard.h"
#include "service/customdishes.h"
#include "service/foodnotes.h"
#include "service/groupopen.h"
#include "service/openbill.h"
#include "service/orderlines.h"
#include "service/orderops.h"
#include "tests/desk/tableservice.h"

#include <functional>

namespace {

const QString kA2 = QStringLiteral("BI01261214001");

} // namespace

TEST_F(TableService, RefusalsAndTheirWrappersKeepTheirKind)
{
    const TCustomDish dish{"G001", "宫保鸡丁+米饭", "份", Money::FromInt(20), Money::FromInt(1)};
    TOrderLine line;
    line.Id = 999999;
    line.GoodsId = "G001";
    line.GoodsName = "宫保鸡丁";
    const struct {
        const char *what;
        const char *setUp;
        std::function<void()> action;
        QString text;
        bool refused; // else a server failure whose text starts with `text`
    } cases[] = {
        {"opening a table that is not there", "",
         [] {
             QString bill;
             CreateBill("Z9", 0, 2, QString(), QString(), bill, QString(), false);
         },
         "没有找到餐台Z9!", true},
        {"opening a group with a table that is not there", "",
         [] {
             OpenTablesAsGroup({{"Z9", "", 2, ""}});
         },
         "没有找到餐台Z9!", true},
        {"a line added to a settled bill", "update BillInfo set bInRoom = 0 where bID = 'BI01261214001'",
         [] { AddGoodsToBill(kA2, "G001", "", false, Money::FromInt(1), Money::FromInt(-1), false, QString()); },
         "添加项目 [G001]宫保鸡丁 时发生错误!原因:<br>账单 BI01261214001 已经结账或不存在!", true},
        {"a custom line added to a settled bill", "update BillInfo set bInRoom = 0 where bID = 'BI01261214001'",
         [&] { AddCustomLine(kA2, "", dish); }, "添加项目 [G001]宫保鸡丁+米饭 时发生错误!原因:账单已不是未结账单!",
         true},
        {"a note on a line that is gone", "", [] { SetLineNote(kA2, 999999, "宫保鸡丁", "少辣", {}); },
         "更新 [宫保鸡丁] 的菜品备注时发生错误!原因:<br>该项目已不在账单中!", true},
        {"a quantity of 0", "", [&] { SetLineQuantity(line, Money()); },
         "修改项目 [G001]<red>宫保鸡丁</c> 数量时发生错误!原因:<br><RED>数量必须大于0!</C>", true},
        {"a quantity for a line that is gone", "", [&] { SetLineQuantity(line, Money::FromInt(2)); },
         "修改项目 [G001]<red>宫保鸡丁</c> 数量时发生错误!原因:<br><RED>该项目已不在账单中!</C>", true},
        // A goods id longer than its column: the server refuses the statement.
        {"the server's failure under the same wrapper", "",
         [&] {
             TCustomDish tooLong = dish;
             tooLong.GoodsId = QString(60, QLatin1Char('X'));
             AddCustomLine(kA2, "", tooLong);
         },
         "添加项目 [" + QString(60, QLatin1Char('X')) + "]宫保鸡丁+米饭 时发生错误!原因:", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Exec("update BillInfo set bInRoom = 1 where bID = '" + kA2 + "'");
        if (*c.setUp)
            Exec(c.setUp);
        const int bills = Int("select count(*) from BillInfo");
        const int lines = Int("select count(*) from BillDetail");
        try {
            c.action();
            ADD_FAILURE() << "not refused";
        } catch (const ERefused &e) {
            EXPECT_TRUE(c.refused) << "a refusal: " << e.Text().toStdString();
            EXPECT_TRUE(dynamic_cast<const EBillRefused *>(&e)) << "not the bill's refusal";
            EXPECT_EQ(e.Text(), c.text);
        } catch (const EDatabaseError &e) {
            EXPECT_FALSE(c.refused) << "a database failure: " << e.Text().toStdString();
            EXPECT_TRUE(e.Text().startsWith(c.text)) << e.Text().toStdString();
            EXPECT_GT(e.Text().size(), c.text.size()); // the server's own words follow
        }
        EXPECT_EQ(Int("select count(*) from BillInfo"), bills);
        EXPECT_EQ(Int("select count(*) from BillDetail"), lines);
    }
}

// Any refusal is told in its own words; any other failure with the program's words in front.
TEST_F(TableService, ACaughtErrorComesToOneOutcome)
{
    const struct {
        const char *what;
        std::function<void()> action;
        TOutcomeKind kind;
        QString text;
    } cases[] = {
        {"an amount beyond what a Money holds", [] { (void)(Money::FromUnits(INT64_MAX) + Money::FromInt(1)); },
         TOutcomeKind::Refused, "金额或数量超出允许范围！"},
        {"a rule's refusal", [] { throw ERefused("[X] 不是有效的价格!"); }, TOutcomeKind::Refused,
         "[X] 不是有效的价格!"},
        {"a bill's refusal",
         [] {
             QString bill;
             CreateBill("Z9", 0, 2, QString(), QString(), bill, QString(), false);
         },
         TOutcomeKind::Refused, "没有找到餐台Z9!"},
        {"the server's failure", [this] { ExecSqlOn(Global(), "select 1 / 0"); }, TOutcomeKind::Failed, "结账失败："},
        {"a file's failure", [] { UnpackFile("/nonexistent/x.zipx"); }, TOutcomeKind::Failed, "结账失败：无法打开文件"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.action();
            ADD_FAILURE() << "nothing thrown";
        } catch (const EHallError &e) {
            const TOutcome o = OutcomeOfError(e, "结账失败：");
            EXPECT_EQ(o.Kind, c.kind);
            ASSERT_EQ(o.Texts.size(), 1);
            if (c.kind == TOutcomeKind::Refused)
                EXPECT_EQ(o.Text(), c.text); // as worded, nothing in front
            else
                EXPECT_TRUE(o.Text().startsWith(c.text) && o.Text().endsWith(e.Text())) << o.Text().toStdString();
        }
    }
}
