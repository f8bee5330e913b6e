/*
 * Sets up the maintenance database in one transaction: it silences notices, runs a fixed list of
 * create statements in order, then records the data folder in a single-row table. The view joins
 * that row and the table of recorded paths to pg_database each time it is read, so a later change
 * of a path shows up without running this again.
 */
#include "dbtool/engineobjects.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Order matters: the view and the sql-language function refer to the two tables, so these come
// first. On an engine already set up, "if not exists" leaves an old table's columns as they were,
// and "create or replace view" accepts new columns only after the existing ones.
const char *const kObjects[] = {
    "create table if not exists vsql_engine (id integer primary key default 1 check (id = 1), "
    "DataFolder text not null)",
    "create table if not exists vsql_dbfiles (Name text primary key, DBFile text not null, "
    "lOGFile text not null)",
    "create or replace view DBFILELIST as "
    "select d.datname::text as Name, "
    "case when d.datconnlimit = -2 then 1 when d.datallowconn then 0 else 2 end as Status, "
    "coalesce(f.DBFile, e.DataFolder || d.datname || '.mdf') as DBFile, "
    "coalesce(f.lOGFile, e.DataFolder || d.datname || '.ldf') as lOGFile "
    "from pg_database d left join vsql_dbfiles f on f.Name = d.datname "
    "left join vsql_engine e on e.id = 1 order by d.oid",
    "create or replace function MYRESTOREDB(dbname text, backupfile text) returns void language plpgsql as $$ "
    "begin "
    "if not exists (select 1 from pg_database where datname = dbname) then "
    "raise exception '数据库 % 不存在.', dbname; "
    "end if; "
    "end $$",
    "create or replace function MYRenDBPath(dbname text, datafile text, logfile text, newdatafile text, "
    "newlogfile text) returns void language sql as $$ "
    "insert into vsql_dbfiles (Name, DBFile, lOGFile) values (dbname, newdatafile, newlogfile) "
    "on conflict (Name) do update set DBFile = excluded.DBFile, lOGFile = excluded.lOGFile $$",
    "create or replace function S1() returns void language plpgsql as $$ begin end $$",
    "create or replace function S0() returns void language plpgsql as $$ begin end $$",
};

} // namespace

bool InstallEngineObjects(QSqlDatabase &db, const QString &dataFolder, QString *error)
{
    QSqlQuery query(db);
    // Quietly: "already exists, skipping" is the usual case.
    if (!db.transaction() || !query.exec(QStringLiteral("set local client_min_messages = warning"))) {
        *error = db.lastError().text();
        return false;
    }
    for (const char *statement : kObjects) {
        if (!query.exec(QString::fromUtf8(statement))) {
            *error = query.lastError().text();
            // DDL is transactional in PostgreSQL, so this also takes back the objects the earlier
            // statements of the list made.
            db.rollback();
            return false;
        }
    }
    // A second run overwrites row 1 instead of failing on its key, so a moved data folder is
    // picked up.
    query.prepare(QStringLiteral("insert into vsql_engine (id, DataFolder) values (1, ?) "
                                 "on conflict (id) do update set DataFolder = excluded.DataFolder"));
    query.addBindValue(dataFolder);
    // The insert or the commit may have failed; the query holds a valid error only in the first
    // case.
    if (!query.exec() || !db.commit()) {
        *error = query.lastError().isValid() ? query.lastError().text() : db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}
