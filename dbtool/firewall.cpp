/*
 * Keeps an ordered list of address rules in an ini section and applies it in two ways: it tests
 * one IP or MAC address against the list, and it turns the IP rules into PostgreSQL access lines.
 * Both use the same parser for IP rules and let the first match decide, so the order of the rules
 * is part of their meaning. IP ranges are compared place by place, not as one 32-bit number, and
 * the cutting into address blocks follows that.
 */
#include "dbtool/firewall.h"

#include "core/inifile.h"
#include "core/localengine.h"

namespace {

const QString kSection = QStringLiteral("FireWall");

QString Key(int n, const char *suffix)
{
    return QString::number(n) + QLatin1String(suffix);
}

template <size_t N>
std::optional<std::array<int, N>> ParseParts(const QString &text, QChar separator, int base, int minDigits,
                                             int maxDigits)
{
    const QStringList parts = text.split(separator);
    if (parts.size() != qsizetype(N))
        return std::nullopt;
    std::array<int, N> out{};
    for (size_t i = 0; i < N; ++i) {
        const QString &p = parts[qsizetype(i)];
        // Length and digits are checked by hand because toInt would accept a sign or blanks. With
        // these checks passed the conversion cannot fail, and just the range is left to test:
        // "256" is refused here, "010" is read as 10.
        if (p.size() < minDigits || p.size() > maxDigits)
            return std::nullopt;
        for (const QChar c : p)
            if (!(c >= u'0' && c <= u'9') && !(base == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))))
                return std::nullopt;
        out[i] = p.toInt(nullptr, base);
        if (out[i] > 255)
            return std::nullopt;
    }
    return out;
}

// The action of a rule: block or allow; anything else does not parse.
std::optional<bool> Allows(const TGZ &rule)
{
    if (rule.ISLJ != gzBlock && rule.ISLJ != gzAllow)
        return std::nullopt;
    return rule.ISLJ == gzAllow;
}

QString EndAddress(const TGZ &rule)
{
    // A rule without an end address covers the single address D1.
    return rule.D2.trimmed().isEmpty() ? rule.D1.trimmed() : rule.D2.trimmed();
}

bool IPInRange(const TIPRange &r, const TIPv4 &a)
{
    for (size_t i = 0; i < 4; ++i)
        if (a[i] < r.from[i] || a[i] > r.to[i])
            return false;
    return true;
}

// The first matching rule of the kind decides; every rule of the kind must parse.
template <typename Range, typename Address>
std::optional<QString> Check(const QList<TGZ> &rules, int kind, const std::optional<Address> &address,
                             std::optional<Range> (*parse)(const TGZ &), bool (*in)(const Range &, const Address &))
{
    // There are three outcomes: no value when the address or a rule of this kind does not parse,
    // an empty string when the address is let through (also when no rule matches), and otherwise
    // the name of the blocking rule.
    if (!address)
        return std::nullopt;
    QString result;
    bool decided = false;
    for (const TGZ &rule : rules) {
        if (rule.GZType != kind)
            continue;
        const std::optional<Range> range = parse(rule);
        if (!range)
            return std::nullopt;
        // The loop goes on after the decision, so a malformed rule further down still turns the
        // result into "no value".
        if (!decided && in(*range, *address)) {
            decided = true;
            result = range->allow ? QString() : rule.Name;
        }
    }
    return result;
}

QString Dotted(const TIPv4 &a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a[0]).arg(a[1]).arg(a[2]).arg(a[3]);
}

} // namespace

std::optional<TIPv4> ParseIPv4(const QString &text)
{
    return ParseParts<4>(text, u'.', 10, 1, 3);
}

std::optional<TMac> ParseMac(const QString &text)
{
    return ParseParts<6>(text, u':', 16, 2, 2);
}

std::optional<TIPRange> ParseIPRule(const TGZ &rule)
{
    const auto from = ParseIPv4(rule.D1.trimmed());
    const auto to = ParseIPv4(EndAddress(rule));
    const auto allow = Allows(rule);
    if (!from || !to || !allow)
        return std::nullopt;
    return TIPRange{*from, *to, *allow};
}

std::optional<TMacRange> ParseMacRule(const TGZ &rule)
{
    const auto from = ParseMac(rule.D1.trimmed());
    const auto to = ParseMac(EndAddress(rule));
    const auto allow = Allows(rule);
    if (!from || !to || !allow)
        return std::nullopt;
    return TMacRange{*from, *to, *allow};
}

QString BadRuleMessage(const TGZ &rule)
{
    return QStringLiteral("防火墙规则 \"%1\" 的地址格式错误, 规则未生效.").arg(rule.Name);
}

