// Firewall rules: the address test of the page and the access lines the launcher writes must
// agree, address by address, over a table of rule lists.
#include "dbtool/firewall.h"
#include "core/inifile.h"
#include "tests/support/gtestqt.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Addresses are passed on unparsed, so the same helper builds broken rules for the refusal test.
// An empty `to` is allowed and stands for a single address.
TGZ Rule(const char *name, int action, const char *from, const char *to, int type = gzIP)
{
    return TGZ{QString::fromUtf8(name), type, action, QString::fromLatin1(from), QString::fromLatin1(to)};
}

// What the server does with an IPv4 client of the programs' login under the written file: the
// first "host" or "hostssl" line for all users whose block holds the address decides; true
// when it refuses.
std::optional<bool> ServerRefuses(const QByteArray &hba, const QString &address)
{
    // The address must be readable IPv4, because the parsed result is used without a test; the
    // table of cases holds only such addresses.
    const auto a = ParseIPv4(address);
    const quint32 value =
        (quint32(a->at(0)) << 24) | (quint32(a->at(1)) << 16) | (quint32(a->at(2)) << 8) | quint32(a->at(3));
    for (const QByteArray &line : hba.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        // The words are type, database, user, address and method. The "local" line also has five
        // words but fails on its type, and the hall_admin line fails on its user. Counting
        // "hostssl" as a match assumes a client that uses TLS.
        if (words.size() != 5 || (words[0] != "host" && words[0] != "hostssl") || words[2] != "all")
            continue;
        const QList<QByteArray> cidr = words[3].split('/');
        const auto block = ParseIPv4(QString::fromLatin1(cidr[0]));
        if (!block)
            continue; // the IPv6 line
        const int bits = cidr[1].toInt();
        const quint32 start = (quint32(block->at(0)) << 24) | (quint32(block->at(1)) << 16)
                              | (quint32(block->at(2)) << 8) | quint32(block->at(3));
        // Shifting a 32-bit value by 32 is undefined in C++, so /0 gets its mask separately. For
        // /24 the shift is 8 and the mask 0xFFFFFF00.
        const quint32 mask = bits == 0 ? 0 : ~quint32(0) << (32 - bits);
        EXPECT_EQ(start & ~mask, 0u) << line.toStdString();
        if ((value & mask) == start)
            return words[4] == "reject";
    }
    // An empty optional equals neither true nor false, so the caller's comparison fails rather
    // than counting the address as allowed.
    return std::nullopt; // no line: refused by the server, but the file always ends with one
}

// An empty blocking rule covers two outcomes: an allow rule matched first, or no rule matched.
struct Case {
    const char *what;
    QList<TGZ> rules;
    QList<QPair<const char *, const char *>> addresses; // address, blocking rule ("" allowed)
};

TEST(FireWall, CheckIPAndTheServerLinesAgree)
{
    const Case cases[] = {
        {"empty list", {}, {{"192.168.1.10", ""}, {"0.0.0.0", ""}}},
        {"the earlier rule wins",
         {Rule("lan", gzBlock, "192.168.1.1", "192.168.1.255"), Rule("till", gzAllow, "192.168.1.10", "192.168.1.10")},
         {{"192.168.1.10", "lan"}, {"192.168.1.0", ""}, {"192.168.2.10", ""}}},
        {"swapped",
         {Rule("till", gzAllow, "192.168.1.10", "192.168.1.10"), Rule("lan", gzBlock, "192.168.1.1", "192.168.1.255")},
         {{"192.168.1.10", ""}, {"192.168.1.11", "lan"}, {"192.168.1.255", "lan"}}},
        {"each place on its own",
         {Rule("fives", gzBlock, "192.168.0.5", "192.168.9.5")},
         {{"192.168.0.5", "fives"},
          {"192.168.3.5", "fives"},
          {"192.168.9.5", "fives"},
          {"192.168.3.6", ""},
          {"192.168.10.5", ""},
          {"192.169.3.5", ""}}},
        {"an empty end address",
         {Rule("one", gzBlock, "10.0.0.7", "")},
         {{"10.0.0.7", "one"}, {"10.0.0.8", ""}, {"10.0.0.6", ""}}},
        {"unaligned range",
         {Rule("part", gzBlock, "172.16.3.3", "172.16.3.200")},
         {{"172.16.3.3", "part"},
          {"172.16.3.128", "part"},
          {"172.16.3.200", "part"},
          {"172.16.3.2", ""},
          {"172.16.3.201", ""}}},
        {"whole places and a wide allow below a narrow block",
         {Rule("host", gzBlock, "10.1.2.3", "10.1.2.3"), Rule("ten", gzAllow, "10.0.0.0", "10.255.255.255"),
          Rule("all", gzBlock, "0.0.0.0", "255.255.255.255")},
         {{"10.1.2.3", "host"}, {"10.200.0.1", ""}, {"11.0.0.1", "all"}, {"255.255.255.255", "all"}}},
        {"a full place before a narrow one",
         {Rule("mid", gzBlock, "10.0.5.0", "10.255.5.255")},
         {{"10.0.5.9", "mid"}, {"10.77.5.0", "mid"}, {"10.77.6.0", ""}}},
        {"start above end matches nothing", {Rule("none", gzBlock, "1.1.1.9", "1.1.1.1")}, {{"1.1.1.5", ""}}},
        {"MAC rules do not touch IP addresses",
         {Rule("card", gzBlock, "00:00:00:00:00:10", "00:00:00:00:00:20", gzMAC)},
         {{"192.168.1.1", ""}}},
    };
    for (const Case &c : cases) {
        TGZList list;
        list.Rules = c.rules;
        QStringList errors;
        // The list of local addresses is empty, so the lines come from the rules alone.
        const QByteArray hba = EngineHbaFile(&list, {}, &errors);
        EXPECT_TRUE(errors.isEmpty()) << c.what;
        for (const auto &[address, blockedBy] : c.addresses) {
            const std::optional<QString> checked = list.CheckIP(QString::fromLatin1(address));
            ASSERT_TRUE(checked) << c.what << ' ' << address;
            EXPECT_EQ(*checked, QString::fromUtf8(blockedBy)) << c.what << ' ' << address;
            // Both sides judge the same address: CheckIP through the name of the blocking rule,
            // the file through its first matching line. A rule without a name would look allowed
            // here, so each rule in the table has one.
            EXPECT_EQ(ServerRefuses(hba, QString::fromLatin1(address)), !checked->isEmpty())
                << c.what << ' ' << address;
        }
    }
}

