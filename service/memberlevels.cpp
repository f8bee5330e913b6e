/*
 * Keeps the ClientLevel table, where a level has a code, a name and the sid of a discount scheme
 * in SetAgio. The list, the update and the delete pass a default QSqlDatabase, while adding takes
 * the caller's connection, because drawing the code, testing the name and inserting must share one
 * transaction. The code from NextLevelId is for display: AddMemberLevel takes no code from its
 * caller and stores the one it draws itself.
 */
#include "service/memberlevels.h"

#include "core/docnumber.h"
#include "core/officesql.h"

namespace {

const QString kLevelTable = QStringLiteral("ClientLevel");

} // namespace

void OpenMemberLevels(TQuery &query)
{
    // The outer join keeps a level whose sagio matches no scheme; its sName is then null.
    OpenParams(query, QSqlDatabase(),
               QStringLiteral("select l.id, l.slevel, a.sName from ClientLevel l"
                              " left outer join SetAgio a on l.sagio = a.sid order by l.id"));
}

QList<TSchemeChoice> ListAgioSchemes()
{
    TQuery q;
    OpenParams(q, QSqlDatabase(), QStringLiteral("select sid, sName from SetAgio order by sid"));
    QList<TSchemeChoice> schemes;
    for (q.First(); !q.Eof(); q.Next())
        schemes.append({q.Fields(0).AsString().trimmed(), q.Fields(1).AsString().trimmed()});
    return schemes;
}

QString NextLevelId()
{
    return NextCode3(QStringLiteral("id"), kLevelTable);
}

QString AddMemberLevel(const QSqlDatabase &db, const QString &name, const QString &schemeId, QString &refusal)
{
    refusal.clear();
    return InTransactionOn(db, [&]() -> QString {
        // The code's lock covers the whole table until the commit, so the name test holds too.
        const QString id = NextCodeOn(db, QStringLiteral("id"), kLevelTable, 3);
        // The test and the insert both use the trimmed name, so "Gold " is refused when "Gold" is
        // stored.
        if (ScalarParams(db, QStringLiteral("select 1 from ClientLevel where slevel = :name"),
                         {{QStringLiteral("name"), name.trimmed()}})
                .isValid()) {
            refusal = QStringLiteral("已经存在相同名称的会员级别！");
            return QString();
        }
        ExecParams(db, QStringLiteral("insert into ClientLevel (id, slevel, sagio) values (:id, :name, :scheme)"),
                   {{QStringLiteral("id"), id},
                    {QStringLiteral("name"), name.trimmed()},
                    {QStringLiteral("scheme"), schemeId}});
        return id;
    });
}

void UpdateMemberLevel(const QString &id, const QString &name, const QString &schemeId)
{
    ExecParams(
        QSqlDatabase(), QStringLiteral("update ClientLevel set slevel = :name, sagio = :scheme where id = :id"),
        {{QStringLiteral("name"), name.trimmed()}, {QStringLiteral("scheme"), schemeId}, {QStringLiteral("id"), id}});
}

bool DeleteMemberLevel(const QString &id)
{
    // count(*) gives a row even when no member has the level, so that case reads as 0 and goes on
    // to the delete.
    if (ScalarParams(QSqlDatabase(), QStringLiteral("select count(*) from Custom where cLevel = :id"),
                     {{QStringLiteral("id"), id}})
            .toInt()
        > 0)
        return false;
    ExecParams(QSqlDatabase(), QStringLiteral("delete from ClientLevel where id = :id"), {{QStringLiteral("id"), id}});
    return true;
}
