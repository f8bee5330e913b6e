// The settings page's save: what reaches Config.ini, and what stops the save.
#include "dbtool/enginesettings.h"
#include "core/inifile.h"
#include "core/localengine.h"
#include "core/protectedsettings.h"
#include "tests/support/gtestqt.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test its own Config.ini on disk and a config loaded from it, so a save can be checked
// both in memory and in the file.
class EngineSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QFile::open creates no folders, so MSDE must exist before the file is written.
        QDir(dir.path()).mkpath(QStringLiteral("MSDE"));
        QFile f(dir.path() + QStringLiteral("/MSDE/Config.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // ShowStatus, AdminHideDB and the FireWall section are there to show that a save of the
        // page leaves them alone.
        f.write("[SQLServerConfig]\nName=Tavrin\nPort=7799\n[AdminConfig]\nAdminHideDB=model\n"
                "ShowStatus=1\n[FireWall]\nCount=1\n");
        f.close();
        // The paths must be set before LoadConfig, which takes no path of its own. Only the folder
        // of HallDbTool matters here; no such program file is made.
        config.InitEnginePaths(dir.path() + QStringLiteral("/MSDE/HallDbTool"));
        config.LoadConfig();
    }
    QTemporaryDir dir;
    TEngineConfig config;
};

TEST_F(EngineSettingsTest, SavesThePageTrimmed)
{
    // Starting from the current settings means that fields a test doesn't touch keep their loaded
    // values.
    TEngineSettings s = CurrentEngineSettings(config);
    EXPECT_EQ(s.Name, "Tavrin");
    EXPECT_EQ(s.PortText, "7799");
    s.Name = "  Other ";
    s.PortText = " 7800 ";
    s.Admin.ShowTool = false;
    s.Admin.ShowStatus = false;      // the hidden box
    s.Admin.AdminHideDB = "ignored"; // not on the page
    QString error;
    ASSERT_TRUE(SaveEngineSettings(config, s, &error)) << error.toStdString();
    EXPECT_EQ(config.Server.Name, "Other");
    EXPECT_EQ(config.Server.Port, 7800);
    EXPECT_EQ(config.Admin.AdminHideDB, "model");

    // Read afresh from disk. Each default differs from the expected value, so a missing key fails
    // the check instead of passing by chance.
    const TIniFile ini(config.ConfigFile());
    EXPECT_EQ(ini.ReadString("SQLServerConfig", "Name", ""), "Other");
    EXPECT_EQ(ini.ReadInteger("SQLServerConfig", "Port", 0), 7800);
    EXPECT_FALSE(ini.ReadBool("AdminConfig", "ShowTool", true));
    EXPECT_TRUE(ini.ReadBool("AdminConfig", "ShowStatus", false)); // never written by the manager
    EXPECT_EQ(ini.ReadInteger("FireWall", "Count", 0), 1);
}

TEST_F(EngineSettingsTest, APortThatIsNoNumberStopsTheSave)
{
    QFile file(config.ConfigFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // A letter among the digits, no digits at all, and a number above the 32-bit limit of
    // 2147483647.
    for (const QString &port : {QStringLiteral("77a9"), QString(), QStringLiteral("99999999999")}) {
        TEngineSettings s = CurrentEngineSettings(config);
        // A valid new name beside the bad port would reveal a save that stored some fields before
        // it failed.
        s.Name = "Changed";
        s.PortText = port;
        QString error;
        EXPECT_FALSE(SaveEngineSettings(config, s, &error)) << port.toStdString();
        EXPECT_TRUE(error.contains("is not a valid integer value"));
    }
    EXPECT_EQ(config.Server.Name, "Tavrin");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST(EngineSettingsAdvice, OnlyForAnEmptyNameAndPort1433)
{
    // A name of blanks counts as empty, and the port below is trimmed before it is compared.
    EXPECT_FALSE(InstanceNameAdvice("   ").isEmpty());
    EXPECT_TRUE(InstanceNameAdvice("Tavrin").isEmpty());
    EXPECT_TRUE(PortAdvice(" 1433 ").startsWith("您勿需将端口修改为 1433.\r"));
    EXPECT_TRUE(PortAdvice("7799").isEmpty());
}

TEST_F(EngineSettingsTest, ThePageShowsThePasswordTheEngineHas)
{
    SetProtectedSettingsKeyPath(dir.path() + QStringLiteral("/protected.key"));
    // The key path is process-wide, so it is reset on every way out, including a failed ASSERT.
    const auto restore = qScopeGuard([] { SetProtectedSettingsKeyPath(QString()); });
    const QString cluster = dir.path() + QStringLiteral("/MSDE/Data/cluster");
    struct Case {
        bool clusterMade;
        QString stored; // saPwd; empty for none
        QString shown;
    };
    const Case cases[] = {
        {false, QString(), QString()},               // made by the first start
        {true, QString(), QStringLiteral("qemvor")}, // an engine from before its own passwords
        {true, QStringLiteral("Own-pw-1"), QStringLiteral("Own-pw-1")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.stored.toStdString());
        // Clearing both the file and the cluster keeps one case from depending on what an earlier
        // one left.
        QFile::remove(dir.path() + QStringLiteral("/system.ini"));
        QDir(cluster).removeRecursively();
        if (k.clusterMade) {
            ASSERT_TRUE(QDir().mkpath(cluster));
            // Opening for writing creates an empty PG_VERSION, the file PostgreSQL keeps in a data
            // directory; its presence is enough here, without any content.
            QFile version(cluster + QStringLiteral("/PG_VERSION"));
            ASSERT_TRUE(version.open(QIODevice::WriteOnly));
        }
        if (!k.stored.isEmpty()) {
            ASSERT_TRUE(SetLocalEnginePassword(dir.path(), k.stored));
        }
        EXPECT_EQ(EnginePasswordForPage(config), k.shown);
    }
}

} // namespace
