// How the terminal reaches its database at start and finds its site.
#include "order/orderlink.h"
#include "order/pfunction.h"

#include "core/dblink.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/protectedsettings.h"
#include "tests/support/globaldatabase.h"
#include "tests/support/loopbacksockets.h"
#include "tests/support/ownserver.h"
#include "touchcore/posoptions.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

struct SiteCase {
    const char *name;
    const char *rows; // CompIP rows: cid, cName, cIP, cType
    const char *siteId, *siteName, *serverIp, *printIp;
};

class SiteLookup : public ::testing::TestWithParam<SiteCase> {};

TEST_P(SiteLookup, TakesTheStationRowThenTheServers)
{
    const SiteCase &c = GetParam();
    GlobalDatabase db;
    QSqlDatabase conn = db.dm.con_Global();
    execOrFail(conn, QStringLiteral("delete from CompIP"));
    execOrFail(conn, QStringLiteral("insert into CompIP (cid, cName, cIP, cType) values ") + QString::fromUtf8(c.rows));
    QTemporaryDir folder;
    TPosOptions options(folder.path() + "/");
    // Starting values unlike any in the rows, so that each expectation tells a kept default from a
    // value taken out of CompIP.
    options.SiteID = QStringLiteral("09");
    options.SiteName = QStringLiteral("默认");
    options.ServerIP = QStringLiteral("10.0.0.1");
    options.PrintIP = QStringLiteral("10.0.0.3");
    // The address carries spaces on both sides, and some rows do too: the match and the values
    // stored are expected trimmed.
    LoadSiteByAddress(options, QStringLiteral(" 192.168.1.20 "));
    EXPECT_EQ(options.SiteID, QString::fromUtf8(c.siteId));
    EXPECT_EQ(options.SiteName, QString::fromUtf8(c.siteName));
    EXPECT_EQ(options.ServerIP, QString::fromUtf8(c.serverIp));
    EXPECT_EQ(options.PrintIP, QString::fromUtf8(c.printIp));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SiteLookup,
    ::testing::Values(SiteCase{"NoRowOfThisStationKeepsDefaultIni",
                               "('01', '吧台', '192.168.1.21', 1), ('02', '服务器', '192.168.1.2', 0)", "09", "默认",
                               "10.0.0.1", "10.0.0.3"},
                      SiteCase{"AServerRowOfThisAddressIsNoSite", "('01', '服务器', '192.168.1.20', 0)", "09", "默认",
                               "10.0.0.1", "10.0.0.3"},
                      SiteCase{"KindOneWithServerAndPrintServer",
                               "('03', ' 大厅一 ', '192.168.1.20', 1), ('01', '服务器', ' 192.168.1.2 ', 0), "
                               "('05', '打印', '192.168.1.5', 3)",
                               "03", "大厅一", "192.168.1.2", "192.168.1.5"},
                      SiteCase{"KindFourWithoutServerRowsKeepsTheAddresses", "('07', '包厢', '192.168.1.20', 4)", "07",
                               "包厢", "10.0.0.1", "10.0.0.3"},
                      SiteCase{"TwoServerRowsTheFirstByNumber",
                               "('04', '终端', '192.168.1.20', 1), ('11', '服务器乙', '192.168.1.9', 0), "
                               "('10', '服务器甲', '192.168.1.8', 0)",
                               "04", "终端", "192.168.1.8", "10.0.0.3"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StationAddress, TheFirstIPv4ThatIsNotLoopback)
{
    const struct {
        QList<QHostAddress> addresses;
        const char *expected;
    } cases[] = {
        // Debian's host name resolves to 127.0.1.1: no station row would match it.
        {{QHostAddress("127.0.0.1"), QHostAddress("127.0.1.1"), QHostAddress("192.168.1.20")}, "192.168.1.20"},
        {{QHostAddress("::1"), QHostAddress("fe80::1"), QHostAddress("10.1.2.3"), QHostAddress("10.9.9.9")},
         "10.1.2.3"},
        {{QHostAddress("127.0.0.1")}, "127.0.0.1"},
        {{}, "127.0.0.1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FirstStationIPv4(c.addresses), QString::fromLatin1(c.expected));
}

// A program folder whose system.ini leads nowhere (a closed port on this machine).
class BrokenLink : public ::testing::Test {
protected:
    BrokenLink()
    {
        // WriteDbLink takes no path, so the program folder has to be set before the link is
        // written; otherwise it would not land in this test's system.ini.
        InitGlobals(folder.path());
        TDbLink link;
        link.sevIP = QStringLiteral("127.0.0.1,1");
        link.sevName = QStringLiteral("sa");
        link.sevPwd = QStringLiteral("x");
        link.SoftVer = 5;
        WriteDbLink(link);
        ResetPosOptions(std::make_unique<TPosOptions>(folder.path() + "/"));
        // Stands in for setting the machine's clock: the moment is only recorded, and true reports
        // success to the caller. The former seam is kept for the destructor.
        previousClock = SetClockSeam([this](const QDateTime &moment) {
            clockSetTo = moment;
            return true;
        });
    }
    ~BrokenLink() override
    {
        // The installed lambda holds this fixture's address, so it has to be replaced before the
        // fixture is gone.
        SetClockSeam(previousClock);
        ResetPosOptions(nullptr);
    }

    QTemporaryDir folder;
    TRecordedPrompts prompts;
    TSetClock previousClock;
    QDateTime clockSetTo;
};

TEST_F(BrokenLink, DeclinedQuestionEndsWithoutTheForm)
{
    TDM dm;
    prompts.QueueResult(prCancel);
    int forms = 0;
    EXPECT_FALSE(ConnectOrderDatabase(dm, [&] { ++forms; }));
    EXPECT_EQ(forms, 0);
    EXPECT_EQ(prompts.Texts(),
              QStringList{QStringLiteral("连接数据库失败!原因:<br>无法连接数据库服务器127.0.0.1:1："
                                         "服务器没有运行，或这个端口没有开放。<br>进入数据库连接配置界面吗?")});
}

// Whatever keeps the stored link from working, every program's start-up names it: HallOrder's
// question and the link dialog's reason at HallDesk and HallQuick say the server (host:port)
// and the cause, or the damaged settings file or the missing key file, in the same sentence.
TEST_F(BrokenLink, EveryStartUpNamesTheServerAndWhyOrTheDamagedFile)
{
    const QString keyFile = folder.filePath(QStringLiteral("protected.key"));
    SetProtectedSettingsKeyPath(keyFile);
    int closedPort = 0;
    // ListenOnLoopback fills in the port it got; closing the socket at once leaves a port number
    // where nothing listens.
    close(ListenOnLoopback(closedPort));
    TOwnServer plain(false); // a server that offers no encryption
    ASSERT_TRUE(plain.ready());
    const QString system = folder.filePath(QStringLiteral("system.ini"));
    // Writes a fresh system.ini for the given source with the login of the plain server. The old
    // file is removed first so that nothing from an earlier case, such as the damaged one, is
    // carried along.
    const auto store = [&](const QString &source) {
        QFile::remove(system);
        TDbLink link;
        link.sevIP = source;
        link.sevName = plain.server().user;
        link.sevPwd = plain.server().password;
        WriteDbLink(link);
    };
    const struct {
        const char *what;
        std::function<void()> setUp;
        QString sentence; // the cause as the question and the dialog name it
        bool fromServer;  // the server's refusal: the dialog puts "连接数据库时发生错误!原因:" first
    } cases[] = {
        {"a closed port", [&] { store(QStringLiteral("127.0.0.1,%1").arg(closedPort)); },
         QStringLiteral("无法连接数据库服务器127.0.0.1:%1：服务器没有运行，或这个端口没有开放。").arg(closedPort),
         true},
        {"a server without TLS", [&] { store(QStringLiteral("127.0.0.1,%1").arg(plain.server().port)); },
         QStringLiteral(
             "数据库服务器127.0.0.1:%1没有开启加密连接（SSL），本系统只通过加密连接登录，请在服务器上开启SSL后重试。")
             .arg(plain.server().port),
         true},
        {"a NUL byte in system.ini",
         [&] {
             QFile file(system);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // A QByteArray built from a C string ends at the first NUL, so the byte is added as a
             // single character between two arrays; written inside one literal it would cut the
             // file short.
             file.write(QByteArray("[DBLINK]\r\nsevIP=127.0.0.1") + '\0'
                        + QByteArray(",5432\r\nsevName=sa\r\nsevPwd=x\r\n"));
         },
         QStringLiteral("设置文件%1已损坏：[DBLINK] sevIP 含有无法识别的字符，无法据此连接数据库。").arg(system),
         false},
        {"a missing protected.key",
         [&] {
             store(QStringLiteral("127.0.0.1,%1").arg(plain.server().port));
             // The password is stored while the key exists and the key is taken away afterwards,
             // which leaves a saved password that cannot be read.
             ASSERT_TRUE(QFile::remove(keyFile));
         },
         QStringLiteral("找不到密钥文件%1，保存的数据库密码无法读取，请重新输入密码，测试连接后保存连接。")
             .arg(keyFile),
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        prompts.Clear();
        prompts.QueueResult(prCancel);
        TDM dm;
        EXPECT_FALSE(ConnectOrderDatabase(dm, [] {}));
        EXPECT_EQ(prompts.Texts(),
                  QStringList{"连接数据库失败!原因:<br>" + c.sentence + "<br>进入数据库连接配置界面吗?"});

        QStringList reasons;
        // The callback stands for the link dialog: it notes the reason and returns false, giving
        // up, so exactly one reason is expected.
        EXPECT_FALSE(ConnectDatabase(dm, [&](const QString &reason) {
            reasons << reason;
            return false;
        }));
        // A global that would outlast this pass; it is put back so that the failed start here does
        // not affect the next case.
        gStartupAbort = 0;
        EXPECT_EQ(reasons, QStringList{(c.fromServer ? "连接数据库时发生错误!原因:" : "") + c.sentence});
    }
    SetProtectedSettingsKeyPath(QString());
}

// The form is called once but connects nothing. The result is false, and the one recorded prompt
// is the opening question, so no second message follows.
TEST_F(BrokenLink, FormLeftUnconnectedEndsSilently)
{
    TDM dm;
    prompts.QueueResult(prOK);
    int forms = 0;
    EXPECT_FALSE(ConnectOrderDatabase(dm, [&] { ++forms; }));
    EXPECT_EQ(forms, 1);
    EXPECT_EQ(prompts.Entries().size(), 1);
}

TEST_F(BrokenLink, FormThatConnectsGoesOnWithClockAndSite)
{
    TestDatabase database;
    {
        QSqlDatabase conn = database.open();
        // The row carries this machine's own address, since the lookup after connecting goes by
        // it; that is how site 06 reaches the options.
        execOrFail(conn, QStringLiteral("insert into CompIP (cid, cName, cIP, cType) values ('06', '二楼', '%1', 1)")
                             .arg(GetLocalIP()));
    }
    TDM dm;
    prompts.QueueResult(prOK);
    // The callback does what the form would: it opens the global connection of dm before
    // returning, and ConnectOrderDatabase succeeds on finding it open.
    EXPECT_TRUE(ConnectOrderDatabase(dm, [&] { dm.ConnectGlobal(SettingsOf(database)); }));
    EXPECT_TRUE(dm.con_Global().isOpen());
    EXPECT_EQ(PosOptions().SiteID, QStringLiteral("06"));
    EXPECT_EQ(PosOptions().SiteName, QStringLiteral("二楼"));
    EXPECT_TRUE(clockSetTo.isValid());
    EXPECT_EQ(prompts.Entries().size(), 1);
}

TEST_F(BrokenLink, TheLinkTestTellsWhyAndLeavesNoConnection)
{
    TDM dm;
    const QString reason = TestLinkSql(dm, QStringLiteral("127.0.0.1,1"), QStringLiteral("sa"), QStringLiteral("x"));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(dm.con_Global().isOpen());
    // "." is this machine's engine, the manager's instance (none installed here).
    EXPECT_TRUE(LinkConnectionString(QStringLiteral(" . "), QStringLiteral("sa"), QString())
                    .endsWith(QStringLiteral("Data Source=(LOCAL)\\Tavrin")));
}

} // namespace
