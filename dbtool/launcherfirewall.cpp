/*
 * Turns the firewall settings in Config.ini into the server's access file and an nftables ruleset
 * for MAC rules. Apply does the whole job and remembers what it last wrote, loaded and reported,
 * so repeating it with unchanged settings does nothing new. After Watch, file system events lead
 * through ConfigChanged back to Apply, and the server reloads only when the access file's content
 * has changed.
 */
#include "dbtool/launcherfirewall.h"

#include "dbtool/firewall.h"
#include "core/inifile.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>

#include <algorithm>
#include <unistd.h>

namespace {

bool RulesInForce(const QString &configFile)
{
    // A missing switch counts as on.
    return TIniFile(configFile).ReadBool(QStringLiteral("AdminConfig"), QStringLiteral("RunFireWall"), true);
}

QStringList LocalIPv4Addresses()
{
    QStringList addresses;
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            addresses << a.toString();
    return addresses;
}

} // namespace

TLauncherFireWall::TLauncherFireWall(const QString &configFile, const QString &hbaFile, int port, Log log, Write write,
                                     QObject *parent)
    : QObject(parent), m_configFile(configFile), m_hbaFile(hbaFile), m_log(std::move(log)), m_write(std::move(write)),
      m_inForceAtStart(RulesInForce(configFile)), m_port(port), m_mac(NftTableName(port))
{}

TLauncherFireWall::~TLauncherFireWall()
{
    QString error;
    if (!m_macRuleset.isEmpty())
        m_mac.Remove(&error);
}

// Without root nothing is loaded, and the message appears only if there are MAC rules to miss. The
// stored ruleset changes only after nft has accepted the new one, so a failed load is tried again
// at the next Apply.
void TLauncherFireWall::ApplyMacRules(const QByteArray &ruleset, bool hasMacRules, QStringList *errors)
{
    if (::geteuid() != 0) {
        if (hasMacRules)
            errors->append(QStringLiteral("MAC 地址规则只在引擎以 root 身份运行时生效, 未生效."));
        return;
    }
    // Nothing to load and nothing loaded: the machine's tables are left alone.
    if (ruleset == m_macRuleset || (!hasMacRules && m_macRuleset.isEmpty()))
        return;
    QString error;
    if (m_mac.Apply(ruleset, &error)) {
        m_macRuleset = hasMacRules ? ruleset : QByteArray();
        return;
    }
    errors->append(QStringLiteral("MAC 地址规则未生效: ") + error);
}

bool TLauncherFireWall::Apply()
{
    QStringList errors;
    QByteArray content;
    if (RulesInForce(m_configFile)) {
        // Read only: the manager owns the section and rewrites it itself.
        TGZList rules;
        rules.ReadFireWall(m_configFile);
        content = EngineHbaFile(&rules, LocalIPv4Addresses(), &errors);
        const bool hasMac =
            std::any_of(rules.Rules.begin(), rules.Rules.end(), [](const TGZ &r) { return r.GZType == gzMAC; });
        ApplyMacRules(NftMacRuleset(NftTableName(m_port), m_port, rules, &errors), hasMac, &errors);
    } else {
        content = EngineHbaFile(nullptr, {}, &errors);
        ApplyMacRules(NftMacRuleset(NftTableName(m_port), m_port, TGZList(), &errors), false, &errors);
    }
    // Each refused rule is reported once, when it appears, not at every touch of the file.
    for (const QString &e : errors)
        if (!m_refused.contains(e))
            m_log(clRed, e);
    // Replacing the whole list means a complaint that disappears and later returns is logged
    // again.
    m_refused = errors;
    if (content == m_written)
        return true;
    if (!m_write(m_hbaFile, content)) {
        m_log(clRed, QStringLiteral("无法写入访问规则 pg_hba.conf."));
        return false;
    }
    // Recorded only after a successful write; after a failure the content still differs, so the
    // next Apply writes again.
    m_written = content;
    return true;
}

// Uses the setting read in the constructor, so switching the rules on or off later doesn't change
// the answer.
QString TLauncherFireWall::ListenAddresses() const
{
    return m_inForceAtStart ? QStringLiteral("0.0.0.0") : QStringLiteral("*");
}

void TLauncherFireWall::Watch(std::function<void()> reload)
{
    m_reload = std::move(reload);
    // The folder too: Config.ini is replaced as a whole on every write.
    m_watcher.addPath(QFileInfo(m_configFile).absolutePath());
    if (QFileInfo::exists(m_configFile))
        m_watcher.addPath(m_configFile);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &TLauncherFireWall::ConfigChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &TLauncherFireWall::ConfigChanged);
}

void TLauncherFireWall::ConfigChanged()
{
    // The watcher drops a file that is removed or replaced, so the new one has to be added again.
    if (QFileInfo::exists(m_configFile) && !m_watcher.files().contains(m_configFile))
        m_watcher.addPath(m_configFile);
    const QByteArray before = m_written;
    // Apply also returns true when there was nothing to write, so the comparison decides whether a
    // reload is needed.
    if (Apply() && m_written != before) {
        m_log(clBlue, QStringLiteral("防火墙规则已更新."));
        if (m_reload)
            m_reload();
    }
}
