// The terminal's options in Default.ini, its connection settings and the clock.
#include "touchcore/posoptions.h"

#include "core/globals.h"
#include "core/protectedsettings.h"
#include "tests/support/loggedlines.h"
#include "tests/support/gtestqt.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder standing in for the program's folder, so the ini files
// it writes or saves never touch real settings. A test first puts down the ini text it needs and
// only then builds a TPosOptions, which takes its values from Default.ini as it is constructed.
// Saved results are read back through TIniFile or as raw bytes, so the file is checked rather than
// the object. gAppPath is shared by the whole process and is put back after each test.
class PosOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        savedAppPath = gAppPath;
        gAppPath = folder.path() + "/";
        // The key file sits in the same folder, so protecting and unprotecting within one test use
        // the same key.
        SetProtectedSettingsKeyPath(folder.filePath("protected.key"));
    }
    void TearDown() override { gAppPath = savedAppPath; }

    // Replaces the whole file, byte for byte, so the \r\n line ends stay as given. The file closes
    // on return, before the options are read. A failed open ends only this helper, not the calling
    // test.
    void Write(const QString &name, const QByteArray &text)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Gives empty bytes when the file can't be opened.
    QByteArray Read(const QString &name)
    {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    QString savedAppPath;
};

} // namespace

TEST_F(PosOptionsTest, AMissingFileGivesTheDefaults)
{
    TPosOptions options;
    EXPECT_EQ(options.ServerIP, "127.0.0.1");
    EXPECT_EQ(options.UDPPort, 88888);
    EXPECT_EQ(options.PrintPort, 10086);
    EXPECT_TRUE(options.AutoCloseMsgBox);
    EXPECT_TRUE(options.CheckUser);
    EXPECT_FALSE(options.FRefreshTable);
    EXPECT_EQ(options.AutoCloseTime, 5);
    EXPECT_EQ(options.CheckInTimeOut, 120);
    EXPECT_EQ(options.CharCount, 32);
    EXPECT_FALSE(options.PrintBill);
    // Building the options only reads: the defaults are not written out.
    EXPECT_FALSE(QFile::exists(folder.filePath("Default.ini")));
}

TEST_F(PosOptionsTest, SavingLeavesTheRefreshOptionAndTheSystemSectionAsTheyWere)
{
    const QByteArray systemSet = "[SystemSet]\r\nServerIP=10.0.0.9\r\nUDPPort=99\r\nOwnKey=kept\r\n";
    Write("Default.ini", systemSet + "[TouchScreen]\r\nFRefreshTable=1\r\nCheckUser=0\r\nAutoCloseTime=3\r\n");
    TPosOptions options;
    EXPECT_EQ(options.ServerIP, "10.0.0.9");
    EXPECT_TRUE(options.FRefreshTable);
    EXPECT_FALSE(options.CheckUser);
    EXPECT_EQ(options.AutoCloseTime, 3);

    // Start-up replaces the server's address, the options form switches two options.
    options.ServerIP = "192.168.1.5";
    // The value in memory now differs from the file's 1, so a save that wrote this field would
    // show below as 0.
    options.FRefreshTable = false;
    options.CheckUser = true;
    options.AutoCloseTime = 7;
    ASSERT_TRUE(options.Save());

    TIniFile ini(folder.filePath("Default.ini"));
    // Comparing the whole key list also proves that the save added nothing to the section.
    EXPECT_EQ(ini.ReadSection("SystemSet"), QStringList({"ServerIP", "UDPPort", "OwnKey"}));
    EXPECT_EQ(ini.ReadString("SystemSet", "ServerIP", ""), "10.0.0.9");
    EXPECT_EQ(ini.ReadString("SystemSet", "OwnKey", ""), "kept");
    EXPECT_EQ(ini.ReadString("TouchScreen", "FRefreshTable", ""), "1");
    EXPECT_EQ(ini.ReadString("TouchScreen", "CheckUser", ""), "1");
    EXPECT_EQ(ini.ReadString("TouchScreen", "AutoCloseTime", ""), "7");
    // Keys absent from the seeded text are written too, with the values the options hold, here
    // their defaults.
    EXPECT_EQ(ini.ReadString("TouchScreen", "ExitShutDown", ""), "0");
    EXPECT_EQ(ini.ReadString("TouchScreen", "CharCount", ""), "32");
}

