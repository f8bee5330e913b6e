// The terminal's cashier without its window: the bill list, the tender cases, what a settlement
// writes, a linked group, a bill changed after the list was read, cancelling, and the races of
// two stations (two cashiers, the front desk's checkout, one member card) and a dying server
// process at every step.
#include "tests/support/firstlines.h"
#include "tests/support/threads.h"
#include "tests/touchcore/orderfixture.h"

#include "service/checkout.h"
#include "service/settle.h"
#include "service/tablelink.h"
#include "touchcore/ordersettle.h"

#include <QSqlQuery>

#include <barrier>
#include <mutex>
#include "tests/support/globalsql.h"

namespace {

constexpr int kRounds = 200;

const TCashierBill *Find(const std::vector<TCashierBill> &bills, const QString &id)
{
    for (const TCashierBill &b : bills)
        if (b.BillID == id)
            return &b;
    return nullptr;
}

// The front desk's bills of the sample restaurant, as one text.
const char *kDeskBills = "select string_agg(concat_ws('/', bID, bInRoom, bDocNo, IsFootBill, PayMoney, Cashier, SufNo, "
                         "bUseUnite, bMDocNo), ' ' order by bID) from BillInfo where SufNo = ''";

} // namespace

class CashierTest : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        Exec("update SystemSet set sUseIntegral = 1, sMIntegral = 1");
        Exec(
            "insert into Custom (cId, cName, cMoney, cPassWord) values ('M01', '王五', 500, ''), ('M02', '赵六', 100, '')");
    }

    // A terminal bill on `table` with `beers` beers at 10.00 (and what else `more` adds).
    QString Bill(TOrder &o, const QString &table, int beers)
    {
        EXPECT_TRUE(o.CheckIn(table, 2, "[0001]张三", "", "", 0)) << o.GetLastError().toStdString();
        QString id;
        EXPECT_TRUE(o.GetOpenBillID(table, id, 0));
        if (beers > 0)
            EXPECT_TRUE(
                o.AddDish(id, "G002", "", "", Money::FromInt(beers), Money::FromInt(-1), "[0001]张三", false, "", 0))
                << o.GetLastError().toStdString();
        return id;
    }
    TCashierBill Row(TOrder &o, const QString &id)
    {
        const std::vector<TCashierBill> bills = ReadCashierBills(o, false);
        const TCashierBill *b = Find(bills, id);
        EXPECT_NE(b, nullptr) << id.toStdString();
        return b ? *b : TCashierBill();
    }
};

