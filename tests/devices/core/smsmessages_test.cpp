// Member messages' workers through the stand-in gateway: each checks, sends and logs the
// outcome of the gateway's answer with the operator it was started with.
#include "tests/devices/core/smsfixture.h"

#include <gtest/gtest.h>

TEST(SmsMessagesTest, WorkerLogsTheOutcomeOfEachAnswer)
{
    SmsFixture f;
    f.gateway.WriteFile("refused_words.txt", "发票\n");
    struct Case {
        bool loggedIn;
        QString forced, mobile, text, zt;
    } cases[] = {
        {true, "", " 13800000001 ", "您好", "发送完成！"},
        {true, "", "12345", "您好", "部分号码或全部号码群发被拒绝！"},
        {true, "SkMultiSend=12345", "13800000001", "您好", ""},
        {true, "", "13800000001", "代开发票", "短信内容含有非法关键字(发票)，请修改后再发送"},
        {false, "", "13800000001", "您好", "用户未登录！"},
    };
    QStringList expected;
    for (const Case &c : cases) {
        if (c.loggedIn)
            ASSERT_EQ(f.LogIn(), smsOk);
        else
            SmsGateway().SkLogout();
        f.gateway.WriteFile("forced_codes.txt", c.forced);
        gOperator = "[0001]张三";
        StartSendSms(c.mobile, c.text, "会员消费");
        gOperator = "[0002]换班"; // the worker keeps the operator it was started with
        WaitSmsWorkers();
        expected << c.mobile.trimmed() + "|" + c.text + "|" + c.zt + "|[0001]张三|1|会员消费";
    }
    EXPECT_EQ(f.SmsRecords(), expected);
}
