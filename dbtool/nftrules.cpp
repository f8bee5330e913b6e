/*
 * Turns MAC access rules into an nftables script and feeds it to an nft process. NftMacRuleset
 * puts the lines for one port together behind the text from Replace, which clears the previous
 * table; Apply pipes such text to nft's standard input and waits for the result. Remove sends the
 * Replace text alone, so loading and removing share one path.
 */
#include "dbtool/nftrules.h"

#include <QProcess>

namespace {

QByteArray Hex(int value)
{
    return "0x" + QByteArray::number(value, 16).rightJustified(2, '0');
}

// The source card address's byte `place` in the link-layer header.
QByteArray SourceByte(int place)
{
    // Raw payload offsets count bits: the destination address fills the first 48, so place 0 is
    // read at 48 and place 5 at 88.
    return "@ll," + QByteArray::number(48 + 8 * place) + ",8 ";
}

QByteArray OneOf(int a, int b)
{
    return a == b ? Hex(a) : "{ " + Hex(a) + ", " + Hex(b) + " }";
}

QByteArray Range(int low, int high)
{
    return low == high ? Hex(low) : Hex(low) + '-' + Hex(high);
}

QByteArray Replace(const QString &table)
{
    // Created first so that the delete never fails: the whole file is one transaction.
    return "table inet " + table.toLatin1() + "\ndelete table inet " + table.toLatin1() + '\n';
}

} // namespace

QString NftTableName(int port)
{
    return QStringLiteral("hall_engine_%1").arg(port);
}

QByteArray NftMacRuleset(const QString &table, int port, const TGZList &rules, QStringList *errors)
{
    QByteArray lines;
    // The raw offsets fit Ethernet headers, so packets from other interface types, loopback
    // included, match no rule and fall to the chain's accept policy.
    const QByteArray head = "\t\tmeta iiftype ether tcp dport " + QByteArray::number(port) + ' ';
    for (const TGZ &rule : rules.Rules) {
        if (rule.GZType != gzMAC)
            continue;
        const std::optional<TMacRange> r = ParseMacRule(rule);
        if (!r) {
            errors->append(BadRuleMessage(rule));
            continue;
        }
        const QByteArray verdict = r->allow ? "accept\n" : "reject with tcp reset\n";
        // The match place by place: a byte equal to an end goes on to the next place, a byte
        // strictly between the ends decides; the last byte is compared inclusively.
        QByteArray prefix;
        for (int place = 0; place < 6; ++place) {
            const int from = r->from[size_t(place)], to = r->to[size_t(place)];
            // With ends 0x10 and 0x20 at place 0, this emits 0x11-0x1f and the prefix becomes {
            // 0x10, 0x20 }. Equal ends of 0x10 give low 0x11 above high 0x0f, so no line is
            // written.
            const int low = place == 5 ? from : from + 1;
            const int high = place == 5 ? to : to - 1;
            if (low <= high)
                lines += head + prefix + SourceByte(place) + Range(low, high) + ' ' + verdict;
            prefix += SourceByte(place) + OneOf(from, to) + ' ';
        }
    }
    if (lines.isEmpty())
        return Replace(table);
    return Replace(table) + "table inet " + table.toLatin1()
           + " {\n\tchain input {\n\t\ttype filter hook input priority filter; policy accept;\n"
             "\t\tct state established,related accept\n"
           + lines + "\t}\n}\n";
}

TNftMacRules::TNftMacRules(const QString &table, QStringList nftCommand)
    : m_table(table), m_command(std::move(nftCommand))
{}

bool TNftMacRules::Apply(const QByteArray &ruleset, QString *error)
{
    QProcess nft;
    nft.setProcessChannelMode(QProcess::MergedChannels);
    // The command list must not be empty, as its first entry is the program.
    nft.start(m_command.first(), m_command.mid(1) + QStringList{QStringLiteral("-f"), QStringLiteral("-")});
    if (!nft.waitForStarted(10000)) {
        *error = nft.errorString();
        return false;
    }
    nft.write(ruleset);
    // nft reads its script up to end of input; left open, the channel would keep it waiting until
    // the timeout.
    nft.closeWriteChannel();
    const bool finished = nft.waitForFinished(30000);
    const QString output = QString::fromLocal8Bit(nft.readAll()).trimmed();
    if (!finished)
        nft.kill();
    if (finished && nft.exitStatus() == QProcess::NormalExit && nft.exitCode() == 0)
        return true;
    *error = output.isEmpty() ? nft.errorString() : output;
    return false;
}

bool TNftMacRules::Remove(QString *error)
{
    return Apply(Replace(m_table), error);
}
