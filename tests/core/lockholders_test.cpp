// A write that waited for a row another station holds until the bound ran out says which
// station and program hold it and what the record is, asked once nothing is held any longer.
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
                            "insert into RoomInfo (rID, rName) values ('R1', '大厅')"})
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
        {"a table the staff have no name for", "select 1 from RoomInfo for update", desk,
         "update RoomInfo set rName = '包间' where rID = :id", false, false, LockTimeoutText()},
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
                               : c.write.contains(QStringLiteral("RoomInfo"))    ? QStringLiteral("R1")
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
