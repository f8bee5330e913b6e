// The SQL helper and the data module against a real database.
#include "core/datamodule.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "tests/support/globaldatabase.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

int Count(const QString &sql)
{
    TSqlHelper helper;
    TQuery q;
    helper.OpenQuery(q, sql);
    return q.Fields(0).AsInteger();
}

} // namespace

TEST(SqlParameters, FindsNamesOutsideLiteralsCastsAndComments)
{
    struct Case {
        QString sql;
        QString text;
        QStringList names;
    };
    const Case cases[] = {
        {"select * from T where a=:A1 and b = :b", "select * from T where a=$1 and b = $2", {"A1", "b"}},
        {"update T set x=:v where y=:V", "update T set x=$1 where y=$1", {"v"}},
        {"select ':x', \"a:b\" from T where c=:c", "select ':x', \"a:b\" from T where c=$1", {"c"}},
        {"select 'it''s :x' || :y", "select 'it''s :x' || $1", {"y"}},
        {"select x::int, :p::text", "select x::int, $1::text", {"p"}},
        {"select 1 -- note :x\n, :y /* :z */", "select 1 -- note :x\n, $1 /* :z */", {"y"}},
        {"select $$ :a $$, $t$ :b $t$, :c", "select $$ :a $$, $t$ :b $t$, $1", {"c"}},
        {"select 1", "select 1", {}},
    };
    for (const Case &c : cases) {
        const TParsedSql parsed = ParseSqlParameters(c.sql);
        EXPECT_EQ(parsed.text, c.text) << c.sql.toStdString();
        EXPECT_EQ(parsed.names, c.names) << c.sql.toStdString();
    }
}

class SqlHelperTest : public ::testing::Test {
protected:
    GlobalDatabase global;
    TRecordedPrompts prompts;
};

TEST_F(SqlHelperTest, ValuesStayData)
{
    const QString hostile = "x'); delete from SysLog; --";
    TSqlHelper helper;
    helper.SetSql("insert into RoomInfo(rID, rName) values(:id, :Name)");
    helper.Parameters().ParamByName("ID").Value = "R1";
    helper.Parameters().ParamByName("name").Value = hostile;
    EXPECT_EQ(helper.ExecSql(), 1);

    TQuery q;
    helper.OpenQueryParams(q, "select rName from RoomInfo where rID = :id", {{"id", "R1"}});
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("RNAME").AsString(), hostile);
    EXPECT_EQ(Count("select count(*) from RoomInfo"), 1);
}

TEST_F(SqlHelperTest, TableNamesAreTheBaseTablesOnly)
{
    TSqlHelper helper;
    helper.SetSql("create view VW_Rooms as select rID from RoomInfo");
    helper.ExecSql();
    QStringList names{"left over"};
    helper.GetTableNames(names, false);
    EXPECT_TRUE(names.contains("roominfo"));
    EXPECT_TRUE(names.contains("setpowergroup"));
    EXPECT_FALSE(names.contains("vw_rooms"));
    EXPECT_FALSE(names.contains("left over"));
    EXPECT_FALSE(names.contains("pg_class"));
    helper.GetTableNames(names, true);
    EXPECT_TRUE(names.contains("pg_class"));
    EXPECT_TRUE(names.contains("roominfo"));
}

TEST_F(SqlHelperTest, BindsWhatTheSchemaExpects)
{
    TSqlHelper helper;
    helper.SetSql("insert into TableInfo(tID, tName, tCanJoin, tTakeMoney) values(:id, :name, :join, :m)");
    helper.Parameters().ParamByName("id").Value = "T1";
    helper.Parameters().ParamByName("name").Value = QString(); // an empty text, not NULL
    helper.Parameters().ParamByName("join").Value = true;      // a flag, as 1
    helper.Parameters().ParamByName("m").Value = QVariant::fromValue(Money::FromString("0.1"));
    helper.ExecSql();

    TQuery q;
    helper.OpenQuery(q, "select tName, tCanJoin, tTakeMoney from TableInfo");
    EXPECT_FALSE(q.FieldByName("tName").IsNull());
    EXPECT_EQ(q.FieldByName("tCanJoin").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("tTakeMoney").AsMoney(), Money::FromString("0.1"));
    // Money comes back exactly, never through a double.
    EXPECT_EQ(q.FieldByName("tTakeMoney").AsString(), "0.1000");
}

