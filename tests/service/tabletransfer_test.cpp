// Transfer, table state, deposit and withdrawal without a window, and two stations racing
// each of them against the work of another: 200 rounds, both started behind one barrier.
#include "service/billguard.h"
#include "service/openbill.h"
#include "service/orderlines.h"
#include "service/tablelink.h"
#include "service/tabletransfer.h"
#include "tests/desk/tableservice.h"

#include <QSqlQuery>

#include <atomic>

namespace {

const QString kA2 = QStringLiteral("BI01261214001");
const QString kS1 = QStringLiteral("BI01261214002");
const QString kS1b = QStringLiteral("BI01261214003");
constexpr int kRounds = 200;

} // namespace

class TableTransfer : public TableService {
protected:
    QString State(const char *table) const
    {
        return Text(QStringLiteral("select tState from TableInfo where tID = '%1'").arg(table));
    }
    QString BillTable(const QString &bill) const
    {
        return Text(
            "select coalesce((select bTableID || '/' || bTableName || '/' || bRoomName from BillInfo where bID = '"
            + bill + "'), '')");
    }
    // Refusal text of `work`, empty when it went through.
    template <typename Work>
    static QString Refusal(Work work)
    {
        try {
            work();
        } catch (const EBillRefused &e) {
            return e.Text();
        }
        return QString();
    }
    // A fresh open bill `id` on A10 with one sent line.
    void OpenOnA10(QSqlDatabase &con, const QString &id)
    {
        execOrFail(con, "delete from BillDetail where dBillID = '" + id + "'");
        execOrFail(con, "delete from BillInfo where bID = '" + id + "'");
        execOrFail(con, "insert into BillInfo (bID, bRoomID, bRoomName, bTableID, bTableName, bInRoom, bUseUnite) "
                        "values ('"
                            + id + "', '001', '大厅', 'A10', '十号桌', 1, '*')");
        execOrFail(con, "insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsNum) values ('" + id
                            + "', 0, 'G003', '米饭', 1)");
        execOrFail(con, "update TableInfo set tState = 1 where tID = 'A10'");
    }
    // 200 rounds: station 0 sets the round up, both run `act` together, station 0 counts the
    // rounds that `broken` finds wrong.
    int Race(const std::function<void(QSqlDatabase &)> &setUp, const std::function<void(int, QSqlDatabase &)> &act,
             const std::function<bool(QSqlDatabase &)> &broken)
    {
        std::atomic<int> failures{0};
        std::barrier sync(2);
        TwoStations([&](int i, QSqlDatabase &con) {
            for (int round = 0; round < kRounds; ++round) {
                if (i == 0)
                    setUp(con);
                sync.arrive_and_wait();
                act(i, con);
                sync.arrive_and_wait();
                if (i == 0 && broken(con))
                    ++failures;
                sync.arrive_and_wait();
            }
        });
        return failures;
    }
    static int Count(QSqlDatabase &con, const QString &sql)
    {
        QSqlQuery q(con);
        if (!q.exec(sql) || !q.next())
            return -1;
        return q.value(0).toInt();
    }
};

