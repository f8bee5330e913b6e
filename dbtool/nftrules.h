#pragma once

#include "dbtool/firewall.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Firewall rules by network-card address: the server's access rules see only IP addresses,
// so these go to an nftables table of the launcher's own, filtering TCP to the engine's port.
// A card address is seen only for clients on the same link: a client behind a router arrives
// with the router's address, so a rule matches the router and not the computer behind it.
// Only root may load a table.

// The table of the instance listening on `port`.
QString NftTableName(int port);

// `nft -f` input that replaces the table in one transaction: sessions already open pass, then
// each MAC rule in list order (the first match decides: block resets the connection, allow
// lets it in). Without MAC rules the table is only removed. A rule that does not parse is left
// out with a line in `errors`.
QByteArray NftMacRuleset(const QString &table, int port, const TGZList &rules, QStringList *errors);

class TNftMacRules {
public:
    // `nftCommand`: the program and its first arguments (nft, or nft inside a namespace).
    explicit TNftMacRules(const QString &table, QStringList nftCommand = {QStringLiteral("nft")});
    // Loads `ruleset`; false with nft's message on failure.
    bool Apply(const QByteArray &ruleset, QString *error);
    // Removes the table, when there is one.
    bool Remove(QString *error);

private:
    QString m_table;
    QStringList m_command;
};
