#include "core/docnumber.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "tests/support/globaldatabase.h"
#include "tests/support/globalsql.h"
#include "tests/support/threads.h"

#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

namespace {

void InsertBill(const QString &id)
{
    TSqlHelper helper;
    helper.SetSql("insert into BillInfo(bID) values(:id)");
    helper.Parameters().ParamByName("id").Value = id;
    helper.ExecSql();
}

// Every kind of document the programs number: its number's column, table and prefix.
const struct {
    const char *field, *table, *prefix;
} kKinds[] = {{"bID", "BillInfo", "BI"},    {"bDocNo", "ReckonBF", "ZD"},  {"dID", "DestineInfo", "DC"},
              {"id", "AppendMInfo", "AM"},  {"cID", "ChangeInfo", "CI"},   {"id", "GoodsAgioTimeBill", "AG"},
              {"cID", "CompanyInfo", "CP"}, {"cId", "Custom", "MI"},       {"sID", "SetDestineTime", "DT"},
              {"DID", "DepotInto", "DI"},   {"DID", "DeIntoCancel", "IC"}, {"DID", "DepotOut", "DO"},
              {"DID", "DeOutCancel", "OC"}, {"sID", "StorageMove", "SM"}};

class DocumentNumbers : public ::testing::Test {
protected:
    DocumentNumbers()
    {
        gMachineNo = "01";
        SetCurrentDateTimeForTests(QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
    }
    ~DocumentNumbers() override { SetCurrentDateTimeForTests(QDateTime()); }

    GlobalDatabase global;
    TRecordedPrompts prompts;
};

} // namespace

TEST_F(DocumentNumbers, FollowTheHighestStoredForTheStem)
{
    EXPECT_EQ(NextDocumentNumber("bID", "BillInfo", "BI"), "BI01261214001");
    InsertBill("BI01261214001");
    EXPECT_EQ(NextDocumentNumber("bID", "BillInfo", "BI"), "BI01261214002");
    InsertBill("BI01261214041");
    EXPECT_EQ(NextDocumentNumber("bID", "BillInfo", "BI"), "BI01261214042");
    // Other days (the day before and after), stations and prefixes have stems of their own.
    InsertBill("BI01261213900");
    InsertBill("BI01261215800");
    InsertBill("BI02261214500");
    InsertBill("ZD01261214700");
    // 042 was handed out above, stored or not.
    EXPECT_EQ(NextDocumentNumber("bID", "BillInfo", "BI"), "BI01261214043");
}

TEST_F(DocumentNumbers, ANumberIsNeverHandedOutTwiceForAnyKindOfDocument)
{
    // Every stem the program draws: a document withdrawn, undone or deleted leaves its number
    // behind, and a number drawn but never stored is not drawn again either.
    const QSqlDatabase db = QSqlDatabase::database(kGlobalConnectionName);
    const QDate day(2026, 12, 14);
    for (const auto &k : kKinds) {
        SCOPED_TRACE(k.table);
        const QString stem = QString::fromLatin1(k.prefix) + "01261214";
        const auto draw = [&] { return NextDocumentNumberOn(db, k.field, k.table, k.prefix, "01", day); };
        const auto exec = [&](const QString &sql, const QString &id) {
            TSqlHelper helper(db);
            helper.SetSql(sql.arg(QString::fromLatin1(k.table), QString::fromLatin1(k.field)));
            helper.Parameters().ParamByName("id").Value = id;
            helper.ExecSql();
        };
        const QString first = draw();
        EXPECT_EQ(first, stem + "001");
        exec("insert into %1(%2) values(:id)", first);
        EXPECT_EQ(PeekDocumentNumberOn(db, k.field, k.table, k.prefix, "01", day), stem + "002");
        exec("delete from %1 where %2 = :id", first);
        EXPECT_EQ(PeekDocumentNumberOn(db, k.field, k.table, k.prefix, "01", day), stem + "002");
        EXPECT_EQ(draw(), stem + "002");
        EXPECT_EQ(draw(), stem + "003");
        // A row stored past the counter (by hand, or before the counter existed) still counts.
        exec("insert into %1(%2) values(:id)", stem + "050");
        EXPECT_EQ(draw(), stem + "051");
    }
    EXPECT_TRUE(prompts.Entries().isEmpty());
}

TEST_F(DocumentNumbers, GoPast999)
{
    InsertBill("BI01261214999");
    EXPECT_EQ(NextDocumentNumber("bID", "BillInfo", "BI"), "BI012612141000");
    InsertBill("BI012612141000");
    // As text "1000" sorts below "999"; the next is still one above the highest.
    EXPECT_EQ(NextDocumentNumber("bID", "BillInfo", "BI"), "BI012612141001");
}

// The highest is a number whatever its width, and a row written by hand counts with its
// sequence as the number it reads (a short one, leading zeros); a sequence that is not a number
// is passed over. Each case on a day of its own, so that no counter is ahead of its rows.
TEST_F(DocumentNumbers, FollowTheHighestNumberAcrossWidthsAndRowsWrittenByHand)
{
    const struct {
        QStringList stored; // sequences after the stem
        const char *next;
    } cases[] = {{{}, "001"},
                 {{"009"}, "010"},
                 {{"099", "010"}, "100"},
                 {{"9999", "10000"}, "10001"},
                 {{"10000", "9999", "999"}, "10001"},
                 {{"12"}, "013"},
                 {{"0042", "7"}, "043"},
                 {{"00999", "998"}, "1000"},
                 {{"12A", "ABC", "99 ", "7"}, "008"},
                 {{"1000x", "-5"}, "001"}};
    const QSqlDatabase db = QSqlDatabase::database(kGlobalConnectionName);
    QDate day(2026, 11, 1);
    for (const auto &c : cases) {
        day = day.addDays(1);
        const QString stem = "BI01" + CompactDateText(day);
        SCOPED_TRACE(c.stored.join(',').toStdString());
        for (const QString &sequence : c.stored)
            InsertBill(stem + sequence);
        EXPECT_EQ(NextDocumentNumberOn(db, "bID", "BillInfo", "BI", "01", day), stem + c.next);
    }
}

// A draw reads the highest stored number of its stem from an index, whatever the number of the
// day's numbers: a busy day's draws cost what its first one did.
TEST_F(DocumentNumbers, ADrawReadsAFewRowsHoweverManyNumbersTheDayHolds)
{
    QSqlDatabase db = QSqlDatabase::database(kGlobalConnectionName);
    const QDate day(2026, 12, 14);
    for (const auto &k : kKinds) {
        SCOPED_TRACE(k.table);
        const QString stem = QString::fromLatin1(k.prefix) + "01261214";
        TSqlHelper helper(db);
        helper.SetSql(QStringLiteral("insert into %1(%2) select :stem || lpad(cast(n as text), "
                                     "greatest(3, length(cast(n as text))), '0') from generate_series(1, 3000) n")
                          .arg(QString::fromLatin1(k.table), QString::fromLatin1(k.field)));
        helper.Parameters().ParamByName("stem").Value = stem;
        helper.ExecSql();
        // The rows and index entries the transaction's statements read so far, of the table
        // and its indexes.
        const QString read = QStringLiteral("select sum(pg_stat_get_xact_tuples_returned(c.oid) + "
                                            "pg_stat_get_xact_tuples_fetched(c.oid)) from pg_class c "
                                            "where c.oid = '%1'::regclass or c.oid in (select indexrelid from pg_index "
                                            "where indrelid = '%1'::regclass)")
                                 .arg(QString::fromLatin1(k.table));
        helper.BeginTrans();
        EXPECT_EQ(NextDocumentNumberOn(db, k.field, k.table, k.prefix, "01", day), stem + "3001");
        EXPECT_EQ(PeekDocumentNumberOn(db, k.field, k.table, k.prefix, "01", day), stem + "3002");
        EXPECT_LE(GlobalText(read).toInt(), 40);
        helper.RollbackTrans();
    }
}

// A station's session keeps one plan of the draw, made at its first draw: on a new database that
// is an empty table without statistics. Drawn again once the day holds 3,000 numbers of the
// station and 3,000 of another one above them, the draw still reads a few index entries (that
// plan once read the stem's whole range for each width).
TEST_F(DocumentNumbers, ADrawPlannedOnTheEmptyTableOfANewDatabaseStaysCheap)
{
    QSqlDatabase db = QSqlDatabase::database(kGlobalConnectionName);
    const QDate day(2026, 12, 14);
    const TTransactionSettings generic{{QStringLiteral("plan_cache_mode"), QStringLiteral("force_generic_plan")}};
    for (const auto &k : kKinds) {
        SCOPED_TRACE(k.table);
        const QString table = QString::fromLatin1(k.table), field = QString::fromLatin1(k.field);
        ASSERT_EQ(GlobalText(QStringLiteral("select count(*) from %1").arg(table)), "0");
        ASSERT_EQ(GlobalText(QStringLiteral("select count(*) from pg_stats where tablename = lower('%1')").arg(table)),
                  "0");
        const auto draw = [&] {
            BeginTransactionWithFirst(db, TTransactionKind::Write, generic);
            const QString number = NextDocumentNumberOn(db, field, table, k.prefix, "01", day);
            const int read = OpenSqlOn(db, QStringLiteral("select sum(pg_stat_get_xact_tuples_returned(c.oid) + "
                                                          "pg_stat_get_xact_tuples_fetched(c.oid)) from pg_class c "
                                                          "where c.oid = '%1'::regclass or c.oid in (select "
                                                          "indexrelid from pg_index where indrelid = '%1'::regclass)")
                                               .arg(table))
                                 .Fields(0)
                                 .AsInteger();
            RollbackTransaction(db);
            return std::make_pair(number, read);
        };
        const QString stem = QString::fromLatin1(k.prefix) + "01261214";
        EXPECT_EQ(draw().first, stem + "001");
        TSqlHelper helper(db);
        helper.SetSql(QStringLiteral("insert into %1(%2) select :stem || lpad(cast(n as text), "
                                     "greatest(3, length(cast(n as text))), '0') from generate_series(1, 3000) n")
                          .arg(table, field));
        for (const QString &filled : {stem, QString::fromLatin1(k.prefix) + "02261214"}) {
            helper.Parameters().ParamByName("stem").Value = filled;
            helper.ExecSql();
        }
        const auto [number, read] = draw();
        EXPECT_EQ(number, stem + "3001");
        EXPECT_LE(read, 40);
    }
}

// A failure is thrown as the server's failure with its words in front, for the window to tell;
// the routine itself shows nothing.
TEST_F(DocumentNumbers, FailuresAreThrownWithTheirTextAndShowNothing)
{
    const struct {
        const char *field;
        const char *table;
    } cases[] = {{"bID", "NoSuchTable"}, {"bID; drop table BillInfo", "BillInfo"},
                 {"1bID", "BillInfo"},   {"", "BillInfo"},
                 {"bID", "账单"},        {"bID\n", "BillInfo"}};
    for (const auto &c : cases) {
        QString text;
        try {
            NextDocumentNumber(c.field, c.table, "BI");
        } catch (const EDatabaseError &e) {
            text = e.Text();
        }
        EXPECT_TRUE(text.startsWith("计算单据号时发生错误!原因:\r"))
            << c.field << " " << c.table << ": " << text.toStdString();
    }
    EXPECT_TRUE(prompts.Entries().isEmpty());
    EXPECT_EQ(NextDocumentNumber("bID", "BillInfo", "BI"), "BI01261214001");
}

TEST_F(DocumentNumbers, TwoStationsRacingNeverShareANumber)
{
    // Each station draws a number and stores its bill in one transaction, many times over,
    // with the same stem (as two stations sharing a machine number would), and withdraws
    // every other bill again at once, in a transaction of its own.
    constexpr int kPerStation = 25;
    const TConnectionSettings settings = global.Settings();
    QStringList drawn[2];
    QString failures[2];
    auto station = [&](int index) {
        const QString name = QStringLiteral("station_%1").arg(index);
        try {
            QSqlDatabase db = OpenConnection(settings, name);
            for (int i = 0; i < kPerStation; ++i) {
                TSqlHelper helper(db);
                helper.BeginTrans();
                const QString number = NextDocumentNumberOn(db, "bID", "BillInfo", "BI", "01", QDate(2026, 12, 14));
                helper.SetSql("insert into BillInfo(bID) values(:id)");
                helper.Parameters().ParamByName("id").Value = number;
                helper.ExecSql();
                helper.CommitTrans();
                drawn[index] << number;
                if (i % 2 == 0) {
                    helper.SetSql("delete from BillInfo where bID = :id");
                    helper.Parameters().ParamByName("id").Value = number;
                    helper.ExecSql();
                }
            }
        } catch (const std::exception &e) {
            failures[index] = QString::fromStdString(e.what());
        }
        CloseConnection(name);
    };
    RunOnThreads(2, station);

    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    const QStringList all = drawn[0] + drawn[1];
    EXPECT_EQ(all.size(), 2 * kPerStation);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
}

TEST_F(DocumentNumbers, CodesOfMasterData)
{
    EXPECT_EQ(NextCode2("rID", "RoomInfo"), "01");
    TSqlHelper helper;
    helper.SetSql("insert into RoomInfo(rID) values('09')");
    helper.ExecSql();
    EXPECT_EQ(NextCode2("rID", "RoomInfo"), "10");
    helper.SetSql("insert into RoomInfo(rID) values('99')");
    helper.ExecSql();
    EXPECT_EQ(NextCode2("rID", "RoomInfo"), "100");
    helper.SetSql("insert into RoomInfo(rID) values('100')");
    helper.ExecSql();
    EXPECT_EQ(NextCode3("rID", "RoomInfo"), "101");
}

TEST_F(DocumentNumbers, FourDigitCodesAreNumericAndGoPast999)
{
    struct Case {
        const char *stored; // the highest pID after this insert; null: none yet
        const char *next;
    };
    const Case cases[] = {{nullptr, "0001"}, {"0045", "0046"}, {"0999", "1000"}, {"1000", "1001"}};
    for (const Case &c : cases) {
        if (c.stored) {
            TSqlHelper helper;
            helper.SetSql("insert into PersonnelInfo(pID, pName) values(:id, 'x')");
            helper.Parameters().ParamByName("id").Value = QString::fromLatin1(c.stored);
            helper.ExecSql();
        }
        EXPECT_EQ(NextCode4("pID", "PersonnelInfo"), c.next) << (c.stored ? c.stored : "none");
    }
    EXPECT_TRUE(prompts.Entries().isEmpty());
}

TEST_F(DocumentNumbers, AnotherDateContinuesThatDatesSequence)
{
    InsertBill("BI01261213007");
    InsertBill("BI01261214001");
    InsertBill("BI02261213050");
    EXPECT_EQ(NextDocumentNumberForDate("bID", "BillInfo", "BI", QDate(2026, 12, 13)), "BI01261213008");
    EXPECT_EQ(NextDocumentNumberForDate("bID", "BillInfo", "BI", QDate(2026, 12, 12)), "BI01261212001");
    EXPECT_EQ(NextDocumentNumber("bID", "BillInfo", "BI"), "BI01261214002");
}