TEST_F(TableTransfer, TransferMovesTheBillAndFreesTheOldTableWhenItWasItsLast)
{
    TTransferredBill moved;
    // Typed in lower case; a reserved target turns occupied.
    ASSERT_TRUE(TransferBillTo(kA2, "a3", moved));
    EXPECT_EQ(moved.Target, "A3");
    EXPECT_EQ(moved.OldTableName, "二号桌");
    EXPECT_EQ(BillTable(kA2), "A3/三号桌/大厅");
    EXPECT_EQ(State("A3"), "1");
    EXPECT_EQ(State("A2"), "0");
    // A sub-bill leaves its table occupied under the other bill; a dirty target is taken.
    ASSERT_TRUE(TransferBillTo(kS1b, "A4", moved));
    EXPECT_EQ(State("S1"), "1");
    EXPECT_EQ(State("A4"), "1");
    // Its own table: nothing, no message.
    EXPECT_FALSE(TransferBillTo(kS1, "s1", moved));

    const struct {
        const char *target;
        QString refusal;
    } refused[] = {{"ZZ", "餐台 ZZ 不存在!"}, {"B1", "餐台 B1 处于 占用 状态! 不能进行调换!"}};
    for (const auto &c : refused)
        EXPECT_EQ(Refusal([&] { TransferBillTo(kS1, c.target, moved); }), c.refusal) << c.target;

    // Another station ordering on the bill keeps it where it is.
    QSqlDatabase other = db->database.open("other");
    QSqlQuery q(other);
    ASSERT_TRUE(q.exec("select p_BillSession('" + kS1 + "', 1)"));
    EXPECT_EQ(Refusal([&] { TransferBillTo(kS1, "A10", moved); }),
              QStringLiteral("餐台 散座 正在其他站点点菜，请稍后再试!"));
    // Let go on the connection itself: a closed connection's server process may hold its
    // session a moment longer, on a busy machine long enough for the next transfer to meet it.
    ASSERT_TRUE(q.exec("select p_BillSession('" + kS1 + "', 0)"));
    other.close();
    EXPECT_EQ(BillTable(kS1), "S1/散座/大厅");

    // A locked table may carry a bill of the touch terminal: the clash is the transfer's error.
    Exec("update TableInfo set tState = 5 where tID = 'A10'");
    Exec(
        "insert into BillInfo (bID, bTableID, bTableName, bInRoom, bSubTableID) values ('HO1', 'A10', '十号桌', 1, 0)");
    EXPECT_THROW(TransferBillTo(kS1, "A10", moved), EDatabaseError);
    EXPECT_EQ(BillTable(kS1), "S1/散座/大厅");
    EXPECT_EQ(State("A10"), "5");
}

TEST_F(TableTransfer, StateChangesOnlyOnATableWithoutAnOpenBill)
{
    SetTableState("A5", 5);
    EXPECT_EQ(State("A5"), "5");
    SetTableState("A5", 0);
    EXPECT_EQ(State("A5"), "0");
    // The tile said free, but the table has been opened since.
    Exec("update TableInfo set tState = 0 where tID = 'A2'");
    EXPECT_EQ(Refusal([&] { SetTableState("A2", 3); }), "该餐台正在消费,不能修改状态!");
    EXPECT_EQ(State("A2"), "0");
}

TEST_F(TableTransfer, DepositsAreStoredAsTypedOnOpenBillsOnly)
{
    AddBillDeposit(kA2, Money::FromInt(50));
    AddBillDeposit(kA2, Money());
    AddBillDeposit(kA2, Money::FromInt(-20));
    EXPECT_EQ(
        Text("select string_agg(trim_scale(FForegift) || ':' || FAdmin || ':' || FDocSign, ',' order by FForegift) "
             "from Foregift where FBID = '"
             + kA2 + "'"),
        "-20:0000:0,0:0000:0,50:0000:0,100:0000:0"); // 100 taken as the bill opened
    EXPECT_EQ(Text("select trim_scale(bForegift) from BillInfo where bID = '" + kA2 + "'"), "130");
    // Only the size is bounded, so that no sum of deposits wraps.
    EXPECT_EQ(Refusal([&] { AddBillDeposit(kA2, Money::FromString("100000000000000")); }),
              "押金金额不能超过99999999！");
    Exec("update BillInfo set bInRoom = 0 where bID = '" + kS1 + "'");
    EXPECT_EQ(Refusal([&] { AddBillDeposit(kS1, Money::FromInt(10)); }),
              QStringLiteral("账单 %1 已经结账或不存在!").arg(kS1));
    EXPECT_EQ(Refusal([&] { AddBillDeposit(QString(), Money::FromInt(10)); }),
              QStringLiteral("账单  已经结账或不存在!"));
    EXPECT_EQ(Int("select count(*) from Foregift"), 4);
}

