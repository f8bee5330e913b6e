// The shared settings files: Windows ini lookups, old GBK files, and several programs writing
// one file without losing each other's keys.
#include "core/inifile.h"
#include "tests/support/gtestqt.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each test gets a fresh temporary folder, so tests share no settings file. The path is only a
// name until something writes to it: a test that needs existing content calls writeRaw first, and
// the others start from a missing file.
class IniFileTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("Settings.ini")); }
    // Replaces the whole content. The file is closed on return, so a TIniFile opened afterwards
    // finds all the bytes on disk.
    void writeRaw(const QByteArray &bytes)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Bytes are returned untranslated, so line endings and encoding can be compared exactly. A
    // file that cannot be opened reads as empty.
    QByteArray readRaw() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(IniFileTest, LooksUpSectionsAndKeysWithoutRegardToCase)
{
    // The blank after "Kitchen 1" is there to be trimmed, while the quotes around "  padded  "
    // protect its blanks and are themselves dropped.
    writeRaw("; station settings\r\n[SystemSet]\r\nPrinterName = Kitchen 1 \r\nCopies=2\r\n"
             "Quoted=\"  padded  \"\r\n\r\n[DBLINK]\r\nsevIP=(LOCAL)\\Tavrin\r\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("systemset", "printername", "x"), "Kitchen 1");
    EXPECT_EQ(ini.ReadInteger("SYSTEMSET", "COPIES", 0), 2);
    EXPECT_EQ(ini.ReadString("SystemSet", "Quoted", ""), "  padded  ");
    EXPECT_EQ(ini.ReadString("dblink", "SEVIP", ""), "(LOCAL)\\Tavrin");
    EXPECT_TRUE(ini.SectionExists("dbLink"));
    EXPECT_TRUE(ini.ValueExists("SystemSet", "copies"));
    EXPECT_FALSE(ini.ValueExists("DBLINK", "copies"));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"SystemSet", "DBLINK"}));
    EXPECT_EQ(ini.ReadSection("systemset"), (QStringList{"PrinterName", "Copies", "Quoted"}));

    // A write to an existing key keeps its spelling, its place and the comment.
    ASSERT_TRUE(ini.WriteInteger("SYSTEMSET", "copies", 3));
    // The input had CRLF line ends; matching a bare "\n" right after the 3 shows the write turned
    // them into LF.
    EXPECT_TRUE(readRaw().contains("Copies=3\n"));
    EXPECT_TRUE(readRaw().startsWith("; station settings\n"));
}

TEST_F(IniFileTest, TypedReadsFallBackToTheDefault)
{
    writeRaw("[A]\nInt=abc\nHex=$1F\nBool=0\nBoolText=yes\nFloat=1.25\nEmpty=\n");
    TIniFile ini(path());
    struct Case {
        const char *key;
        int def;
        int expected;
    };
    // "$1F" is read as hexadecimal, 1 * 16 + 15 = 31. An empty value is not a number, so it yields
    // the default 5 just as "abc" yields 7.
    for (const Case &c : {Case{"Int", 7, 7}, Case{"Hex", 0, 31}, Case{"Missing", -1, -1}, Case{"Empty", 5, 5}})
        EXPECT_EQ(ini.ReadInteger("A", c.key, c.def), c.expected) << c.key;
    // The default is the opposite of the stored value, so false can only have come from the file.
    EXPECT_FALSE(ini.ReadBool("A", "Bool", true));
    EXPECT_TRUE(ini.ReadBool("A", "BoolText", true)); // not a number: the default
    EXPECT_FALSE(ini.ReadBool("A", "Missing", false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("A", "Float", 0), 1.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("A", "Int", 2.5), 2.5);
    // For text, a key present with an empty value returns that empty value; the default is for a
    // missing key or section.
    EXPECT_EQ(ini.ReadString("A", "Empty", "def"), "");
    EXPECT_EQ(ini.ReadString("Nowhere", "Empty", "def"), "def");
}

TEST_F(IniFileTest, WritesRoundTripAndErase)
{
    TIniFile ini(path()); // the file does not exist yet
    EXPECT_FALSE(ini.SectionExists("A"));
    ASSERT_TRUE(ini.WriteString("A", "Name", "中文名"));
    ASSERT_TRUE(ini.WriteBool("A", "On", true));
    ASSERT_TRUE(ini.WriteFloat("B", "Rate", 0.1));
    ASSERT_TRUE(ini.WriteInteger("B", "Count", -4));

    TIniFile other(path());
    EXPECT_EQ(other.ReadString("a", "name", ""), "中文名");
    EXPECT_EQ(readRaw(), QByteArray("[A]\nName=中文名\nOn=1\n[B]\nRate=0.1\nCount=-4\n"));

    // The other reader has already read the file with both entries in it, so the checks below also
    // show that it notices removals.
    ASSERT_TRUE(ini.DeleteKey("a", "ON"));
    ASSERT_TRUE(ini.EraseSection("b"));
    EXPECT_EQ(other.ReadSections(), QStringList{"A"});
    EXPECT_EQ(other.ReadSection("A"), QStringList{"Name"});
}

TEST_F(IniFileTest, WriteSectionReplacesTheKeysInOneWrite)
{
    writeRaw("[A]\nX=1\n[S]\nOld=1\nCount=9\n\n[B]\nY=2\n");
    TIniFile ini(path());
    // Old disappears because it is not in the new list, and Count takes its place in the list's
    // order. The header's spelling [S], the blank line after the section and the neighbouring
    // sections stay.
    ASSERT_TRUE(ini.WriteSection("s", {{"Count", "1"}, {"0_Name", "one"}}));
    EXPECT_EQ(readRaw(), QByteArray("[A]\nX=1\n[S]\nCount=1\n0_Name=one\n\n[B]\nY=2\n"));
    ASSERT_TRUE(ini.WriteSection("New", {{"K", "v"}}));
    EXPECT_EQ(ini.ReadString("New", "K", ""), "v");
}

TEST_F(IniFileTest, ReadsAnOldGbkFile)
{
    // "[系统]\nName=中文\n" in GBK.
    writeRaw("[\xCF\xB5\xCD\xB3]\r\nName=\xD6\xD0\xCE\xC4\r\n");
    // The section name's bytes alone would also pass as UTF-8; it is the value's bytes that do
    // not. The lookup by the Chinese name therefore works only if the header is decoded as GBK
    // too.
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("系统", "name", ""), "中文");
    // Written back as UTF-8, keeping the old key.
    ASSERT_TRUE(ini.WriteString("系统", "Other", "值"));
    EXPECT_EQ(readRaw(), QByteArray("[系统]\nName=中文\nOther=值\n"));
}

