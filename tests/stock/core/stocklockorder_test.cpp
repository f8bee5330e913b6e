// Every writer of stock takes its rows in (depot, goods) order, the rows it makes as well as the
// rows it finds: a writer waiting for a lower row holds no higher row, not even one it would
// make. Otherwise a station holding the lower row and going on to the higher one would wait for
// the waiting writer, which waits for it: a deadlock. Checked for both ways a writer takes its
// rows: the moves without a rule (the settlements, the undo) and the locks of a rule (the
// documents).
#include "service/billguard.h"
#include "service/stockmoves.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/lockwait.h"

#include <QThread>

#include <atomic>

namespace {

// 2 of the goods at 3 into the depot, by the purchase-in's rule.
TStockMove PurchaseInMove(const QString &goods)
{
    return {QStringLiteral("000"), goods, M("2"), M("3"), PurchaseInRule};
}

} // namespace

class StockLockOrder : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gUseStock) values "
             "('G1', 1, '大米', '斤', 1), ('G3', 1, '小米', '斤', 1)");
        SetStock("000", "G1", "100", "2");
    }

    // `moves` (000/G1, which exists, and 000/G3, which does not) run on a station of their own
    // while another holds 000/G1 and then moves 000/G3 itself: both commit, one after the other.
    void WaitBehindTheLowerRow(const std::vector<TStockMove> &moves)
    {
        QSqlDatabase holder = db->database.open("holder");
        BeginTransaction(holder);
        OpenSqlOn(holder, QStringLiteral("select * from StockInfo where sID = '000' and sGoodsID = 'G1' for update"));
        std::atomic<bool> committed = false;
        QThread *writer = QThread::create([&] {
            {
                QSqlDatabase con = db->database.open("writer");
                try {
                    BeginTransaction(con);
                    MoveStock(con, {TStockSource::PurchaseIn, QStringLiteral("DI1"), QStringLiteral("2026-12-15")},
                              moves);
                    CommitTransaction(con);
                    committed = true;
                } catch (const EHallError &e) {
                    ADD_FAILURE() << e.Text().toStdString();
                    RollbackTransaction(con);
                }
                con.close();
            }
            QSqlDatabase::removeDatabase("writer");
        });
        writer->start();
        QSqlDatabase watcher = db->database.open("watcher");
        EXPECT_NE(WaitForBackendOnLock(watcher, *writer), 0);
        // The holder goes on to the higher row: it finds it free (the waiting writer has not
        // made it), makes it and commits.
        try {
            MoveStock(holder, {TStockSource::Undo, QStringLiteral("ZD1"), QStringLiteral("2026-12-15 12:00")},
                      {{QStringLiteral("000"), QStringLiteral("G3"), M("5"), Money(), nullptr}});
            CommitTransaction(holder);
        } catch (const EHallError &e) {
            ADD_FAILURE() << e.Text().toStdString();
            RollbackTransaction(holder);
        }
        writer->wait();
        delete writer;
        EXPECT_TRUE(committed);
    }
};

TEST_F(StockLockOrder, MovesWithoutARuleWaitingForALowerRowHaveNotMadeAHigherOne)
{
    WaitBehindTheLowerRow({{QStringLiteral("000"), QStringLiteral("G1"), M("-1"), Money(), nullptr},
                           {QStringLiteral("000"), QStringLiteral("G3"), M("-1"), Money(), nullptr}});
    EXPECT_EQ(Stock("000", "G1"), "99.0000/2.0000");
    // Made by the holder at 5, then lowered by the writer.
    EXPECT_EQ(Stock("000", "G3"), "4.0000/0.0000");
    EXPECT_EQ(Text("select string_agg(concat_ws(':', lGoodsID, lKind, lNum), ',' order by lKind, ID) from StockLedger"),
              "G1:2:-1.0000,G3:2:-1.0000,G3:11:5.0000");
}

TEST_F(StockLockOrder, ARuleWaitingForALowerRowHasNotMadeAHigherOne)
{
    WaitBehindTheLowerRow({PurchaseInMove(QStringLiteral("G1")), PurchaseInMove(QStringLiteral("G3"))});
    // 100 @ 2 and 2 @ 3: 102 @ 2.0196; 5 @ 0 and 2 @ 3: 7 @ 0.8571.
    EXPECT_EQ(Stock("000", "G1"), "102.0000/2.0196");
    EXPECT_EQ(Stock("000", "G3"), "7.0000/0.8571");
    EXPECT_EQ(Text("select string_agg(concat_ws(':', lGoodsID, lKind, lNum), ',' order by lKind, ID) from StockLedger"),
              "G1:2:2.0000,G3:2:2.0000,G3:11:5.0000");
}