TEST(FireWall, TheFileOrderKeepsTheManagerAndTheLocalComputerIn)
{
    TGZList list;
    list.Rules = {Rule("all", gzBlock, "0.0.0.0", "255.255.255.255")};
    QStringList errors;
    // LocalLink is still off, so the local addresses passed in leave no trace. The reject line is
    // "host", which matches with or without TLS, while the lines that admit clients are "hostssl".
    EXPECT_EQ(EngineHbaFile(&list, {"127.0.0.1", "fe80::1", "10.9.8.7"}, &errors),
              "# Written by the engine launcher.\n"
              "local all all peer map=hall\n"
              "host all hall_admin all reject\n"
              "host all all 0.0.0.0/0 reject\n"
              "hostssl all all 0.0.0.0/0 scram-sha-256\n");
    list.LocalLink = true;
    // The order carries the meaning, as the server takes the first matching line. The local
    // addresses must stand above the rules to escape the block on everyone, and below the
    // hall_admin line so that this login stays refused even from them. The IPv6 address fe80::1
    // gets no line.
    EXPECT_EQ(EngineHbaFile(&list, {"127.0.0.1", "fe80::1", "10.9.8.7"}, &errors),
              "# Written by the engine launcher.\n"
              "local all all peer map=hall\n"
              "host all hall_admin all reject\n"
              "hostssl all all 127.0.0.1/32 scram-sha-256\n"
              "hostssl all all 10.9.8.7/32 scram-sha-256\n"
              "host all all 0.0.0.0/0 reject\n"
              "hostssl all all 0.0.0.0/0 scram-sha-256\n");
    // The firewall off: IPv6 clients too. Logins over the network only with TLS, never as the
    // engine's superuser.
    EXPECT_EQ(EngineHbaFile(nullptr, {}, &errors), "# Written by the engine launcher.\n"
                                                   "local all all peer map=hall\n"
                                                   "host all hall_admin all reject\n"
                                                   "hostssl all all 0.0.0.0/0 scram-sha-256\n"
                                                   "hostssl all all ::/0 scram-sha-256\n");
    // The three calls share one list of errors, so this also shows that skipping fe80::1 isn't
    // reported.
    EXPECT_TRUE(errors.isEmpty());
}

