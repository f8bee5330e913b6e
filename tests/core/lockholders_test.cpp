// A write that waited for a row or a key lock another station holds until the bound ran out says
// which station and program hold it and what the record is, asked once nothing is held any longer.
#include "core/lockholders.h"
#include "core/officesql.h"
#include "core/sqlhelper.h"
#include "core/sqlstate.h"
#include "tests/support/globaldatabase.h"
#include "tests/support/heldtable.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString kEnd = QStringLiteral("，等待超时，这次操作没有完成，请稍后重试。");

} // namespace

// Two sessions on one database: a holder named as a program names its sessions, and this
// program's connection, whose write runs alone (told at once) or in a transaction that holds a
// row of its own (told once it is rolled back, with the words put around the failure kept).
TEST(LockHolders, AWriteThatWaitedTooLongNamesTheStationTheProgramAndTheRecord)
{
    GlobalDatabase global;
    const QSqlDatabase db = GlobalConnection();
    for (const char *row : {"insert into PersonnelInfo (pID, pName) values ('0001', '张三')",
                            "insert into TableInfo (tID, tName) values ('A1', '一号桌')",
                            "insert into RoomInfo (rID, rName) values ('R1', '大厅')",
                            // A table of another program's making, which the staff have no name for.
                            "create table Scratch (sID varchar(10) primary key, sName text)",
                            "insert into Scratch (sID, sName) values ('R1', '大厅')"})
        ExecSqlOn(db, QString::fromUtf8(row));
    // The bound itself is the sessions' (kLockTimeoutSeconds); short here, as nothing depends on it.
    ExecSqlOn(db, QStringLiteral("set lock_timeout = '300ms'"));
    const QString desk = SessionName(TProgram::Desk, QStringLiteral("02"));
    const QString order = SessionName(TProgram::Order, QStringLiteral("07"));
    const QString staffRow = QStringLiteral("select 1 from PersonnelInfo where pID = '0001' for update");
    const QString tableRow = QStringLiteral("update TableInfo set tState = 1 where tID = 'A1'");
    const QString staffWrite = QStringLiteral("update PersonnelInfo set pName = '李四' where pID = :id");
    struct Case {
        const char *what;
        QString held, holder;
        QString write; // its row's id as :id, or none
        bool inTransaction;
        bool letGoFirst; // the holder ends its transaction before the question is asked
        QString told;
    };
    const Case cases[] = {
        {"alone", staffRow, desk, staffWrite, false, false, "站点[02]（前台）正在使用同一员工信息" + kEnd},
        {"alone, no parameters", tableRow, order, "update TableInfo set tState = 3 where tID = 'A1'", false, false,
         "站点[07]（触摸屏点菜）正在使用同一餐台" + kEnd},
        {"in a transaction", tableRow, order, "update TableInfo set tState = 3 where tID = :id", true, false,
         "保存失败！站点[07]（触摸屏点菜）正在使用同一餐台" + kEnd},
        {"the engine manager", staffRow, SessionName(TProgram::DbTool, QStringLiteral("01")), staffWrite, true, false,
         "保存失败！引擎管理器正在使用同一员工信息" + kEnd},
        {"a session no program named", staffRow, "psql", staffWrite, false, false,
         "其他站点正在使用同一员工信息" + kEnd},
        {"a name that carries markup", staffRow, "HallDesk <RED>02", staffWrite, false, false,
         "其他站点正在使用同一员工信息" + kEnd},
        {"let go before the question", staffRow, desk, staffWrite, true, true, "保存失败！" + LockTimeoutText()},
        {"a table the staff have no name for", "select 1 from Scratch for update", desk,
         "update Scratch set sName = '包间' where sID = :id", false, false, LockTimeoutText()},
        {"a whole table held", "lock table PersonnelInfo in exclusive mode", desk, staffWrite, false, false,
         LockTimeoutText()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<THeldLock> held(std::in_place, c.held, 20000, c.holder);
        const auto letGo = [&] {
            if (held)
                held->LetGo();
            held.reset();
        };
        const auto write = [&] {
            const QString id = c.write.contains(QStringLiteral("PersonnelInfo")) ? QStringLiteral("0001")
                               : c.write.contains(QStringLiteral("Scratch"))     ? QStringLiteral("R1")
                                                                                 : QStringLiteral("A1");
            ExecSqlOn(db, c.write,
                      c.write.contains(QStringLiteral(":id")) ? TParameterMaps{{QStringLiteral("id"), id}}
                                                              : TParameterMaps{});
        };
        QString text;
        try {
            if (c.inTransaction) {
                InTransactionOn(db, [&] {
                    ExecSqlOn(db, QStringLiteral("update RoomInfo set rName = rName where rID = 'R1'"));
                    try {
                        write();
                    } catch (const EHallError &e) {
                        if (c.letGoFirst)
                            letGo();
                        e.ThrowWithText(QStringLiteral("保存失败！") + e.Text());
                    }
                });
            } else {
                write();
            }
        } catch (const EDatabaseError &e) {
            text = e.Text();
        }
        letGo();
        EXPECT_EQ(text, c.told);
        EXPECT_FALSE(InTransaction(db));
        // Nothing of the question stays on the session: its own bound is back.
        EXPECT_EQ(OpenSqlOn(db, QStringLiteral("select current_setting('lock_timeout')")).Fields(0).AsString(),
                  "300ms");
    }
    // The till puts no words of its own before it, as before any sentence of the server's doing.
    EXPECT_TRUE(IsFailureSentence(cases[0].told));
}

// Every table of the restaurant's database is one the staff know by a name: whatever row a
// program waits for (a settlement's, a hand-over's, a day close's, a deposit's), the sentence
// says what it is.
TEST(LockHolders, EveryTableOfTheDatabaseIsNamed)
{
    GlobalDatabase global;
    const TQuery tables = OpenSqlOn(GlobalConnection(),
                                    QStringLiteral("select lower(table_name) from information_schema.tables where "
                                                   "table_schema = 'public' and table_type = 'BASE TABLE' order by 1"));
    ASSERT_GT(tables.RecordCount(), 90);
    QStringList unnamed;
    for (int r = 0; r < tables.RecordCount(); ++r)
        if (RecordWords(tables.Value(r, 0).toString()).isEmpty())
            unnamed << tables.Value(r, 0).toString();
    EXPECT_EQ(unnamed, QStringList());
    EXPECT_EQ(RecordWords(QStringLiteral("reckonbf")), QStringLiteral("结账记录"));
    EXPECT_EQ(RecordWords(QStringLiteral("pg_class")), QString());
}

// A key lock (the reservation slots, the bills' serial numbers, the codes drawn) held by another
// station past the wait: the failure names the station, its program and what the key guards,
// whichever way the key is made (a pair of texts, or one text whose hash is below or above 0),
// told after the rollback or at once outside a transaction; a holder that let go first, or a
// session no program named, keeps the words without a station.
TEST(LockHolders, AKeyLockWaitNamesItsHolder)
{
    GlobalDatabase global;
    const QSqlDatabase db = GlobalConnection();
    ExecSqlOn(db, QStringLiteral("set lock_timeout = '300ms'"));
    // One text of each sign of its hash.
    QString below, above;
    for (int i = 0; below.isEmpty() || above.isEmpty(); ++i) {
        const QString key = QStringLiteral("code:test:%1").arg(i);
        const bool negative = OpenSqlOn(db, QStringLiteral("select hashtext(:k) < 0"), {{QStringLiteral("k"), key}})
                                  .Fields(0)
                                  .AsBoolean();
        QString &slot = negative ? below : above;
        if (slot.isEmpty())
            slot = key;
    }
    const QString desk = SessionName(TProgram::Desk, QStringLiteral("02"));
    const auto single = [](const QString &key) {
        return QStringLiteral("select pg_advisory_xact_lock(hashtext('%1'))").arg(key);
    };
    struct Case {
        const char *what;
        QString held, holder;
        TKeyLock lock;
        bool inTransaction;
        bool letGoFirst;
        QString told;
    };
    const Case cases[] = {
        {"a pair",
         "select pg_advisory_xact_lock(hashtext('DestineSlot'), hashtext('S1|2026-12-15'))",
         desk,
         {"DestineSlot", "S1|2026-12-15", "预订时段"},
         true,
         false,
         "保存失败！站点[02]（前台）正在使用同一预订时段" + kEnd},
        {"a hash below 0",
         single(below),
         desk,
         {QString(), below, "编号"},
         true,
         false,
         "保存失败！站点[02]（前台）正在使用同一编号" + kEnd},
        {"a hash above 0",
         single(above),
         SessionName(TProgram::Office, QStringLiteral("03")),
         {QString(), above, "编号"},
         true,
         false,
         "保存失败！站点[03]（后台）正在使用同一编号" + kEnd},
        {"alone",
         single(above),
         desk,
         {QString(), above, "编号"},
         false,
         false,
         "站点[02]（前台）正在使用同一编号" + kEnd},
        {"a session no program named",
         single(below),
         "psql",
         {QString(), below, "编号"},
         false,
         false,
         "其他站点正在使用同一编号" + kEnd},
        {"let go before the question",
         single(below),
         desk,
         {QString(), below, "编号"},
         true,
         true,
         "保存失败！" + LockTimeoutText()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<THeldLock> held(std::in_place, c.held, 20000, c.holder);
        const auto letGo = [&] {
            if (held)
                held->LetGo();
            held.reset();
        };
        QString text;
        try {
            if (c.inTransaction) {
                InTransactionOn(db, [&] {
                    try {
                        TakeKeyLock(db, c.lock);
                    } catch (const EHallError &e) {
                        if (c.letGoFirst)
                            letGo();
                        e.ThrowWithText(QStringLiteral("保存失败！") + e.Text());
                    }
                });
            } else {
                TakeKeyLock(db, c.lock);
            }
        } catch (const EDatabaseError &e) {
            text = e.Text();
        }
        letGo();
        EXPECT_EQ(text, c.told);
        EXPECT_FALSE(InTransaction(db));
    }
}
