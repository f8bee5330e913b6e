// The backup mail at a real SMTP server on loopback (aiosmtpd with AUTH LOGIN), over TLS with
// the server's certificate signed by a throwaway CA, and refused where TLS cannot be had.
#include "core/backupmail.h"
#include "core/globals.h"
#include "core/inifile.h"
#include "core/packfile.h"
#include "core/protectedsettings.h"
#include "tests/support/gtestqt.h"
#include "tests/support/smtpsink.h"
#include "tests/support/testca.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// A file that can't be opened reads as empty, so a missing file fails a comparison with expected
// text instead of stopping the test.
QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class BackupMail : public ::testing::Test {
protected:
    BackupMail()
    {
        SetProtectedSettingsKeyPath(program.filePath("protected.key"));
        InitGlobals(program.path());
        QDir(program.path()).mkdir("auto");
        backup = program.filePath("auto/Tavrin_Cy_2024_3_5_10_0.Dat");
        QFile f(backup);
        f.open(QIODevice::WriteOnly);
        // Gives about 369 KB of numbered lines, so lost or reordered parts of the attachment would
        // show in the comparison. The file is closed when f goes out of scope, before a test body
        // reads it.
        for (int i = 0; i < 20000; ++i)
            f.write(QByteArray::number(i) + " 备份数据\n");
    }
    // The mail settings for `sink`; `caFile` is the extra CA the station trusts.
    void Configure(const SmtpSink &sink, const QString &smtp, const QString &address, const QString &password, bool ssl,
                   const QString &caFile)
    {
        TEmailSettings s;
        s.smtp = smtp;
        s.Port = sink.port();
        s.SSL = ssl;
        s.EmailAdd = address;
        s.EmailPassword = password;
        WriteEmailSettings(s);
        // An empty caFile leaves the station with the system's certificate store alone.
        TIniFile(program.filePath("SysSetup.ini")).WriteString("Email", "CA_File", caFile);
    }
    // The usual setup: the sink's own address and CA, so that a test names only the password or
    // the SSL flag it varies.
    void Configure(const SmtpSink &sink, const QString &password = "授权码123", bool ssl = false)
    {
        Configure(sink, "127.0.0.1", "shop@example.com", password, ssl, sink.caFile());
    }
    // Runs the configured mail in this thread and gives its error text.
    QString SendHere()
    {
        // The caller owns the returned mail. A null result becomes the text "no mail", which keeps
        // it apart from the error text of a mail that did run.
        const std::unique_ptr<TEmail> mail(NewBackupMail(backup));
        if (!mail)
            return "no mail";
        mail->Execute();
        return mail->ErrorText();
    }

    QStringList BackupFolder() const { return QDir(program.filePath("auto")).entryList(QDir::Files); }

    QTemporaryDir program;
    QString backup;
};

using Security = SmtpSink::Security;

} // namespace

TEST_F(BackupMail, TheMailboxGetsTheBackupPackedOnceOverTls)
{
    // SSL: TLS from the first byte; without it, STARTTLS before the login.
    const struct {
        Security security;
        bool ssl;
    } cases[] = {{Security::StartTls, false}, {Security::ImplicitTls, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ssl);
        // A new server for each case, so the login log and the message numbers start afresh.
        SmtpSink sink("shop@example.com", "授权码123", c.security);
        Configure(sink, "授权码123", c.ssl);
        // The password is not kept in clear.
        const QString stored = TIniFile(program.filePath("SysSetup.ini")).ReadString("Email", "EmailPassword", "");
        EXPECT_TRUE(IsProtectedSetting(stored)) << stored.toStdString();

        SendBackupMail(backup);
        // SendBackupMail doesn't give the outcome itself; the server's log and the folder may only
        // be examined after this wait.
        WaitForBackupMails();

        // The whole log is compared, so a second login or one outside TLS would fail the test as
        // well.
        EXPECT_EQ(sink.authLog(), QByteArray("LOGIN ok tls\n"));
        const QString mail = sink.message(0);
        ASSERT_TRUE(QFileInfo(mail).isDir());
        // Messages are numbered from 0, so a missing number 1 means that exactly one mail arrived.
        EXPECT_FALSE(QFileInfo(sink.message(1)).exists());
        EXPECT_EQ(QString::fromUtf8(Read(mail + "/subject.txt")), "沃岚软件管理软件数据备份");
        EXPECT_EQ(QString::fromUtf8(Read(mail + "/body.txt")).trimmed(), "数据备份文件在附件中，请及时下载！");
        // The raw message must carry the non-ASCII subject as a Base64 encoded word, whereas
        // subject.txt above holds the decoded text.
        EXPECT_TRUE(Read(mail + "/message.eml").contains("Subject: =?UTF-8?B?"));
        const QString attachment = mail + "/Tavrin_Cy_2024_3_5_10_0.Dat.zipx";
        ASSERT_TRUE(QFile::exists(attachment));
        EXPECT_EQ(Read(UnpackFile(attachment)), Read(backup));
        // The packed copy is gone, the backup stays.
        EXPECT_EQ(BackupFolder(), QStringList{"Tavrin_Cy_2024_3_5_10_0.Dat"});
    }
}

