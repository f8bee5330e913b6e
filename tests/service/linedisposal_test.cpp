// Returns and gifts without a window: what a return leaves on the bill and in BillCancel, the
// refusals found after the locks (also against a settlement on another connection), gifts
// whole and split, and taking a gift back at today's price.
#include "service/billguard.h"
#include "service/linedisposal.h"
#include "tests/desk/tableservice.h"

#include <QThread>

#include <atomic>
#include <functional>
#include <latch>

namespace {

const QString kA2 = QStringLiteral("BI01261214001");

} // namespace

// Every test starts from one sent line on table A2's bill, and the tests that loop over cases call
// Reset again before each one. Reset leaves BillCancel and SysLog alone, so anything written there
// stays visible to later checks in the same test.
class ReturnsAndGifts : public TableService {
protected:
    void SetUp() override
    {
        // Has to run first: Reset only updates the BillInfo and SaleOut rows and relies on them
        // being there already.
        TableService::SetUp();
        Reset();
    }
    void Reset()
    {
        // 1 marks the bill as unsettled; one of the refusal cases and the race set it to 0.
        Exec("update BillInfo set bInRoom = 1 where bID = '" + kA2 + "'");
        // The promotion's id is matched as well because a refusal case moves the line to another
        // bill, where the bill's id alone would no longer find it.
        Exec("delete from BillDetail where dBillID = '" + kA2 + "' or dSaleAgioBillID = 'AG1'");
        Exec("delete from GoodsAgioTimeBillInfo");
        // A2: one sent promotional line of 3 宫保鸡丁 at 19, promotion AG1 counting them.
        Exec("delete from BillDetail where dBillID = '" + kA2 + "'");
        // The count of 3 equals the quantity of the line inserted next, so a return can be
        // followed in both places. The line's price is 38 × 0.5 = 19.
        Exec("insert into GoodsAgioTimeBillInfo (BillID, Gid, GPrice, GSaleNum) values ('AG1', 'G001', 0.5, 3)");
        Exec(
            "insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsJM, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, "
            "dAgioPrice, dGoodsNum, dIsSaleAgio, dSaleAgioBillID, dWaiter, dAddMan, dMemo) values ('"
            + kA2
            + "', 0, "
              "'G001', 'GBJD', '宫保鸡丁(促销)', '份', 38, 0.5, 19, 3, 1, 'AG1', '[0001]张三', '[0000]admin', '少辣')");
        Exec("update SaleOut set SaleQty = 3 where GoodsID = 'G001'");
        // Read again after each insert, since the new row gets a new id and the operations find
        // the line by it.
        line.Id = Int("select dID from BillDetail where dBillID = '" + kA2 + "'");
        line.GoodsId = "G001";
        line.GoodsName = "宫保鸡丁(促销)";
    }
    // quantity/state/name/price of each line of A2, by id.
    QString Lines() const
    {
        return Text("select coalesce(string_agg(trim_scale(dGoodsNum) || '/' || dState || '/' || dGoodsName || '/' || "
                    "trim_scale(dAgioPrice), ' ' order by dID), 'none') from BillDetail where dBillID = '"
                    + kA2 + "'");
    }
    QString Returned() const
    {
        // The rows are joined in no set order, so the whole text is compared only while there is
        // at most one; after a second return the test counts the rows instead.
        return Text(
            "select coalesce(string_agg(cTableID || '/' || cGoodsName || '/' || trim_scale(cGoodsNum) || '/' || "
            "trim_scale(cGoodsPrice) || '/' || cWaiter || '/' || cUser || '/' || cWhys || '/' || cLoss || '/' || cMemo, "
            "' '), 'none') from BillCancel");
    }
    QString Promoted() const { return Text("select trim_scale(GSaleNum) from GoodsAgioTimeBillInfo"); }
    QString Logs() const
    {
        return Text("select coalesce(string_agg(sType || ':' || sContent, '|' order by id), '') from SysLog");
    }
    // The reason is the same throughout; the loss flag ends up in BillCancel.cLoss.
    TDisposal Take(const char *quantity, bool loss = false) const
    {
        return TDisposal{Money::FromString(QString::fromUtf8(quantity)), QStringLiteral("客人不要"), loss};
    }
    TOrderLine line;
};

TEST_F(ReturnsAndGifts, AReturnLowersTheLineAndItsPromotionButNotSaleOut)
{
    // One of three goes back: the line and the promotion's count both drop to 2, and BillCancel
    // gets a row for 1 at the line's price of 19, with the loss flag set.
    ReturnLine(kA2, line, Take("1", true));
    EXPECT_EQ(Lines(), "2/0/宫保鸡丁(促销)/19");
    EXPECT_EQ(Returned(), "A2/宫保鸡丁(促销)/1/19/[0001]张三/[0000]admin/客人不要/1/退菜");
    EXPECT_EQ(Promoted(), "2");
    EXPECT_EQ(Text("select trim_scale(SaleQty) from SaleOut where GoodsID = 'G001'"), "3");
    // The log gives the line's quantity before the return, 3.00, not the 1 returned.
    EXPECT_EQ(Logs(), "POS:将项目 [G001]宫保鸡丁(促销) 退单,单位 [份],数量 [3.00],价格 [19.00],单据号 [" + kA2
                          + "],原因 [客人不要]!");

    // Returning all that is left deletes the line's row rather than leaving it at quantity 0.
    ReturnLine(kA2, line, Take("2"));
    EXPECT_EQ(Lines(), "none");
    EXPECT_EQ(Int("select count(*) from BillCancel"), 2);
    EXPECT_EQ(Promoted(), "0");
}