TEST_F(PosOptionsTest, TheConnectionKeepsOneLoginFormAndNoClearPassword)
{
    TPosOptions options;
    ASSERT_TRUE(options.SaveConnection("db1", "waiter", "secret"));
    TIniFile ini(folder.filePath("Default.ini"));
    EXPECT_EQ(ini.ReadString("Connection", "Provider", ""), "SQLOLEDB.1");
    EXPECT_EQ(ini.ReadString("Connection", "DATA SOURCE", ""), "db1");
    EXPECT_EQ(ini.ReadString("Connection", "Initial Catalog", ""), "Tavrin_Cy");
    EXPECT_EQ(ini.ReadString("Connection", "User ID", ""), "waiter");
    const QString stored = ini.ReadString("Connection", "Password", "");
    EXPECT_TRUE(IsProtectedSetting(stored)) << stored.toStdString();
    EXPECT_EQ(UnprotectSetting(stored), "secret");
    // Searching the raw bytes finds the password under any key or section, not just where it is
    // expected.
    EXPECT_FALSE(Read("Default.ini").contains("secret"));
    EXPECT_FALSE(ini.ValueExists("Connection", "Integrated Security"));

    // An empty user name selects the Windows login. The user and password left by the first save
    // must go, so that the file never holds both forms.
    ASSERT_TRUE(options.SaveConnection("db2", "", ""));
    EXPECT_EQ(ini.ReadString("Connection", "Integrated Security", ""), "SSPI");
    EXPECT_FALSE(ini.ValueExists("Connection", "User ID"));
    EXPECT_FALSE(ini.ValueExists("Connection", "Password"));
    EXPECT_EQ(ini.ReadString("Connection", "DATA SOURCE", ""), "db2");
}

TEST_F(PosOptionsTest, TheOrderServiceConnectsAsTheDatabaseLinkSays)
{
    TPosOptions options;
    EXPECT_EQ(options.GetConnectionString(), "Provider=SQLOLEDB.1;Password=;Persist Security Info=True;"
                                             "User ID=sa;Initial Catalog=Tavrin_Cy;Data Source=(LOCAL)");
    Write("system.ini", ("[DBLINK]\r\nsevIP=10.1.1.1,7799\r\nsevPort=7799\r\nsevName=hall\r\nsevPwd="
                         + ProtectSetting("p;w") + "\r\n")
                            .toUtf8());
    // The same object gives the new login, so system.ini is read at the call and not at
    // construction. The password is quoted because its semicolon would otherwise end the value.
    EXPECT_EQ(options.GetConnectionString(), "Provider=SQLOLEDB.1;Password=\"p;w\";Persist Security Info=True;"
                                             "User ID=hall;Initial Catalog=Tavrin_Cy;Data Source=10.1.1.1,7799");
}

TEST_F(PosOptionsTest, TheClockIsSetOnlyWhenTheOptionSaysSo)
{
    // The seam records each moment it is asked to set and answers with accept, so the machine's
    // clock stays untouched.
    QList<QDateTime> asked;
    bool accept = false;
    const TSetClock previous = SetClockSeam([&](const QDateTime &moment) {
        asked << moment;
        return accept;
    });
    TPosOptions options;
    const QDateTime server(QDate(2026, 12, 15), QTime(10, 20, 30, 456));
    options.SyncLocalDateTime = false;
    // With the option off the call succeeds without asking for the clock.
    EXPECT_TRUE(options.SyncDateTime(server));
    EXPECT_TRUE(asked.isEmpty());
    options.SyncLocalDateTime = true;
    EXPECT_FALSE(options.SyncDateTime(server)); // refused: told by the result only
    accept = true;
    EXPECT_TRUE(options.SyncDateTime(server));
    // Both the refused and the accepted call passed the server's moment on unchanged, milliseconds
    // included.
    EXPECT_EQ(asked, QList<QDateTime>({server, server}));
    // The seam holds references to this test's locals, so it must be replaced before they go.
    SetClockSeam(previous);
}

