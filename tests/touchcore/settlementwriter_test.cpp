// One sale settled by each of the three programs (the front desk's checkout, the terminal's
// cashier, the fast-food commit) books the same figures in the same columns: the takings, the
// cash kept, the card debit, the member's points and spending, the costs of a recipe dish and of
// a kept goods, and the stock each program takes (the terminal's given back by its undo); a
// terminal's bill settled at the front desk is footed as its own cashier foots it; a company's
// account passes or is refused by one rule at every till that takes one.
#include "tests/touchcore/orderfixture.h"

#include "core/settlementfigures.h"
#include "office/core/agioschemes.h"
#include "service/checkout.h"
#include "service/memberrecords.h"
#include "service/settle.h"
#include "service/settlementundo.h"
#include "service/splitpayment.h"
#include "touchcore/ordersettle.h"
#include "touchcore/quicksale.h"
#include "tests/support/globalsql.h"

namespace {

enum class TSource { Desk, Terminal, Quick };

Money M(const char *text)
{
    return Money::FromString(QString::fromLatin1(text));
}

} // namespace

class SettlementWriter : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        gDepotId = QStringLiteral("01");
        gDepotName = QStringLiteral("总仓");
        Exec("insert into SetDepot (sID, sName) values ('01', '总仓') on conflict do nothing");
        gOperator = QStringLiteral("张三");
        gOperatorName = QStringLiteral("张三");
        // A soup made of three portions of an ingredient at 0.50 (its own cost price says 9),
        // beer kept in stock at 4.
        Exec("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gSellM, gIsSell, gStockM) values "
             "('R01', 2, '鸡汤', 'JT', '份', 20, 1, 9), ('I01', 2, '鸡肉', 'JR', '份', 0, 0, 0)");
        Exec("insert into SetDosage (sGoodsid, sDosage, sNum) values ('R01', 'I01', 3)");
        Exec("update GoodsInfo set gUseStock = 1, gStockM = 4 where gID = 'G002'");
        Exec("insert into Custom (cId, cName, cMoney, cPassWord) values ('M01', '王五', 500, '')");
        Exec("update SystemSet set sUseIntegral = 1, sMIntegral = 1");
    }

    // Two soups and three beers (70.00), 20.00 from the member's card and 100.00 cash: 50.00 back.
    // With `refusal`, a settlement refused is told there instead of failing the test.
    QString Settle(TSource source, QString *refusal = nullptr)
    {
        const auto done = [refusal](const TOutcome &outcome) {
            if (refusal)
                *refusal = outcome.IsDone() ? QString() : outcome.Texts.join('|');
            else
                EXPECT_TRUE(outcome.IsDone()) << outcome.Texts.join('|').toStdString();
        };
        switch (source) {
        case TSource::Desk: {
            const QString bill = TerminalBill("A1");
            TCheckoutModel model;
            QString error;
            EXPECT_TRUE(LoadCheckoutBill(model, bill, error)) << error.toStdString();
            model.Member.CardNo = "M01";
            model.Member.Key = MemberKeyOf(model.Member.CardNo);
            model.Member.Balance = M("500");
            TUnionMoney split;
            split.ToCollect = model.StillToPay;
            split.CardBalance = model.Member.Balance;
            split.Amounts[utCash] = M("100");
            split.Amounts[utCard] = M("20");
            split.Cash = true;
            EXPECT_EQ(UnionRefusal(split), "");
            ApplyUnionTenders(model, split);
            const TSettleResult r = SettleBillsOn(model);
            done(r.Outcome);
            return r.Outcome.IsDone() ? model.DocNo : QString();
        }
        case TSource::Terminal: {
            const QString bill = TerminalBill("A10");
            TTenderSet t;
            t.Cash = M("100");
            t.Card = M("20");
            t.CardNo = "M01";
            t.CardKey = MemberKeyOf(t.CardNo);
            const std::vector<TCashierBill> bills = ReadCashierBills(*order, true);
            const auto row =
                std::find_if(bills.begin(), bills.end(), [&](const TCashierBill &b) { return b.BillID == bill; });
            EXPECT_NE(row, bills.end());
            const TCashierResult r = SettleCashierBill(*order, *row, t);
            done(r.Outcome);
            return r.DocNo;
        }
        case TSource::Quick: {
            TQuickSale sale;
            const auto line = [](const char *goods, const char *name, const char *price, const char *qty) {
                TSaleLine l;
                l.GoodsID = goods;
                l.GoodsName = name;
                l.GoodsUnit = "份";
                l.Price = M(price);
                l.Quantity = M(qty);
                return l;
            };
            sale.Lines = {line("R01", "鸡汤", "20", "2"), line("G002", "啤酒", "10", "3")};
            sale.Total = sale.Receivable = M("70");
            sale.Tenders.Cash = M("100");
            sale.Tenders.Card = M("20");
            sale.Tenders.CardNo = "M01";
            sale.Tenders.CardKey = MemberKeyOf(sale.Tenders.CardNo);
            sale.Change = QuickDue(sale.Receivable, sale.Tenders).Change;
            const TQuickCommit r = CommitQuickSale(sale, {"0001", "[0001]张三", "01", "01", "01"});
            done(r.Outcome);
            return r.DocNo;
        }
        }
        return {};
    }

    // The terminal's bill of the sale on `table`.
    QString TerminalBill(const QString &table)
    {
        EXPECT_TRUE(order->CheckIn(table, 2, "[0001]张三", "", "", 0)) << order->GetLastError().toStdString();
        QString id;
        EXPECT_TRUE(order->GetOpenBillID(table, id, 0));
        EXPECT_TRUE(order->AddDish(id, "R01", "", "", M("2"), M("-1"), "[0001]张三", false, "", 0))
            << order->GetLastError().toStdString();
        EXPECT_TRUE(order->AddDish(id, "G002", "", "", M("3"), M("-1"), "[0001]张三", false, "", 0))
            << order->GetLastError().toStdString();
        return id;
    }
};