// The tender cases: the three amount checks and where the change and the cash go.
TEST_F(CashierTest, TenderCases)
{
    struct Case {
        const char *what;
        int beers; // the amount due is 10.00 a beer
        TTenderSet tenders;
        const char *message; // empty: settled
        // ReckonBF bCash/bIncomeM/bICCard/bFkfs; BillInfo PayMoney/BalanceMoney; Custom cMoney/cIntegral/cSum:
        // the takings and the points are the amount due, the tendered total and the change the bill's.
        const char *booked;
    };
    const auto set = [](auto fill) {
        TTenderSet t;
        fill(t);
        return t;
    };
    const Money m150 = Money::FromInt(150);
    const Case cases[] = {
        {"bank card exact", 15, set([&](TTenderSet &t) { t.BankCard = m150; }), "", "0/150/0/银行卡;150/0;500/0/0"},
        {"cash 200 for 150", 15, set([](TTenderSet &t) { t.Cash = Money::FromInt(200); }), "",
         "150/150/0/现金;200/50;500/0/0"},
        {"change of 100", 15, set([](TTenderSet &t) { t.Cash = Money::FromInt(250); }), "找零金额不能大于或等于100元！",
         ""},
        {"bank card above", 15, set([](TTenderSet &t) { t.BankCard = Money::FromInt(160); }), "付款金额大于账单金额！",
         ""},
        {"too little", 15, set([](TTenderSet &t) { t.Cash = Money::FromInt(100); }), "付款金额小于账单金额！", ""},
        {"card 120 cash 10 for 100", 10, set([](TTenderSet &t) {
             t.Card = Money::FromInt(120);
             t.CardNo = "M01";
             t.CardKey = MemberKeyOf(t.CardNo);
             t.Cash = Money::FromInt(10);
         }),
         "", "-20/100/120/现金 储值卡;130/30;380/100/100"},
        {"card 100 cash 50 for 120", 12, set([](TTenderSet &t) {
             t.Card = Money::FromInt(100);
             t.CardNo = "M01";
             t.CardKey = MemberKeyOf(t.CardNo);
             t.Cash = Money::FromInt(50);
         }),
         "", "20/120/100/现金 储值卡;150/30;400/120/120"},
        {"card beyond its balance", 15, set([](TTenderSet &t) {
             t.Card = Money::FromInt(150);
             t.CardNo = "M02";
             t.CardKey = MemberKeyOf(t.CardNo);
         }),
         "卡内余额不足，请选择其它付款方式！", ""},
    };
    for (const Case &c : cases) {
        Exec("update Custom set cMoney = 500, cIntegral = 0, cSum = 0 where cId = 'M01'");
        const QString id = Bill(*order, "A1", c.beers);
        TTenderSet tenders = c.tenders;
        const TCashierResult r = SettleCashierBill(*order, Row(*order, id), tenders);
        EXPECT_EQ(r.Outcome.Text(), QString(c.message)) << c.what;
        EXPECT_EQ(r.Outcome.IsDone(), QString(c.message).isEmpty()) << c.what;
        if (r.Outcome.IsDone()) {
            EXPECT_EQ(
                Text(
                    "select concat(trim_scale(bCash), '/', trim_scale(bIncomeM), '/', trim_scale(bICCard), '/', bFkfs, "
                    "';', (select concat(trim_scale(PayMoney), '/', trim_scale(BalanceMoney)) from BillInfo where bID = '"
                    + id
                    + "'), ';', (select concat(trim_scale(cMoney), '/', cIntegral, '/', trim_scale(cSum)) from Custom "
                      "where cId = 'M01')) from ReckonBF where bDocNo = '"
                    + r.DocNo + "'"),
                QString(c.booked))
                << c.what;
        } else {
            EXPECT_EQ(Int("select count(*) from BillInfo where bID = '" + id
                          + "' and bInRoom = 1 and bDocNo = '' and IsFootBill = 0"),
                      1)
                << c.what;
            EXPECT_EQ(Text("select trim_scale(cMoney) from Custom where cId = 'M02'"), "100") << c.what;
            const TCashierBill row = Row(*order, id);
            ASSERT_TRUE(CancelCashierBill(*order, row, "").Outcome.IsDone()) << c.what;
        }
    }
    EXPECT_EQ(Int("select count(*) from ReckonBF where bZt = 2"), 4);
}

