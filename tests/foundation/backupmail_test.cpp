// The backup mail at a real SMTP server on loopback (aiosmtpd with AUTH LOGIN).
#include "foundation/backupmail.h"
#include "foundation/globals.h"
#include "foundation/inifile.h"
#include "foundation/packfile.h"
#include "foundation/protectedsettings.h"
#include "tests/support/gtestqt.h"
#include "tests/support/smtpsink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

#include <gtest/gtest.h>


namespace {

// A file that cannot be opened reads as empty, so a missing one shows up as a failed comparison.
QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder of its own for each test, with settings, key file and one backup under "auto",
// beside an SMTP sink that knows a single account. The tests store mail settings with Configure,
// send, wait for the workers, then look at the sink and the folder.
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
        // Numbered lines make about 370 KB, and no two are alike, so lost or reordered parts show
        // when the unpacked copy is compared. The file is flushed and closed when f goes out of
        // scope at the end of the constructor.
        for (int i = 0; i < 20000; ++i)
            f.write(QByteArray::number(i) + " 备份数据\n");
    }
    void Configure(const QString &smtp, const QString &address, const QString &password)
    {
        TEmailSettings s;
        s.smtp = smtp;
        s.Port = sink.port();
        s.EmailAdd = address;
        s.EmailPassword = password;
        WriteEmailSettings(s);
    }

    // Names of the files beside the backup; a packed copy left behind would appear here.
    QStringList BackupFolder() const { return QDir(program.filePath("auto")).entryList(QDir::Files); }

    QTemporaryDir program;
    SmtpSink sink{"shop@example.com", "授权码123"};
    QString backup;
};

} // namespace

TEST_F(BackupMail, TheMailboxGetsTheBackupPackedOnce)
{
    Configure("127.0.0.1", "shop@example.com", "授权码123");
    // The password is not kept in clear.
    const QString stored = TIniFile(program.filePath("SysSetup.ini")).ReadString("Email", "EmailPassword", "");
    EXPECT_TRUE(IsProtectedSetting(stored)) << stored.toStdString();

    SendBackupMail(backup);
    // The mail is sent in the background, so the sink and the folder can be judged only after this
    // wait.
    WaitForBackupMails();

    EXPECT_EQ(sink.authLog(), QByteArray("LOGIN ok\n"));
    const QString mail = sink.message(0);
    ASSERT_TRUE(QFileInfo(mail).isDir());
    // Messages are numbered from 0, so a missing second one means the backup was mailed once.
    EXPECT_FALSE(QFileInfo(sink.message(1)).exists());
    EXPECT_EQ(QString::fromUtf8(Read(mail + "/subject.txt")), kBackupMailSubject);
    EXPECT_EQ(QString::fromUtf8(Read(mail + "/body.txt")).trimmed(), kBackupMailBody);
    // The raw header must carry the subject as a Base64 encoded word in UTF-8, since mail headers
    // are traditionally limited to ASCII.
    EXPECT_TRUE(Read(mail + "/message.eml").contains("Subject: =?UTF-8?B?"));
    const QString attachment = mail + "/Tavrin_Cy_2024_3_5_10_0.Dat.zipx";
    ASSERT_TRUE(QFile::exists(attachment));
    // Compares the contents after unpacking, byte for byte, and not just the attachment's name.
    EXPECT_EQ(Read(UnpackFile(attachment)), Read(backup));
    // The packed copy is gone, the backup stays.
    EXPECT_EQ(BackupFolder(), QStringList{"Tavrin_Cy_2024_3_5_10_0.Dat"});
}

TEST_F(BackupMail, ARefusedLoginSendsNothingAndLeavesNoPackedFile)
{
    Configure("127.0.0.1", "shop@example.com", "wrong");
    SendBackupMail(backup);
    WaitForBackupMails();
    // A single line in the log: the refused login is not tried again.
    EXPECT_EQ(sink.authLog(), QByteArray("LOGIN refused\n"));
    EXPECT_FALSE(QFile::exists(sink.message(0)));
    // The packed copy has to go after a failure too, not only after a delivered mail.
    EXPECT_EQ(BackupFolder(), QStringList{"Tavrin_Cy_2024_3_5_10_0.Dat"});
}

TEST_F(BackupMail, WithoutServerOrAddressNothingHappens)
{
    // Each case blanks one field and fills in the rest, so that field alone must stop the mail.
    // The sink's log adds up over both cases and still has to be empty.
    const struct {
        const char *smtp;
        const char *address;
    } cases[] = {{"127.0.0.1", ""}, {"", "shop@example.com"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.smtp);
        Configure(c.smtp, c.address, "授权码123");
        SendBackupMail(backup);
        WaitForBackupMails();
        EXPECT_EQ(sink.authLog(), QByteArray());
        EXPECT_EQ(BackupFolder(), QStringList{"Tavrin_Cy_2024_3_5_10_0.Dat"});
    }
}

TEST_F(BackupMail, APortThatIsNoNumberIsTheCallersFailure)
{
    Configure("127.0.0.1", "shop@example.com", "授权码123");
    // Written after Configure, which would otherwise put the sink's valid port back over it.
    TIniFile(program.filePath("SysSetup.ini")).WriteString("Email", "Port", "twenty-five");
    // The port is read in the call itself, so the exception reaches the caller and is not lost in
    // a worker.
    EXPECT_THROW(SendBackupMail(backup), std::invalid_argument);
    // The wait would bring out a mail started before the exception; the empty log shows there was
    // none.
    WaitForBackupMails();
    EXPECT_EQ(sink.authLog(), QByteArray());
}