TEST_F(TableTransfer, WithdrawalCopiesTheBillAndItsLinesAndFreesTheTableByTheSetting)
{
    // Two bills on S1: one goes, the table stays occupied.
    TWithdrawnBill w = WithdrawOpenBill(kS1b, "客人走了");
    EXPECT_EQ(w.TableId, "S1");
    EXPECT_EQ(State("S1"), "1");
    EXPECT_EQ(Text("select wID || ':' || wTableName || ':' || wSubTableID || ':' || wWhys from WithdrawTableMain"),
              kS1b + ":散座+1:1:客人走了");
    // Its pending line is copied too.
    EXPECT_EQ(Text("select wGoodsID || ':' || trim_scale(wGoodsNum) || ':' || wIsTemp from WithdrawTableDetail"),
              "G002:3:1");
    EXPECT_EQ(Int("select count(*) from BillInfo where bID = '" + kS1b + "'"), 0);
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID = '" + kS1b + "'"), 0);

    // The last bill: free by default, dirty with sTableState.
    WithdrawOpenBill(kS1, "x");
    EXPECT_EQ(State("S1"), "0");
    Exec("update SystemSet set sTableState = 1");
    Exec("update TableInfo set tDirtyTime = 7 where tID = 'A2'");
    WithdrawOpenBill(kA2, "y");
    EXPECT_EQ(Text("select tState || ':' || tDirtyTime from TableInfo where tID = 'A2'"), "3:0");

    // Refused: a bill gone, an empty bill id, a bill another station orders on.
    EXPECT_EQ(Refusal([&] { WithdrawOpenBill(kA2, "z"); }), QStringLiteral("账单 %1 已经结账或不存在!").arg(kA2));
    EXPECT_EQ(Refusal([&] { WithdrawOpenBill(QString(), "z"); }), QStringLiteral("账单  已经结账或不存在!"));
    QSqlDatabase other = db->database.open("other");
    QSqlQuery q(other);
    ASSERT_TRUE(q.exec("select p_BillSession('BI01261214004', 1)"));
    EXPECT_EQ(Refusal([&] { WithdrawOpenBill("BI01261214004", "z"); }),
              QStringLiteral("餐台 牡丹厅 正在其他站点点菜，请稍后再试!"));
    other.close();
}