// An account tested again under the company's lock by the terminal's rule (a limit of 0 takes up
// to 100000.00 at once), and a signed bill, each with its row.
TEST_F(CashierTest, AccountAndSignedBill)
{
    Exec("insert into CompanyInfo (cID, cName, cState, cTallyMone) values ('C1', '一号公司', 0, 1000), "
         "('C2', '二号公司', 0, 0), ('C3', '三号公司', 1, 0)");
    Exec(
        "insert into ReckonArrear (oDocNo, oClientID, oClientName, oDate, oMoney, oIsBack) values "
        "('ZDX1', 'C1', '一号公司', '2026-12-01 12:00', 800, 0), ('ZDX2', 'C1', '一号公司', '2026-12-01 12:00', 500, 1)");
    struct Case {
        const char *company;
        int beers;
        const char *message; // empty: settled with its ReckonArrear row; else the refusal, as information
    };
    const Case cases[] = {
        {"C1", 21, "当前客户还可挂账金额为[200.00]<br>小于您输入的挂账金额[210.00]"},
        {"C1", 15, ""},
        {"C1", 6, "当前客户还可挂账金额为[50.00]<br>小于您输入的挂账金额[60.00]"},
        {"C1", 5, ""},
        {"C1", 1, "该客户的最大挂账金额为 [1000.00]<br>当前已挂账 [1000.00]<br>不能再进行挂账！"},
        {"C2", 90, ""},
        {"C3", 1, "[三号公司] 的帐号已被停用！"},
    };
    for (const Case &c : cases) {
        const QString id = Bill(*order, "A1", c.beers);
        TTenderSet t;
        t.OnAccount = Money::FromInt(c.beers * 10);
        t.CompanyID = c.company;
        t.CompanyName = "公司";
        const TCashierResult r = SettleCashierBill(*order, Row(*order, id), t);
        EXPECT_EQ(r.Outcome.Text(), QString(c.message)) << c.company << " " << c.beers;
        EXPECT_EQ(r.Outcome.IsRefused(), !r.Outcome.IsDone()) << c.company << " " << c.beers;
        if (r.Outcome.IsDone())
            EXPECT_EQ(
                Text("select concat_ws('/', oClientID, trim_scale(oMoney), oIsBack) from ReckonArrear where oDocNo = '"
                     + r.DocNo + "'"),
                QString("%1/%2/0").arg(c.company).arg(c.beers * 10));
        else
            ASSERT_TRUE(CancelCashierBill(*order, Row(*order, id), "").Outcome.IsDone());
    }
    // A signed bill: its row with the signer and, as at the front desk, the amount due less what
    // was signed for, which is also the takings.
    const QString id = Bill(*order, "A1", 4);
    TTenderSet t;
    t.SignedBill = Money::FromInt(30);
    t.Signer = "[0001] 张三";
    t.Cash = Money::FromInt(10);
    const TCashierResult r = SettleCashierBill(*order, Row(*order, id), t);
    ASSERT_TRUE(r.Outcome.IsDone()) << r.Outcome.Text().toStdString();
    EXPECT_EQ(
        Text(
            "select concat_ws('/', sUser, trim_scale(sBillMoney), trim_scale(sSignMoney), bFkfs) from ReckonSign, ReckonBF "
            "where sDocNo = '"
            + r.DocNo + "' and bDocNo = sDocNo"),
        "[0001] 张三/10/30/现金 签单");
    EXPECT_EQ(
        Text("select concat_ws('/', trim_scale(bConsumeM), trim_scale(bIncomeM), trim_scale(bSignDoc)) from ReckonBF "
             "where bDocNo = '"
             + r.DocNo + "'"),
        "40/10/30");
}

