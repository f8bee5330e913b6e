// The start-up login against the stand-in gateway on a loopback port, its outcome on the
// splash's label: logins and their status texts, dead and silent endpoints, and gateways that
// fail the certificate check.
#include "devices/smssettings.h"
#include "tests/devices/smsfixture.h"

#include <QLabel>
#include <QSslSocket>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

// A port on which nothing listens.
QString ClosedEndpoint()
{
    // Port 0 is the default of listen(), so the system picks a free port. The local server stops
    // listening when it goes out of scope on return, and from then on a connection to that port is
    // refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return QStringLiteral("127.0.0.1:") + QString::number(server.serverPort());
}

} // namespace

TEST(SmsGatewayTest, StartUpLoginGivesTheStatusOfEachAnswer)
{
    SmsFixture f;
    // A gateway that takes the connection and never answers.
    QTcpServer silent;
    // The listener accepts nothing in code: the system completes the connection from its backlog,
    // so a client connects and then waits for an answer. It must stay in scope through the loop,
    // or its port would turn into a merely dead one.
    silent.listen(QHostAddress::LocalHost);
    const QString silentEndpoint = QStringLiteral("127.0.0.1:") + QString::number(silent.serverPort());
    SetSmsGateway(std::make_unique<TSmsHttpClient>(1000, 1000));

    // The server column is the stored endpoint list, "host:port" parts joined by ";". A dead and a
    // silent endpoint must both end in the network error, while a wrong user and a wrong password
    // keep their own texts. Both successes read 12 because this test sends no message.
    struct Case {
        QString user, password, server, status;
    } cases[] = {
        {"hall", "secret1", f.gateway.endpoint, "短信账号登录成功；短信余额：12"},
        {"nobody", "secret1", f.gateway.endpoint, "短信账号登录失败：用户不存在！"},
        {"hall", "wrong", f.gateway.endpoint, "短信账号登录失败：密码错误！"},
        {"hall", "secret1", ClosedEndpoint(), "短信账号登录失败：网络错误！"},
        {"hall", "secret1", silentEndpoint, "短信账号登录失败：网络错误！"},
        // Endpoints are tried in order: a dead one first does not stop the login.
        {"hall", "secret1", ClosedEndpoint() + ";" + f.gateway.endpoint, "短信账号登录成功；短信余额：12"},
    };
    for (const Case &c : cases) {
        WriteSettingBool("SMS_Zt", true);
        WriteSetting("SMS_Name", c.user);
        WriteSmsPassword(c.password);
        WriteSetting("Net_Str", c.server);
        // The label starts with a waiting text, so the comparison shows that the load replaced it.
        QLabel label("正在登录短信账户....");
        LoadSmsSettings(&label);
        EXPECT_EQ(label.text(), c.status) << c.user.toStdString() << " " << c.server.toStdString();
        // Checked for refused logins too: the global holds the password in clear whatever the
        // outcome, while the stored setting stays in its protected form.
        EXPECT_EQ(gSmsPassword, c.password);
        EXPECT_TRUE(IsProtectedSetting(ReadSetting("SMS_Pass", QString())));
    }
}

TEST(SmsGatewayTest, NoLoginWhenSwitchedOffOrNotAutomatic)
{
    SmsFixture f;
    WriteSetting("SMS_Name", "hall");
    WriteSmsPassword("secret1");
    // The account and endpoint are complete and would log in, so an empty label below can only
    // come from the switches.
    WriteSetting("Net_Str", f.gateway.endpoint);
    WriteSetting("hysr_nr", "生日快乐");
    WriteSettingBool("hysr_SMS", true);

    QLabel label("x");
    LoadSmsSettings(&label); // SMS_Zt missing: off
    EXPECT_EQ(label.text(), "");
    // The birthday switch and text are both stored above, yet neither reaches the globals while
    // the service is off.
    EXPECT_FALSE(gSmsBirthdayOn);
    EXPECT_EQ(gSmsBirthdayText, "");

    // With the service on and automatic login off, the birthday settings are loaded but the label
    // is still emptied and no login follows.
    WriteSettingBool("SMS_Zt", true);
    WriteSettingBool("Auto_Smsdl", false);
    LoadSmsSettings(&label);
    EXPECT_EQ(label.text(), "");
    EXPECT_TRUE(gSmsBirthdayOn);
    EXPECT_EQ(gSmsBirthdayText, "生日快乐");
    int balance = 0;
    // An empty label alone would not prove that no login took place; the balance query does.
    EXPECT_EQ(QuerySmsBalance(balance), smsNotLoggedIn);
}

