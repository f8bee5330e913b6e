// The service's transactions keep their statements' plans on the connection's session: each
// statement is prepared once a session and used again, on a session opened anew it is prepared
// again, and a plan the session lost or that no longer fits its table is prepared again without
// the work failing.
#include "service/billguard.h"
#include "tests/desk/tableservice.h"

#include <QSqlError>

namespace {

const QString kName = QStringLiteral("select tName from TableInfo where tID = :id");
const QString kRow = QStringLiteral("select * from TableInfo where tID = :id");

// The statement `sql` read in a transaction of the service (a writing one, or a snapshot): its
// first column and its width.
std::pair<QString, int> ReadInTransaction(const QString &sql, const QString &table, bool snapshot = false)
{
    std::pair<QString, int> read;
    const auto work = [&] {
        const TQuery q = OpenSqlOn(QSqlDatabase(), sql, {{QStringLiteral("id"), table}});
        read = {q.Fields(0).AsString(), q.FieldCount()};
    };
    if (snapshot)
        RunBillSnapshot(QSqlDatabase(), work);
    else
        RunBillTransaction(QSqlDatabase(), work);
    return read;
}

} // namespace

TEST_F(TableService, StatementsOfTheServiceArePlannedOnceASession)
{
    const QString name = Text("select tName from TableInfo where tID = 'B3'");
    ASSERT_FALSE(name.isEmpty());
    const auto preparedOnSession = [this](const QString &sql) {
        return Int("select count(*) from pg_prepared_statements where statement = '" + ParseSqlParameters(sql).text
                   + "'");
    };
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(ReadInTransaction(kName, "B3").first, name);
    EXPECT_EQ(preparedOnSession(kName), 1);
    // So is the statement that reads the transaction's id and sets its bound with the begin.
    const auto beginsPrepared = [this] {
        return Int(
            "select count(*) from pg_prepared_statements where statement like 'select txid_current(), set_config(%'");
    };
    EXPECT_EQ(beginsPrepared(), 1);
    // Outside a transaction of the service nothing is prepared.
    EXPECT_EQ(OpenSqlOn(QSqlDatabase(), kRow, {{QStringLiteral("id"), QStringLiteral("B3")}}).Fields(0).AsString(),
              "B3");
    EXPECT_EQ(preparedOnSession(kRow), 0);

    // The server ends the session: the next transaction opens another and prepares again.
    const int pid = Int("select pg_backend_pid()");
    QSqlDatabase other = db->database.open("other");
    QSqlQuery(other).exec(QString("select pg_terminate_backend(%1, 5000)").arg(pid));
    EXPECT_EQ(ReadInTransaction(kName, "B3").first, name);
    EXPECT_NE(Int("select pg_backend_pid()"), pid);
    EXPECT_EQ(preparedOnSession(kName), 1);

    // The session loses its prepared statements (as `deallocate all` drops them): the work runs
    // again and prepares anew.
    ASSERT_TRUE(QSqlQuery(Global()).exec("deallocate all"));
    EXPECT_EQ(ReadInTransaction(kName, "B3").first, name);
    EXPECT_EQ(preparedOnSession(kName), 1);
    EXPECT_EQ(beginsPrepared(), 1);

    // Another station adds a column: the kept plan of a whole row no longer fits, and the work
    // runs again with a new one, in a writing transaction as in a snapshot.
    for (const bool snapshot : {false, true}) {
        const auto [id, columns] = ReadInTransaction(kRow, "B3", snapshot);
        EXPECT_EQ(id, "B3");
        QSqlQuery alter(other);
        ASSERT_TRUE(alter.exec(QString("alter table TableInfo add column tLater%1 integer").arg(int(snapshot))))
            << alter.lastError().text().toStdString();
        const auto [idAfter, columnsAfter] = ReadInTransaction(kRow, "B3", snapshot);
        EXPECT_EQ(idAfter, "B3") << snapshot;
        EXPECT_EQ(columnsAfter, columns + 1) << snapshot;
    }
}

// A statement the service runs outside a transaction on every order keeps its plan when it asks
// to, and one that no longer serves is prepared again at once: the read answers as before.
TEST_F(TableService, AStatementOutsideATransactionKeepsItsPlanWhenItAsks)
{
    const auto read = [] {
        const TQuery q = OpenSqlOn(QSqlDatabase(), kRow, {{QStringLiteral("id"), QStringLiteral("B3")}}, true);
        return std::pair{q.Fields(0).AsString(), q.FieldCount()};
    };
    const auto prepared = [this] {
        return Int("select count(*) from pg_prepared_statements where statement = '" + ParseSqlParameters(kRow).text
                   + "'");
    };
    const auto [id, columns] = read();
    EXPECT_EQ(id, "B3");
    EXPECT_EQ(read().first, "B3");
    EXPECT_EQ(prepared(), 1);

    // The session lost it.
    ASSERT_TRUE(QSqlQuery(Global()).exec("deallocate all"));
    EXPECT_EQ(read().first, "B3");
    EXPECT_EQ(prepared(), 1);

    // Another station adds a column: the plan of a whole row no longer fits.
    QSqlDatabase other = db->database.open("other");
    QSqlQuery alter(other);
    ASSERT_TRUE(alter.exec("alter table TableInfo add column tLater integer"))
        << alter.lastError().text().toStdString();
    const auto [idAfter, columnsAfter] = read();
    EXPECT_EQ(idAfter, "B3");
    EXPECT_EQ(columnsAfter, columns + 1);
}
