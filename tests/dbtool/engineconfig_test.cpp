// Config.ini, the macros and what they build: the engine's command line (and what the
// launcher reads back from it), the connection strings and the service name.
#include "dbtool/engineconfig.h"
#include "dbtool/engineconnection.h"
#include "dbtool/enginelauncher.h"
#include "dbtool/engineservice.h"
#include "core/inifile.h"
#include "tests/support/gtestqt.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test a temporary program folder holding MSDE/Binn, MSDE/Log and a placeholder
// launcher. The MSDE/Data folder is left out, so a test that expects a path below it shows that
// the path is built as text and not looked up on disk.
class EngineConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(dir.path()).mkpath(QStringLiteral("MSDE/Binn"));
        QDir(dir.path()).mkpath(QStringLiteral("MSDE/Log"));
        // An empty file is enough: these tests build and parse command lines but run no program.
        QFile launcher(msde() + QStringLiteral("Binn/Sqlservr"));
        ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    }
    QString msde() const { return dir.path() + QStringLiteral("/MSDE/"); }
    // Returns a configuration read from `ini`. The default null array writes no Config.ini at all,
    // which is how a test gets the missing-file case; an empty but non-null array would create an
    // empty file instead.
    TEngineConfig load(const QByteArray &ini = QByteArray())
    {
        // The file object lives only in this block, so it is flushed and closed before LoadConfig
        // reads Config.ini.
        if (!ini.isNull()) {
            QFile f(msde() + QStringLiteral("Config.ini"));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(ini);
        }
        TEngineConfig c;
        // Takes the path of the manager program, not of its folder; RunPath comes out as that path
        // up to and including the last slash. It runs before LoadConfig, which needs the paths for
        // the defaults it builds.
        c.InitEnginePaths(msde() + QStringLiteral("HallDbTool"));
        c.LoadConfig();
        return c;
    }
    QTemporaryDir dir;
};

TEST_F(EngineConfigTest, AMissingFileGivesTheDefaultsAndIsWrittenBack)
{
    const TEngineConfig c = load();
    EXPECT_FALSE(c.Server.IsServices);
    EXPECT_EQ(c.Server.Name, "VSQL");
    EXPECT_EQ(c.Server.Port, 7788);
    EXPECT_TRUE(c.Admin.AutoStart);
    EXPECT_FALSE(c.Admin.TryConOkHide);
    EXPECT_TRUE(c.Admin.ShowStatus);
    EXPECT_EQ(c.Run.ConName, "(Local)\\VSQL");
    EXPECT_EQ(c.Run.RunPath, msde());
    EXPECT_EQ(c.Server.Exe, msde() + "Binn/Sqlservr");
    // A folder with its closing slash; the log file's own name is joined to it later, as
    // EngineLogFile shows.
    EXPECT_EQ(c.Server.LogFile, msde() + "Log/");
    EXPECT_EQ(c.Server.MasterDB, msde() + "Data/master.mdf"); // not shortened: need not exist

    ASSERT_TRUE(c.WriteConfig());
    const TIniFile ini(c.ConfigFile());
    // The fallback is an empty string, so a key that was not written fails the comparison instead
    // of passing on its default.
    EXPECT_EQ(ini.ReadString("SQLServerConfig", "Name", ""), "VSQL");
    EXPECT_EQ(ini.ReadString("AdminConfig", "AutoStart", ""), "1");
    EXPECT_EQ(ini.ReadString("AdminConfig", "ShowAbout", ""), "1");
    EXPECT_FALSE(ini.ValueExists("AdminConfig", "ShowStatus")); // read only
    EXPECT_FALSE(ini.ValueExists("AdminConfig", "AdminHideDB"));
}

