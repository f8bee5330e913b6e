// MAC rules as the kernel applies them: two network namespaces joined by a virtual cable, the
// engine's side loading the rules through nft, the client's card address changed address by
// address. Needs root (namespaces and nftables); skipped otherwise.
#include "dbtool/nftrules.h"
#include "tests/support/gtestqt.h"

#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kPort = 5999;

// False covers a missing program, a timeout, a crash and a non-zero exit. The exit status is
// checked first because the code means nothing after a crash.
bool Ip(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("ip"), arguments);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A TCP socket made inside the namespace `ns`; it keeps belonging there wherever it is used.
int SocketIn(const QString &ns)
{
    // setns() moves only the calling thread, so a short-lived thread enters the namespace and the
    // test's own thread stays where it was. The result remains -1 if any step fails.
    int fd = -1;
    std::thread maker([&] {
        const int nsfd = ::open(("/run/netns/" + ns).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
        if (nsfd >= 0 && ::setns(nsfd, CLONE_NEWNET) == 0)
            fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (nsfd >= 0)
            ::close(nsfd);
    });
    // The join comes before `fd` is read, and keeps the captured references valid for the thread.
    maker.join();
    return fd;
}

sockaddr_in Address(const char *ip)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(kPort);
    ::inet_pton(AF_INET, ip, &a.sin_addr);
    return a;
}

class NftMacRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "network namespaces and nftables need root";
        // The random number keeps runs from colliding on names. It has at most six digits, so
        // "s999999" fits the 15 characters Linux allows for an interface name.
        const QString tag = QString::number(QRandomGenerator::global()->bounded(1000000));
        server = "hallsrv" + tag;
        client = "hallcli" + tag;
        ASSERT_TRUE(Ip({"netns", "add", server}) && Ip({"netns", "add", client}));
        ASSERT_TRUE(Ip(
            {"link", "add", "s" + tag, "netns", server, "type", "veth", "peer", "name", "c" + tag, "netns", client}));
        card = "c" + tag;
        ASSERT_TRUE(Ip({"-n", server, "addr", "add", "10.77.0.1/24", "dev", "s" + tag}));
        ASSERT_TRUE(Ip({"-n", client, "addr", "add", "10.77.0.2/24", "dev", card}));
        for (const QString &ns : {server, client}) {
            ASSERT_TRUE(Ip({"-n", ns, "link", "set", "lo", "up"}));
            ASSERT_TRUE(Ip({"-n", ns, "link", "set", ns == server ? "s" + tag : card, "up"}));
        }
        listener = SocketIn(server);
        ASSERT_GE(listener, 0);
        const sockaddr_in any = Address("0.0.0.0");
        ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr *>(&any), sizeof any), 0);
        ASSERT_EQ(::listen(listener, 64), 0);
    }
    // This also runs after a skipped SetUp; `listener` is then still -1 and `server` empty, so
    // nothing is touched. Deleting the namespaces removes the cable with them.
    void TearDown() override
    {
        if (listener >= 0)
            ::close(listener);
        if (!server.isEmpty()) {
            Ip({"netns", "del", server});
            Ip({"netns", "del", client});
        }
    }
    // A new connection from the client with the card address `mac`; the open socket or -1.
    int Connect(const QString &mac)
    {
        EXPECT_TRUE(Ip({"-n", client, "link", "set", "dev", card, "address", mac}));
        // The server would otherwise answer to the card address it remembers from the previous
        // call, and the connection would fail without any rule being involved.
        EXPECT_TRUE(Ip({"-n", server, "neigh", "flush", "all"}));
        const int fd = SocketIn(client);
        const sockaddr_in to = Address("10.77.0.1");
        // Any failure to connect counts as a refusal, so the rest of the path has to work for the
        // result to speak about the rules.
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0) {
            ::close(fd);
            return -1;
        }
        // Taking the connection off the queue keeps the listener free for the next call; the
        // caller owns only the client's end.
        const int accepted = ::accept(listener, nullptr, nullptr);
        accepted >= 0 ? (void)::close(accepted) : (void)0;
        return fd;
    }
    bool Load(const TGZList &rules, QStringList *errors)
    {
        // The command prefix runs nft inside the server's namespace, so the rules never touch the
        // machine's own tables.
        TNftMacRules nft(NftTableName(kPort), {"ip", "netns", "exec", server, "nft"});
        QString error;
        const bool ok = nft.Apply(NftMacRuleset(NftTableName(kPort), kPort, rules, errors), &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }

    QString server, client, card;
    int listener = -1;
};