// What one settlement writes: the terminal's marks, the scheme's rate on the lines, the
// commission, the deposit and round-off, the table free at once, the stock taken; no front-desk
// bill.
TEST_F(CashierTest, SettlementRows)
{
    Exec("update RoomInfo set rType = 1 where rID = '001'");
    Exec("update SystemSet set sTableState = 1");
    Exec("insert into SetAgio (sID, sName) values ('S8', '八折')");
    Exec("insert into SetAgioDetail (dID, dTypeID, dAgio, exclude) values ('S8', 2, 0.8, '')");
    Exec("insert into SetDeduct (sGoodsID, sWaiterID, sDeduct) values ('G001', '0001', 2), ('G002', 'TC000', 0.5), "
         "('G003', '0009', 1)");
    Exec("update GoodsInfo set gUseStock = 1");
    Exec("update GoodsInfo set gSellM = 2.5 where gID = 'G003'");
    const QString desk = Text(kDeskBills);
    const QString id = Bill(*order, "A1", 3);
    ASSERT_TRUE(order->AddDish(id, "G001", "", "", Money::FromInt(1), Money::FromInt(-1), "[0001]张三", false, "", 0));
    ASSERT_TRUE(order->AddDish(id, "G003", "", "", Money::FromInt(1), Money::FromInt(-1), "", false, "", 0));
    ASSERT_TRUE(order->EditAgio(id, "S8"));
    ASSERT_TRUE(order->EditAgioMoney(id, Money::FromInt(1)));
    // 30 + 38 × 0.8 + 2.5 − 1 = 61.90
    TCashierBill row = Row(*order, id);
    EXPECT_EQ(row.Due, Money::FromString("61.9"));
    TTenderSet t;
    t.Other = row.Due;
    const TCashierResult r = SettleCashierBill(*order, row, t);
    ASSERT_TRUE(r.Outcome.IsDone()) << r.Outcome.Text().toStdString();
    EXPECT_TRUE(r.DocNo.startsWith("ZD01261212")) << r.DocNo.toStdString();
    EXPECT_EQ(
        Text("select concat_ws('/', bZt, bPOSID, trim_scale(bConsumeM), trim_scale(bIncomeM), trim_scale(bTruncM), "
             "trim_scale(bDeductM), trim_scale(bOther), bFkfs, bUser) from ReckonBF where bDocNo = '"
             + r.DocNo + "'"),
        "2/01/61.9/61.9/1.5/0/61.9/其他方式/0001"); // 1 + 70.5 cut to 70
    EXPECT_EQ(
        Text("select string_agg(concat_ws('/', dGoodsID, dZt, trim_scale(dRateAgio), trim_scale(dAgioPrice)), ' ' "
             "order by dGoodsID) from ReckonDT where dDocNo = '"
             + r.DocNo + "'"),
        "G001/2/0.8/30.4 G002/2/1/10 G003/2/1/2.5");
    EXPECT_EQ(
        Text(
            "select string_agg(concat_ws('/', mGoodsID, mWaiter, trim_scale(mDeductSum), trim_scale(mGoodsSum), mTableID), "
            "' ' order by mGoodsID) from ReckonDM where mDocNo = '"
            + r.DocNo + "'"),
        "G001/0001/2/30.4/A1 G002/0001/1.5/30/A1");
    EXPECT_EQ(
        Text(
            "select concat_ws('/', bInRoom, bUseUnite, bMDocNo = bID, IsFootBill, trim_scale(PayMoney), PayType, Cashier) "
            "from BillInfo where bID = '"
            + id + "'"),
        "0/M/t/1/61.9/其他方式/[0001] 张三");
    EXPECT_EQ(Int("select tState from TableInfo where tID = 'A1'"), 0);
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID = '" + id + "'"), 0);
    EXPECT_EQ(Int("select (select count(*) from ReckonDTDosage) + (select count(*) from ReckonTicket)"), 0);
    // The goods kept in stock leave the station's depot as at the front desk: the dish, the
    // room's three beers and the rice.
    EXPECT_EQ(
        Text(
            "select string_agg(sID || '/' || sGoodsID || '=' || trim_scale(sNum), ' ' order by sGoodsID) from StockInfo"),
        QString("%1/G001=-1 %1/G002=-3 %1/G003=-1").arg(gDepotId));
    EXPECT_EQ(Text(kDeskBills), desk);
    EXPECT_TRUE(Logs().contains("餐台[A1]结账，账单号[" + id + "]")) << Logs().toStdString();
    // Listed as settled until the day close; a second settlement of it is refused.
    row = Row(*order, id);
    EXPECT_TRUE(row.Settled);
    t.Reset();
    t.Other = row.Due;
    EXPECT_EQ(SettleCashierBill(*order, row, t).Outcome.Text(), "餐台 [A1] 已经结账！");
}

// A round-off set while the bill was larger stays on it when dishes go off: the settlement takes
// one up to what the bill comes to, and refuses one above it with a sentence, storing nothing
// (before, 5.00 on a 2.00 bill settled as -3.00 and paid the guest 3.00).
TEST_F(CashierTest, ARoundOffAboveTheBillIsRefusedAtTheSettlement)
{
    const struct {
        const char *roundOff;
        const char *refusal; // empty: settled
        const char *booked;  // bConsumeM/bIncomeM/bTruncM/bCash
    } cases[] = {
        {"0", "", "2/2/0/2"},
        {"1.99", "", "0.01/0.01/1.99/0.01"},
        {"2", "", "0/0/2/0"},
        {"2.01", "抹零金额[2.01]不能大于应收金额[2.00]！", ""},
        {"5", "抹零金额[5.00]不能大于应收金额[2.00]！", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.roundOff);
        // Rice and a beer, 12.00, rounded off; then the beer goes off the bill: 2.00 left.
        const QString id = Bill(*order, "A1", 0);
        QList<int> beer;
        ASSERT_TRUE(order->AddDish(id, "G003", "", "", Money::FromInt(1), Money::FromInt(-1), "", false, "", 0));
        ASSERT_TRUE(order->AddDish(id, "G002", "", "", Money::FromInt(1), Money::FromInt(-1), "", false, "", 0, &beer));
        ASSERT_TRUE(order->EditAgioMoney(id, Money::FromString(c.roundOff))) << order->GetLastError().toStdString();
        ASSERT_TRUE(order->BackDish(id, beer.value(0), Money::FromInt(1), "")) << order->GetLastError().toStdString();
        const TCashierBill row = Row(*order, id);
        TTenderSet t;
        t.Cash = std::max(row.Due, Money());
        const TCashierResult r = SettleCashierBill(*order, row, t);
        EXPECT_EQ(r.Outcome.Text(), QString(c.refusal));
        if (r.Outcome.IsDone()) {
            EXPECT_EQ(Text("select concat_ws('/', trim_scale(bConsumeM), trim_scale(bIncomeM), trim_scale(bTruncM), "
                           "trim_scale(bCash)) from ReckonBF where bDocNo = '"
                           + r.DocNo + "'"),
                      c.booked);
        } else {
            EXPECT_TRUE(r.Outcome.IsRefused());
            EXPECT_EQ(Int("select count(*) from BillInfo where bID = '" + id + "' and bInRoom = 1 and bDocNo = ''"), 1);
            ASSERT_TRUE(CancelCashierBill(*order, Row(*order, id), "").Outcome.IsDone());
        }
    }
    EXPECT_EQ(Int("select count(*) from ReckonBF where bZt = 2 and bIncomeM < 0"), 0);
}

