// Member messages through the stand-in gateway: the filled templates as delivered and logged,
// the character check and the compose form.
#include "devices/smssendform.h"
#include "devices/smssettings.h"
#include "tests/support/keys.h"
#include "tests/devices/smsfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A message record for one member with a different value in each amount, so a mixed-up placeholder
// shows in the text. The card balance is not set and prints as 0; ShowForm is left alone, and the
// test that wants the form sets it.
Thyxx_SMS TopUp(const QString &templ)
{
    Thyxx_SMS r;
    r.CardNo = "A001";
    r.MemberName = "李四";
    r.MobileNo = "13900000002";
    r.PaidMoney = Money::FromInt(100);
    r.BonusMoney = Money::FromInt(20);
    r.ConsumeMoney = Money::FromString("12.5");
    r.CurrentPoints = 7;
    r.Template = templ;
    r.SmsKind = "会员交费";
    return r;
}

} // namespace

TEST(SmsMessagesTest, TemplatesAreFilledSentAndLogged)
{
    SmsFixture f;
    ASSERT_EQ(f.LogIn(), smsOk);
    // A placeholder is replaced wherever it occurs, an unknown one stays as typed, amounts carry
    // no trailing zeros (12.5, not 12.50), and a template of blanks only sends nothing.
    struct Case {
        QString templ, sent;
    } cases[] = {
        {"<会员姓名>您好，<会员姓名>", "李四您好，李四"},
        {"<会员名字>卡<会员卡号>", "<会员名字>卡A001"},
        {"交费<交费金额>赠送<赠送金额>消费<消费金额>余额<卡内余额>积分<当前积分>", "交费100赠送20消费12.5余额0积分7"},
        {" \t\r\n", ""},
    };
    QStringList delivered, logged;
    for (const Case &c : cases) {
        SendMemberSms(TopUp(c.templ));
        // Sending goes on in workers. Waiting inside the loop keeps the deliveries in the order of
        // the cases, which the list comparisons below rely on.
        WaitSmsWorkers();
        if (!c.sent.isEmpty()) {
            delivered << "13900000002\t" + c.sent;
            logged << "13900000002|" + c.sent + "|发送完成！|[0001]张三|1|会员交费";
        }
    }
    EXPECT_EQ(f.gateway.Delivered(), delivered);
    EXPECT_EQ(f.SmsRecords(), logged);
    EXPECT_TRUE(f.prompts.Entries().isEmpty());
}

TEST(SmsMessagesTest, RefusedCharacterIsShownEvenWithoutTheForm)
{
    SmsFixture f;
    ASSERT_EQ(f.LogIn(), smsOk);
    Thyxx_SMS r = TopUp("尊敬的<会员姓名>");
    // The template itself holds no refused character. The "&" arrives with the name, so the check
    // has to run on the filled text.
    r.MemberName = "A&B";
    SendMemberSms(r);
    WaitSmsWorkers();
    ASSERT_EQ(f.prompts.Entries().size(), 1);
    EXPECT_EQ(f.prompts.Entries()[0].text, "短信内容中存在非法字符“&”，请修改后再保存！");
    EXPECT_EQ(f.prompts.Entries()[0].caption, "系统信息");
    EXPECT_TRUE(f.gateway.Delivered().isEmpty());
    EXPECT_TRUE(f.SmsRecords().isEmpty());
}

TEST(SmsMessagesTest, ComposeFormShownUnlessSendDirectIsSet)
{
    SmsFixture f;
    ASSERT_EQ(f.LogIn(), smsOk);
    Thyxx_SMS r = TopUp("消费<消费金额>元");
    r.SmsKind = "会员消费";
    r.ShowForm = true;

    // Shown: the operator changes the number and presses F5.
    QStringList seen;
    // Queued before the send because the modal form blocks SendMemberSms; the timer fires inside
    // the form's own event loop.
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TSmsSendForm *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        seen << form->windowTitle() << form->Label2->text() << form->Label4->text() << form->CharsLeftLabel->text();
        form->AdvEdit1->setFocus();
        // Selecting the old number makes the typed digits replace it instead of being added to it.
        form->AdvEdit1->selectAll();
        QTest::keyClicks(form->AdvEdit1, "13900000003");
        PressKey(form->AdvEdit1, Qt::Key_F5);
    });
    SendMemberSms(r);
    WaitSmsWorkers();
    // "消费12.5元" has 7 characters, and 60 - 7 leaves the 53 shown.
    EXPECT_EQ(seen, QStringList({"发送短信", "A001", "李四", "您还可以输入53个字"}));

    // With SMS_Send set the form never shows although ShowForm is on.
    SetSmsSendDirect(true);
    bool shown = false;
    // Should a form open after all, closing it lets the send return, so the test fails instead of
    // hanging.
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            shown = true;
            w->close();
        }
    });
    SendMemberSms(r);
    WaitSmsWorkers();
    EXPECT_FALSE(shown);
    // The second message goes to 13900000002: the number typed into the form was used for that one
    // message and did not change r.
    EXPECT_EQ(f.gateway.Delivered(), QStringList({"13900000003\t消费12.5元", "13900000002\t消费12.5元"}));
}

TEST(SmsMessagesTest, ComposeFormCountsAndChecksWhatIsTyped)
{
    SmsFixture f;
    TSmsSendForm form;
    form.show();
    // The counter is 60 less the characters typed, a Chinese character counting as one like a
    // Latin letter: 58 after two, 57 after three. Blanks alone count as nothing.
    struct Case {
        QString typed, counter;
    } cases[] = {{"你好", "您还可以输入58个字"}, {"abc", "您还可以输入57个字"}, {"  ", "您还可以输入60个字"}};
    for (const Case &c : cases) {
        form.Memo1->clear();
        TypeText(form.Memo1, c.typed);
        EXPECT_EQ(form.CharsLeftLabel->text(), c.counter);
    }
    form.Memo1->clear();
    // The text holds two brackets, but the check stops at the first: only "[" is named and
    // selected, and the form stays open for the correction.
    TypeText(form.Memo1, "好的[a]");
    PressKey(form.Memo1, Qt::Key_F5);
    EXPECT_EQ(f.prompts.Texts(), QStringList{"短信内容中存在非法字符“[”，请修改后再保存！"});
    EXPECT_EQ(form.Memo1->textCursor().selectedText(), "[");
    EXPECT_TRUE(form.isVisible());
    // The check box writes SMS_Send at once.
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
    EXPECT_TRUE(SmsSendDirect());
}