TEST_F(SettlementWriter, TheSameSaleBooksTheSameWhoeverSettles)
{
    const struct {
        const char *what;
        TSource source;
        int zt;
        const char *stock;       // what left the depot: beer, ingredient
        const char *commissions; // rows and their sum
    } cases[] = {
        // The front desk counts the goods switched to commissions (the beer: 3 × 2), the
        // terminal every goods with a rule (and the soup: 2 × 1), the fast-food sale none.
        {"front desk", TSource::Desk, 0, "-3/-6", "1/6"},
        {"terminal", TSource::Terminal, 2, "-3/-6", "2/8"},
        {"fast food", TSource::Quick, 3, "-3/-6", "0/0"},
    };
    Exec("insert into SetDeduct (sGoodsID, sWaiterID, sDeduct) values ('G002', 'TC000', 2), ('R01', 'TC000', 1)");
    Exec("update GoodsInfo set gUseDeduct = case when gID = 'G002' then 1 else 0 end where gID in ('G002', 'R01')");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Exec("delete from StockInfo; insert into StockInfo (sID, sGoodsID, sNum, sPrice) values "
             "('01', 'G002', 100, 4), ('01', 'I01', 100, 0.5)");
        Exec("update Custom set cMoney = 500, cIntegral = 0, cSum = 0, cCount = 0 where cId = 'M01'");
        const QString doc = Settle(c.source);
        ASSERT_FALSE(doc.isEmpty());
        const QString where = " where bDocNo = '" + doc + "'";
        // The takings are what was owed; the cash kept is the cash less the change.
        EXPECT_EQ(
            Text("select concat_ws('/', bZt, trim_scale(bIncomeM), trim_scale(bCash), trim_scale(bICCard), bMebID) "
                 "from ReckonBF"
                 + where),
            QString("%1/70/50/20/M01").arg(c.zt));
        EXPECT_EQ(Text("select string_agg(trim_scale(iAMT)::text, ',') from ReckonIC where iDocNo = '" + doc + "'"),
                  "20");
        EXPECT_EQ(Text("select concat_ws('/', trim_scale(cMoney), cIntegral, trim_scale(cSum), cCount) from Custom "
                       "where cId = 'M01'"),
                  "480/70/70/1");
        // The soup costs its ingredients (3 × 0.50), the beer its cost.
        EXPECT_EQ(
            Text("select string_agg(concat_ws('/', dGoodsID, trim_scale(dGoodsNum), trim_scale(dCostPrice), dZt), ' ' "
                 "order by dGoodsID) from ReckonDT where dDocNo = '"
                 + doc + "'"),
            QString("G002/3/4/%1 R01/2/1.5/%1").arg(c.zt));
        EXPECT_EQ(Text("select concat_ws('/', (select trim_scale(sNum - 100) from StockInfo where sGoodsID = 'G002'), "
                       "(select trim_scale(sNum - 100) from StockInfo where sGoodsID = 'I01'))"),
                  c.stock);
        EXPECT_EQ(Text("select concat_ws('/', count(*), coalesce(trim_scale(sum(mDeductSum)), 0)) from ReckonDM "
                       "where mDocNo = '"
                       + doc + "'"),
                  c.commissions);
        if (c.source != TSource::Quick)
            // Footed for the terminal's cashier list: tendered, change, tender, cashier.
            EXPECT_EQ(
                Text(
                    "select concat_ws('/', IsFootBill, trim_scale(PayMoney), trim_scale(BalanceMoney), PayType, Cashier) "
                    "from BillInfo"
                    + where),
                c.source == TSource::Desk ? "1/120/50/联合结账/[0000] 张三" : "1/120/50/现金 储值卡/[0001] 张三");
    }
    // The terminal's list shows both bills settled, neither still to pay: what the settlement
    // took (120 tendered less 50 change) and the change.
    const std::vector<TCashierBill> listed = ReadCashierBills(*order, false);
    ASSERT_EQ(listed.size(), 2u);
    for (const TCashierBill &b : listed)
        EXPECT_TRUE(b.Settled && b.PayMoney == M("70") && b.Balance == M("50")) << b.BillID.toStdString();
    EXPECT_TRUE(ReadCashierBills(*order, true).empty());
}