// The list holds the terminal's bills only; unpaid hides the settled ones; a linked group's
// bill owes what the group owes, and settling it settles the group.
TEST_F(CashierTest, ListAndLinkedGroup)
{
    const QString a = Bill(*order, "A1", 3);
    const QString b = Bill(*order, "A10", 5);
    const QString c = Bill(*order, "B3", 0);
    ASSERT_TRUE(LinkBills(a, b, order->Connection()));
    const std::vector<TCashierBill> all = ReadCashierBills(*order, false);
    ASSERT_EQ(all.size(), 3u);
    for (const TCashierBill &bill : all)
        EXPECT_FALSE(bill.SufNo.isEmpty());
    EXPECT_EQ(Find(all, a)->Due, Money::FromInt(80));
    EXPECT_EQ(Find(all, b)->Due, Money::FromInt(80));
    EXPECT_EQ(Find(all, c)->Due, Money::FromInt(28)); // the room's default goods
    const QString desk = Text(kDeskBills);
    TTenderSet t;
    t.Cash = Money::FromInt(80);
    const TCashierResult r = SettleCashierBill(*order, *Find(all, b), t);
    ASSERT_TRUE(r.Outcome.IsDone()) << r.Outcome.Text().toStdString();
    EXPECT_EQ(Text("select string_agg(concat_ws('/', bTableID, bInRoom, bDocNo = '" + r.DocNo
                   + "', IsFootBill, "
                     "trim_scale(PayMoney)), ' ' order by bTableID) from BillInfo where bID in ('"
                   + a + "', '" + b + "')"),
              "A1/0/t/1/0 A10/0/t/1/80");
    EXPECT_EQ(Text("select trim_scale(bConsumeM) from ReckonBF where bDocNo = '" + r.DocNo + "'"), "80");
    EXPECT_EQ(Int("select count(*) from ReckonDT where dDocNo = '" + r.DocNo + "'"), 2);
    const std::vector<TCashierBill> unpaid = ReadCashierBills(*order, true);
    ASSERT_EQ(unpaid.size(), 1u);
    EXPECT_EQ(unpaid[0].BillID, c);
    EXPECT_EQ(Text(kDeskBills), desk);
}

