#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The engine's firewall rules, the [FireWall] section of Config.ini: IP and MAC address
// ranges that block or allow client computers, earlier rules first, and the switch that
// allows the local computer. The engine launcher turns them into the server's access rules.

enum GZType : int { gzIP = 0, gzMAC = 1 };
enum GZAction : int { gzBlock = 0, gzAllow = 1 };

struct TGZ {
    QString Name;
    int GZType = gzIP;
    int ISLJ = gzBlock;
    QString D1;
    QString D2;
};

class TGZList {
public:
    bool LocalLink = false;
    QList<TGZ> Rules;

    // Reads [FireWall] of `iniPath` (empty: the file used last), then writes it back in the
    // normal form.
    void LoadFireWall(const QString &iniPath = QString());
    // Reads the section only.
    void ReadFireWall(const QString &iniPath);
    bool SaveFireWall() const;
    const QString &FileName() const { return m_path; }

    // The name of the rule that blocks the address, or empty when it is allowed; nullopt for
    // an unreadable address or rule of the address's kind.
    std::optional<QString> CheckIP(const QString &address) const;
    std::optional<QString> CheckMAC(const QString &address) const;

    bool MoveRuleUp(int index);
    bool MoveRuleDown(int index);

private:
    QString m_path;
};

using TIPv4 = std::array<int, 4>;
using TMac = std::array<int, 6>;
// Four decimal numbers 0-255 separated by "."; nothing else.
std::optional<TIPv4> ParseIPv4(const QString &text);
// Six numbers of two hexadecimal digits separated by ":".
std::optional<TMac> ParseMac(const QString &text);

// A rule's range, read; nullopt when it does not parse. An empty end address is the start
// address alone.
struct TIPRange {
    TIPv4 from, to;
    bool allow;
};
struct TMacRange {
    TMac from, to;
    bool allow;
};
std::optional<TIPRange> ParseIPRule(const TGZ &rule);
std::optional<TMacRange> ParseMacRule(const TGZ &rule);
bool MacInRange(const TMacRange &range, const TMac &address);
// The line reported for a rule whose addresses do not parse; the rule is left out.
QString BadRuleMessage(const TGZ &rule);

// At most this many address blocks for one rule; a rule that needs more is left out.
inline constexpr int kMaxBlocksPerRule = 4096;

// The server's host-based access file. Without `rules` (the firewall off): the peer socket
// line and password logins from everywhere. With rules: the peer socket line (the manager's
// own way in), the local computer's addresses when LocalLink is set, the IP rules in list order
// as address blocks (the first matching line decides, as the first matching rule does), then
// password logins from every other IPv4 address; IPv6 clients have no line and are refused.
// A rule that cannot be applied is left out with a line in `errors`.
QByteArray EngineHbaFile(const TGZList *rules, const QStringList &localAddresses, QStringList *errors);
// The address blocks "a.b.c.d/n" covering exactly the per-place ranges of `range`; empty
// when there are more than kMaxBlocksPerRule.
QStringList AddressBlocks(const TIPRange &range, bool *tooMany);