// A card the till took in use and reported lost or stopped (as the member dialog stores it) or
// past its last day before the settlement pays at no till, with the front desk's sentence: the
// settlement is refused from the member's row it locked, and nothing is booked.
TEST_F(SettlementWriter, ACardNotInUsePaysAtNoTill)
{
    const struct {
        const char *what;
        int state;
        const char *upTo;
        const char *refusal;
    } cards[] = {
        {"lost", 1, "", "会员卡 [M01] 处于 [挂失] 状态!不能使用!"},
        {"stopped", 2, "", "会员卡 [M01] 处于 [停用] 状态!不能使用!"},
        {"expired", 0, "2000-01-31", "该卡已过期!"},
    };
    Exec("insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('01', 'G002', 100, 4), ('01', 'I01', 100, 0.5)");
    const QString before = Text("select concat_ws('/', trim_scale(cMoney), cIntegral, cCount) from Custom");
    for (const TSource source : {TSource::Desk, TSource::Terminal, TSource::Quick})
        for (const auto &c : cards) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(int(source)));
            // The bill the last refusal left open goes.
            Exec(
                "delete from BillDetail where dBillID in (select bID from BillInfo where bInRoom = 1 "
                "and bTableID in ('A1', 'A10')); delete from BillInfo where bInRoom = 1 and bTableID in ('A1', 'A10'); "
                "update TableInfo set tState = 0 where tID in ('A1', 'A10')");
            TMemberRecord member;
            ASSERT_TRUE(LoadMember("M01", member));
            member.CardState = c.state;
            member.UpToDate = QDate::fromString(c.upTo, "yyyy-MM-dd");
            SaveMember(member, false, QString(), nullptr);
            QString refusal;
            EXPECT_EQ(Settle(source, &refusal), "");
            EXPECT_EQ(refusal, c.refusal);
            EXPECT_EQ(Text("select concat_ws('/', trim_scale(cMoney), cIntegral, cCount) from Custom"), before);
            EXPECT_EQ(Text("select count(*) from ReckonBF where bMebID = 'M01'"), "0");
            EXPECT_EQ(Text("select count(*) from ReckonIC"), "0");
        }
}