TEST_F(ReturnsAndGifts, RefusalsFoundUnderTheLocksWriteNothing)
{
    const QString head = "将项目 [G001]宫保鸡丁(促销) 退单时发生错误!原因:<br>";
    const struct {
        // Run after Reset and before the return, it stands for what another station did since the
        // line was read; "select 1" changes nothing, so there the quantity itself is at fault.
        const char *change;
        const char *quantity;
        QString reason;
    } cases[] = {
        {"select 1", "3.5", "退菜数量不能大于项目数量 [3]!"},
        {"select 1", "0", "退菜数量必须大于0!"},
        {"update BillInfo set bInRoom = 0 where bID = 'BI01261214001'", "1", "账单已不是未结账单!"},
        {"update BillDetail set dBillID = 'BI01261214002'", "1", "该项目已不在账单中!"}, // moved to S1
        {"delete from BillDetail", "1", "该项目已不在账单中!"},
        // Pending and never handed to a printer: the kitchen surely never had it.
        {"update BillDetail set dIsTemp = 1", "1", "该菜品还没有送到厨房，不能退菜，请删除。"},
    };
    for (const auto &c : cases) {
        Reset();
        Exec(QString::fromUtf8(c.change));
        try {
            ReturnLine(kA2, line, Take(c.quantity));
            ADD_FAILURE() << c.change;
        } catch (const EHallError &e) {
            EXPECT_EQ(e.Text(), head + c.reason) << c.change;
        }
        // As Reset doesn't clear BillCancel or SysLog, these checks would also catch a row left by
        // an earlier case.
        EXPECT_EQ(Returned(), "none") << c.change;
        EXPECT_EQ(Promoted(), "3") << c.change;
        EXPECT_EQ(Logs(), "") << c.change;
    }
}

// A settlement holds the bill on another connection; the return waits for it and then finds
// the bill settled.
TEST_F(ReturnsAndGifts, AReturnRacingASettlementIsRefused)
{
    // Makes sure the settlement has the bill's row locked before the return starts; otherwise the
    // return could go first and succeed.
    std::latch holding(1);
    std::atomic<bool> committed = false;
    // Ends the polling below if the return finishes without ever waiting for a lock; without it
    // the thread would loop forever and the test hang.
    std::atomic<bool> returned = false;
    QThread *settle = QThread::create([&] {
        {
            // Opened inside the thread because a Qt connection may only be used by the thread that
            // created it.
            QSqlDatabase con = db->database.open("settle");
            QSqlQuery q(con);
            con.transaction();
            q.exec("select bInRoom from BillInfo where bID = '" + kA2 + "' for update");
            q.exec("update BillInfo set bInRoom = 0 where bID = '" + kA2 + "'");
            holding.count_down();
            // Commit once the return waits for the bill's row.
            QSqlDatabase watch = db->database.open("watch");
            // Polls on a second connection, outside the settlement's open transaction, so each
            // query sees the sessions as they are at that moment.
            QSqlQuery w(watch);
            for (bool waiting = false; !waiting && !returned;)
                waiting =
                    w.exec(
                        "select 1 from pg_stat_activity where wait_event_type = 'Lock' and datname = current_database()")
                    && w.next();
            watch.close();
            committed = con.commit();
            con.close();
        }
        // Only after the inner block has ended: Qt wants no connection or query object still in
        // use when a connection is removed.
        QSqlDatabase::removeDatabase("watch");
        QSqlDatabase::removeDatabase("settle");
    });
    settle->start();
    holding.wait();
    try {
        ReturnLine(kA2, line, Take("1"));
        ADD_FAILURE();
    } catch (const EHallError &e) {
        EXPECT_EQ(e.Text(), "将项目 [G001]宫保鸡丁(促销) 退单时发生错误!原因:<br>账单已不是未结账单!");
    }
    // Set on both outcomes, and before wait(), which would otherwise block on a thread that is
    // still polling.
    returned = true;
    settle->wait();
    delete settle;
    EXPECT_TRUE(committed);
    EXPECT_EQ(Returned(), "none");
    EXPECT_EQ(Promoted(), "3");
    EXPECT_EQ(Lines(), "3/0/宫保鸡丁(促销)/19");
}