TEST_F(EngineConfigTest, WritingKeepsTheKeysAndSectionsOfOthers)
{
    // The input mixes keys the manager writes, AdminConfig keys it only reads, and a section it
    // does not own. Only LogShowTime is changed before the write, so the rest has to survive it.
    TEngineConfig c = load("[SQLServerConfig]\nName=Tavrin\nPort=7799\n[AdminConfig]\nShowStatus=0\n"
                           "AdminHideDB=a,b\n[Task]\nCount=2\n");
    EXPECT_EQ(c.Server.Port, 7799);
    EXPECT_FALSE(c.Admin.ShowStatus);
    EXPECT_EQ(c.Admin.AdminHideDB, "a,b");
    c.Admin.LogShowTime = true;
    ASSERT_TRUE(c.WriteConfig());
    const TIniFile ini(c.ConfigFile());
    EXPECT_EQ(ini.ReadInteger("Task", "Count", 0), 2);
    EXPECT_EQ(ini.ReadString("AdminConfig", "AdminHideDB", ""), "a,b");
    // Had WriteConfig made the file anew, this key would be missing and the next load would fall
    // back to the default, which is true.
    EXPECT_EQ(ini.ReadString("AdminConfig", "ShowStatus", ""), "0");
    EXPECT_TRUE(ini.ReadBool("AdminConfig", "LogShowTime", false));
}

TEST_F(EngineConfigTest, NamedAndUnnamedInstances)
{
    // One instance name and the texts derived from it; hasInstanceWords tells whether the port is
    // expected on the command line.
    struct Case {
        QByteArray name;
        bool named;
        QString conName, service, block;
        bool hasInstanceWords;
    };
    // An empty name is the unnamed instance with the fixed service name MSSQLSERVER, while
    // "Tavrin" gives MSSQL$Tavrin. Blanks belong to the name and are not trimmed: " VSQL " keeps
    // both of its blanks in all three texts.
    const Case cases[] = {
        {"Tavrin", true, "(Local)\\Tavrin", "MSSQL$Tavrin", "V6.0_Tavrin", true},
        {"", false, "(Local)", "MSSQLSERVER", "V6.0_", false},
        {" VSQL ", true, "(Local)\\ VSQL ", "MSSQL$ VSQL ", "V6.0_ VSQL ", true},
        {"A B", true, "(Local)\\A B", "MSSQL$A B", "V6.0_A B", true},
    };
    for (const Case &k : cases) {
        // The quotes keep leading and trailing blanks through the ini reader and do not become
        // part of the name. Name="" is also not the same as a missing key, which would give the
        // default VSQL.
        const TEngineConfig c = load("[SQLServerConfig]\nName=\"" + k.name + "\"\nPort=7799\n");
        SCOPED_TRACE(k.name.toStdString());
        EXPECT_EQ(c.Run.Named, k.named);
        EXPECT_EQ(c.Run.ConName, k.conName);
        EXPECT_EQ(c.EngineServiceName(), k.service);
        EXPECT_EQ(c.BlockName(), k.block);
        const QString line = c.EngineCommandLine();
        // The file sets port 7799 in every case, yet an unnamed instance leaves it off the command
        // line.
        EXPECT_EQ(line.contains("Port=7799"), k.hasInstanceWords) << line.toStdString();
        EXPECT_TRUE(line.startsWith(msde() + "Binn/Sqlservr -c -d\"")) << line.toStdString();
        // The launcher gets the name as stored, blanks and all, as one word.
        EXPECT_EQ(ParseLauncherArguments(SplitCommandLine(line).mid(1)).instance, QString(k.name));
        // The second string names the TCP address and port only for a named instance; the first
        // ends in a bare (local) only for an unnamed one.
        const auto [first, second] = c.ConnectionStrings();
        EXPECT_EQ(second.endsWith("127.0.0.1,7799"), k.named);
        EXPECT_EQ(first.endsWith("Data Source=(local)"), !k.named);
    }
}

