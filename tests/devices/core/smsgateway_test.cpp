// The gateway client's session against the stand-in gateway on a loopback port: its calls
// before and after the login, the content check, refused numbers and the send messages.
#include "tests/devices/core/smsfixture.h"

#include <gtest/gtest.h>

TEST(SmsGatewayTest, SessionCallsAndSendMessages)
{
    SmsFixture f;
    f.gateway.WriteFile("refused_words.txt", "发票\n");
    QString failed, message = "unchanged", answer;
    int balance = 0;
    EXPECT_EQ(QuerySmsBalance(balance), smsNotLoggedIn);
    EXPECT_EQ(SmsMultiSend("13800000001", "你好", failed, message), -smsNotLoggedIn);
    EXPECT_EQ(message, "用户未登录，请先登录！");

    ASSERT_EQ(f.LogIn(), smsOk);
    EXPECT_EQ(QuerySmsBalance(balance), smsOk);
    EXPECT_EQ(balance, 125);
    EXPECT_EQ(SmsCheckContent("代开发票", answer), 7035);
    EXPECT_EQ(answer.section('(', 1).section(')', 0, 0), "发票");
    EXPECT_EQ(SmsCheckContent("你好", answer), smsOk);

    // Refused numbers come back whole, however much longer than the text they are.
    QStringList bad;
    for (int i = 0; i < 20; ++i)
        bad << QStringLiteral("0%1").arg(2000000 + i);
    EXPECT_EQ(SmsMultiSend("13800000001\n" + bad.join('\n'), "好", failed, message), smsPartlyRefused);
    EXPECT_EQ(message, "部分号码或全部号码群发被拒绝！");
    EXPECT_EQ(failed.split(','), bad);
    EXPECT_EQ(f.gateway.Delivered(), QStringList{"13800000001\t好"});
    EXPECT_EQ(QuerySmsBalance(balance), smsOk);
    EXPECT_EQ(balance, 115);

    struct Code {
        int code;
        const char *text;
    } codes[] = {{0, "发送完成！"},
                 {7001, "数据校验错误！"},
                 {7020, "余额不足！"},
                 {7035, "短信内容无效！"},
                 {-3, "发送格式不正确！"},
                 {-2, "号码为空或发送内容为空！"},
                 {-1, "网络错误，或调用组件错误！"}};
    for (const Code &c : codes) {
        f.gateway.WriteFile("forced_codes.txt", QStringLiteral("SkMultiSend=%1\n").arg(c.code));
        message = "before";
        EXPECT_EQ(SmsMultiSend("13800000001", "好", failed, message), c.code);
        EXPECT_EQ(message, c.text);
    }
    f.gateway.WriteFile("forced_codes.txt", "SkMultiSend=12345\n");
    message = "before";
    EXPECT_EQ(SmsMultiSend("13800000001", "好", failed, message), 12345);
    EXPECT_EQ(message, "before");

    EXPECT_EQ(SmsChangePassword("newpass"), smsOk);
    EXPECT_EQ(SmsLogin("hall", "secret1", f.gateway.endpoint), smsWrongPassword);
    EXPECT_EQ(SmsLogin("hall", "newpass", f.gateway.endpoint), smsOk);
}