TEST_F(SqlHelperTest, UnknownNamesFailNamingThem)
{
    TSqlHelper helper;
    TQuery q;
    try {
        helper.OpenQueryParams(q, "select 1 where 1 = :a", {{"a", 1}, {"b", 2}});
        FAIL() << "an unknown parameter was accepted";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Text().contains("'b'")) << e.what();
    }
    EXPECT_THROW(q.FieldByName("nothing"), EDatabaseError);

    helper.SetSql("select 1");
    EXPECT_THROW(helper.Parameters().ParamByName("x"), EDatabaseError);
}

TEST_F(SqlHelperTest, ReadsRowsLikeADataset)
{
    TSqlHelper helper;
    helper.SetSql("insert into GType(tID, tName) values (5, 'a'), (6, 'b'), (7, 'c')");
    helper.ExecSql();
    TQuery q;
    helper.OpenQueryParams(q, "select tID, tName from GType where tID >= :low order by tID", {{"low", 5}});
    QStringList names;
    for (q.First(); !q.Eof(); q.Next())
        names << q.FieldByName("tname").AsString();
    EXPECT_EQ(names, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(q.FieldCount(), 2);
    EXPECT_EQ(q.Value(2, 0).toInt(), 7);

    // An empty map list opens the query with nothing bound.
    helper.OpenQueryParams(q, "select count(*) from GType", {});
    EXPECT_EQ(q.Fields(0).AsInteger(), 4); // with the seeded type
}

TEST_F(SqlHelperTest, ServerErrorsCarryTheServersText)
{
    TSqlHelper helper;
    helper.SetSql("insert into RoomInfo(rID) values('R1'), ('R1')");
    try {
        helper.ExecSql();
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Text().contains("duplicate key")) << e.what();
    }
}

TEST_F(SqlHelperTest, RolledBackMultiTableWriteLeavesNothing)
{
    TSqlHelper helper;
    helper.BeginTrans();
    helper.SetSql("insert into RoomInfo(rID, rName) values('R1', 'hall')");
    helper.ExecSql();
    helper.SetSql("insert into TableInfo(tID, tRoomID) values('T1', 'R1')");
    helper.ExecSql();
    EXPECT_EQ(DM->WriteLog("POS", "opened"), "");
    helper.RollbackTrans();

    EXPECT_EQ(Count("select count(*) from RoomInfo"), 0);
    EXPECT_EQ(Count("select count(*) from TableInfo"), 0);
    EXPECT_EQ(Count("select count(*) from SysLog"), 0);
}

TEST_F(SqlHelperTest, OneTransactionPerConnection)
{
    TSqlHelper a;
    TSqlHelper b;
    a.BeginTrans();
    EXPECT_THROW(b.BeginTrans(), EDatabaseError);
    a.CommitTrans();
    b.BeginTrans();
    b.RollbackTrans();
}

TEST_F(SqlHelperTest, WriteLogWritesTheRow)
{
    gOperator = "[0001]张三";
    gMachineNo = "03";
    EXPECT_EQ(DM->WriteLog("POS", "开台 A01"), "");
    TQuery q;
    TSqlHelper().OpenQuery(q, "select sType, sContent, sAdmin, sHost, length(sDate) from SysLog");
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("sType").AsString(), "POS");
    EXPECT_EQ(q.FieldByName("sContent").AsString(), "开台 A01");
    EXPECT_EQ(q.FieldByName("sAdmin").AsString(), "[0001]张三");
    EXPECT_EQ(q.FieldByName("sHost").AsString(), "03");
    EXPECT_EQ(q.Fields(4).AsInteger(), 16);
    EXPECT_TRUE(prompts.Entries().isEmpty());
}