TEST_F(EngineConfigTest, TheLauncherReadsBackTheCommandLine)
{
    TEngineConfig c = load("[SQLServerConfig]\nName=Tavrin\nPort=7799\n");
    const QString line = c.EngineCommandLine();
    EXPECT_EQ(line, msde() + "Binn/Sqlservr -c -d\"" + msde() + "Data/master.mdf\" -l\"" + msde()
                        + "Data/mastlog.ldf\" -e\"" + msde() + "Log/SQL日志.Log\" -s\"Tavrin\" Port=7799");
    // A quote may open in the middle of a word, so -d"path" comes back as the single word -dpath.
    // mid(1) then drops the program path before the launcher's parser sees the list.
    const QStringList words = SplitCommandLine(line);
    const TLauncherOptions o = ParseLauncherArguments(words.mid(1));
    EXPECT_EQ(o.masterDb, c.Server.MasterDB);
    EXPECT_EQ(o.errorLog, c.EngineLogFile());
    EXPECT_EQ(o.instance, "Tavrin");
    EXPECT_EQ(o.port, 7799);
    EXPECT_FALSE(o.service);

    // Service mode swaps the flags: -c goes and FW is added as the last word, from which the
    // parser sets `service`.
    c.Server.IsServices = true;
    EXPECT_TRUE(c.EngineCommandLine().endsWith("Port=7799 FW"));
    EXPECT_FALSE(c.EngineCommandLine().contains(" -c "));
    EXPECT_TRUE(ParseLauncherArguments(SplitCommandLine(c.EngineCommandLine())).service);
}

TEST(SplitCommandLine, QuotesGroupBlanksAndGoAway)
{
    // Leading blanks give no word and two blanks separate like one. Quotes join "-d" and "/x y/z"
    // into one word, and an empty pair of quotes still counts as an empty word.
    EXPECT_EQ(SplitCommandLine(" /a/b  -d\"/x y/z\" \"\" last"), (QStringList{"/a/b", "-d/x y/z", "", "last"}));
    EXPECT_EQ(SplitCommandLine(""), QStringList());
}

TEST_F(EngineConfigTest, MacrosExpandInOrderWithoutRegardToCase)
{
    TEngineConfig c = load("[SQLServerConfig]\nName=a$Port\nPort=1234\n");
    // The macro is written in small letters here. RunPath already ends in a slash, so "Tools/"
    // follows it directly.
    EXPECT_EQ(c.ExpandMacros("$runpathTools/"), msde() + "Tools/");
    // An instance name holding "$Port" is expanded again by the later macro.
    EXPECT_EQ(c.ExpandMacros("$Name"), "a1234");
    // "/n" stands for a carriage return, so the slash and the n are both replaced: "x/ny" has four
    // characters and the result three.
    EXPECT_EQ(c.ExpandMacros("x/ny"), "x\ry");
    EXPECT_EQ(c.ExpandMacros("$Version"), "1.0.0.0");
    EXPECT_EQ(c.ExpandMacros("$Unknown"), "$Unknown");
}

// The "/n" macro must not touch folder names: with /new/nightly in the path, replacing it after
// the program folder was filled in would put carriage returns into every path.
TEST(EngineConfigPaths, AProgramFolderUnderAFolderStartingWithNKeepsItsPaths)
{
    QTemporaryDir dir;
    const QString msde = dir.path() + QStringLiteral("/new/nightly/MSDE/");
    ASSERT_TRUE(QDir().mkpath(msde + QStringLiteral("Binn")));
    TEngineConfig c;
    c.InitEnginePaths(msde + QStringLiteral("HallDbTool"));
    c.LoadConfig();
    EXPECT_EQ(c.Server.MasterDB, msde + QStringLiteral("Data/master.mdf"));
    // The text holds one typed "/n", in "x/ny", and only that one turns into a carriage return;
    // those that come in through $RunPath stay.
    EXPECT_EQ(c.ExpandMacros(QStringLiteral("$RunPathTask/x/ny")), msde + QStringLiteral("Task/x\ry"));
    EXPECT_FALSE(c.EngineCommandLine().contains(QLatin1Char('\r'))) << c.EngineCommandLine().toStdString();
}