// A line added after the list was read: the settlement is refused, nothing written, and the
// list read again shows the new amount.
TEST_F(CashierTest, ChangedAfterTheListWasRead)
{
    const QString id = Bill(*order, "A1", 3);
    const TCashierBill row = Row(*order, id);
    ASSERT_TRUE(order->AddDish(id, "G003", "", "", Money::FromInt(1), Money::FromInt(-1), "", false, "", 0));
    TTenderSet t;
    t.Cash = row.Due;
    const TCashierResult r = SettleCashierBill(*order, row, t);
    EXPECT_FALSE(r.Outcome.IsDone());
    EXPECT_TRUE(r.Outcome.Reload);
    // One refusal text, told as information.
    EXPECT_EQ(r.Outcome.Text(), "账单已被其他站点修改，请重新选择账单！");
    EXPECT_TRUE(r.Outcome.IsRefused());
    EXPECT_EQ(Int("select count(*) from ReckonBF where bZt = 2"), 0);
    EXPECT_EQ(Int("select count(*) from BillDetail where dBillID = '" + id + "'"), 2);
    EXPECT_EQ(Row(*order, id).Due, Money::FromInt(32));
    // A payment request's stored total is tested against the bill as it is now.
    ASSERT_TRUE(order->RequestPay(id, "", Money(), Money(), 0, true));
    const TCashierBill requested = Row(*order, id);
    EXPECT_EQ(requested.Due, Money::FromInt(32));
    Exec("update BillDetail set dGoodsNum = 2 where dGoodsID = 'G003' and dBillID = '" + id + "'");
    t.Cash = requested.Due;
    EXPECT_EQ(SettleCashierBill(*order, requested, t).Outcome.Reload, true);
    EXPECT_EQ(Int("select count(*) from ReckonBF where bZt = 2"), 0);
}

// A scan payment is taken and logged by its form before "结账" (on a connection of its own); a
// settlement refused afterwards leaves the log row and the tenders as they were, so the cashier
// still sees what was taken.
TEST_F(CashierTest, AScanPaymentOutlivesARefusedSettlement)
{
    const QString id = Bill(*order, "A1", 3);
    const TCashierBill row = Row(*order, id);
    RecordPayment(order->Connection(), "支付宝", "ZFK20261212120000", row.Due, "2026-12-12 12:00", {"张三", "一号机"});
    TTenderSet t;
    t.Alipay = row.Due;
    t.ScanTradeNo = "ZFK20261212120000";
    ASSERT_TRUE(order->AddDish(id, "G003", "", "", Money::FromInt(1), Money::FromInt(-1), "", false, "", 0));
    const TCashierResult r = SettleCashierBill(*order, row, t);
    EXPECT_FALSE(r.Outcome.IsDone());
    EXPECT_EQ(t.Alipay, row.Due);
    EXPECT_EQ(t.ScanTradeNo, "ZFK20261212120000");
    EXPECT_EQ(Text("select concat_ws('|', sType, sContent, sAdmin) from SysLog where sType = 'PAY'"),
              "PAY|支付宝 ZFK20261212120000 30.00|张三");
    EXPECT_EQ(Int("select count(*) from ReckonBF where bZt = 2"), 0);
}