bool MacInRange(const TMacRange &r, const TMac &a)
{
    // Places 1 to 5: equal to an end goes on to the next place, otherwise strictly between
    // the ends decides; the sixth place is compared inclusively.
    for (size_t i = 0; i < 5; ++i) {
        // With second places 10 and 20 and equal first places, an address with 15 there is inside
        // whatever follows and one with 25 is outside; one with 10 or 20 is decided by a later
        // place.
        if (a[i] == r.from[i] || a[i] == r.to[i])
            continue;
        return r.from[i] < a[i] && a[i] < r.to[i];
    }
    return r.from[5] <= a[5] && a[5] <= r.to[5];
}

void TGZList::LoadFireWall(const QString &iniPath)
{
    // Reading sets m_path, which the save then writes to. Saving at once puts the defaults of
    // missing keys into the file.
    ReadFireWall(iniPath.isEmpty() ? m_path : iniPath);
    SaveFireWall();
}

void TGZList::ReadFireWall(const QString &iniPath)
{
    m_path = iniPath;
    const TIniFile ini(m_path);
    LocalLink = ini.ReadBool(kSection, QStringLiteral("LocalLink"), false);
    // Clearing first lets the same list be loaded again without doubling its rules.
    Rules.clear();
    const int count = ini.ReadInteger(kSection, QStringLiteral("Count"), 0);
    for (int n = 0; n < count; ++n) {
        TGZ r;
        r.Name = ini.ReadString(kSection, Key(n, "_Name__"), QStringLiteral("协议") + QString::number(n));
        r.GZType = ini.ReadInteger(kSection, Key(n, "_GZType"), gzIP);
        r.ISLJ = ini.ReadInteger(kSection, Key(n, "_ISLJ__"), gzBlock);
        r.D1 = ini.ReadString(kSection, Key(n, "_D1____"), QString());
        r.D2 = ini.ReadString(kSection, Key(n, "_D2____"), QString());
        Rules.append(r);
    }
}

bool TGZList::SaveFireWall() const
{
    // One write: the engine launcher rebuilds its access rules on every change of the file.
    QList<QPair<QString, QString>> keys = {
        {QStringLiteral("LocalLink"), LocalLink ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("Count"), QString::number(Rules.size())}};
    // The number in the key is the rule's position, so the order survives a reload. Reading uses
    // the same suffixes, underscores included; change both together.
    for (int n = 0; n < Rules.size(); ++n) {
        const TGZ &r = Rules[n];
        keys.append({{Key(n, "_Name__"), r.Name},
                     {Key(n, "_GZType"), QString::number(r.GZType)},
                     {Key(n, "_ISLJ__"), QString::number(r.ISLJ)},
                     {Key(n, "_D1____"), r.D1},
                     {Key(n, "_D2____"), r.D2}});
    }
    return TIniFile(m_path).WriteSection(kSection, keys);
}

std::optional<QString> TGZList::CheckIP(const QString &address) const
{
    return Check<TIPRange, TIPv4>(Rules, gzIP, ParseIPv4(address.trimmed()), &ParseIPRule, &IPInRange);
}

std::optional<QString> TGZList::CheckMAC(const QString &address) const
{
    return Check<TMacRange, TMac>(Rules, gzMAC, ParseMac(address.trimmed()), &ParseMacRule, &MacInRange);
}

bool TGZList::MoveRuleUp(int index)
{
    // The first rule has nothing above it. The result tells whether the list changed, not whether
    // the file could be written.
    if (index < 1 || index >= Rules.size())
        return false;
    Rules.swapItemsAt(index, index - 1);
    SaveFireWall();
    return true;
}

bool TGZList::MoveRuleDown(int index)
{
    if (index < 0 || index >= Rules.size() - 1)
        return false;
    Rules.swapItemsAt(index, index + 1);
    SaveFireWall();
    return true;
}