// B1 (BI..004) is the master of B1 + B2; A2 joins them as a third. Withdrawing a bill leaves the
// others linked to a master that exists: the master withdrawn hands the group to the lowest bill
// left, a member withdrawn leaves it as it was, and a pair left with one bill unlinks it.
TEST_F(TableTransfer, AWithdrawnBillLeavesItsLinkedGroupWithAMasterThatExists)
{
    const QString b1 = QStringLiteral("BI01261214004"), b2 = QStringLiteral("BI01261214005");
    const auto links = [&] {
        return Text("select string_agg(bID || ':' || bUseUnite || ':' || bMDocNo, ' ' order by bID) from BillInfo "
                    "where bID in ('"
                    + kA2 + "', '" + b1 + "', '" + b2 + "')");
    };
    const struct {
        const char *what;
        bool third;    // A2 linked to the group as well
        QString gone;  // the bill withdrawn
        QString after; // the links of what is left
    } cases[] = {
        {"the master of a pair", false, b1, kA2 + ":*: " + b2 + ":*:"},
        {"the master of three", true, b1, kA2 + ":M:" + kA2 + " " + b2 + ":D:" + kA2},
        {"a member of three", true, b2, kA2 + ":D:" + b1 + " " + b1 + ":M:" + b1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.reset();
        db = std::make_unique<DeskDatabase>();
        if (c.third)
            ASSERT_TRUE(AttachBillToMaster(b1, kA2));
        WithdrawOpenBill(c.gone, "走错桌");
        EXPECT_EQ(links(), c.after);
        // The withdrawn bill's copy keeps the link it had.
        EXPECT_EQ(Text("select wUseUnite || ':' || wMDocNo from WithdrawTableMain where wID = '" + c.gone + "'"),
                  (c.gone == b1 ? QStringLiteral("M:") : QStringLiteral("D:")) + b1);
    }
}

TEST_F(TableTransfer, AWithdrawnBillsNumberIsNeverHandedOutAgain)
{
    // A stale checkout of the withdrawn number must never find the next guests' bill under it.
    QString first, second;
    CreateBill("A1", 0, 2, QString(), QString(), first, QString(), false);
    WithdrawOpenBill(first, "走错桌");
    CreateBill("A1", 0, 2, QString(), QString(), second, QString(), false);
    EXPECT_EQ(second.left(10), first.left(10));
    EXPECT_EQ(second.mid(10).toInt(), first.mid(10).toInt() + 1);
}

TEST_F(TableTransfer, RaceTransferAgainstOpeningTheSameFreeTable)
{
    const int failures = Race(
        [](QSqlDatabase &con) {
            execOrFail(
                con,
                "delete from BillDetail where dBillID in (select bID from BillInfo where bTableID = 'A1' and bID <> '"
                    + kA2 + "')");
            execOrFail(con, "delete from BillInfo where bTableID = 'A1' and bID <> '" + kA2 + "'");
            execOrFail(con, "update BillInfo set bTableID = 'A2', bTableName = '二号桌' where bID = '" + kA2 + "'");
            execOrFail(con,
                       "update TableInfo set tState = case tID when 'A2' then 1 else 0 end where tID in ('A1', 'A2')");
        },
        [](int i, QSqlDatabase &con) {
            try {
                if (i == 0) {
                    TTransferredBill moved;
                    TransferBillTo(kA2, "A1", moved, con);
                } else {
                    QString bill;
                    CreateBill("A1", 0, 2, QString(), QString(), bill, QString(), false, con);
                }
            } catch (const EBillRefused &) {
                // the other station was first
            }
        },
        [](QSqlDatabase &con) {
            return Count(con, "select count(*) from BillInfo where bTableID = 'A1' and bInRoom = 1") != 1
                   || Count(con, "select count(*) from TableInfo t where tID in ('A1', 'A2') and (tState = 1) <> "
                                 "exists (select 1 from BillInfo where bTableID = t.tID and bInRoom = 1)")
                          != 0;
        });
    EXPECT_EQ(failures, 0);
}

TEST_F(TableTransfer, RaceWithdrawalAgainstAnAddedLine)
{
    const int failures = Race([this](QSqlDatabase &con) { OpenOnA10(con, "BIW"); },
                              [](int i, QSqlDatabase &con) {
                                  try {
                                      if (i == 0)
                                          WithdrawOpenBill("BIW", "r", con);
                                      else
                                          AddGoodsToBill("BIW", "G001", QString(), true, Money::FromInt(1),
                                                         Money::FromInt(-1), false, QString(), con, "[0000]admin");
                                  } catch (const EHallError &) {
                                      // the bill was gone, or the line came first
                                  }
                              },
                              [](QSqlDatabase &con) {
                                  return Count(con, "select count(*) from BillDetail d where not exists (select 1 from "
                                                    "BillInfo where bID = d.dBillID and bInRoom = 1)")
                                         != 0;
                              });
    EXPECT_EQ(failures, 0);
    // Every round withdrew the bill with whatever lines it had by then.
    EXPECT_EQ(Int("select count(*) from WithdrawTableMain where wID = 'BIW'"), kRounds);
}

TEST_F(TableTransfer, RaceDepositAgainstSettlement)
{
    const int failures = Race(
        [this](QSqlDatabase &con) {
            OpenOnA10(con, "BID");
            execOrFail(con, "delete from Foregift");
        },
        [](int i, QSqlDatabase &con) {
            if (i == 0) {
                try {
                    AddBillDeposit("BID", Money::FromInt(50), con, "0000");
                } catch (const EBillRefused &) {
                    // settled first
                }
                return;
            }
            // The settlement closes the bill and marks the deposits it counted.
            execOrFail(con, "begin");
            execOrFail(con, "update BillInfo set bInRoom = 0 where bID = 'BID'");
            execOrFail(con, "update Foregift set FDocSign = 1 where FBID = 'BID'");
            execOrFail(con, "commit");
        },
        [](QSqlDatabase &con) {
            return Count(con, "select count(*) from Foregift f join BillInfo b on b.bID = f.FBID "
                              "where b.bInRoom = 0 and f.FDocSign = 0")
                   != 0;
        });
    EXPECT_EQ(failures, 0);
}

TEST_F(TableTransfer, RaceStateChangeAgainstOpening)
{
    const int failures = Race(
        [](QSqlDatabase &con) {
            execOrFail(con,
                       "delete from BillDetail where dBillID in (select bID from BillInfo where bTableID = 'A10')");
            execOrFail(con, "delete from BillInfo where bTableID = 'A10'");
            execOrFail(con, "update TableInfo set tState = 2 where tID = 'A10'");
        },
        [](int i, QSqlDatabase &con) {
            try {
                if (i == 0) {
                    SetTableState("A10", 3, con);
                } else {
                    QString bill;
                    CreateBill("A10", 0, 2, QString(), QString(), bill, QString(), false, con);
                }
            } catch (const EBillRefused &) {
                // the other station was first
            }
        },
        [](QSqlDatabase &con) {
            return Count(con, "select count(*) from TableInfo t where tState <> 1 and exists (select 1 from BillInfo "
                              "where bTableID = t.tID and bInRoom = 1)")
                   != 0;
        });
    EXPECT_EQ(failures, 0);
}