TEST_F(ReturnsAndGifts, GiftsWholeAndSplitAndTakenBackAtTodaysPrice)
{
    // A partial gift splits the line: the old row keeps 2 at 19, and a new row of 1 gets state 2,
    // price 0 and a suffix on its name. The new row takes over the code, memo, waiter and list
    // price of 38, and adds the reason and the user.
    GiftLine(kA2, line, Take("1"));
    EXPECT_EQ(Lines(), "2/0/宫保鸡丁(促销)/19 1/2/宫保鸡丁(促销)(赠)/0");
    EXPECT_EQ(Text("select dGoodsJM || '/' || dMemo || '/' || dWaiter || '/' || dWhys || '/' || dUser || '/' || "
                   "trim_scale(dGoodsPrice) || '/' || dIsTemp from BillDetail where dState = 2"),
              "GBJD/少辣/[0001]张三/客人不要/0000/38/0");
    EXPECT_EQ(Logs(), "POS:赠送 [G001]宫保鸡丁(促销) ,单位 [份],数量 [3.00],价格 [19.00],单据号 [" + kA2 + "] !");
    // The rest of the line as a whole; gifts leave SaleOut and the promotion alone.
    GiftLine(kA2, line, Take("2"));
    // Giving the whole remainder changes the row in place, so it keeps its id and still comes
    // first.
    EXPECT_EQ(Lines(), "2/2/宫保鸡丁(促销)(赠)/0 1/2/宫保鸡丁(促销)(赠)/0");
    EXPECT_EQ(Promoted(), "3");
    EXPECT_EQ(Text("select trim_scale(SaleQty) from SaleOut where GoodsID = 'G001'"), "3");

    // Today's list price and rebate, not what the line had.
    Exec("update GoodsInfo set gSellM = 40, gRebate = 0.9 where gID = 'G001'");
    // The price is worked out anew as 40 × 0.9 = 36, and the name is the plain one again, without
    // the promotion or gift suffix. Only the row with line's id changes; the gift split off
    // earlier stays a gift.
    TakeGiftBack(kA2, line);
    EXPECT_EQ(Lines(), "2/0/宫保鸡丁/36 1/2/宫保鸡丁(促销)(赠)/0");
    EXPECT_EQ(Text("select trim_scale(dRateAgio) from BillDetail where dID = " + QString::number(line.Id)), "0.9");
    EXPECT_TRUE(
        Logs().endsWith("POS:退赠 [G001]宫保鸡丁(促销) ,单位 [份],数量 [2.00],价格 [40.00],单据号 [" + kA2 + "]!"));
    // The line is back in state 0, so taking it back a second time is refused.
    try {
        TakeGiftBack(kA2, line);
        ADD_FAILURE();
    } catch (const EHallError &e) {
        EXPECT_EQ(e.Text(), "退赠 [G001]宫保鸡丁(促销) 时发生错误!原因:<br> 该项目不是赠送项目!");
    }
    try {
        // 3 is measured against the 2 left on this row, not against the 3 the line began with.
        GiftLine(kA2, line, Take("3"));
        ADD_FAILURE();
    } catch (const EHallError &e) {
        EXPECT_EQ(e.Text(), "赠送 [G001]宫保鸡丁(促销) 时发生错误!原因:<br><RED>赠菜数量不能大于项目数量 [2]!</C>");
    }
}

// Each operation writes on the connection it is given, its log row too: inside a caller's
// transaction that is rolled back nothing of it stays, and the row is not seen on con_Global
// before that transaction ends.
TEST_F(ReturnsAndGifts, TheLogRowGoesOnTheGivenConnection)
{
    const struct {
        const char *name;
        // Taking back needs a line that is already a gift, hence state 2; the other two start from
        // the plain line.
        const char *setup;
        std::function<void(const QSqlDatabase &)> run;
        const char *logged;
    } cases[] = {
        {"return", "", [&](const QSqlDatabase &c) { ReturnLine(kA2, line, Take("1"), c); }, "POS:将项目 [G001]"},
        {"gift", "", [&](const QSqlDatabase &c) { GiftLine(kA2, line, Take("1"), c); }, "POS:赠送 [G001]"},
        {"take back", "update BillDetail set dState = 2", [&](const QSqlDatabase &c) { TakeGiftBack(kA2, line, c); },
         "POS:退赠 [G001]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        if (*c.setup)
            Exec(QString::fromUtf8(c.setup));
        // Read after the setup, so the comparison at the end expects the setup's state and not
        // that of Reset.
        const QString before = Lines();
        {
            QSqlDatabase own = db->dm.OpenWorkerConnection("caller");
            BeginTransaction(own);
            c.run(own);
            TSqlHelper helper(own);
            TQuery logs;
            helper.OpenQuery(logs, "select string_agg(sType || ':' || sContent, '|') from SysLog");
            // The caller's own connection sees its uncommitted log row, while Logs(), reading on
            // another, must find nothing. A row written on the global connection would fail both
            // checks.
            EXPECT_TRUE(logs.Fields(0).AsString().startsWith(QString::fromUtf8(c.logged)));
            EXPECT_EQ(Logs(), "");
            RollbackTransaction(own);
        }
        // Outside the block, once the connection and the queries made on it are gone.
        CloseConnection("caller");
        EXPECT_EQ(Logs(), "");
        EXPECT_EQ(Lines(), before);
    }
}
