// Birthday greetings: the start-up pass through the stand-in gateway (the rules' cases run in
// the devices core's tests).
#include "devices/smsbirthday.h"
#include "devices/smssettings.h"
#include "core/textutil.h"
#include "tests/devices/smsfixture.h"

#include <gtest/gtest.h>

TEST(SmsBirthdayTest, StartUpPassGreetsOnceThroughTheGateway)
{
    SmsFixture f;
    ASSERT_EQ(f.LogIn(), smsOk);
    SetCurrentDateTimeForTests(QDateTime(QDate(2026, 5, 20), QTime(9, 0)));
    AddMember(f, "M1", "13800000001", "1990-05-20", 1);
    gSmsOn = gSmsBirthdayOn = true;
    gSmsUser = "hall";
    gSmsPassword = "secret1";
    gSmsBirthdayDays = 1;
    gSmsBirthdayText = "<会员姓名>生日快乐，累计消费<累计消费>元，积分<当前积分>，<会员生日>";
    SendBirthdaySms();
    WaitSmsWorkers();
    SendBirthdaySms(); // a second start the same day
    WaitSmsWorkers();
    EXPECT_EQ(f.gateway.Delivered(), QStringList{"13800000001\t会员M1生日快乐，累计消费12.5元，积分30，公历05-20"});
    EXPECT_EQ(
        f.SmsRecords(),
        QStringList{"13800000001|会员M1生日快乐，累计消费12.5元，积分30，公历05-20|发送完成！|[0001]张三|1|生日提醒"});
    SetCurrentDateTimeForTests(QDateTime());
}