TEST(SmsGatewayTest, GatewayFailingTheCertificateCheckIsRefusedBeforeThePasswordGoes)
{
    // Without TLS support the refusals could come from the missing backend rather than from the
    // certificate check, so the test stops here.
    ASSERT_TRUE(QSslSocket::supportsSsl()) << "Qt's OpenSSL TLS backend is missing";
    SmsFixture f;
    SmsSimulator plain({.tls = false});
    SmsSimulator otherAddress({.host = "127.0.0.2"}); // the certificate holds 127.0.0.1 and localhost
    TestCa otherCa;
    const QString trusted = SmsTestCa().certificateFile();
    // Only the part after the colon is kept, to reach the same gateway as "localhost:port" in the
    // last case.
    const QString port = f.gateway.endpoint.section(':', 1);
    const QString refused = "短信账号登录失败：网关未通过证书验证！";

    // The order of the cases counts. The first accepted login reads 12, the message sent after it
    // costs one, and the "by name" case then reads 11. With a refused endpoint followed by a dead
    // one, the refusal is reported and not the network error.
    struct Case {
        const char *what;
        QString caFile, server, status;
    } cases[] = {
        {"no CA setting", "", f.gateway.endpoint, refused},
        {"another CA", otherCa.certificateFile(), f.gateway.endpoint, refused},
        {"a CA file that is not there", f.programFolder.filePath("none.pem"), f.gateway.endpoint, refused},
        {"an address the certificate does not hold", trusted, otherAddress.endpoint, refused},
        {"plain HTTP", trusted, plain.endpoint, refused},
        {"refused, then dead", "", f.gateway.endpoint + ";" + ClosedEndpoint(), refused},
        {"dead only", trusted, ClosedEndpoint(), "短信账号登录失败：网络错误！"},
        // Each message sent costs one from the balance.
        {"refused, then trusted", trusted, plain.endpoint + ";" + f.gateway.endpoint, "短信账号登录成功；短信余额：12"},
        {"by name", trusted, "localhost:" + port, "短信账号登录成功；短信余额：11"},
    };
    // Logins are summed over the three simulators, so one that reaches the wrong gateway is
    // counted as well.
    const auto logins = [&] {
        return f.gateway.Logins().size() + plain.Logins().size() + otherAddress.Logins().size();
    };
    for (const Case &c : cases) {
        WriteSettingBool("SMS_Zt", true);
        WriteSetting("SMS_Name", "hall");
        WriteSmsPassword("secret1");
        WriteSetting("Net_Str", c.server);
        WriteSetting("SMS_CA_File", c.caFile);
        // The simulators' lists grow over the whole loop, so only the difference tells what this
        // case did.
        const auto loginsBefore = logins();
        QLabel label;
        LoadSmsSettings(&label);
        EXPECT_EQ(label.text(), c.status) << c.what;
        const bool taken = c.status.startsWith("短信账号登录成功");

        // A refused gateway never sees the login, and nothing is sent through it afterwards.
        EXPECT_EQ(logins() - loginsBefore, taken ? 1 : 0) << c.what;
        QString failed, message;
        // SmsMultiSend returns the code negated, unlike QuerySmsBalance above, which returns
        // smsNotLoggedIn as it is. In an accepted case this call also sends the message that
        // lowers the balance.
        EXPECT_EQ(SmsMultiSend("13800000001", "你好", failed, message), taken ? smsOk : -smsNotLoggedIn) << c.what;
    }
    // One message from each of the two accepted cases, and none from the refused ones.
    EXPECT_EQ(f.gateway.Delivered(), QStringList({"13800000001\t你好", "13800000001\t你好"}));
    EXPECT_EQ(plain.Logins(), QStringList());
    EXPECT_EQ(plain.Delivered(), QStringList());
    EXPECT_EQ(otherAddress.Logins(), QStringList());
}