TEST(FastReplace, Cases)
{
    struct Case {
        QString text, pattern, replacement;
        bool sensitive;
        QString expected;
    };
    // Matches are taken from left to right without overlap: in "aaa" the first two letters become
    // "b" and the third stays, giving "ba". A pattern longer than the text leaves it unchanged.
    const Case cases[] = {
        {"abcABC", "b", "X", true, "aXcABC"}, {"abcABC", "b", "X", false, "aXcAXC"},
        {"ab", "abc", "X", false, "ab"},      {"中文$PORT中", "$port", "1", false, "中文1中"},
        {"ééÉ", "é", "e", false, "eeÉ"}, // only ASCII letters fold
        {"aaa", "aa", "b", true, "ba"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(FastReplace(k.text, k.pattern, k.replacement, k.sensitive), k.expected) << k.text.toStdString();
}

TEST_F(EngineConfigTest, ConnectionStringsMapToTheCluster)
{
    const TEngineConfig c = load("[SQLServerConfig]\nName=Tavrin\nPort=7799\n");
    const auto [first, second] = c.ConnectionStrings();
    // The same target is filled by several parses in turn, so each parse has to set the fields
    // itself; a leftover 7799 would show up in the port check further down.
    TEngineConnectionTarget t;
    QString error;
    ASSERT_TRUE(ParseEngineConnectionString(first, c, &t, &error));
    EXPECT_EQ(t.host, "@/hallsql/V6.0_Tavrin"); // the server's abstract socket: peer authentication
    EXPECT_EQ(t.port, 7799);
    EXPECT_EQ(t.user, "hall_admin"); // the engine's superuser, reached by the engine's account alone
    EXPECT_EQ(t.password, "");
    EXPECT_EQ(t.database, "postgres");
    ASSERT_TRUE(ParseEngineConnectionString(second, c, &t, &error));
    EXPECT_EQ(t.host, "127.0.0.1");
    EXPECT_EQ(t.user, "sa");         // over TCP the programs' login
    EXPECT_EQ(t.password, "qemvor"); // the local engine's default password setting
    ASSERT_TRUE(ParseEngineConnectionString("Password=pw;User ID=u;Initial Catalog=Tavrin_Cy;Data Source=db.local", c,
                                            &t, &error));
    // A data source without a port gets PostgreSQL's usual 5432, not the 7799 of the local
    // instance in `c`.
    EXPECT_EQ(t.port, 5432);
    // The catalog name is folded to small letters, as PostgreSQL folds unquoted names when a
    // database is created.
    EXPECT_EQ(t.database, "tavrin_cy");
    EXPECT_EQ(t.user, "u");
    // `c` describes the instance Tavrin, so a local data source that names another instance cannot
    // be mapped and is refused.
    EXPECT_FALSE(ParseEngineConnectionString("Integrated Security=SSPI;Data Source=(local)\\Other", c, &t, &error));
}

TEST_F(EngineConfigTest, TheServiceUnitRunsTheInstanceUnderItsWholeName)
{
    // A blank and a percent sign are the two characters that matter in a unit file: systemd splits
    // a command at blanks and expands % specifiers. Each argument is therefore quoted and %
    // doubled, so "-sA B%" is written as "-sA B%%".
    TEngineConfig c = load("[SQLServerConfig]\nName=\"A B%\"\nPort=7799\n");
    c.Server.IsServices = true;
    const QString unit = ServiceUnitText(c.EngineServiceName(), c.EngineCommandLine());
    EXPECT_TRUE(unit.contains("\"" + msde() + "Binn/Sqlservr\" ")) << unit.toStdString();
    EXPECT_TRUE(unit.contains(" \"-sA B%%\" \"Port=7799\" \"FW\"\n")) << unit.toStdString();
    // The description is not split into words and needs no quotes, but its percent sign is still
    // doubled.
    EXPECT_TRUE(unit.contains("Description=MSSQL$A B%%\n")) << unit.toStdString();
}

TEST(ServiceUnitName, IsEscapedAsSystemdEscapesNames)
{
    EXPECT_EQ(ServiceUnitName("MSSQL$Tavrin"), "MSSQL\\x24Tavrin.service");
    EXPECT_EQ(ServiceUnitName("MSSQLSERVER"), "MSSQLSERVER.service");
    // Here "$" becomes \x24, the blank \x20 and the slash a plain "-".
    EXPECT_EQ(ServiceUnitName("MSSQL$ a/b"), "MSSQL\\x24\\x20a-b.service");
}

} // namespace