// A sold line's unit cost has one rule whoever sells: a goods kept in stock costs its depot's
// moving average where the depot has one, else its own cost price; a goods not kept in stock its
// own cost price; a recipe dish the sum of its ingredients by the same rule. The front desk's
// recipe record books the ingredients at that cost too.
TEST_F(SettlementWriter, ALinesCostIsOneRuleWhoeverSells)
{
    // The soup: three portions of I01 (own cost 0.60) and one of I02 (own cost 1.20).
    Exec("update GoodsInfo set gStockM = 0.6 where gID = 'I01'");
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gSellM, gIsSell, gStockM) values "
         "('I02', 2, '香菇', 'XG', '份', 0, 0, 1.2)");
    Exec("insert into SetDosage (sGoodsid, sDosage, sNum) values ('R01', 'I02', 1)");
    const struct {
        const char *what;
        int beerKept;     // G002's gUseStock
        const char *rows; // the depot's rows (quantity 100 each), "" for none
        const char *beer, *soup;
    } cases[] = {
        {"the depot's averages", 1, "('G002', 3.2), ('I01', 0.5), ('I02', 2)", "3.2", "3.5"},
        {"no rows in the depot: own cost prices", 1, "", "4", "3"},
        {"rows without an average yet: own cost prices", 1, "('G002', 0), ('I01', 0), ('I02', 0)", "4", "3"},
        {"a goods not kept in stock: its own cost price", 0, "('G002', 3.2), ('I01', 0.5), ('I02', 2)", "4", "3.5"},
        {"some rows: each goods by itself", 1, "('I02', 2)", "4", "3.8"},
    };
    for (const auto &c : cases) {
        for (const TSource source : {TSource::Desk, TSource::Terminal, TSource::Quick}) {
            SCOPED_TRACE(std::string(c.what) + ", source " + std::to_string(int(source)));
            Exec("delete from StockInfo");
            if (*c.rows)
                Exec(QString("insert into StockInfo (sID, sGoodsID, sNum, sPrice) select '01', g, 100, p "
                             "from (values %1) v(g, p)")
                         .arg(c.rows));
            Exec(QString("update GoodsInfo set gUseStock = %1 where gID = 'G002'").arg(c.beerKept));
            Exec("update Custom set cMoney = 500 where cId = 'M01'");
            const QString doc = Settle(source);
            ASSERT_FALSE(doc.isEmpty());
            EXPECT_EQ(Text("select string_agg(concat_ws('/', dGoodsID, trim_scale(dCostPrice)), ' ' order by dGoodsID) "
                           "from ReckonDT where dDocNo = '"
                           + doc + "'"),
                      QString("G002/%1 R01/%2").arg(c.beer, c.soup));
            if (source == TSource::Desk)
                EXPECT_EQ(
                    Text(
                        "select trim_scale(sum(r.BDosMoney) / 2) from ReckonDTDosage r join BillInfo b on b.bID = r.BBillID "
                        "where b.bDocNo = '"
                        + doc + "'"),
                    c.soup);
        }
    }
}

// The terminal's sale leaves the depot as the front desk's does: the beer kept in stock and the
// soup's ingredient, each with its movement; the undo puts both back with movements of its own,
// so that the ledger adds up to what is on hand.
TEST_F(SettlementWriter, TheTerminalsSaleLeavesTheStockAndItsUndoPutsItBack)
{
    Exec("insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('01', 'G002', 47, 4), ('01', 'I01', 100, 0.5)");
    const QString doc = Settle(TSource::Terminal);
    ASSERT_FALSE(doc.isEmpty());
    const QString bill = Text("select bID from BillInfo where bDocNo = '" + doc + "'");
    const auto onHand = [&] {
        return Text("select string_agg(sGoodsID || '=' || trim_scale(sNum), ' ' order by sGoodsID) from StockInfo");
    };
    const auto ledger = [&] {
        return Text("select string_agg(concat_ws('/', lKind, lDepotID, lGoodsID, trim_scale(lNum)), ' ' "
                    "order by lKind, lGoodsID) from StockLedger where lBillID = '"
                    + doc + "'");
    };
    // 3 beers of 47; 2 soups of 3 portions each of 100.
    EXPECT_EQ(onHand(), "G002=44 I01=94");
    EXPECT_EQ(ledger(), "9/01/G002/-3 9/01/I01/-6");
    EXPECT_EQ(
        Text("select string_agg(concat_ws('/', BGoodsID, BDosageID, trim_scale(BDosNum)), ' ') from ReckonDTDosage "
             "where BBillID = '"
             + bill + "'"),
        "R01/I01/6");

    const TUndoResult undone = UndoReckonBillOn(doc, {bill}, {"A10"}, TUndoPlace::FrontDesk);
    ASSERT_TRUE(undone.Outcome.IsDone()) << undone.Outcome.Text().toStdString();
    EXPECT_EQ(onHand(), "G002=47 I01=100");
    EXPECT_EQ(ledger(), "9/01/G002/-3 9/01/I01/-6 11/01/G002/3 11/01/I01/6");
    EXPECT_EQ(Text("select count(*) from ReckonDTDosage where BBillID = '" + bill + "'"), "0");
}

