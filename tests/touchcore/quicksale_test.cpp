// HallQuick's sale: the checkout's figures and checks and the commit's rows as one table of
// cases; stock of goods kept in stock and of recipes; the member card; two stations on one
// number stem at once; a sale racing a purchase-in of the same goods; a server connection
// ended at each step of the commit.
#include "core/datamodule.h"
#include "service/billguard.h"
#include "tests/desk/tableservice.h"

#include "core/sqlstate.h"
#include "core/textutil.h"
#include "stock/core/stockdocs.h"
#include "touchcore/quicksalemodel.h"

#include <QSqlQuery>

#include <atomic>
#include <functional>
#include <limits>
#include "tests/support/globalsql.h"

namespace {

Money M(const char *text)
{
    return Money::FromString(QString::fromLatin1(text));
}

TSaleLine Line(const char *goods, const char *price, const char *quantity)
{
    TSaleLine l;
    l.GoodsID = QString::fromLatin1(goods);
    l.GoodsName = l.GoodsID + QStringLiteral("名");
    l.GoodsUnit = QStringLiteral("份");
    l.QuickCode = QStringLiteral("JM");
    l.Spec = QStringLiteral("大");
    l.Price = M(price);
    l.Quantity = M(quantity);
    return l;
}

// The sale of `lines` at `decimals`, tendered as given.
TQuickSaleModel Model(const QList<TSaleLine> &lines, int decimals, const TTenderSet &tenders)
{
    TQuickSaleModel s(lines);
    s.SetReceivableDecimals(decimals);
    s.Tenders() = tenders;
    return s;
}

// The same as the commit takes it, with the change the checkout shows.
TQuickSale Sale(const QList<TSaleLine> &lines, int decimals, const TTenderSet &tenders)
{
    return Model(lines, decimals, tenders).Sale();
}

const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 30));

} // namespace

class QuickSale : public TableService {
protected:
    void SetUp() override
    {
        TableService::SetUp();
        gOperatorId = QStringLiteral("0001");
        gOperator = QStringLiteral("[0001]张三");
        gDepotId = QStringLiteral("000");
        // G002 is kept in stock (cost 3); the dish G001 has a recipe of the ingredient I01 and
        // of the kept goods G002; G003 is neither.
        Exec("update GoodsInfo set gUseStock = 1 where gID = 'G002'");
        Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gIsDosage) values ('I01', 2, '鸡肉', '克', 1)");
        Exec("insert into SetDosage (sGoodsid, sDosage, sNum) values ('G001', 'I01', 0.3333), ('G001', 'G002', 1)");
        Exec("insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('000', 'G002', 100, 3)");
        Exec("insert into Custom (cId, cName, cPassWord, cMoney, cCount, cSum, cIntegral, cLastInteg) values "
             "('C9', '王五', '', 200, 4, 0, 0, 0)");
    }

    TQuickCommit Commit(const TQuickSale &sale, const QSqlDatabase &db = QSqlDatabase())
    {
        return CommitQuickSale(sale, TQuickStation::Current(), db, kNow);
    }
    QString Stock(const char *goods) const
    {
        return Text(
            QStringLiteral("select coalesce((select trim_scale(sNum) || '/' || trim_scale(sPrice) from StockInfo "
                           "where sID = '000' and sGoodsID = '%1'), 'none')")
                .arg(QLatin1String(goods)));
    }
    QString Everything() const
    {
        return Text(
            "select concat_ws('|', (select count(*) from ReckonBF), (select count(*) from ReckonDT), "
            "(select count(*) from ReckonIC), (select string_agg(sGoodsID || sNum, ',' order by ID) from StockInfo), "
            "(select cMoney || '/' || cCount || '/' || cIntegral || '/' || cSum from Custom where cId = 'C9'))");
    }
};