TEST_F(SqlHelperTest, FailedLogRowLeavesTheTransactionUsable)
{
    // A type longer than the column makes the log insert fail inside the transaction.
    TSqlHelper helper;
    helper.BeginTrans();
    helper.SetSql("insert into RoomInfo(rID, rName) values('R1', 'hall')");
    helper.ExecSql();
    const QString failure = DM->WriteLog(QString(40, 'x'), "too long a type");
    helper.SetSql("insert into TableInfo(tID, tRoomID) values('T1', 'R1')");
    helper.ExecSql();
    helper.CommitTrans();

    // Returned for the window to tell, never shown here.
    EXPECT_EQ(failure, "记录日志信息出错！");
    EXPECT_TRUE(prompts.Texts().isEmpty());
    EXPECT_EQ(Count("select count(*) from RoomInfo"), 1);
    EXPECT_EQ(Count("select count(*) from TableInfo"), 1);
    EXPECT_EQ(Count("select count(*) from SysLog"), 0);
}

// The log writer of the rules: on the connection it is given, inside that connection's open
// transaction, as the station it is told (a terminal's operator and site), and a failure is
// returned, never shown, leaving that transaction usable.
TEST_F(SqlHelperTest, LogWriterOnAConnectionWritesAsTheStationItIsGiven)
{
    gOperator = "[0001]张三";
    gMachineNo = "03";
    {
        QSqlDatabase worker = DM->OpenWorkerConnection("log_worker");
        TSqlHelper helper(worker);
        helper.BeginTrans();
        EXPECT_TRUE(WriteLogOn(worker, "触摸屏", "点菜 A01", TLogStation{"[0002]李四", "二楼大厅"}));
        EXPECT_EQ(Count("select count(*) from SysLog"), 0); // not before the worker commits
        EXPECT_FALSE(WriteLogOn(worker, QString(40, 'x'), "too long a type"));
        helper.SetSql("insert into RoomInfo(rID, rName) values('R1', 'hall')");
        helper.ExecSql();
        helper.CommitTrans();
    }
    CloseConnection("log_worker");
    TQuery q;
    TSqlHelper().OpenQuery(q, "select sType || '/' || sContent || '/' || sAdmin || '/' || sHost from SysLog");
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.Fields(0).AsString(), "触摸屏/点菜 A01/[0002]李四/二楼大厅");
    EXPECT_EQ(Count("select count(*) from RoomInfo"), 1);
    EXPECT_TRUE(prompts.Entries().isEmpty());
}

TEST_F(SqlHelperTest, WorkerOpensItsOwnConnection)
{
    QSqlDatabase worker = DM->OpenWorkerConnection("worker_1");
    EXPECT_TRUE(worker.isOpen());
    TSqlHelper helper(worker);
    helper.BeginTrans(); // the worker's transaction is its own
    TSqlHelper global;
    global.BeginTrans();
    global.RollbackTrans();
    helper.RollbackTrans();
    worker = QSqlDatabase();
    CloseConnection("worker_1");
}

TEST_F(SqlHelperTest, AFailedCommitGivesTheServersReason)
{
    // A rule the server checks only at COMMIT, and a transaction that a failed statement had
    // already ended on the server while the caller carried on.
    TSqlHelper setup;
    setup.SetSql("alter table RoomInfo add constraint RoomInfo_one_name unique (rName)"
                 " deferrable initially deferred");
    setup.ExecSql();
    struct Case {
        QStringList statements; // those from `failFrom` on fail at once
        int failFrom;
        QString reason;
    };
    const QString insert = "insert into RoomInfo(rID, rName) values('R1', 'hall')";
    const Case cases[] = {
        {{"insert into RoomInfo(rID, rName) values('R1', 'hall'), ('R2', 'hall')"}, 1, "roominfo_one_name"},
        {{insert, "select * from NoSuchTable"}, 1, "nosuchtable"},
        // What failed first is the reason, not the refusals of the ended transaction after it.
        {{insert, "select * from NoSuchTable", "delete from TableInfo"}, 1, "nosuchtable"},
    };
    for (const Case &c : cases) {
        TSqlHelper helper;
        helper.BeginTrans();
        for (int k = 0; k < c.statements.size(); ++k) {
            helper.SetSql(c.statements[k]);
            if (k >= c.failFrom)
                EXPECT_THROW(helper.ExecSql(), EDatabaseError);
            else
                helper.ExecSql();
        }
        try {
            helper.CommitTrans();
            ADD_FAILURE() << "committed";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Text().contains(c.reason, Qt::CaseInsensitive)) << e.what();
        }
        EXPECT_EQ(Count("select count(*) from RoomInfo"), 0);
        helper.BeginTrans(); // the connection is ready for the next piece of work
        helper.RollbackTrans();
    }
}