// A company's account at each till that takes one, tested again by the settlement under the
// company's lock after the account dialog chose it: a company deleted or stopped since, or one
// whose credit other bills used up meanwhile, is refused in the till's own words and nothing is
// booked; 30.00 of the 70.00 bill within the credit goes on the account.
TEST_F(SettlementWriter, TheCompanysCreditIsOneRuleAtEveryTill)
{
    const struct {
        const char *what;
        const char *company;         // the CompanyInfo row, or nullptr: deleted
        int unpaid;                  // of K1's earlier accounts
        const char *desk, *terminal; // the refusals, "" settled
    } cases[] = {
        {"deleted", nullptr, 0, "挂账单位 [华联公司] 已不存在!", "挂账单位 [K1] 不存在！"},
        {"stopped", "('K1', '华联公司', 1, 5000)", 0, "[华联公司] 的帐号已被停用!", "[华联公司] 的帐号已被停用！"},
        {"nothing left", "('K1', '华联公司', 0, 5000)", 5000,
         "该客户的最大挂账金额为 [5000.00]<br>当前已挂账 [5000.00]<br>不能再进行挂账!",
         "该客户的最大挂账金额为 [5000.00]<br>当前已挂账 [5000.00]<br>不能再进行挂账！"},
        {"over the limit: 20.00 left", "('K1', '华联公司', 0, 5000)", 4980,
         "该客户的最大挂账金额为 [5000.00]<br>当前已挂账 [4980.00]<br>不能再进行挂账!",
         "当前客户还可挂账金额为[20.00]<br>小于您输入的挂账金额[30.00]"},
        {"within the limit", "('K1', '华联公司', 0, 5000)", 4970, "", ""},
        {"no limit", "('K1', '华联公司', 0, 0)", 90000, "", ""},
    };
    Exec("insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('01', 'G002', 100, 4), ('01', 'I01', 100, 0.5)");
    for (const TSource source : {TSource::Desk, TSource::Terminal}) {
        const bool desk = source == TSource::Desk;
        const QString table = desk ? "A1" : "A10";
        QString bill;
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (desk ? " at the front desk" : " at the terminal"));
            if (bill.isEmpty()) {
                Exec("update TableInfo set tState = 0 where tID = '" + table + "'");
                bill = TerminalBill(table);
            }
            Exec("delete from CompanyInfo; delete from ReckonArrear");
            if (c.company)
                Exec(QString("insert into CompanyInfo (cID, cName, cState, cTallyMone) values %1").arg(c.company));
            if (c.unpaid)
                Exec(
                    QString("insert into ReckonArrear (oDocNo, oClientID, oMoney, oIsBack) values ('OLD', 'K1', %1, 0)")
                        .arg(c.unpaid));
            QString refusal, doc;
            if (desk) {
                TCheckoutModel model;
                QString error;
                ASSERT_TRUE(LoadCheckoutBill(model, bill, error)) << error.toStdString();
                model.AccountAmount = M("30");
                model.AccountCompanyId = "K1";
                model.AccountCompanyName = "华联公司";
                UpdateTotals(model);
                ChoosePaymentType(model, ptCash);
                model.Tendered = model.StillToPay;
                UpdateChange(model);
                CollectTenders(model);
                const TSettleResult r = SettleBillsOn(model);
                refusal = r.Outcome.Texts.join('|');
                doc = r.Outcome.IsDone() ? model.DocNo : QString();
            } else {
                TTenderSet t;
                t.Cash = M("40");
                t.OnAccount = M("30");
                t.CompanyID = "K1";
                t.CompanyName = "华联公司";
                const std::vector<TCashierBill> bills = ReadCashierBills(*order, true);
                const auto row =
                    std::find_if(bills.begin(), bills.end(), [&](const TCashierBill &b) { return b.BillID == bill; });
                ASSERT_NE(row, bills.end());
                const TCashierResult r = SettleCashierBill(*order, *row, t);
                refusal = r.Outcome.IsDone() ? QString() : r.Outcome.Text();
                doc = r.DocNo;
            }
            EXPECT_EQ(refusal, desk ? c.desk : c.terminal);
            if (!*c.desk) {
                ASSERT_FALSE(doc.isEmpty());
                EXPECT_EQ(Text("select concat_ws('/', trim_scale(bArrear), bComID, trim_scale(bCash)) from ReckonBF "
                               "where bDocNo = '"
                               + doc + "'"),
                          "30/K1/40");
                EXPECT_EQ(Text("select concat_ws('/', oClientID, oClientName, trim_scale(oMoney)) from ReckonArrear "
                               "where oDocNo = '"
                               + doc + "'"),
                          "K1/华联公司/30");
                bill.clear();
            } else {
                EXPECT_EQ(Text("select bInRoom from BillInfo where bID = '" + bill + "'"), "1");
                EXPECT_EQ(Text("select count(*) from ReckonArrear where oDocNo <> 'OLD'"), "0");
            }
        }
    }
}

