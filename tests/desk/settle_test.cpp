// The settlement finished at the front desk: its receipt printed, a second checkout of the
// same bill refused and told.
#include "desk/checkout/settlefinish.h"
#include "devices/core/escpos.h"
#include "core/gbk.h"
#include "tests/devices/printerlistener.h"
#include "tests/service/settlefixture.h"

TEST_F(Settle, FinishPrintsTheReceipt)
{
    TPrinterListener printer;
    gPosPrint.PosPrint = printer.Name();
    gPosPrint.PosPrintStyle = 1;
    gPosPrint.PosWidth = 58;
    WriteSettingBool(PosLayoutKey("KWCheckBox_Pos_Show"), false);
    TCheckoutModel model = Load(kS1);
    ChoosePaymentType(model, ptCash);
    model.Tendered = Money::FromInt(60);
    UpdateChange(model);
    CollectTenders(model);
    ASSERT_TRUE(SettleAndFinish(model));
    const QString job = FromGbk(printer.Job());
    EXPECT_TRUE(job.contains("账单号:" + model.DocNo)) << job.toStdString();
    EXPECT_TRUE(job.contains("找零:10.00")) << job.toStdString();
    EXPECT_EQ(Text("select sContent from SysLog where sType = 'POS'"),
              "将餐台 'S1', 结账! 账单号[" + model.DocNo + "]");
    EXPECT_EQ(gPendingTables, "'S1',");
    // The same checkout again: refused before anything is written, told as information.
    EXPECT_FALSE(SettleAndFinish(model));
    ASSERT_EQ(db->prompts.Entries().size(), 1);
    EXPECT_EQ(db->prompts.Entries()[0].kind, TPromptKind::Info);
    EXPECT_EQ(db->prompts.Entries()[0].text, "餐台 [散座]已经结账离店！");
    EXPECT_EQ(Int("select count(*) from " + kNewSettlements), 1);
    gPosPrint = TPosPrint();
}