TEST_F(NftMacRulesTest, TheKernelRefusesWhatCheckMACBlocks)
{
    TGZList rules;
    // The allowed address ending in 15 lies inside the blocked range 10 to 20 that follows, so the
    // order of the rules matters. The IP rule names the client's address, yet must not affect
    // rules by card.
    rules.Rules = {TGZ{"老板", gzMAC, gzAllow, "02:00:00:00:00:15", ""},
                   TGZ{"一段", gzMAC, gzBlock, "02:00:00:00:00:10", "02:00:00:00:00:20"},
                   TGZ{"厂商", gzMAC, gzBlock, "02:1A:00:00:00:00", "02:1C:FF:FF:FF:FF"},
                   TGZ{"IP", gzIP, gzBlock, "10.77.0.2", ""}};
    QStringList errors;
    ASSERT_TRUE(Load(rules, &errors));
    EXPECT_TRUE(errors.isEmpty());
    // An open session stays when a later rule blocks its card.
    const int early = Connect("02:00:00:00:00:30");
    ASSERT_GE(early, 0);
    // The list takes both ends of each range, addresses inside and some outside, such as 05, 21
    // and 02:1D.
    for (const char *mac : {"02:00:00:00:00:15", "02:00:00:00:00:10", "02:00:00:00:00:16", "02:00:00:00:00:20",
                            "02:00:00:00:00:21", "02:00:00:00:00:05", "02:1A:00:00:00:00", "02:1B:12:34:56:78",
                            "02:1C:FF:FF:FF:FF", "02:1D:00:00:00:00", "02:1C:00:00:00:01", "02:1A:FF:00:00:00"}) {
        const std::optional<QString> blockedBy = rules.CheckMAC(mac);
        ASSERT_TRUE(blockedBy) << mac;
        const int fd = Connect(mac);
        // CheckMAC gives the name of the blocking rule, or an empty text when the address may
        // connect. The expectation comes from there, so the kernel and the program are compared
        // with each other.
        EXPECT_EQ(fd < 0, !blockedBy->isEmpty()) << mac << " " << blockedBy->toStdString();
        if (fd >= 0)
            ::close(fd);
    }
    rules.Rules.append(TGZ{"所有", gzMAC, gzBlock, "02:00:00:00:00:00", "02:FF:FF:FF:FF:FF"});
    ASSERT_TRUE(Load(rules, &errors));
    // The same address connected as `early` before the last rule was added, so only that rule can
    // refuse it now.
    EXPECT_LT(Connect("02:00:00:00:00:30"), 0);
    // MSG_NOSIGNAL turns a broken connection into -1 instead of a signal that would end the test.
    EXPECT_EQ(::send(early, "x", 1, MSG_NOSIGNAL), 1);

    // A rule with junk is left out with a line; without MAC rules the table goes.
    rules.Rules = {TGZ{"坏", gzMAC, gzBlock, "02:00:00:00:00:1", ""}};
    ASSERT_TRUE(Load(rules, &errors));
    EXPECT_EQ(errors.size(), 1);
    // This address fell under the rule for all 02 addresses a moment ago, so connecting shows that
    // the former table is gone.
    const int fd = Connect("02:00:00:00:00:01");
    EXPECT_GE(fd, 0);
    ::close(fd);
    ::close(early);
}

} // namespace
