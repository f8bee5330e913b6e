// The firewall rules as the engine applies them: a real server run by the launcher in a
// temporary program folder, the rules changed the way the firewall page changes them.
#include "dbtool/enginecontrol.h"
#include "dbtool/engineconnection.h"
#include "dbtool/firewall.h"
#include "tests/dbtool/programfolder.h"
#include "tests/support/gtestqt.h"

#include <QSqlQuery>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A new connection over TCP from 127.0.0.1, as a restaurant program makes it.
bool TcpConnects(const TEngineConfig &config, QString *error = nullptr)
{
    static int serial = 0;
    const QString name = QStringLiteral("firewall-probe-%1").arg(++serial);
    QString e;
    const bool ok = OpenEngineConnection(config.ConnectionStrings().second, config, name, &e);
    QSqlDatabase::removeDatabase(name);
    if (error)
        *error = e;
    return ok;
}

TEST(FireWallEngine, ARefusedAddressCannotConnectWhileTheManagerStaysIn)
{
    TestProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    TEngineConfig config = folder.writeConfig("RunFireWall=1\n[FireWall]\nLocalLink=0\nCount=0\n");
    TEngineControl control(config);
    QStringList log;
    QObject::connect(&control, &TEngineControl::logLineAdded,
                     [&](TColor colour, const QString &line) { log << (colour == clRed ? "red:" : "") + line; });
    ASSERT_EQ(control.OpenBlock(), TEngineBlock::obCreated);
    control.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.State() == esRunning; }, 120000)) << log.join('\n').toStdString();
    QString error;
    ASSERT_TRUE(TcpConnects(config, &error)) << error.toStdString();
    // The server listens on IPv4 only while the rules are in force.
    QTcpSocket v6;
    v6.connectToHost(QHostAddress::LocalHostIPv6, quint16(config.EnginePort()));
    EXPECT_FALSE(v6.waitForConnected(2000));

    // A session opened before the rule stays open.
    const QString early = QStringLiteral("firewall-early");
    ASSERT_TRUE(OpenEngineConnection(config.ConnectionStrings().second, config, early, &error)) << error.toStdString();

    // The page's way: load, change, save.
    TGZList rules;
    rules.LoadFireWall(config.ConfigFile());
    rules.Rules.append(TGZ{"本机", gzIP, gzBlock, "127.0.0.1", "127.0.0.1"});
    ASSERT_TRUE(rules.SaveFireWall());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !TcpConnects(config); }, 20000));
    TcpConnects(config, &error);
    EXPECT_TRUE(error.contains("pg_hba.conf")) << error.toStdString();
    // The manager's own connection goes through the socket and still works.
    QString runError;
    EXPECT_TRUE(control.RunSql("select 1", &runError)) << runError.toStdString();
    EXPECT_TRUE(QSqlQuery(QSqlDatabase::database(early)).exec("select 1"));

    // A rule with junk is refused with a red line and changes nothing.
    rules.Rules.prepend(TGZ{"坏规则", gzIP, gzAllow, "127.0.0.x", ""});
    ASSERT_TRUE(rules.SaveFireWall());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.filter("red:").filter("坏规则").isEmpty(); }, 20000))
        << log.join('\n').toStdString();
    EXPECT_FALSE(TcpConnects(config));

    // Without the blocking rule a connection goes through again.
    rules.Rules.removeLast();
    ASSERT_TRUE(rules.SaveFireWall());
    EXPECT_TRUE(QTest::qWaitFor([&] { return TcpConnects(config); }, 20000));

    // LocalLink lets the local computer in above a rule blocking everyone.
    rules.Rules = {TGZ{"全部", gzIP, gzBlock, "0.0.0.0", "255.255.255.255"}};
    ASSERT_TRUE(rules.SaveFireWall());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !TcpConnects(config); }, 20000));
    rules.LocalLink = true;
    ASSERT_TRUE(rules.SaveFireWall());
    EXPECT_TRUE(QTest::qWaitFor([&] { return TcpConnects(config); }, 20000));

    QSqlDatabase::removeDatabase(early);
    control.Stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return control.State() == esStopped; }, 30000));
}

} // namespace
