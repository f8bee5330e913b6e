// How the terminal reaches its database at start and finds its site.
#include "order/orderlink.h"
#include "order/pfunction.h"

#include "core/dblink.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "tests/support/globaldatabase.h"
#include "touchcore/posoptions.h"

#include <QTemporaryDir>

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
    options.SiteID = QStringLiteral("09");
    options.SiteName = QStringLiteral("默认");
    options.ServerIP = QStringLiteral("10.0.0.1");
    options.PrintIP = QStringLiteral("10.0.0.3");
    LoadSiteByAddress(options, QStringLiteral(" 192.168.1.20 "));
    EXPECT_EQ(options.SiteID, QString::fromUtf8(c.siteId));
    EXPECT_EQ(options.SiteName, QString::fromUtf8(c.siteName));
    EXPECT_EQ(options.ServerIP, QString::fromUtf8(c.serverIp));
    EXPECT_EQ(options.PrintIP, QString::fromUtf8(c.printIp));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SiteLookup,
    ::testing::Values(
        SiteCase{"NoRowOfThisStationKeepsDefaultIni",
                 "('01', '吧台', '192.168.1.21', 1), ('02', '服务器', '192.168.1.2', 0)",
                 "09", "默认", "10.0.0.1", "10.0.0.3"},
        SiteCase{"AServerRowOfThisAddressIsNoSite", "('01', '服务器', '192.168.1.20', 0)",
                 "09", "默认", "10.0.0.1", "10.0.0.3"},
        SiteCase{"KindOneWithServerAndPrintServer",
                 "('03', ' 大厅一 ', '192.168.1.20', 1), ('01', '服务器', ' 192.168.1.2 ', 0), "
                 "('05', '打印', '192.168.1.5', 3)",
                 "03", "大厅一", "192.168.1.2", "192.168.1.5"},
        SiteCase{"KindFourWithoutServerRowsKeepsTheAddresses", "('07', '包厢', '192.168.1.20', 4)",
                 "07", "包厢", "10.0.0.1", "10.0.0.3"},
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
        {{QHostAddress("::1"), QHostAddress("fe80::1"), QHostAddress("10.1.2.3"), QHostAddress("10.9.9.9")}, "10.1.2.3"},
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
        InitGlobals(folder.path());
        TDbLink link;
        link.sevIP = QStringLiteral("127.0.0.1,1");
        link.sevName = QStringLiteral("sa");
        link.sevPwd = QStringLiteral("x");
        link.SoftVer = 5;
        WriteDbLink(link);
        ResetPosOptions(std::make_unique<TPosOptions>(folder.path() + "/"));
        previousClock = SetClockSeam([this](const QDateTime &moment) {
            clockSetTo = moment;
            return true;
        });
    }
    ~BrokenLink() override
    {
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
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("连接数据库失败!进入数据库连接配置界面吗?")});
}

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
        execOrFail(conn, QStringLiteral("insert into CompIP (cid, cName, cIP, cType) values ('06', '二楼', '%1', 1)")
                             .arg(GetLocalIP()));
    }
    TDM dm;
    prompts.QueueResult(prOK);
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
    // "." is this machine's engine, the manager's instance.
    EXPECT_TRUE(LinkConnectionString(QStringLiteral(" . "), QStringLiteral("SA"), QString())
                    .contains(QStringLiteral("Data Source=(LOCAL)\\Tavrin")));
}

} // namespace