// The stock rows every desk, terminal and till contends for (a few drinks sold everywhere) stay
// free while a settlement writes its head, lines, member and accounts, and are held from its
// stock statement to its commit. Each letter is one step of the program's settlement as it
// begins: whether another station could lock the beer's stock row then ("f") or not ("h").
TEST_F(SettlementWriter, TheStockIsTakenLastAndHeldToTheCommit)
{
    Exec("insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('01', 'G002', 100, 4), ('01', 'I01', 100, 0.5)");
    QSqlDatabase other = db->database.open(QStringLiteral("other"));
    QString seen;
    const auto probe = [&] {
        QSqlQuery q(other);
        q.exec("begin");
        seen += q.exec("select 1 from StockInfo where sID = '01' and sGoodsID = 'G002' for update nowait") ? 'f' : 'h';
        q.exec("rollback");
    };
    auto desk = gSettleStepHook.Set([&](TSettleStep) { probe(); });
    auto terminal = gCashierStepHook.Set([&](TCashierStep) { probe(); });
    auto quick = gQuickSaleStepHook.Set([&](TQuickSaleStep) { probe(); });
    const struct {
        const char *what;
        TSource source;
        const char *steps;
    } cases[] = {
        // head and lines, visit, card, account, signed, stock | reservations, close, voucher, commit
        {"front desk", TSource::Desk, "ffffffhhhh"},
        // locks, head and lines, card, account | close, commit
        {"terminal", TSource::Terminal, "ffffhh"},
        // number, head and lines, card, stock (the commit follows)
        {"fast food", TSource::Quick, "ffff"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        EXPECT_FALSE(Settle(c.source).isEmpty());
        EXPECT_EQ(seen, QString::fromLatin1(c.steps));
    }
    // The stock was taken by each of them.
    EXPECT_EQ(Text("select trim_scale(sNum) from StockInfo where sGoodsID = 'G002'"), "91");
    other.close();
}

// No till stores an amount due below zero: a terminal's round-off of 50.00 on soups and beers
// (70.00) stays when the soups go off the bill (30.00 left); the front desk starts from it and
// its settlement is refused, the terminal's too, and a fast-food sale whose due is below its goods'
// zero likewise; a fast-food return, whose goods are below zero themselves, still pays out.
TEST_F(SettlementWriter, NoTillStoresADueBelowZero)
{
    const struct {
        const char *what;
        TSource source;
        const char *refusal; // empty: stored
    } cases[] = {
        {"front desk", TSource::Desk, "应收金额[-20.00]不能小于零，请先减少抹零或优惠金额！"},
        {"terminal", TSource::Terminal, "抹零金额[50.00]不能大于应收金额[30.00]！"},
        {"fast-food sale", TSource::Quick, "应收金额[-20.00]不能小于零，请先减少抹零或优惠金额！"},
    };
    const auto roundedOffThenSoupsGone = [&](const QString &table) {
        EXPECT_TRUE(order->CheckIn(table, 2, "[0001]张三", "", "", 0)) << order->GetLastError().toStdString();
        QString id;
        EXPECT_TRUE(order->GetOpenBillID(table, id, 0));
        QList<int> soups;
        EXPECT_TRUE(order->AddDish(id, "R01", "", "", M("2"), M("-1"), "[0001]张三", false, "", 0, &soups));
        EXPECT_TRUE(order->AddDish(id, "G002", "", "", M("3"), M("-1"), "[0001]张三", false, "", 0));
        EXPECT_TRUE(order->EditAgioMoney(id, M("50"))) << order->GetLastError().toStdString();
        EXPECT_TRUE(order->BackDish(id, soups.value(0), M("2"), "")) << order->GetLastError().toStdString();
        return id;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString text;
        switch (c.source) {
        case TSource::Desk: {
            TCheckoutModel model;
            QString error;
            ASSERT_TRUE(LoadCheckoutBill(model, roundedOffThenSoupsGone("A1"), error)) << error.toStdString();
            EXPECT_EQ(model.Due, M("-20"));
            text = SettleBillsOn(model).Outcome.Texts.join('|');
            break;
        }
        case TSource::Terminal: {
            const QString bill = roundedOffThenSoupsGone("A10");
            const std::vector<TCashierBill> bills = ReadCashierBills(*order, true);
            const auto row =
                std::find_if(bills.begin(), bills.end(), [&](const TCashierBill &b) { return b.BillID == bill; });
            ASSERT_NE(row, bills.end());
            EXPECT_EQ(row->Due, M("-20"));
            TTenderSet t;
            text = SettleCashierBill(*order, *row, t).Outcome.Text();
            break;
        }
        case TSource::Quick: {
            TQuickSale sale;
            TSaleLine beer;
            beer.GoodsID = "G002";
            beer.GoodsName = "啤酒";
            beer.Price = M("10");
            beer.Quantity = M("3");
            sale.Lines = {beer};
            sale.Total = M("30");
            sale.Receivable = M("-20");
            text = CommitQuickSale(sale, {"0001", "[0001]张三", "01", "01", "01"}).Outcome.Text();
            break;
        }
        }
        EXPECT_EQ(text, QString(c.refusal));
        EXPECT_EQ(Int("select count(*) from ReckonBF where bIncomeM < 0"), 0);
    }
    // A return pays out: three beers back, 30.00 out of the drawer.
    TQuickSale back;
    TSaleLine beer;
    beer.GoodsID = "G002";
    beer.GoodsName = "啤酒";
    beer.Price = M("10");
    beer.Quantity = M("-3");
    back.Lines = {beer};
    back.Total = back.Receivable = M("-30");
    back.Change = QuickDue(back.Receivable, back.Tenders).Change;
    const TQuickCommit r = CommitQuickSale(back, {"0001", "[0001]张三", "01", "01", "01"});
    ASSERT_TRUE(r.Outcome.IsDone()) << r.Outcome.Text().toStdString();
    EXPECT_EQ(Text("select trim_scale(bIncomeM) from ReckonBF where bDocNo = '" + r.DocNo + "'"), "-30");
}

// One bill, one total under a terminal's discount scheme (热菜 0.8, 酒水 0.9, 主食 0.5 but the rice
// left out) and a 抹零 of 0.80, on two equal bills: 宫保鸡丁 × 3, the first two a promotion's at
// half price, 啤酒 × 3, 米饭 × 5. By hand, as HallOrder's cashier charges it: 2 × 19 × 0.8 = 30.40,
// 38 × 0.8 = 30.40, 30 × 0.9 = 27.00, 10.00 in full: 97.80, less 0.80: 97.00, of 154.00 at list
// prices. The front desk's checkout charges the same, each line from its price as it stands (the
// promotion's kept), and both settlements read alike in the reports (settlementfigures.h):
// consumption 154.00, reductions 57.00, takings 97.00, the lines sold at 97.80, and HallOrder shows
// either settled bill alike. The desk's settlement undone, the
// bill comes back at its own prices with its scheme, and is charged the same again.
TEST_F(SettlementWriter, ABillsDiscountSchemeBooksTheSameWhoeverSettles)
{
    Promotion("AG1", 0, "0", 0, 2);
    const QString scheme = AddAgioScheme(
        {"",
         "八折",
         {{2, "热菜", M("0.8"), "", ""}, {3, "酒水", M("0.9"), "", ""}, {4, "主食", M("0.5"), "G003", "G003 米饭"}}});
    const auto schemed = [&](const QString &table) {
        EXPECT_TRUE(order->CheckIn(table, 2, "[0001]张三", "", "", 0)) << order->GetLastError().toStdString();
        QString id;
        EXPECT_TRUE(order->GetOpenBillID(table, id, 0));
        for (const auto &[goods, quantity] : {std::pair{"G001", 3}, {"G002", 3}, {"G003", 5}})
            EXPECT_TRUE(
                order->AddDish(id, goods, "", "", Money::FromInt(quantity), M("-1"), "[0001]张三", false, "", 0))
                << order->GetLastError().toStdString();
        EXPECT_TRUE(order->EditAgio(id, scheme)) << order->GetLastError().toStdString();
        EXPECT_TRUE(order->EditAgioMoney(id, M("0.8"))) << order->GetLastError().toStdString();
        return id;
    };
    const QString atDesk = schemed("A1"), atTerminal = schemed("A10");
    const auto deskDue = [&] {
        TCheckoutModel model;
        QString error;
        EXPECT_TRUE(LoadCheckoutBill(model, atDesk, error)) << error.toStdString();
        return model;
    };
    TCheckoutModel model = deskDue();
    EXPECT_EQ(MoneyText(model.Due), "97.00");
    ChoosePaymentType(model, ptCash);
    model.Tendered = model.StillToPay;
    UpdateChange(model);
    CollectTenders(model);
    ASSERT_TRUE(SettleBillsOn(model).Outcome.IsDone());
    const QString deskDoc = model.DocNo;

    const std::vector<TCashierBill> listed = ReadCashierBills(*order, true);
    const auto row =
        std::find_if(listed.begin(), listed.end(), [&](const TCashierBill &b) { return b.BillID == atTerminal; });
    ASSERT_NE(row, listed.end());
    EXPECT_EQ(MoneyText(row->Due), "97.00");
    TTenderSet t;
    t.Cash = row->Due;
    const TCashierResult settled = SettleCashierBill(*order, *row, t);
    ASSERT_TRUE(settled.Outcome.IsDone()) << settled.Outcome.Text().toStdString();

    const auto figures = [&](const QString &doc) {
        return Text("select concat_ws('/', trim_scale(" + SettlementConsumeSql("r") + "), trim_scale("
                    + SettlementDeductSql("r")
                    + "), trim_scale(r.bIncomeM), (select trim_scale(sum(l.dAgioPrice * l.dGoodsNum)) from ReckonDT l "
                      "where l.dDocNo = r.bDocNo)) from ReckonBF r where r.bDocNo = '"
                    + doc + "'");
    };
    EXPECT_EQ(figures(deskDoc), "154/57/97/97.8");
    EXPECT_EQ(figures(settled.DocNo), "154/57/97/97.8");
    // HallOrder's view of the settled bill: goods 116.00 at the prices the bill carried, 19.00 off
    // (18.20 the scheme's, 0.80 the round-off), 97.00 in all, whichever program settled it.
    const auto viewed = [&](const QString &id) {
        TBillSums s;
        EXPECT_TRUE(order->CalcReckonedBill(id, scheme, M("0.8"), Money(), 0, s))
            << order->GetLastError().toStdString();
        return QStringList({MoneyText(s.GoodsSum), MoneyText(s.AgioSum), MoneyText(s.Total)}).join('/');
    };
    EXPECT_EQ(viewed(atDesk), "116.00/19.00/97.00");
    EXPECT_EQ(viewed(atTerminal), "116.00/19.00/97.00");

    const TUndoResult undone = UndoReckonBillOn(deskDoc, {atDesk}, {"A1"}, TUndoPlace::FrontDesk);
    ASSERT_TRUE(undone.Outcome.IsDone()) << undone.Outcome.Text().toStdString();
    EXPECT_EQ(Text("select string_agg(dGoodsID || ':' || trim_scale(dRateAgio) || ':' || trim_scale(dAgioPrice), ' ' "
                   "order by dID) from BillDetail where dBillID = '"
                   + atDesk + "'"),
              "G001:0.5:19 G001:1:38 G002:1:10 G003:1:2");
    EXPECT_EQ(MoneyText(deskDue().Due), "97.00");
}

// Each bill of a linked group at its own scheme, from its lines' prices as they stand: the
// terminal gives B1 (宫保鸡丁 4 at half price, 76.00) 八折 and B2 (啤酒 6 × 10) none. The desk's
// checkout of the group rates B1's line as HallOrder's own sum of the bill does, 60.80, not from
// its list price (121.60), and leaves B2's beer at 60.00.
TEST_F(SettlementWriter, EachBillOfAGroupStandsAtItsOwnScheme)
{
    const QString b1 = QStringLiteral("BI01261214004"), b2 = QStringLiteral("BI01261214005");
    const QString scheme = AddAgioScheme({"", "八折", {{2, "热菜", M("0.8"), "", ""}, {3, "酒水", M("0.8"), "", ""}}});
    ASSERT_TRUE(order->EditAgio(b1, scheme)) << order->GetLastError().toStdString();
    TCheckoutModel model;
    QString error;
    ASSERT_TRUE(LoadCheckoutBill(model, b2, error)) << error.toStdString();
    QStringList lines;
    for (const TCheckoutLine &l : model.Lines)
        if (l.dID != 0)
            lines << l.dBillID.right(1) + ":" + l.dGoodsID + ":" + MoneyText(l.dSum);
    EXPECT_EQ(lines.join(' '), "4:G001:60.80 5:G002:60.00");
    EXPECT_EQ(MoneyText(order->GetAgioSum(b1, scheme)), "60.80");
}