// A transaction of one statement commits as its round trip ends: its settings hold for that
// statement only, a rule the server checks at the commit refuses it there with its reason, a
// statement that fails stores nothing, and the connection carries on after each.
TEST_F(SqlHelperTest, ATransactionOfOneStatementCommitsAtTheEndOfItsRoundTrip)
{
    TSqlHelper setup;
    setup.SetSql("alter table RoomInfo add constraint RoomInfo_one_name unique (rName)"
                 " deferrable initially deferred");
    setup.ExecSql();
    const QSqlDatabase db = QSqlDatabase::database(kGlobalConnectionName);
    const TTransactionSettings bound{{QStringLiteral("lock_timeout"), QStringLiteral("4s")}};
    struct Case {
        QString sql;
        QString failure; // where the refusal comes: "statement", "commit" or "" (stored)
        QString reason;
        int rooms; // RoomInfo's rows afterwards
    };
    const Case cases[] = {
        {"insert into RoomInfo(rID, rName) values('R1', 'hall') returning current_setting('lock_timeout')", "", "", 1},
        {"insert into RoomInfo(rID, rName) values('R2', 'hall') returning current_setting('lock_timeout')", "commit",
         "roominfo_one_name", 1},
        {"insert into NoSuchTable values(1) returning 1", "statement", "nosuchtable", 1},
        {"delete from RoomInfo returning current_setting('lock_timeout')", "", "", 0},
    };
    for (const Case &c : cases) {
        // A statement the driver ran (forward-only, as every one without parameters) leaves libpq
        // reading a row at a time until the next query it sends outside a pipeline.
        TSqlHelper driver;
        driver.SetSql("update RoomInfo set rName = rName");
        driver.ExecSql();
        BeginOneStatementTransaction(db, bound);
        QString failedAt;
        QString reason;
        try {
            TQuery q(db);
            q.SQL = QStringList{c.sql};
            q.Open();
            EXPECT_EQ(q.Fields(0).AsString(), "4s") << qPrintable(c.sql);
        } catch (const EDatabaseError &e) {
            failedAt = "statement";
            reason = e.Text();
            RollbackTransaction(db);
        }
        if (failedAt.isEmpty()) {
            try {
                CommitTransaction(db);
            } catch (const EDatabaseError &e) {
                failedAt = "commit";
                reason = e.Text();
            }
        }
        EXPECT_EQ(failedAt, c.failure) << qPrintable(c.sql + ": " + reason);
        EXPECT_TRUE(reason.contains(c.reason, Qt::CaseInsensitive)) << qPrintable(reason);
        EXPECT_FALSE(InTransaction(db));
        EXPECT_EQ(Count("select count(*) from RoomInfo"), c.rooms) << qPrintable(c.sql);
        // The bound was the transaction's own: the session's is back.
        EXPECT_EQ(Count(QStringLiteral("select case when current_setting('lock_timeout') = '%1s' then 1 else 0 end")
                            .arg(kLockTimeoutSeconds)),
                  1);
    }
}

namespace {

// The rows of `sql` as Qt's own driver reads them, forward-only with exact decimals as TQuery.
QList<QVariant> DriverRow(const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QList<QVariant> row;
    if (q.next())
        for (int k = 0; k < q.record().count(); ++k)
            row << q.value(k);
    return row;
}

} // namespace