TEST_F(IniFileTest, SeesAnotherProgramsWrite)
{
    TIniFile reader(path());
    TIniFile writer(path());
    // Reading first makes the reader meet the missing file, so the next read has to notice that it
    // has appeared.
    EXPECT_EQ(reader.ReadString("S", "K", "none"), "none");
    ASSERT_TRUE(writer.WriteString("S", "K", "one"));
    EXPECT_EQ(reader.ReadString("S", "K", "none"), "one");
    ASSERT_TRUE(writer.WriteString("S", "K", "two")); // same size, new file
    EXPECT_EQ(reader.ReadString("S", "K", "none"), "two");
}

TEST_F(IniFileTest, TwoWritingProgramsKeepEachOthersKeys)
{
    {
        // A stale cache must not wipe a key written meanwhile.
        TIniFile first(path());
        TIniFile second(path());
        // This read gives the first object its view of the file before B exists. Its later write
        // must merge with the file on disk, which is why A ends up after B.
        EXPECT_FALSE(first.ValueExists("S", "A"));
        ASSERT_TRUE(second.WriteString("S", "B", "b"));
        ASSERT_TRUE(first.WriteString("S", "A", "a"));
        EXPECT_EQ(second.ReadSection("S"), (QStringList{"B", "A"}));
    }
    // Two processes writing at the same time.
    constexpr int kKeys = 40;
    // Both processes run the loop below on the same file, with key names told apart by their
    // prefix.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    const char *who = child == 0 ? "Child" : "Parent";
    TIniFile ini(path());
    bool ok = true;
    // The write stands before "&& ok", so one failure is remembered without skipping the remaining
    // writes.
    for (int i = 0; i < kKeys; ++i)
        ok = ini.WriteInteger("Race", QStringLiteral("%1%2").arg(who).arg(i), i) && ok;
    // Leaving through _exit skips destructors, so the child does not remove the temporary folder
    // the parent still uses. The exit status carries its result.
    if (child == 0)
        ::_exit(ok ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    TIniFile check(path());
    // 40 keys from each process make 80; an update lost to the other process would leave fewer.
    EXPECT_EQ(check.ReadSection("Race").size(), 2 * kKeys);
    EXPECT_EQ(check.ReadInteger("Race", "Child39", -1), 39);
    EXPECT_EQ(check.ReadInteger("S", "B", 0), 0); // untouched: still the text "b"
    EXPECT_EQ(check.ReadString("S", "B", ""), "b");
}

TEST_F(IniFileTest, AWriteThatCannotHappenIsReported)
{
    TIniFile ini(dir.filePath(QStringLiteral("missing-folder/Settings.ini")));
    EXPECT_FALSE(ini.WriteString("S", "K", "v"));
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNotReplacedByOneKey)
{
    writeRaw("[S]\nOther=1\n");
    // Writable but not readable: a blind write would replace it.
    QFile::setPermissions(path(), QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther);
    // Root reads any file: the writer then runs as another account.
    const passwd *other = ::geteuid() == 0 ? ::getpwnam("postgres") : nullptr;
    if (::geteuid() == 0 && !other)
        GTEST_SKIP() << "no second account";
    // The hex digits grant read, write and execute to owner, user, group and others. The other
    // account can then reach the folder, leaving the file's own permissions as the reason for a
    // refusal.
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
    // The account is changed in a child because a process that gives up root this way cannot take
    // it back.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, since after setuid the process may no longer change it. Without
        // root the account stays, as the missing read permission already binds it.
        if (other && (::setgid(other->pw_gid) != 0 || ::setuid(other->pw_uid) != 0))
            ::_exit(2);
        TIniFile locked(path());
        ::_exit(locked.WriteString("S", "K", "v") ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write was not refused";
    // Reading is allowed again so that readRaw can compare the content.
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readRaw(), QByteArray("[S]\nOther=1\n"));
}

} // namespace
