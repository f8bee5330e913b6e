// The member's top-up message after the commit, through the stand-in gateway: sent with the
// amounts filled when the station's messages are on, never for a member without mobile.
#include "devices/smssettings.h"
#include "members/topupannounce.h"
#include "tests/devices/smsfixture.h"

#include <gtest/gtest.h>

// Books the same top-up for each row of a table and compares the whole list of deliveries so far,
// so a row that should stay silent fails if it sends anything. The switches and the account are
// globals, set again for each row before the booking.
TEST(TopUpSmsTest, SentWithTheAmountsOnlyWhenOnAndToAMobile)
{
    SmsFixture f;
    ASSERT_EQ(f.LogIn(), smsOk);
    f.Exec("insert into Custom (cId, cName, cMobileTel, cMoney, cSum) values"
           " ('M01', '张三', '13900000001', 100, 50), ('M02', '李四', '', 0, 0)");
    SetSmsSendDirect(true);
    gSmsPointsText = QStringLiteral("<会员姓名>交费<交费金额>元赠送<赠送金额>元余额<卡内余额>元累计<累计消费>元");
    const struct {
        const char *card;
        bool smsOn, topUpOn, account;
        const char *delivered;
    } cases[] = {
        {"M01", true, true, true, "13900000001\t张三交费500元赠送100元余额700元累计50元"},
        {"M02", true, true, true, nullptr},
        {"M01", false, true, true, nullptr},
        {"M01", true, false, true, nullptr},
        {"M01", true, true, false, nullptr},
    };
    QStringList expected;
    for (const auto &c : cases) {
        gSmsOn = c.smsOn;
        gSmsPointsOn = c.topUpOn;
        gSmsUser = c.account ? QStringLiteral("hall") : QString();
        gSmsPassword = c.account ? QStringLiteral("secret1") : QString();
        // Each row starts again from 100, so the first message can be worked out: 600 credited
        // gives the balance of 700, and 600 credited less 500 received is the gift of 100.
        f.Exec(QStringLiteral("update Custom set cMoney = 100 where cId = 'M01'"));
        TTopUp topUp;
        ASSERT_TRUE(LoadMemberSummary(c.card, topUp.Member));
        topUp.Received = Money::FromInt(500);
        topUp.Credited = Money::FromInt(600);
        BookTopUp(QSqlDatabase(), topUp);
        AnnounceTopUp(topUp);
        // Sending runs on workers. Reading the deliveries before they finish could miss a message
        // still on its way.
        WaitSmsWorkers();
        if (c.delivered)
            expected << c.delivered;
        EXPECT_EQ(f.gateway.Delivered(), expected) << c.card << c.smsOn << c.topUpOn << c.account;
    }
    EXPECT_TRUE(f.prompts.Entries().isEmpty());
    // These globals outlive the test, so the switches and the account are put back to off and
    // empty.
    gSmsOn = gSmsPointsOn = false;
    gSmsUser.clear();
    gSmsPassword.clear();
}