// Cancelling: the rows move with the reason and the table is free at once; a bill with another
// on its table keeps it occupied; a bill reopened by the front desk's undo is refused (told as a
// refusal), a withdrawal the server fails is a failure; neither moves the bill.
TEST_F(CashierTest, Cancel)
{
    Exec("update SystemSet set sTableState = 1");
    const QString a = Bill(*order, "A1", 2);
    const TCashierResult r = CancelCashierBill(*order, Row(*order, a), "客人走了");
    ASSERT_TRUE(r.Outcome.IsDone()) << r.Outcome.Text().toStdString();
    EXPECT_EQ(Text("select concat_ws('/', wWhys, (select count(*) from WithdrawTableDetail where wBillID = '" + a
                   + "'), "
                     "(select count(*) from BillInfo where bID = '"
                   + a
                   + "'), (select tState from TableInfo where tID = 'A1')) "
                     "from WithdrawTableMain where wID = '"
                   + a + "'"),
              "客人走了/1/0/0");
    EXPECT_TRUE(Logs().contains("餐台[A1]退台，账单号[" + a + "]"));
    const QString b = Bill(*order, "A10", 1);
    const TCashierBill listed = Row(*order, b); // read before the desk or the server spoils it
    Exec(
        "create function fail_withdraw() returns trigger language plpgsql as $$ begin raise exception 'disk full'; end $$");
    const struct {
        const char *what, *spoil, *mend;
        TOutcomeKind kind;
        const char *text;
    } cases[] = {
        {"reopened by the desk's undo", "update BillInfo set bUNReckon = 1 where bID = '%1'",
         "update BillInfo set bUNReckon = 0 where bID = '%1'", TOutcomeKind::Refused, "该单据已经结过账，不能消单！"},
        // The question named no deposit: the cancellation would leave one behind untold.
        {"a deposit taken at the desk since the list", "update BillInfo set bForegift = 30 where bID = '%1'",
         "update BillInfo set bForegift = 0 where bID = '%1'", TOutcomeKind::Refused,
         "餐台 十号桌 的押金已变为 30.00 元，请重新确认！"},
        {"the server fails the withdrawal",
         "create trigger fail_withdraw before insert on WithdrawTableMain for each row execute function fail_withdraw()",
         "drop trigger fail_withdraw on WithdrawTableMain", TOutcomeKind::Failed,
         "修改消单信息时发生错误!原因:<br>ERROR:  disk full"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Exec(QString::fromUtf8(c.spoil).replace("%1", b));
        const TCashierResult told = CancelCashierBill(*order, listed, "");
        EXPECT_EQ(told.Outcome.Kind, c.kind);
        EXPECT_EQ(told.Outcome.Reload, c.kind == TOutcomeKind::Refused) << "a refused bill is read again";
        EXPECT_EQ(FirstLines(told.Outcome.Texts), QStringList{QString::fromUtf8(c.text)});
        EXPECT_EQ(Int("select count(*) from BillInfo where bID = '" + b + "'"), 1);
        EXPECT_EQ(Int("select count(*) from WithdrawTableMain where wID = '" + b + "'"), 0);
        Exec(QString::fromUtf8(c.mend).replace("%1", b));
    }
    EXPECT_TRUE(CancelCashierBill(*order, listed, "").Outcome.IsDone());
}

class CashierRace : public CashierTest {
protected:
    // Two stations, each with its order service; per round station 0 prepares the data, both
    // read the list, both act together, station 0 checks ("" when right).
    void Race(const std::function<void(TOrder &, int)> &reset, const std::function<void(int, TOrder &, int)> &act,
              const std::function<QString(TOrder &, int)> &check)
    {
        std::barrier sync(2);
        std::mutex lock;
        QStringList wrong;
        RunOnThreads(2, [&](int i) {
            std::unique_ptr<TOrder> station = NewStation(QStringLiteral("cashier%1").arg(i));
            for (int round = 0; round < kRounds; ++round) {
                if (i == 0)
                    reset(*station, round);
                sync.arrive_and_wait();
                act(i, *station, round);
                sync.arrive_and_wait();
                if (i == 0)
                    if (const QString w = check(*station, round); !w.isEmpty()) {
                        std::lock_guard guard(lock);
                        wrong << QString::number(round) + ": " + w;
                    }
                sync.arrive_and_wait();
            }
        });
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
    }
    static QString On(TOrder &o, const QString &sql) { return OpenSqlOn(o.Connection(), sql).Fields(0).AsString(); }
    // A fresh terminal bill on A1 with one beer (the last round's settled or left).
    QString Fresh(TOrder &o)
    {
        // Every settlement but the sample restaurant's own.
        ExecSqlOn(o.Connection(), "delete from ReckonDT where dDocNo <> 'ZD01261214000'");
        ExecSqlOn(o.Connection(), "delete from ReckonIC");
        ExecSqlOn(o.Connection(), "delete from ReckonBF where bDocNo <> 'ZD01261214000'");
        ExecSqlOn(o.Connection(),
                  "delete from BillDetail where dBillID in (select bID from BillInfo where bTableID in ('A1', 'A10'))");
        ExecSqlOn(o.Connection(), "delete from BillInfo where bTableID in ('A1', 'A10')");
        ExecSqlOn(o.Connection(), "update TableInfo set tState = 0 where tID in ('A1', 'A10')");
        return Bill(o, "A1", 1);
    }
    QString billId;
};

// Two cashiers on one bill, and a cashier against the front desk's checkout: one settlement.
TEST_F(CashierRace, OneSettlementOfOneBill)
{
    for (const bool desk : {false, true}) {
        Race([&](TOrder &o, int) { billId = Fresh(o); },
             [&](int i, TOrder &o, int) {
                 if (desk && i == 1) {
                     TCheckoutModel model;
                     QString error;
                     if (LoadCheckoutBill(model, billId, error, o.Connection())) {
                         model.Tenders.Cash = model.Due;
                         model.Tenders.PayType = "现金";
                         SettleBillsOn(model, o.Connection());
                     }
                     return;
                 }
                 const std::vector<TCashierBill> list = ReadCashierBills(o, true);
                 if (const TCashierBill *row = Find(list, billId)) {
                     TTenderSet t;
                     t.Cash = row->Due;
                     SettleCashierBill(o, *row, t);
                 }
             },
             [&](TOrder &o, int) {
                 // One settlement in all, the bill's, with its one line.
                 const QString s =
                     On(o, "select concat_ws('/', count(*), count(*) filter (where bDocNo = (select bDocNo from "
                           "BillInfo where bID = '"
                               + billId
                               + "' and bInRoom = 0)), (select count(*) from ReckonDT "
                                 "where dDocNo <> 'ZD01261214000')) from ReckonBF where bDocNo <> 'ZD01261214000'");
                 return s == "1/1/1" ? QString() : s;
             });
    }
}

// Two stations paying two bills with one card whose balance covers one: one pays.
TEST_F(CashierRace, OneCardBeyondItsBalance)
{
    QString other;
    const int m02 = MemberKeyOf(QStringLiteral("M02"));
    Race(
        [&](TOrder &o, int) {
            billId = Fresh(o);
            other = Bill(o, "A10", 1);
            ExecSqlOn(o.Connection(), "update Custom set cMoney = 15 where cId = 'M02'", {});
        },
        [&](int i, TOrder &o, int) {
            const std::vector<TCashierBill> list = ReadCashierBills(o, true);
            const TCashierBill *row = Find(list, i == 0 ? billId : other);
            TTenderSet t;
            t.Card = row->Due;
            t.CardNo = "M02";
            t.CardKey = m02;
            SettleCashierBill(o, *row, t);
        },
        [&](TOrder &o, int) {
            const QString s =
                On(o, "select concat_ws('/', trim_scale(cMoney), (select count(*) from BillInfo where bID in ('"
                          + billId + "', '" + other
                          + "') and bInRoom = 0), (select count(*) from ReckonIC where iCardNo = 'M02' "
                            "and iDocNo in (select bDocNo from BillInfo where bID in ('"
                          + billId + "', '" + other + "')))) from Custom where cId = 'M02'");
            return s == "5/1/1" ? QString() : s;
        });
}

// The server process dies at each step of the settlement: nothing of it is left.
TEST_F(CashierTest, BackendKilledAtEachStep)
{
    const QString id = Bill(*order, "A1", 3);
    QSqlDatabase watcher = db->database.open("watcher");
    for (const TCashierStep step : StepsThrough(TCashierStep::Commit)) {
        TOrder station(QStringLiteral("killed%1").arg(int(step)));
        station.SetSession("触摸屏", "01", "一号机", "0001", "张三");
        const QString pid = OpenSqlOn(station.Connection(), "select pg_backend_pid()").Fields(0).AsString();
        auto hook = gCashierStepHook.Set([&](TCashierStep at) {
            if (at == step)
                QSqlQuery(watcher).exec("select pg_terminate_backend(" + pid + ")");
        });
        TTenderSet t;
        t.Card = Money::FromInt(30);
        t.CardNo = "M01";
        t.CardKey = MemberKeyOf(t.CardNo);
        const TCashierResult r = SettleCashierBill(station, Row(*order, id), t);
        hook.Reset();
        EXPECT_FALSE(r.Outcome.IsDone()) << int(step);
        EXPECT_EQ(
            Text(
                "select concat_ws('/', (select count(*) from ReckonBF), (select count(*) from ReckonDT where dZt = 2), "
                "(select count(*) from BillDetail where dBillID = '"
                + id
                + "'), (select bInRoom || bDocNo || IsFootBill "
                  "from BillInfo where bID = '"
                + id
                + "'), (select trim_scale(cMoney) from Custom where cId = 'M01'), "
                  "(select tState from TableInfo where tID = 'A1'))"),
            "1/0/1/10/500/1")
            << int(step);
    }
}