TEST(FireWall, RulesThatDoNotParseAreRefusedAndChangeNothing)
{
    TGZList good;
    good.Rules = {Rule("lan", gzBlock, "192.168.1.1", "192.168.1.255")};
    QStringList errors;
    const QByteArray expected = EngineHbaFile(&good, {}, &errors);
    // Each entry breaks one thing: a letter, a place above 255, too few or too many places, a sign
    // that a lenient number parser would accept, a line break that would start a new line in the
    // file, an unknown action, and no start address.
    const TGZ junk[] = {
        Rule("letters", gzBlock, "192.168.1.x", ""),
        Rule("big", gzBlock, "192.168.1.256", ""),
        Rule("short", gzAllow, "192.168.1", "192.168.2"),
        Rule("long", gzBlock, "1.2.3.4.5", ""),
        Rule("sign", gzBlock, "1.2.3.+4", ""),
        Rule("newline", gzBlock, "1.2.3.4\nlocal", ""),
        Rule("action", 2, "1.2.3.4", ""),
        Rule("empty", gzBlock, "", ""),
    };
    for (const TGZ &bad : junk) {
        TGZList list = good;
        // The bad rule goes first, so the output would lose "lan" if reading stopped at it.
        list.Rules.prepend(bad);
        errors.clear();
        EXPECT_EQ(EngineHbaFile(&list, {}, &errors), expected) << bad.Name.toStdString();
        EXPECT_EQ(errors.size(), 1) << bad.Name.toStdString();
        // The file leaves out only the bad rule, but CheckIP gives no answer for the whole list,
        // even for an address outside "lan".
        EXPECT_EQ(list.CheckIP("10.0.0.1"), std::nullopt) << bad.Name.toStdString();
    }
    // A range of more blocks than the cap is left out with a line too.
    TGZList wide = good;
    // The first place has 200 values, the second and third 256 each and the last only 1, which
    // makes 200 * 65536 = 13107200 single addresses that can't be merged into larger blocks.
    wide.Rules.append(Rule("wide", gzBlock, "1.0.0.1", "200.255.255.1"));
    errors.clear();
    EXPECT_EQ(EngineHbaFile(&wide, {}, &errors), expected);
    EXPECT_EQ(errors.size(), 1);
    // Unreadable addresses.
    for (const char *address : {"1.2.3", "256.1.1.1", "1.2.3.4.5", "a.b.c.d", "", "1..2.3"})
        EXPECT_EQ(good.CheckIP(QString::fromLatin1(address)), std::nullopt) << address;
    // Blanks around an address are trimmed before it is read.
    EXPECT_EQ(good.CheckIP(" 192.168.1.9 "), QString("lan"));
}

TEST(FireWall, MacRanges)
{
    TGZList list;
    // The IP rule beside the MAC rule checks that CheckMAC passes over rules of the other type.
    list.Rules = {Rule("cards", gzBlock, "00:00:00:00:00:10", "00:00:00:00:00:20", gzMAC),
                  Rule("ip", gzBlock, "1.2.3.4", "", gzIP)};
    EXPECT_EQ(list.CheckMAC("00:00:00:00:00:15"), QString("cards"));
    EXPECT_EQ(list.CheckMAC("00:00:00:00:00:05"), QString(""));
    EXPECT_EQ(list.CheckMAC("00:00:00:00:00:20"), QString("cards"));
    // Places are hexadecimal and lower case is accepted: 1a is 26, between 10 (16) and 20 (32).
    EXPECT_EQ(list.CheckMAC("00:00:00:00:00:1a"), QString("cards"));
    // Five places, a place of one digit, a G, and dashes instead of colons: each gives no answer
    // rather than "not blocked".
    for (const char *address : {"00:00:00:00:00", "0:00:00:00:00:15", "00:00:00:00:00:1G", "00-00-00-00-00-15"})
        EXPECT_EQ(list.CheckMAC(QString::fromLatin1(address)), std::nullopt) << address;
    // Places before the last compare strictly between the ends.
    list.Rules = {Rule("vendor", gzBlock, "00:1A:00:00:00:00", "00:1C:FF:FF:FF:FF", gzMAC)};
    // The second place decides: 1B lies between 1A and 1C, while 1D in the next check lies above
    // both.
    EXPECT_EQ(list.CheckMAC("00:1B:12:34:56:78"), QString("vendor"));
    EXPECT_EQ(list.CheckMAC("00:1D:00:00:00:00"), QString(""));
}

TEST(FireWall, TheSectionIsRewrittenInTheNormalFormAndRulesMove)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Config.ini";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Rule 0 has only a start address and rule 1 lacks its type, so loading has to fill in the
    // rest.
    f.write("[FireWall]\nCount=2\n0_D1____=1.2.3.4\n1_Name__=second\n1_ISLJ__=1\n1_D1____=5.6.7.8\n1_D2____=5.6.7.9\n");
    f.close();
    TGZList list;
    list.LoadFireWall(path);
    ASSERT_EQ(list.Rules.size(), 2);
    EXPECT_EQ(list.Rules[0].Name, "协议0");
    EXPECT_FALSE(list.LocalLink);
    // Nothing has been saved by the test, so the full set of keys in this order shows that
    // LoadFireWall itself rewrites the section.
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadSection("FireWall"),
              QStringList({"LocalLink", "Count", "0_Name__", "0_GZType", "0_ISLJ__", "0_D1____", "0_D2____", "1_Name__",
                           "1_GZType", "1_ISLJ__", "1_D1____", "1_D2____"}));
    // The first rule can't go up, the last can't go down, and index 5 is outside the list; each
    // returns false.
    EXPECT_FALSE(list.MoveRuleUp(0));
    EXPECT_FALSE(list.MoveRuleDown(1));
    EXPECT_FALSE(list.MoveRuleDown(5));
    EXPECT_TRUE(list.MoveRuleUp(1));
    // Loaded again without a SaveFireWall in between, so the move must have written the file
    // itself.
    TGZList again;
    again.LoadFireWall(path);
    EXPECT_EQ(again.Rules[0].Name, "second");
    EXPECT_EQ(again.Rules[0].ISLJ, gzAllow);
    // The name made for index 0 stays with its rule at index 1, because it was stored as a name
    // and isn't derived again from the position.
    EXPECT_EQ(again.Rules[1].Name, "协议0");
}

} // namespace