QStringList AddressBlocks(const TIPRange &r, bool *tooMany)
{
    *tooMany = false;
    for (size_t i = 0; i < 4; ++i)
        if (r.from[i] > r.to[i])
            return {}; // no address lies in the range
    // The places after `last` cover 0-255 and need no line of their own; the places before it
    // are listed one value at a time; the place `last` itself is cut into aligned blocks.
    int last = 3;
    while (last >= 0 && r.from[size_t(last)] == 0 && r.to[size_t(last)] == 255)
        --last;
    if (last < 0)
        return {QStringLiteral("0.0.0.0/0")};
    QList<QPair<int, int>> pieces; // (start, bits) of the place `last`
    for (int v = r.from[size_t(last)]; v <= r.to[size_t(last)];) {
        int size = 1;
        // Doubles the block while its start stays aligned and its end stays inside the range. For
        // 10 to 20 this gives 10-11, 12-15, 16-19 and 20, stored as (10, 7), (12, 6), (16, 6) and
        // (20, 8).
        while (v % (size * 2) == 0 && v + size * 2 - 1 <= r.to[size_t(last)] && size < 256)
            size *= 2;
        int bits = 0;
        while ((1 << bits) < size)
            ++bits;
        pieces.append({v, 8 - bits});
        v += size;
    }
    // The number of lines is worked out before any is built: the pieces times the number of values
    // in each earlier place. It can pass 32 bits' worth of int, hence qint64.
    qint64 total = pieces.size();
    for (int i = 0; i < last; ++i)
        total *= r.to[size_t(i)] - r.from[size_t(i)] + 1;
    if (total > kMaxBlocksPerRule) {
        *tooMany = true;
        // A range over the limit gives no blocks at all, so a rule is never applied in part.
        return {};
    }
    QStringList blocks;
    TIPv4 a{};
    // Recursion over the places before `last`, one level each; the lambda gets itself as an
    // argument because it cannot name itself. At `last` the prefix length is 8 bits for each
    // earlier place plus the piece's own bits, so piece (12, 6) in the fourth place becomes /30.
    const auto walk = [&](auto &&self, int place) -> void {
        if (place == last) {
            for (const auto &[start, bits] : pieces) {
                a[size_t(last)] = start;
                for (int k = last + 1; k < 4; ++k)
                    a[size_t(k)] = 0;
                blocks << Dotted(a) + u'/' + QString::number(8 * last + bits);
            }
            return;
        }
        for (int v = r.from[size_t(place)]; v <= r.to[size_t(place)]; ++v) {
            a[size_t(place)] = v;
            self(self, place + 1);
        }
    };
    walk(walk, 0);
    return blocks;
}

// PostgreSQL takes the first line that matches a connection, so the order here is the policy:
// local connections, the refusal of the admin user over the network, the machine's own addresses,
// the rules in list order, then the general line. `errors` must be given when there are rules, as
// each skipped rule adds a message.
QByteArray EngineHbaFile(const TGZList *rules, const QStringList &localAddresses, QStringList *errors)
{
    // "Windows authentication": a local connection as the account that runs the engine is the
    // engine's superuser, which no other way reaches. Logins over the network only through
    // TLS: a connection without it finds no line and is refused.
    QByteArray out = "# Written by the engine launcher.\n"
                     "local all all peer map=hall\n"
                     "host all "
                     + QByteArray(kEngineAdminUser) + " all reject\n";
    const QByteArray login = " scram-sha-256\n";
    // Without a rule list, IPv4 and IPv6 clients are both admitted with a password. With a list,
    // the lines below are written for IPv4 addresses alone.
    if (!rules)
        return out + "hostssl all all 0.0.0.0/0" + login + "hostssl all all ::/0" + login;
    // These lines stand before the rules, so with LocalLink set a blocking rule cannot shut out
    // the machine's own IPv4 addresses.
    if (rules->LocalLink)
        for (const QString &address : localAddresses)
            if (ParseIPv4(address))
                out += "hostssl all all " + address.toLatin1() + "/32" + login;
    for (const TGZ &rule : rules->Rules) {
        if (rule.GZType != gzIP)
            continue;
        // A rule that does not parse is reported and left out while the others still apply, unlike
        // CheckIP, which then gives no value.
        const std::optional<TIPRange> range = ParseIPRule(rule);
        if (!range) {
            errors->append(BadRuleMessage(rule));
            continue;
        }
        bool tooMany = false;
        const QStringList blocks = AddressBlocks(*range, &tooMany);
        if (tooMany) {
            errors->append(QStringLiteral("防火墙规则 \"%1\" 的地址范围需要超过 %2 行, 规则未生效.")
                               .arg(rule.Name)
                               .arg(kMaxBlocksPerRule));
            continue;
        }
        // An allowing rule matches TLS connections only, a blocking one those with and without
        // TLS. A range whose start is above its end in some place has no blocks and writes no
        // line.
        for (const QString &block : blocks)
            out += (range->allow ? "hostssl all all " : "host all all ") + block.toLatin1()
                   + (range->allow ? login : QByteArray(" reject\n"));
    }
    // An IPv4 address no rule matched is let in with a password, in line with the empty result of
    // CheckIP.
    return out + "hostssl all all 0.0.0.0/0" + login;
}
