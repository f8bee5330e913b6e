/*
 * Loads an SQL script with psql into the database this station is linked to. Before that it checks
 * that the file exists, the link is set, the server answers and the room and table counts are
 * zero; a failed check throws, so the script never starts.
 */
#include "desk/sampledata.h"

#include "core/dblink.h"
#include "core/globals.h"
#include "core/pgtools.h"
#include "core/sqlhelper.h"

#include <QFileInfo>
#include <QUuid>

QString LoadSampleRestaurant(const QString &sqlFile)
{
    if (!QFileInfo::exists(sqlFile))
        throw EDatabaseError(QStringLiteral("%1 not found").arg(sqlFile));
    const TDbLink link = ReadDbLink();
    // A link whose address and name both still equal their own key names counts as not set.
    if (link.sevIP == QLatin1String("sevIP") && link.sevName == QLatin1String("sevName"))
        throw EDatabaseError(QStringLiteral("%1 is not linked to a database yet: start HallDesk from it and save "
                                            "its link dialog first")
                                 .arg(QFileInfo(gAppPath).absoluteFilePath()));
    const TConnectionSettings settings =
        SettingsFromConnectionString(BuildConnectionString(link.sevPwd, link.sevName, gDbName, link.sevIP));
    const QString where =
        QStringLiteral("%1 on %2:%3").arg(settings.database.toLower(), settings.host).arg(settings.port);

    // The unique name keeps this short-lived connection from replacing another one in Qt's
    // registry.
    const QString connection = QStringLiteral("sample_") + QUuid::createUuid().toString(QUuid::Id128);
    int rows = 0;
    try {
        // The handle and the query live inside the try block, so both are gone before
        // CloseConnection runs, on success and on failure.
        QSqlDatabase db = OpenConnection(settings, connection);
        TQuery q;
        TSqlHelper(db).OpenQuery(
            q, QStringLiteral("select (select count(*) from RoomInfo) + (select count(*) from TableInfo)"));
        rows = q.Fields(0).AsInteger();
    } catch (const EHallError &e) {
        CloseConnection(connection);
        throw EDatabaseError(QStringLiteral("cannot reach %1: %2").arg(where, ServerErrorText(e.Text())));
    }
    CloseConnection(connection);
    // The script inserts fixed keys: into a restaurant already set up it would only collide.
    if (rows > 0)
        throw EDatabaseError(
            QStringLiteral("%1 already has rooms or tables; the sample goes into a new database only").arg(where));
    // ON_ERROR_STOP makes psql quit at the first failing statement with a nonzero exit status; -X
    // keeps a personal psqlrc from altering the run.
    RunPgTool(QStringLiteral("psql"),
              {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
               QStringLiteral("-d"), settings.database.toLower(), QStringLiteral("-f"), sqlFile},
              settings);
    return where;
}