// Statements with parameters skip the driver (one round trip instead of three): what a caller
// reads and what lands in a column must stay exactly what the driver gave.
TEST_F(SqlHelperTest, ParameterisedStatementsReadAndWriteAsTheDriverDoes)
{
    const QString columns =
        "timestamp '2026-12-15 03:04:05.123556', timestamp '2026-12-15 23:59:59.9996',"
        " timestamptz '2026-12-15 03:04:05+05:30', time '13:14:15.678912', date '2026-02-28',"
        " 1.50::numeric(19,4), 'NaN'::numeric, 2.5::float8, 1.25::float4, 'Infinity'::float8,"
        " 2::int2, 7::int4, -5::int8, 12345678901234::int8, 3::oid, true, false, 'x\\001'::bytea,"
        " 'ab'::char(3), '宫保鸡丁'::varchar, '[1,2]'::jsonb, interval '1 day', 'infinity'::timestamp,"
        " null::int, null::numeric, null::timestamp, null::varchar, null::bool";
    TSqlHelper helper;
    TQuery ours;
    helper.OpenQueryParams(ours, "select " + columns + " where :one = 1", {{"one", 1}});
    const QList<QVariant> driver = DriverRow("select " + columns + " where ? = 1", {1});
    ASSERT_EQ(ours.RecordCount(), 1);
    ASSERT_EQ(ours.FieldCount(), driver.size());
    QSqlQuery types(QSqlDatabase::database(kGlobalConnectionName));
    types.exec("select " + columns);
    for (int k = 0; k < driver.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(ours.Value(0, k).typeId(), driver[k].typeId());
        EXPECT_EQ(ours.Value(0, k).isNull(), driver[k].isNull());
        EXPECT_EQ(ours.Value(0, k), driver[k]);
        EXPECT_EQ(ours.FieldType(k), types.record().field(k).metaType());
    }

    // Values bound to text, timestamp and number columns and compared with text, as callers
    // bind them: each lands as the driver's EXECUTE would land it.
    const QDateTime at(QDate(2026, 12, 15), QTime(3, 4, 5, 120));
    const QVariantList values{at,
                              QDateTime(QDate(2026, 12, 15), QTime(3, 4, 5)),
                              QDate(2026, 12, 15),
                              QTime(13, 14, 15, 5),
                              0.1,
                              QVariant::fromValue(Money::FromString("12.5")),
                              QByteArray("a\0b'\\", 5),
                              QString("它's \\ $1 :x"),
                              true,
                              QVariant(),
                              static_cast<qlonglong>(-42)};
    const QString casts[] = {"cast(%1 as varchar)", "cast(%1 as timestamp(0))",  "cast(%1 as text)",
                             "cast(%1 as time)",    "cast(%1 as numeric(19,4))", "cast(%1 as numeric(19,4))",
                             "cast(%1 as bytea)",   "cast(%1 as varchar)",       "cast(%1 as smallint)",
                             "cast(%1 as varchar)", "cast(%1 as integer)"};
    for (int k = 0; k < values.size(); ++k) {
        SCOPED_TRACE(k);
        TQuery mine;
        helper.OpenQueryParams(mine, "select " + casts[k].arg(":v"), {{"v", values[k]}});
        const QList<QVariant> theirs = DriverRow("select " + casts[k].arg("?"), {ToDatabaseValue(values[k])});
        ASSERT_EQ(mine.RecordCount(), 1);
        EXPECT_EQ(mine.Value(0, 0), theirs.value(0));
    }
}

