// What the main road of a bill costs on the network: every statement of con_Global crosses the
// loopback proxy the benchmarks use, which counts the round trips of each action. A write sends
// its begin with its first statement, and the reads it needs ride on the statements that need
// them.
#include "bench/mainroad/roundtripproxy.h"
#include "service/checkout.h"
#include "service/openbill.h"
#include "service/orderlines.h"
#include "service/settle.h"
#include "service/settlementundo.h"
#include "tests/desk/tableservice.h"
#include "tests/support/globalsql.h"

TEST_F(TableService, TheMainRoadsActionsCountTheirRoundTrips)
{
    TRoundTripProxy proxy(db->database.server().host.toStdString(), db->database.server().port, 0);
    TConnectionSettings through = db->Settings();
    through.host = QStringLiteral("127.0.0.1");
    through.port = proxy.Port();
    db->dm.ConnectGlobal(through);
    long at = proxy.Counts().roundTrips;
    const auto trips = [&] {
        const long now = proxy.Counts().roundTrips;
        const long n = now - at;
        at = now;
        return n;
    };
    // Opening B3 with its room's two defaults, sent at once: the begin with the table's lock; the
    // table with its room, the bill's number drawn, the table occupied and the bill with its
    // defaults written sent (its order count 1) in one statement; the commit.
    QString bill;
    ASSERT_TRUE(CreateBill("B3", 0, 2, "[0001]张三", QString(), bill, QString(), false));
    EXPECT_EQ(trips(), 3);
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID = '" + bill + "' and dIsTemp = 0"), 2);
    EXPECT_EQ(Int("select bCountAdd from BillInfo where bID = '" + bill + "'"), 1);
    at = proxy.Counts().roundTrips;
    // A line with no promotion running: the bill's lock, the goods row, the promotion and the line
    // in one statement, with the begin and the commit.
    AddGoodsToBill(bill, "G001", "[0001]张三", true, Money::FromInt(1), Money::FromInt(-1), false, QString());
    EXPECT_EQ(trips(), 1);
    // The send without kitchen printing reads no ticket: the pending lines made final and the
    // order count, its begin and commit in the same round trip.
    TOrderConfirmation send(bill);
    send.Send();
    EXPECT_EQ(trips(), 1);
    EXPECT_TRUE(send.Unsent().isEmpty());
    EXPECT_EQ(Text("select string_agg(dIsTemp::text, ',') from BillDetail where dBillID = '" + bill + "'"), "0,0,0");
    EXPECT_EQ(Int("select bCountAdd from BillInfo where bID = '" + bill + "'"), 2);
    // A second send: the commit alone, which counts no order (nothing was pending).
    at = proxy.Counts().roundTrips;
    send.Send();
    EXPECT_EQ(trips(), 1);
    EXPECT_EQ(Int("select bCountAdd from BillInfo where bID = '" + bill + "'"), 2);
    at = proxy.Counts().roundTrips;
    // The checkout's load: the begin with the bills and the number shown, the minimum-charge
    // goods (B3's room has a minimum charge), the lines with their key, the end of the snapshot.
    TCheckoutModel model;
    QString error;
    ASSERT_TRUE(LoadCheckoutBill(model, bill, error)) << error.toStdString();
    EXPECT_EQ(trips(), 4);
    ChoosePaymentType(model, ptCash);
    CollectTenders(model);
    // The settlement with stock kept (G001 itself, the ingredient of G002's recipe): the begin
    // with the tables' lock, the bills, the ordering session with the lines' lock and the number
    // drawn, the stock (its read, the recipes' record, the rows made, locked and changed and their
    // ledger rows in one statement), the head with the lines, the bills closed with their lines
    // deleted, the commit.
    Exec("update GoodsInfo set gUseStock = 1 where gID = 'G001'");
    Exec("insert into SetDosage (sGoodsid, sDosage, sNum) values ('G002', 'G003', 0.5)");
    at = proxy.Counts().roundTrips;
    ASSERT_TRUE(SettleBillsOn(model).Outcome.IsDone());
    EXPECT_EQ(trips(), 7);
    EXPECT_EQ(
        Text("select string_agg(lGoodsID || ':' || lNum, ',' order by lGoodsID) from StockLedger where lKind = 9"),
        "G001:-1.0000,G003:-1.5000");
    // Its undo: the begin with the settlement's lock, the tables' lock, the bills with their
    // lines and tables back, the stock given back (no card, no member: nothing of theirs), the
    // settlement's rows with the log row, the commit.
    at = proxy.Counts().roundTrips;
    ASSERT_TRUE(UndoReckonBillOn(model.DocNo, {bill}, {"B3"}, TUndoPlace::FrontDesk).Outcome.IsDone());
    EXPECT_EQ(trips(), 6);
    EXPECT_EQ(
        Text("select string_agg(lGoodsID || ':' || lNum, ',' order by lGoodsID) from StockLedger where lKind = 11"),
        "G001:1.0000,G003:1.5000");
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID = '" + bill + "'"), 3);
    EXPECT_EQ(Int("select count(*) from ReckonBF where bDocNo = '" + model.DocNo + "'"), 0);
    EXPECT_EQ(Int("select tState from TableInfo where tID = 'B3'"), 1);
    // Settled again for a member paying cash: one round trip more, the member's visit, whose
    // statement reads the points rule itself (1 point a whole 10 yuan).
    Exec("insert into Custom (cId, cName, cMoney) values ('C1', '王五', 100)");
    Exec("update SystemSet set sUseIntegral = 1, sMIntegral = 10");
    TCheckoutModel member;
    ASSERT_TRUE(LoadCheckoutBill(member, bill, error)) << error.toStdString();
    member.Member.CardNo = "C1";
    member.Member.Key = MemberKeyOf(member.Member.CardNo);
    ChoosePaymentType(member, ptCash);
    CollectTenders(member);
    at = proxy.Counts().roundTrips;
    const TSettleResult settled = SettleBillsOn(member);
    ASSERT_TRUE(settled.Outcome.IsDone());
    EXPECT_EQ(trips(), 8);
    const int points =
        Int("select cast(trunc(bIncomeM) as integer) / 10 from ReckonBF where bDocNo = '" + member.DocNo + "'");
    EXPECT_GT(points, 0);
    EXPECT_EQ(member.Member.PointsEarned, points);
    EXPECT_EQ(Text("select concat_ws('/', cCount, cIntegral, cLastInteg) from Custom where cId = 'C1'"),
              QStringLiteral("1/%1/%1").arg(points));
    // Its undo takes the visit and the points back in its one statement of the member's.
    at = proxy.Counts().roundTrips;
    ASSERT_TRUE(UndoReckonBillOn(member.DocNo, {bill}, {"B3"}, TUndoPlace::FrontDesk).Outcome.IsDone());
    EXPECT_EQ(trips(), 7);
    EXPECT_EQ(Text("select concat_ws('/', cCount, cIntegral, cLastInteg) from Custom where cId = 'C1'"), "0/0/0");
    db->dm.ConnectGlobal(db->Settings());
}