// The checkout's figures, its refusals and the head it writes, case by case.
TEST_F(QuickSale, CheckoutCasesFiguresRefusalsAndHead)
{
    struct TCase {
        const char *name;
        QList<TSaleLine> lines;
        int decimals;
        TTenderSet tenders;
        const char *receivable;
        const char *stillChange; // "still/change" as shown
        const char *refusal;     // "" when accepted
        const char *head;        // bConsumeM/bIncomeM/bDeductM/bCash/bTicket/bBankCard/bChange/bFkfs
    };
    const auto tender = [](const char *cash, const char *card = "0", const char *bank = "0",
                           const char *voucher = "0") {
        TTenderSet t;
        t.Cash = M(cash);
        t.Card = M(card);
        t.CardNo = t.Card.IsZero() ? QString() : QStringLiteral("C9");
        t.CardKey = MemberKeyOf(t.CardNo);
        t.BankCard = M(bank);
        t.Voucher = M(voucher);
        return t;
    };
    const TCase cases[] = {
        {"12.35 rounds down to whole yuan",
         {Line("G003", "12.35", "1")},
         0,
         tender("20"),
         "12",
         "0.00/8.00",
         "",
         "12.35/12/0.35/12/0/0/8/现金"},
        {"12.50 rounds away from zero",
         {Line("G003", "6.25", "2")},
         0,
         tender("13"),
         "13",
         "0.00/0.00",
         "",
         "12.5/13/-0.5/13/0/0/0/现金"},
        {"one decimal",
         {Line("G003", "12.35", "1")},
         1,
         tender("12.4"),
         "12.4",
         "0.00/0.00",
         "",
         "12.35/12.4/-0.05/12.4/0/0/0/现金"},
        {"card 15 and cash 5 of 10: change beyond the cash",
         {Line("G003", "10", "1")},
         0,
         tender("5", "15"),
         "10",
         "0.00/10.00",
         "找零金额[10.00]大于现金付款[5]！",
         ""},
        {"bank card 12 of 10 without cash",
         {Line("G003", "10", "1")},
         0,
         tender("0", "0", "12"),
         "10",
         "0.00/0.00",
         "付款金额[12]大于应收金额[10]！",
         ""},
        {"cash short",
         {Line("G003", "10.5", "1")},
         2,
         tender("5"),
         "10.5",
         "5.50/0.00",
         "付款金额[5]小于应收金额[10.5]！",
         ""},
        {"voucher 10 and cash 50 of 30",
         {Line("G002", "15", "2")},
         0,
         tender("50", "0", "0", "10"),
         "30",
         "0.00/30.00",
         "",
         "30/30/0/20/10/0/30/现金,代金券"},
        // A return pays its cash out: the tender is named.
        {"all returns, no tender",
         {Line("G003", "4", "-1"), Line("G002", "6", "-1")},
         0,
         tender("0"),
         "-10",
         "0.00/10.00",
         "",
         "-10/-10/0/-10/0/0/10/现金"},
        {"nothing due, nothing paid", {Line("G003", "0", "1")}, 0, tender("0"), "0", "0.00/0.00", "", "0/0/0/0/0/0/0/"},
        // The receivable rounds the total as shown, to two decimals (half to even) first.
        {"a total of 0.125 shows and receives 0.12",
         {Line("G003", "0.125", "1")},
         2,
         tender("0.12"),
         "0.12",
         "0.00/0.00",
         "",
         "0.12/0.12/0/0.12/0/0/0/现金"},
        {"-0.5 rounds away from zero",
         {Line("G003", "0.5", "-1")},
         0,
         tender("0"),
         "-1",
         "0.00/1.00",
         "",
         "-0.5/-1/0.5/-1/0/0/1/现金"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        Exec("delete from ReckonBF where bZt = 3");
        const TQuickSaleModel sale = Model(c.lines, c.decimals, c.tenders);
        EXPECT_EQ(PlainNumberText(sale.Receivable()), QString::fromLatin1(c.receivable));
        const TQuickDue due = sale.Due();
        EXPECT_EQ(MoneyText(due.StillToPay) + "/" + MoneyText(due.Change), QString::fromLatin1(c.stillChange));
        const QString refusal = sale.Refusal();
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
        if (!refusal.isEmpty())
            continue;
        const TQuickCommit done = Commit(sale.Sale());
        ASSERT_TRUE(done.Outcome.IsDone()) << done.Outcome.Text().toStdString();
        EXPECT_EQ(
            Text(
                "select concat_ws('/', trim_scale(bConsumeM), trim_scale(bIncomeM), trim_scale(bDeductM), "
                "trim_scale(bCash), trim_scale(bTicket), trim_scale(bBankCard), trim_scale(bChange), bFkfs) from ReckonBF "
                "where bDocNo = '"
                + done.DocNo + "'"),
            QString::fromUtf8(c.head));
    }
}

// Every column the commit writes, for a sale of two lines paid by Alipay and WeChat.
TEST_F(QuickSale, WritesTheHeadAndLinesAsTheHandOverAndReportsReadThem)
{
    TTenderSet t;
    t.Alipay = M("30");
    t.WeChat = M("6.5");
    TQuickSale sale = Sale({Line("G002", "15", "2"), Line("G003", "6.5", "1")}, 2, t);
    sale.AlipayTradeNo = "ZFB1";
    sale.WeChatTradeNo = "WX1";
    const TQuickCommit done = Commit(sale);
    ASSERT_TRUE(done.Outcome.IsDone()) << done.Outcome.Text().toStdString();
    EXPECT_EQ(done.DocNo, "ZD01261215001");
    EXPECT_EQ(
        Text("select concat_ws('|', bDocNo, bDate, bUser, bMemo, bMebID, bPOSID, trim_scale(bZfb), trim_scale(bWx), "
             "bZfID, bFkfs, bZt) from ReckonBF where bZt = 3"),
        // bPOSID: the counter's station number, as the takings per cash point list it.
        "ZD01261215001|2026-12-15 10:30|0001|前台POS销售||01|30|6.5|ZFB1 WX1|微信,支付宝|3");
    EXPECT_EQ(
        Text(
            "select string_agg(concat_ws('/', dDocNo, dBillID, dBeginTime, dEndTime, dGoodsID, dGoodsName, dGoodsUnit, "
            "dGoodsJM, dGspec, trim_scale(dRateAgio), trim_scale(dGoodsNum), trim_scale(dGoodsPrice), "
            "trim_scale(dAgioPrice), dUser, dAddMan, dMemo, trim_scale(dCostPrice), dZt), ' ; ' order by dID) "
            "from ReckonDT where dZt = 3"),
        "ZD01261215001//2026-12-15 10:30/2026-12-15 10:30/G002/G002名/份/JM/大/1/2/15/15/[0001]张三/[0001]张三/POS端消费/3/3"
        " ; ZD01261215001//2026-12-15 10:30/2026-12-15 10:30/G003/G003名/份/JM/大/1/1/6.5/6.5/[0001]张三/[0001]张三/"
        "POS端消费/0/3");
}

// A dish made from a recipe costs what its ingredients cost in the depot, as the front desk's
// settlement books them: 0.3333 × 6 + 1 × 3; a goods without a recipe its own cost there.
TEST_F(QuickSale, ARecipeDishCostsItsIngredients)
{
    Exec("insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('000', 'I01', 100, 6)");
    const TQuickCommit done = Commit(Sale({Line("G001", "38", "2"), Line("G002", "10", "1")}, 0, TTenderSet()));
    ASSERT_TRUE(done.Outcome.IsDone()) << done.Outcome.Text().toStdString();
    EXPECT_EQ(Text("select string_agg(dGoodsID || '/' || trim_scale(dCostPrice), ' ' order by dGoodsID) from ReckonDT "
                   "where dDocNo = '"
                   + done.DocNo + "'"),
              "G001/4.9998 G002/3");
}

// Kept goods move by their quantity, recipes by their rows whether or not the dish is kept;
// a missing row starts at 0 at cost 0; a return brings stock back.
TEST_F(QuickSale, StockOfKeptGoodsAndRecipes)
{
    struct TCase {
        const char *name;
        QList<TSaleLine> lines;
        const char *g001, *g002, *g003, *i01;
    };
    const TCase cases[] = {
        {"the dish with a recipe", {Line("G001", "38", "3")}, "none", "97/3", "none", "-0.9999/0"},
        {"kept goods, and goods kept by nobody",
         {Line("G002", "10", "2"), Line("G003", "2", "5")},
         "none",
         "95/3",
         "none",
         "-0.9999/0"},
        {"returns add back", {Line("G001", "38", "-3"), Line("G002", "10", "-2")}, "none", "100/3", "none", "0/0"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TQuickCommit done = Commit(Sale(c.lines, 0, TTenderSet()));
        ASSERT_TRUE(done.Outcome.IsDone()) << done.Outcome.Text().toStdString();
        EXPECT_EQ(Stock("G001"), c.g001);
        EXPECT_EQ(Stock("G002"), c.g002);
        EXPECT_EQ(Stock("G003"), c.g003);
        EXPECT_EQ(Stock("I01"), c.i01);
    }
}

// A sale at a counter whose depot another station deleted after the counter chose it: a sale
// that would take stock is refused naming the depot and stores nothing; one whose goods take no
// stock is sold.
TEST_F(QuickSale, ACounterWhoseDepotIsGoneSellsNothingThatTakesStock)
{
    Exec("insert into SetDepot (sID, sName) values ('03', '旧仓')");
    gDepotId = QStringLiteral("03");
    QSqlDatabase office = db->database.open(QStringLiteral("office"));
    execOrFail(office, "delete from SetDepot where sID = '03'");
    const QString before = Everything();
    for (const QList<TSaleLine> &lines : {QList<TSaleLine>{Line("G002", "10", "2")}, {Line("G001", "38", "1")}}) {
        const TQuickCommit refused = Commit(Sale(lines, 0, TTenderSet()));
        EXPECT_TRUE(refused.Outcome.IsRefused());
        EXPECT_EQ(refused.Outcome.Text(),
                  "本站点的本地仓库[03]已被删除，这次结账没有保存，请重新设置本站点的本地仓库后再结账！");
        EXPECT_EQ(Everything(), before);
    }
    EXPECT_TRUE(Commit(Sale({Line("G003", "2", "5")}, 0, TTenderSet())).Outcome.IsDone());
    EXPECT_EQ(Int("select count(*) from StockInfo where sID = '03'"), 0);
    office.close();
}

// The member's visit and points, the card debit and its record; a balance spent meanwhile or
// a card gone refuses the whole sale.
TEST_F(QuickSale, MemberCardVisitPointsAndDebit)
{
    struct TCase {
        const char *name;
        int rule;
        const char *perPoint;
        const char *balance; // set just before the commit
        const char *cardNo;
        const char *card;
        const char *cash;
        const char *message; // "" when committed
        const char *member;  // cMoney/cCount/cIntegral/cSum after, "" when unchanged
        int icRows;
    };
    const TCase cases[] = {
        {"points by whole yuan, card pays all", 1, "10", "200", "C9", "99.8", "0", "", "100.2000/5/9/99.8000", 1},
        {"below one yuan a point earns nothing", 1, "0.5", "200", "C9", "99.8", "0", "", "100.2000/5/0/99.8000", 1},
        {"points per visit, paid in cash", 2, "1", "200", "C9", "0", "99.8", "", "200.0000/5/0/99.8000", 0},
        {"balance spent at another station", 1, "10", "50", "C9", "99.8", "0", "卡内余额不足，请选择其它付款方式！", "",
         0},
        {"card removed meanwhile", 1, "10", "200", "C8", "99.8", "0", "储值卡号[C8]不存在！", "", 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        Exec("update Custom set cMoney = 200, cCount = 4, cIntegral = 0, cLastInteg = 0, cSum = 0, cDateLast = ''");
        Exec("delete from ReckonIC");
        Exec(QStringLiteral("update SystemSet set sUseIntegral = %1, sMIntegral = %2, sTimeInteg = 0")
                 .arg(c.rule)
                 .arg(QLatin1String(c.perPoint)));
        TTenderSet t;
        t.CardNo = QString::fromLatin1(c.cardNo);
        t.CardKey = MemberKeyOf(t.CardNo);
        t.Card = M(c.card);
        t.Cash = M(c.cash);
        const TQuickSale sale = Sale({Line("G003", "99.8", "1")}, 2, t);
        Exec(QStringLiteral("update Custom set cMoney = %1").arg(QLatin1String(c.balance)));
        const QString before = Everything();
        const TQuickCommit done = Commit(sale);
        EXPECT_EQ(done.Outcome.Text(), QString::fromUtf8(c.message));
        if (!done.Outcome.IsDone()) {
            EXPECT_EQ(Everything(), before);
            continue;
        }
        EXPECT_EQ(
            Text(
                "select concat_ws('/', cMoney, cCount, cIntegral, cSum) || ' ' || cDateLast from Custom where cId = 'C9'"),
            QString::fromLatin1(c.member) + " 2026-12-15 10:30");
        EXPECT_EQ(Int("select count(*) from ReckonIC"), c.icRows);
        if (c.icRows)
            EXPECT_EQ(
                Text(
                    "select concat_ws('/', iDocNo, iDate, iCardNo, trim_scale(iAMT), trim_scale(iBAMT), iUser) from ReckonIC"),
                done.DocNo + "/2026-12-15 10:30/C9/99.8/0/[0001]张三");
    }
}

// Two stations of one number stem commit at the same moment, round after round: every sale
// is stored under a number of its own.
TEST_F(QuickSale, TwoStationsOnOneStemGetTwoNumbers)
{
    constexpr int kRounds = 40;
    const TQuickSale sale = Sale({Line("G002", "10", "1")}, 0, TTenderSet());
    std::atomic<int> failed = 0;
    for (int round = 0; round < kRounds; ++round)
        TwoStations([&](int, QSqlDatabase &con) {
            if (!CommitQuickSale(sale, TQuickStation::Current(), con, kNow).Outcome.IsDone())
                ++failed;
        });
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Int("select count(distinct bDocNo) from ReckonBF where bZt = 3 and bDocNo like 'ZD01261215%'"),
              2 * kRounds);
    EXPECT_EQ(Stock("G002"), QString::number(100 - 2 * kRounds) + "/3");
}

// A sale and a purchase-in of the same goods at the same moment: neither change is lost.
TEST_F(QuickSale, SaleRacingAPurchaseInKeepsStockExact)
{
    constexpr int kRounds = 40;
    Exec("insert into YielderInfo (yID, yName) values ('Y01', '粮油公司')");
    const TQuickSale sale = Sale({Line("G001", "38", "1"), Line("G002", "10", "1")}, 0, TTenderSet());
    TStockDocHead head;
    head.Date = kNow.date();
    head.DepotId = "000";
    head.DepotName = "总仓库";
    head.Keeper = head.Buyer = head.ShopManager = head.Operator = "0001";
    head.SupplierId = "Y01";
    head.SupplierText = "粮油公司";
    head.MachineNo = "01";
    TStockDocLine in;
    in.GoodsId = "G002";
    in.Name = "啤酒";
    in.Price = M("3");
    in.Num = M("10");
    in.Amount = M("30");
    std::atomic<int> failed = 0;
    for (int round = 0; round < kRounds; ++round)
        TwoStations([&](int i, QSqlDatabase &con) {
            const bool done = i == 0 ? CommitQuickSale(sale, TQuickStation::Current(), con, kNow).Outcome.IsDone()
                                     : SaveStockDocumentOn(TStockDocKind::PurchaseIn, head, {in}, con).Outcome.IsDone();
            if (!done)
                ++failed;
        });
    EXPECT_EQ(failed, 0);
    // Each round: one sold, one through the dish's recipe, ten bought in.
    EXPECT_EQ(Stock("G002"), QString::number(100 + 8 * kRounds) + "/3");
}

// The server connection ends at each step of the commit: nothing of the sale remains, and the
// same sale commits afterwards.
TEST_F(QuickSale, AConnectionEndedMidCommitLeavesNothing)
{
    TTenderSet t;
    t.CardNo = "C9";
    t.CardKey = MemberKeyOf(t.CardNo);
    t.Card = M("40");
    const TQuickSale sale = Sale({Line("G001", "38", "1"), Line("G002", "10", "1")}, 0, t);
    const QString before = Everything();
    QSqlDatabase killer = db->database.open(QStringLiteral("killer"));
    for (const TQuickSaleStep step : StepsThrough(TQuickSaleStep::Card)) {
        SCOPED_TRACE(int(step));
        QSqlDatabase g = Global();
        const QString pid = Text("select pg_backend_pid()");
        bool killed = false;
        auto hook = gQuickSaleStepHook.Set([&](TQuickSaleStep at) {
            if (at == step)
                killed = QSqlQuery(killer).exec("select pg_terminate_backend(" + pid + ")");
        });
        const TQuickCommit done = Commit(sale);
        hook.Reset();
        EXPECT_TRUE(killed);
        EXPECT_FALSE(done.Outcome.IsDone());
        // One sentence, without the words the sale's own refusals carry.
        EXPECT_TRUE(IsFailureSentence(done.Outcome.Text())) << done.Outcome.Text().toStdString();
        g.close();
        ASSERT_TRUE(g.open());
        EXPECT_EQ(Everything(), before);
    }
    killer.close();
    ASSERT_TRUE(Commit(sale).Outcome.IsDone());
    EXPECT_NE(Everything(), before);
}

// Every change of the sale that would take a line or the total past its bound is refused in
// the bound's words and leaves the sale as it was; none throws, whatever figure it is given.
TEST(QuickSaleBounds, ChangesPastABoundAreRefusedAndChangeNothing)
{
    TQuickSaleModel sale;
    TSaleLine goods;
    goods.GoodsID = "G1";
    goods.Price = Money::FromInt(999999);
    EXPECT_EQ(sale.Add(goods), "");
    const Money largest = Money::FromUnits(std::numeric_limits<std::int64_t>::max());
    const struct {
        const char *what;
        std::function<QString()> change;
        QString refusal;
    } cases[] = {
        {"quantity past the bound", [&] { return sale.Edit(0, Money::FromInt(100000), Money::FromInt(1)); },
         "数量不能大于99999!"},
        {"the largest quantity", [&] { return sale.Edit(0, largest, Money::FromInt(1)); }, "数量不能大于99999!"},
        {"price past the bound", [&] { return sale.Edit(0, Money::FromInt(1), largest); },
         "商品单价不能大于999999，请重新录入！"},
        {"a total past an amount", [&] { return sale.Edit(0, Money::FromInt(99999), Money::FromInt(999999)); },
         "合计金额不能大于99999999！"},
        {"one more past an amount", [&] { return sale.AddOne(0); }, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString refusal;
        EXPECT_NO_THROW(refusal = c.change());
        EXPECT_EQ(refusal, c.refusal);
    }
    // The last case was allowed (2 x 999999): past 99999999 with 99 more lines it is not.
    EXPECT_EQ(sale.Line(0).Quantity, Money::FromInt(2));
    for (int i = 0; i < 99; ++i)
        sale.AddOne(0);
    EXPECT_EQ(sale.Line(0).Quantity, Money::FromInt(100));
    EXPECT_EQ(sale.AddOne(0), "合计金额不能大于99999999！");
    EXPECT_EQ(sale.Line(0).Quantity, Money::FromInt(100));
    EXPECT_EQ(MoneyText(sale.Total()), "99999900.00");

    // Lines that offset each other: returning one turns the total past the bound.
    TQuickSaleModel offset;
    EXPECT_EQ(offset.Add(goods), "");
    EXPECT_EQ(offset.Add(goods), "");
    EXPECT_EQ(offset.Edit(0, Money::FromInt(60), goods.Price), "");
    EXPECT_EQ(offset.Edit(1, Money::FromInt(-60), goods.Price), "");
    EXPECT_EQ(offset.Return(1), "合计金额不能大于99999999！");
    EXPECT_EQ(offset.Line(1).Quantity, Money::FromInt(-60));
}