// Rows without parameters come through libpq as one result and a value is made when it is
// read: every cell must still be what the driver reads, nulls and changes between equal values
// included, also through subsets of subsets and after the query that read them is closed.
TEST_F(SqlHelperTest, RowsReadWholeAreTheDriversCellForCell)
{
    const QString sql =
        "select * from (values (1, '份'::varchar, 1.5000::numeric(19,4), true, date '2026-12-15', ''::varchar),"
        " (2, '份', 1.5000, true, date '2026-12-15', ''), (3, null, null, null, null, null),"
        " (4, '份', 1.5000, false, date '2026-12-16', 'x'), (5, '份 ', 1.50, false, date '2026-12-16', 'x'),"
        " (6, '份', 0.0000, null, date '2026-12-16', '')) as t(n, unit, money, flag, day, memo) order by n";
    TQuery ours;
    TSqlHelper().OpenQuery(ours, sql);
    QSqlQuery driver(QSqlDatabase::database(kGlobalConnectionName));
    driver.setForwardOnly(true);
    driver.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(driver.exec(sql));
    int row = 0;
    for (; driver.next(); ++row)
        for (int k = 0; k < driver.record().count(); ++k) {
            SCOPED_TRACE(QString("row %1 field %2").arg(row).arg(k).toStdString());
            EXPECT_EQ(ours.Value(row, k).typeId(), driver.value(k).typeId());
            EXPECT_EQ(ours.Value(row, k).isNull(), driver.value(k).isNull());
            EXPECT_EQ(ours.Value(row, k), driver.value(k));
        }
    EXPECT_EQ(ours.RecordCount(), row);
    EXPECT_EQ(ours.Value(4, 2).toString(), "1.50"); // as the server wrote it, not the row above's
    // A subset keeps the rows asked for, in that order.
    const TQuery subset = ours.RowsSubset({5, 0});
    ASSERT_EQ(subset.RecordCount(), 2);
    EXPECT_EQ(subset.Value(0, 0).toInt(), 6);
    EXPECT_EQ(subset.Value(1, 1).toString(), "份");
    EXPECT_EQ(subset.Value(1, 5).toString(), "");
    const TQuery ofSubset = subset.RowsSubset({1});
    ours.Close();
    ASSERT_EQ(ofSubset.RecordCount(), 1);
    EXPECT_EQ(ofSubset.Value(0, 0).toInt(), 1);
    EXPECT_EQ(ofSubset.Value(0, 2).toString(), "1.5000");
    EXPECT_EQ(subset.Value(0, 3), QVariant(QMetaType(QMetaType::Bool), nullptr));
    EXPECT_TRUE(subset.Value(0, 3).isNull());
}

TEST_F(SqlHelperTest, ParameterisedWritesCountTheirRowsAndRefuseNul)
{
    TSqlHelper helper;
    helper.SetSql("insert into RoomInfo(rID, rName) values('R1', :a), ('R2', :a)");
    helper.Parameters().ParamByName("a").Value = "大厅";
    EXPECT_EQ(helper.ExecSql(), 2);
    helper.SetSql("update RoomInfo set rName = :n where rID like :p returning rID");
    helper.Parameters().ParamByName("n").Value = "包间";
    helper.Parameters().ParamByName("p").Value = "R%";
    EXPECT_EQ(helper.ExecSql(), 2);

    // A NUL would cut the text short where the server receives it: refused, nothing written.
    helper.SetSql("update RoomInfo set rName = :n where rID = 'R1'");
    helper.Parameters().ParamByName("n").Value = QString("a") + QChar(0) + "b";
    EXPECT_THROW(helper.ExecSql(), EDatabaseError);
    EXPECT_EQ(Count("select count(*) from RoomInfo where rName = '包间'"), 2);

    // A failure inside a transaction is kept for the commit to report, as before.
    helper.BeginTrans();
    helper.SetSql("insert into RoomInfo(rID) values(:id)");
    helper.Parameters().ParamByName("id").Value = "R1";
    try {
        helper.ExecSql();
        ADD_FAILURE() << "a duplicate key was accepted";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Text().contains("duplicate key")) << e.Text().toStdString();
    }
    try {
        helper.CommitTrans();
        ADD_FAILURE() << "the commit of a failed transaction succeeded";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Text().contains("duplicate key")) << e.Text().toStdString();
    }
}