// A numeric setting outside its sane range (a huge printed line froze the terminal while it
// built the temporary bill) reads as its default, and the log names it once however often it
// is read; a value inside stays.
TEST_F(PosOptionsTest, NumbersOutsideTheirRangeReadAsTheDefaultNamedOnceInTheLog)
{
    InitGlobals(folder.path());
    struct TCase {
        const char *file;
        const char *section;
        const char *key;
        const char *text;
        std::function<int()> read;
        int expected;
        bool logged;
    };
    // Every call builds a new TPosOptions, so each read goes back to the file.
    const auto terminal = [](int TPosOptions::*field) { return [field] { return TPosOptions().*field; }; };
    const auto station = [](const char *key, int fallback) {
        return [key, fallback] { return ReadSettingInt(QString::fromLatin1(key), fallback); };
    };
    // 99999999999 doesn't fit an int, so it counts as no number: the default 32 applies without a
    // log line. 2147483647 does fit and is logged as out of range.
    const TCase cases[] = {
        {"Default.ini", "TouchScreen", "CharCount", "2147483647", terminal(&TPosOptions::CharCount), 32, true},
        {"Default.ini", "TouchScreen", "CharCount", "0", terminal(&TPosOptions::CharCount), 32, true},
        {"Default.ini", "TouchScreen", "CharCount", "-40", terminal(&TPosOptions::CharCount), 32, true},
        {"Default.ini", "TouchScreen", "CharCount", "48", terminal(&TPosOptions::CharCount), 48, false},
        {"Default.ini", "TouchScreen", "CharCount", "99999999999", terminal(&TPosOptions::CharCount), 32, false},
        {"Default.ini", "TouchScreen", "AutoCloseTime", "0", terminal(&TPosOptions::AutoCloseTime), 5, true},
        {"Default.ini", "SystemSet", "PrintPort", "70000", terminal(&TPosOptions::PrintPort), 10086, true},
        {"Settings.ini", "SystemSet", "PosWidth", "100000", station("PosWidth", 58), 58, true},
        {"Settings.ini", "SystemSet", "PosWidth", "80", station("PosWidth", 58), 80, false},
        {"Settings.ini", "SystemSet", "KWIntEdit_Hc_Fs1", "-1", station("KWIntEdit_Hc_Fs1", 1), 1, true},
        {"Settings.ini", "SystemSet", "Pos1ed_PrintCount", "5000", station("Pos1ed_PrintCount", 1), 1, true},
        {"Settings.ini", "SystemSet", "Xsw", "9", station("Xsw", 0), 0, true},
    };
    TLoggedLines logged;
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        // Rewriting the file drops the key of the case before.
        Write(c.file, QByteArray("[") + c.section + "]\r\n" + c.key + "=" + c.text + "\r\n");
        logged.Clear();
        EXPECT_EQ(c.read(), c.expected);
        // The second read must add no line, even from a new TPosOptions. Three bad CharCount
        // values in a row are each logged, so a new value of the same key is named again.
        EXPECT_EQ(c.read(), c.expected);
        // Named once, with the file, key and value; a text that is no number is no range's.
        const QStringList lines = logged.All();
        EXPECT_EQ(lines.size(), c.logged ? 1 : 0) << lines.join('\n').toStdString();
        // The emptiness check keeps lines[0] valid when the count above has already failed.
        if (c.logged && !lines.isEmpty())
            EXPECT_TRUE(lines[0].contains(QString::fromLatin1(c.key) + "=" + c.text)) << lines[0].toStdString();
    }
}
