/*
 * Opens the terminal's global database connection and then reads from it what the station needs:
 * the server's time, the site and the server addresses. ConnectOrderDatabase runs the start-up
 * order, and TestLinkSql makes the same connection from typed values. The time and site queries
 * rely on that connection being open, so they come last.
 */
#include "order/orderlink.h"

#include "core/datamodule.h"
#include "core/dblink.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "order/pfunction.h"
#include "touchcore/posoptions.h"

#include <QSqlQuery>

#include <exception>

QString LinkConnectionString(const QString &server, const QString &user, const QString &password)
{
    QString source = server.trimmed();
    // Compared after trimming, so " . " also means the local engine.
    if (source == QStringLiteral("."))
        source = LocalEngineSource();
    return BuildConnectionString(password.trimmed(), user.trimmed(), QStringLiteral("Tavrin_Cy"), source);
}

// The test uses con_Global itself, so a successful one leaves the program connected to the typed
// server.
QString TestLinkSql(TDM &dm, const QString &server, const QString &user, const QString &password)
{
    try {
        dm.ConnectGlobal(SettingsFromConnectionString(LinkConnectionString(server, user, password)));
        return QString();
    } catch (const std::exception &e) {
        CloseConnection(dm.con_Global().connectionName());
        const QString reason = ServerErrorText(QString::fromUtf8(e.what()));
        // An empty text means success to the caller, so a failure without a reason answers "?".
        return reason.isEmpty() ? QStringLiteral("?") : reason;
    }
}

bool ConnectOrderDatabase(TDM &dm, const std::function<void()> &linkForm)
{
    LoadStationNumber();
    // What keeps the stored link from being tried, else why the server refused it.
    QString reason = DbLinkProblem(ReadDbLink());
    if (reason.isEmpty()) {
        try {
            dm.ConnectGlobal(SettingsFromConnectionString(PosOptions().GetConnectionString()));
        } catch (const EHallError &e) {
            reason = ServerErrorText(e.Text());
        }
    }
    if (!reason.isEmpty() && AskResFmt(QStringLiteral("DBLinkError"), {reason}, 1) == prOK)
        linkForm();
    // The connection decides, not the answer given: the link form may have connected it in the
    // meantime, and a declined question leaves it closed.
    if (!dm.con_Global().isOpen())
        return false;
    try {
        SyncServerTime(PosOptions());
        LoadSiteByAddress(PosOptions(), GetLocalIP());
    } catch (const std::exception &e) {
        // Connected but the site could not be read: the terminal still runs with Default.ini's.
        Prompts().Message(TPromptKind::Error, QString::fromUtf8(e.what()), QString());
    }
    return true;
}

void LoadSiteByAddress(TPosOptions &options, const QString &localIp)
{
    TSqlHelper helper;
    TQuery site;
    helper.OpenQueryParams(site,
                           QStringLiteral("select cid, cName from CompIP where (cType = 1 or cType = 4) "
                                          "and cIP = :ip order by cid"),
                           {TParameterMap(QStringLiteral("ip"), localIp.trimmed())});
    // Without a row of its own the station also skips the server addresses, so no option changes.
    if (site.IsEmpty())
        return;
    options.SiteID = site.FieldByName(QStringLiteral("cid")).AsString().trimmed();
    options.SiteName = site.FieldByName(QStringLiteral("cName")).AsString().trimmed();
    TQuery servers;
    helper.OpenQuery(servers, QStringLiteral("select cType, cIP from CompIP where cType in (0, 3) order by cid"));
    // The first row of each kind in cid order wins: with kind 0 at cid 2 and 5, the address of 2
    // is kept, even if it is blank.
    bool serverSeen = false, printSeen = false;
    for (servers.First(); !servers.Eof(); servers.Next()) {
        const int kind = servers.FieldByName(QStringLiteral("cType")).AsInteger();
        const QString ip = servers.FieldByName(QStringLiteral("cIP")).AsString().trimmed();
        if (kind == 0 && !serverSeen) {
            options.ServerIP = ip;
            serverSeen = true;
        } else if (kind == 3 && !printSeen) {
            options.PrintIP = ip;
            printSeen = true;
        }
    }
}

void SyncServerTime(TPosOptions &options)
{
    if (!options.SyncLocalDateTime)
        return;
    TSqlHelper helper;
    TQuery now;
    // Whole seconds in the session's time zone. The query has no table, so it yields one row and
    // needs no check for an empty result.
    helper.OpenQuery(now, QStringLiteral("select localtimestamp(0) as now"));
    options.SyncDateTime(now.FieldByName(QStringLiteral("now")).Value().toDateTime());
}
