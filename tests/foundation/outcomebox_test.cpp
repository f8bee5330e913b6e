// The one way every window shows an action's outcome.
#include "core/prompts.h"
#include "foundation/outcomebox.h"
#include "tests/support/gtestqt.h"

#include <gtest/gtest.h>

TEST(OutcomeBox, EachTextInOrderARefusalAsInformationAnEntryToCorrectOrAFailureAsAnError)
{
    // Two texts in one outcome let the comparison below catch a text that was lost, merged or put
    // out of order, which one text per case could not show.
    TOutcome settledElsewhere = TOutcome::Refused("餐台 [A1] 已经结账！");
    settledElsewhere.Texts << "支付宝在线支付已记录";
    struct Case {
        TOutcome outcome;
        TPromptKind kind;
    } const cases[] = {
        {TOutcome::Done("反结账成功！"), TPromptKind::Info},
        {settledElsewhere, TPromptKind::Info},
        {TOutcome::Invalid("请选择仓库！"), TPromptKind::Error},
        {TOutcome::Failed("反结账失败！错误代码 connection lost"), TPromptKind::Error},
    };
    for (const Case &c : cases) {
        // A fresh recorder per case, set up before the call, keeps the texts of the previous case
        // out of the comparison. Each recorded prompt must then carry the kind expected for the
        // whole outcome.
        TRecordedPrompts prompts;
        ShowOutcome(c.outcome);
        ASSERT_EQ(prompts.Texts(), c.outcome.Texts);
        for (const TRecordedPrompts::Entry &e : prompts.Entries())
            EXPECT_EQ(e.kind, c.kind) << e.text.toStdString();
    }
    // A success that says nothing shows nothing.
    TRecordedPrompts quiet;
    ShowOutcome(TOutcome::Done());
    EXPECT_TRUE(quiet.Entries().isEmpty());
}