TEST_F(BackupMail, ARefusedLoginSendsNothingAndLeavesNoPackedFile)
{
    SmtpSink sink("shop@example.com", "授权码123");
    Configure(sink, "wrong");
    const QString error = SendHere();
    // Only the fixed beginning is compared; the reason after it is left open.
    EXPECT_TRUE(error.startsWith("发送邮件时发生错误!原因:")) << error.toStdString();
    // The refused attempt is logged with "tls", so even the wrong password travelled encrypted.
    EXPECT_EQ(sink.authLog(), QByteArray("LOGIN refused tls\n"));
    EXPECT_FALSE(QFile::exists(sink.message(0)));
    EXPECT_EQ(BackupFolder(), QStringList{"Tavrin_Cy_2024_3_5_10_0.Dat"});
}

TEST_F(BackupMail, AServerWithoutTlsGetsNoPassword)
{
    // A server that offers no STARTTLS, or one whose offer a man in the middle strips, looks
    // the same to the station: the session ends before AUTH. With SSL the TLS handshake fails.
    SmtpSink sink("shop@example.com", "授权码123", Security::Plain);
    // Without SSL the station's complete message is expected. For the failed handshake only the
    // beginning is checked, since the rest may vary.
    const struct {
        bool ssl;
        const char *reason;
    } cases[] = {
        {false, "发送邮件时发生错误!原因:邮件服务器不提供加密连接(STARTTLS)，邮箱密码不能明文发送。\n"},
        {true, "发送邮件时发生错误!原因:"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ssl);
        Configure(sink, "授权码123", c.ssl);
        const QString error = SendHere();
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.reason))) << error.toStdString();
        // An empty log means that no login was even attempted, unlike a refused login, which
        // leaves a line.
        EXPECT_EQ(sink.authLog(), QByteArray());
        EXPECT_FALSE(QFile::exists(sink.message(0)));
        EXPECT_EQ(BackupFolder(), QStringList{"Tavrin_Cy_2024_3_5_10_0.Dat"});
    }
}

TEST_F(BackupMail, AnUntrustedCertificateGetsNoPassword)
{
    // A valid CA that did not sign the server's certificate, so trusting it must not help.
    TestCa otherCa;
    const struct {
        const char *what;
        const char *altNames; // of the server's certificate
        bool ownCa;           // the station trusts the server's CA, otherwise another one
        bool noCaFile;        // the system's store alone
    } cases[] = {
        {"system store only", SmtpSink::kLoopbackNames, false, true},
        {"another CA", SmtpSink::kLoopbackNames, false, false},
        {"certificate for another host", "DNS:mail.example.com", true, false},
    };
    for (const auto &c : cases) {
        // Both ways into TLS must verify the certificate and report the same reason.
        for (const Security security : {Security::StartTls, Security::ImplicitTls}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(security == Security::StartTls ? "STARTTLS" : "smtps");
            SmtpSink sink("shop@example.com", "授权码123", security, c.altNames);
            // noCaFile takes precedence; ownCa counts only when a CA file is configured at all.
            const QString caFile = c.noCaFile ? QString() : c.ownCa ? sink.caFile() : otherCa.certificateFile();
            Configure(sink, "127.0.0.1", "shop@example.com", "授权码123", security == Security::ImplicitTls, caFile);
            const QString error = SendHere();
            EXPECT_TRUE(error.startsWith("发送邮件时发生错误!原因:邮件服务器的证书未通过验证。\n"))
                << error.toStdString();
            EXPECT_EQ(sink.authLog(), QByteArray());
            EXPECT_FALSE(QFile::exists(sink.message(0)));
            EXPECT_EQ(BackupFolder(), QStringList{"Tavrin_Cy_2024_3_5_10_0.Dat"});
        }
    }
}

TEST_F(BackupMail, WithoutServerOrAddressNothingHappens)
{
    SmtpSink sink("shop@example.com", "授权码123");
    // Each case leaves out one of the two settings and keeps the other, so either one missing must
    // be enough to stop the mail.
    const struct {
        const char *smtp;
        const char *address;
    } cases[] = {{"127.0.0.1", ""}, {"", "shop@example.com"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.smtp);
        Configure(sink, c.smtp, c.address, "授权码123", false, sink.caFile());
        // Goes through the same call as a real backup, which must return quietly here; the wait
        // makes sure that nothing is still under way before the log is read.
        SendBackupMail(backup);
        WaitForBackupMails();
        EXPECT_EQ(sink.authLog(), QByteArray());
        EXPECT_EQ(BackupFolder(), QStringList{"Tavrin_Cy_2024_3_5_10_0.Dat"});
    }
}

TEST_F(BackupMail, APortThatIsNoNumberIsTheCallersFailure)
{
    SmtpSink sink("shop@example.com", "授权码123");
    Configure(sink);
    // Written after Configure, which stores the sink's numeric port and would overwrite this text.
    TIniFile(program.filePath("SysSetup.ini")).WriteString("Email", "Port", "twenty-five");
    // The bad port has to surface as an exception in the calling thread, not as the error text of
    // a mail that was started.
    EXPECT_THROW(SendBackupMail(backup), std::invalid_argument);
    // Rules out a mail that was started before the exception and might still reach the server
    // after the check.
    WaitForBackupMails();
    EXPECT_EQ(sink.authLog(), QByteArray());
}
