#pragma once

#include "dbtool/enginepackage.h"
#include "dbtool/nftrules.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The launcher's side of the firewall rules: while RunFireWall is set in the manager's
// Config.ini, the server's access file is rebuilt from [FireWall]; a change of Config.ini
// rebuilds it again and has the server reload it. Sessions already open stay open: the
// server applies its access rules when a connection begins. MAC rules go to an nftables
// table of the launcher's own while it runs as root; the table goes with the launcher.
class TLauncherFireWall : public QObject {
    Q_OBJECT
public:
    using Log = std::function<void(TColor colour, const QString &text)>;
    using Write = std::function<bool(const QString &path, const QByteArray &content)>;
    // `port`: the server's port, which the MAC rules filter.
    TLauncherFireWall(const QString &configFile, const QString &hbaFile, int port, Log log, Write write,
                      QObject *parent = nullptr);
    // Removes the MAC rules' table.
    ~TLauncherFireWall() override;

    // Writes the access file for the present settings; false when it could not be written.
    bool Apply();
    // The server's listen_addresses: IPv4 only while the rules are in force at the start, as
    // an IPv6 path would go around them.
    QString ListenAddresses() const;
    // From now on a change of Config.ini rebuilds the file and, when it changed, runs `reload`.
    void Watch(std::function<void()> reload);

private:
    void ConfigChanged();
    void ApplyMacRules(const QByteArray &ruleset, bool hasMacRules, QStringList *errors);

    QString m_configFile;
    QString m_hbaFile;
    Log m_log;
    Write m_write;
    bool m_inForceAtStart = false;
    QByteArray m_written;
    int m_port;
    TNftMacRules m_mac;
    QByteArray m_macRuleset; // what nft holds; empty when the launcher loaded nothing
    QStringList m_refused;
    QFileSystemWatcher m_watcher;
    std::function<void()> m_reload;
};
