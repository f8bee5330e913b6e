// The undo of a settlement: a two-table settlement paid partly by card comes back whole, two
// stations undoing one settlement, a table opened again since the check, the connection lost at
// each step, a number already undone; the reversal of a settlement a stored hand-over or day
// close counted; the card money and points back to the member who paid after a card change.
#include "service/checkout.h"
#include "service/checkoutdiscount.h"
#include "service/checkoutmember.h"
#include "service/handover.h"
#include "service/memberchanges.h"
#include "service/memberrecords.h"
#include "service/settle.h"
#include "service/settlementundo.h"
#include "core/datamodule.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "tests/desk/tableservice.h"

#include <QSqlError>

#include <atomic>
#include "tests/support/globalsql.h"

namespace {

const QString kB1 = QStringLiteral("BI01261214004");
const QString kB2 = QStringLiteral("BI01261214005");

const char *const kTouched[] = {"ReckonBF",   "ReckonDT",     "ReckonIC",     "ReckonDM",  "ReckonDTDosage",
                                "ReckonSign", "ReckonArrear", "ReckonTicket", "StockInfo", "Custom",
                                "BillInfo",   "BillDetail",   "TableInfo",    "SysLog",    "ReckonUndo"};

} // namespace

class UndoReckon : public TableService {
protected:
    void SetUp() override
    {
        TableService::SetUp();
        gDepotId = QStringLiteral("01");
        gDepotName = QStringLiteral("总仓");
        Exec("insert into SetDepot (sID, sName) values ('01', '总仓') on conflict do nothing");
        // B1: 71 at half price, plus a two-dish set meal at 0 and a gift; B2: 60. Due 95.50.
        Exec("delete from BillDetail where dBillID in ('" + kB1 + "', '" + kB2 + "')");
        Exec(
            "insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, dGoodsNum, dState, "
            "dMealId, dMealName, dMealAutoID, dIsAttributeMeal, dGspec, dCostPrice) values "
            "('"
            + kB1
            + "', 'G001', '宫保鸡丁', '份', 71, 0.5, 1, 0, '', '', 0, 0, '大', 12), "
              "('"
            + kB1
            + "', 'G003', '米饭', '碗', 2, 1, 1, 2, '', '', 0, 0, '', 0), "
              "('"
            + kB1
            + "', 'G003', '米饭', '碗', 0, 1, 2, 0, 'T1', '双人套餐', 7, 1, '', 0), "
              "('"
            + kB2 + "', 'G002', '啤酒', '瓶', 10, 1, 6, 0, '', '', 0, 0, '', 0)");
        // The gift line: rate 0, nothing charged.
        Exec("update BillDetail set dRateAgio = 0 where dState = 2");
        Exec("update GoodsInfo set gUseStock = 1 where gID = 'G002'");
        Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit) values ('M01', 2, '鸡肉', '克')");
        Exec("insert into SetDosage (sGoodsid, sDosage, sNum) values ('G001', 'M01', 200)");
        Exec(
            "insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('01', 'M01', 10000, 0.02), ('01', 'G002', 50, 4)");
        Exec("insert into BillCancel (cDocNo, cTableID, cGoodsID, cGoodsName, cGoodsNum, cLoss) values "
             "('"
             + kB2 + "', 'B2', 'G002', '啤酒', 1, 1)");
        Exec("insert into Custom (cId, cName, cMoney, cIntegral, cLastInteg) values ('C1', '王五', 100, 20, 20)");
        Exec("update SystemSet set sUseIntegral = 1, sMIntegral = 10");
        Exec("update RoomInfo set rLowConsume = 0");
    }

    // Settles the B1/B2 group: 50 from the card of C1, the rest cash. The settlement number.
    QString SettleGroup(const char *due = "95.50")
    {
        TCheckoutModel model;
        QString error;
        EXPECT_TRUE(LoadCheckoutBill(model, kB1, error)) << error.toStdString();
        EXPECT_EQ(MoneyText(model.Due), due);
        model.Member.CardNo = "C1";
        model.Member.Key = MemberKeyOf(model.Member.CardNo);
        model.Member.Balance = Money::FromInt(100);
        ChoosePaymentType(model, ptCash);
        model.Tendered = model.StillToPay;
        UpdateChange(model);
        CollectTenders(model);
        model.Tenders.Card = Money::FromInt(50);
        model.Tenders.Cash = Money::FromString("45.50");
        EXPECT_TRUE(SettleBillsOn(model).Outcome.IsDone());
        return model.DocNo;
    }
    QString Snapshot() const
    {
        QString all;
        for (const char *table : kTouched)
            all += Text(QStringLiteral("select coalesce(md5(string_agg(t::text, ',' order by t::text)), '') from %1 t")
                            .arg(QLatin1String(table)));
        return all;
    }
    static QStringList Bills() { return {kB1, kB2}; }
    static QStringList Tables() { return {"B1", "B2"}; }
};

TEST_F(UndoReckon, TwoTablesPaidPartlyByCardComeBack)
{
    const QString stockBefore =
        Text("select string_agg(sGoodsID || '=' || sNum, ',' order by sGoodsID) from StockInfo");
    const QString doc = SettleGroup();
    ASSERT_EQ(Text("select concat_ws('/', cMoney, cIntegral, cCount, cSum) from Custom"), "50.0000/29/1/95.5000");
    ASSERT_NE(Text("select string_agg(sGoodsID || '=' || sNum, ',' order by sGoodsID) from StockInfo"), stockBefore);
    // An online payment taken for the settlement.
    Exec("insert into BillPayment (pOrderNo, pBillID, pKind, pMoney, pDate, pDocNo) values ('WFK1', '" + kB1
         + "', '微信', 10, '2026-12-14 12:00', '" + doc + "')");
    // The minimum-charge line belongs to no bill.
    Exec("insert into ReckonDT (dDocNo, dBillID, dGoodsName, dGoodsPrice, dGoodsNum, dState) values ('" + doc
         + "', '', '最低消费补差', 10, 1, 4)");

    const TUndoResult result = UndoReckonBillOn(doc, Bills(), Tables(), TUndoPlace::FrontDesk);
    ASSERT_TRUE(result.Outcome.IsDone()) << result.Outcome.Text().toStdString();
    EXPECT_EQ(result.Outcome.Text(), "反结账成功！");

    // Open again, the settlement's number gone from them.
    EXPECT_EQ(Text("select string_agg(concat_ws('/', bID, bInRoom, bUNReckon, bDocNo = ''), ',' order by bID) "
                   "from BillInfo where bID in ('"
                   + kB1 + "', '" + kB2 + "')"),
              kB1 + "/1/1/t," + kB2 + "/1/1/t");
    EXPECT_EQ(
        Text("select string_agg(tID || '=' || tState, ',' order by tID) from TableInfo where tID in ('B1', 'B2')"),
        "B1=1,B2=1");
    // At the rate and price settled, served and sent; the gift as settled; the set-meal group kept; the
    // dish's cost as settled (its recipe's ingredients in the depot: 200 × 0.02), the beer's its depot's 4.
    EXPECT_EQ(
        Text("select string_agg(concat_ws('/', dBillID = '" + kB1
             + "', dGoodsID, dGoodsNum, dGoodsPrice, dRateAgio, "
               "dAgioPrice, dState, dGoodsState, dIsTemp, dMealId, dMealAutoID, dIsAttributeMeal, dGspec, dCostPrice), "
               "',' order by dBillID, dGoodsID, dState, dMealAutoID) from BillDetail where dBillID in ('"
             + kB1 + "', '" + kB2 + "')"),
        "t/G001/1.0000/71.0000/0.5000/35.5000/0/7/0//0/0/大/4.0000,"
        "t/G003/2.0000/0.0000/1.0000/0.0000/0/7/0/T1/7/1//0.0000,"
        "t/G003/1.0000/2.0000/0.0000/0.0000/2/7/0//0/0//0.0000,"
        "f/G002/6.0000/10.0000/1.0000/10.0000/0/7/0//0/0//4.0000");
    EXPECT_EQ(Text("select concat_ws('/', cMoney, cIntegral, cLastInteg, cCount, cSum) from Custom"),
              "100.0000/20/20/0/0.0000");
    EXPECT_EQ(Text("select string_agg(sGoodsID || '=' || sNum, ',' order by sGoodsID) from StockInfo"), stockBefore);
    for (const char *table : {"ReckonBF", "ReckonDT", "ReckonIC", "ReckonDM", "ReckonDTDosage"})
        EXPECT_EQ(Int(QStringLiteral("select count(*) from %1 t where t::text not like '%%%2%%'")
                          .arg(QLatin1String(table), kSampleSettlement)),
                  0)
            << table; // the sample's own settlement stays
    EXPECT_EQ(Text("select sContent from SysLog where sType = 'POS' order by sDate desc limit 1"),
              "账单[" + doc + "]进行反结账！");
    // The payment is the reopened bill's again, for its next settlement.
    EXPECT_EQ(Text("select pBillID || '/' || pDocNo from BillPayment"), kB1 + "/");

    // Settled again with nothing changed, the reopened group comes to what it came to the first time.
    const QString again = SettleGroup("95.50");
    EXPECT_EQ(Int("select count(*) from ReckonBF where bDocNo = '" + again + "'"), 1);
}

// What the checkout gave the lines (the member's scheme, a discount chosen there) goes with the
// undo; what the lines carried of their own stays (宫保鸡丁's 0.5, the gift's 0, the set meal's
// dish at 0): settled again as a plain bill, the group comes to 95.50, whatever the first
// settlement gave.
TEST_F(UndoReckon, ReopenedLinesKeepTheirOwnRatesNotTheCheckouts)
{
    const Money eight = Money::FromString("0.8"), nine = Money::FromString("0.9"), half = Money::FromString("0.5");
    const struct {
        const char *what;
        std::function<void(TCheckoutModel &)> choose;
        const char *due;
    } cases[] = {
        {"nothing chosen", [](TCheckoutModel &) {}, "95.50"},
        // 35.50 + 0 + 0 + 6 × 10 × 0.8
        {"the member's scheme, 酒水 at 0.8",
         [&](TCheckoutModel &m) {
             m.Member.CardNo = "C1";
             m.Member.Key = MemberKeyOf(m.Member.CardNo);
             ApplyMemberScheme(m, {{3, eight, QString()}});
         },
         "83.50"},
        // 35.50 + 0 + 0 + 6 × 10 × 0.9
        {"a discount by type, 酒水 at 0.9",
         [&](TCheckoutModel &m) {
             TAgioChoice choice;
             choice.TypeRates = {{3, nine}};
             ApplyAgioRates(m, choice);
         },
         "89.50"},
        // 71 × 0.5 + 0 + 0 + 6 × 10 × 0.5: the gift is given no rate
        {"one discount on every line, 0.5",
         [&](TCheckoutModel &m) {
             TAgioChoice choice;
             choice.Uniform = true;
             choice.UniformRate = half;
             ApplyAgioRates(m, choice);
         },
         "65.50"},
    };
    const auto settle = [&](const std::function<void(TCheckoutModel &)> &choose, const char *due) {
        TCheckoutModel model;
        QString error;
        EXPECT_TRUE(LoadCheckoutBill(model, kB1, error)) << error.toStdString();
        choose(model);
        EXPECT_EQ(MoneyText(model.Due), due);
        ChoosePaymentType(model, ptCash);
        model.Tendered = model.StillToPay;
        UpdateChange(model);
        CollectTenders(model);
        EXPECT_TRUE(SettleBillsOn(model).Outcome.IsDone());
        EXPECT_EQ(Text("select bIncomeM from ReckonBF where bDocNo = '" + model.DocNo + "'"), QString(due) + "00");
        return model.DocNo;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString doc = settle(c.choose, c.due);
        ASSERT_TRUE(UndoReckonBillOn(doc, Bills(), Tables(), TUndoPlace::FrontDesk).Outcome.IsDone());
        EXPECT_EQ(Text("select string_agg(concat_ws('/', dGoodsID, dState, dMealAutoID, trim_scale(dRateAgio), "
                       "trim_scale(dAgioPrice)), ' ' order by dBillID, dGoodsID, dState, dMealAutoID) from BillDetail "
                       "where dBillID in ('"
                       + kB1 + "', '" + kB2 + "')"),
                  "G001/0/0/0.5/35.5 G003/0/7/1/0 G003/2/0/0/0 G002/0/0/1/10");
        const QString again = settle([](TCheckoutModel &) {}, "95.50");
        ASSERT_TRUE(UndoReckonBillOn(again, Bills(), Tables(), TUndoPlace::FrontDesk).Outcome.IsDone());
    }
}

TEST_F(UndoReckon, RefusedChangesNothing)
{
    const QString doc = SettleGroup();
    // A table opened again between the caller's check and the undo.
    Exec("update TableInfo set tState = 1 where tID = 'B2'");
    QString before = Snapshot();
    TUndoResult result = UndoReckonBillOn(doc, Bills(), Tables(), TUndoPlace::FrontDesk);
    EXPECT_TRUE(result.Outcome.IsRefused());
    EXPECT_EQ(result.Outcome.Text(), "餐台[包间--芙蓉厅]当前处于非空闲状态，不能反结账！");
    EXPECT_EQ(Snapshot(), before);

    Exec("update TableInfo set tState = 0 where tID = 'B2'");
    ASSERT_TRUE(UndoReckonBillOn(doc, Bills(), Tables(), TUndoPlace::FrontDesk).Outcome.IsDone());
    // A number already undone: its tables are not taken again, nothing reported as done.
    Exec("update TableInfo set tState = 0 where tID in ('B1', 'B2')");
    before = Snapshot();
    result = UndoReckonBillOn(doc, Bills(), Tables(), TUndoPlace::FrontDesk);
    EXPECT_TRUE(result.Outcome.IsRefused());
    EXPECT_EQ(result.Outcome.Text(), "无可以反结账的账单！");
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(UndoReckon, LostConnectionAtEachStepChangesNothing)
{
    const QString doc = SettleGroup();
    const QString before = Snapshot();
    QSqlDatabase killer = db->database.open(QStringLiteral("killer"));
    for (const TUndoStep step : StepsThrough(TUndoStep::DeleteSettlement)) {
        QSqlDatabase g = Global();
        const QString pid = Text("select pg_backend_pid()");
        bool killed = false;
        auto hook = gUndoStepHook.Set([&](TUndoStep at) {
            if (at == step)
                killed = QSqlQuery(killer).exec("select pg_terminate_backend(" + pid + ")");
        });
        const TUndoResult result = UndoReckonBillOn(doc, Bills(), Tables(), TUndoPlace::FrontDesk);
        hook.Reset();
        EXPECT_TRUE(killed) << int(step);
        EXPECT_FALSE(result.Outcome.IsDone()) << int(step);
        EXPECT_FALSE(result.Outcome.IsRefused()) << int(step);
        EXPECT_TRUE(result.Outcome.Text().startsWith("反结账失败！错误代码"))
            << int(step) << result.Outcome.Text().toStdString();
        g.close();
        ASSERT_TRUE(g.open());
        EXPECT_EQ(Snapshot(), before) << int(step);
    }
    killer.close();
}

TEST_F(UndoReckon, TwoStationsUndoOneSettlement)
{
    Exec("delete from BillDetail");
    for (int round = 0; round < 200; ++round) {
        const QString bill = QStringLiteral("R%1").arg(round, 3, 10, QLatin1Char('0'));
        const QString doc = QStringLiteral("ZD%1").arg(round, 3, 10, QLatin1Char('0'));
        Exec("update TableInfo set tState = 0 where tID = 'A10'");
        Exec("insert into BillInfo (bID, bRoomID, bRoomName, bTableID, bTableName, bInRoom, bDocNo) values ('" + bill
             + "', '001', '大厅', 'A10', '十号桌', 0, '" + doc + "')");
        Exec("insert into ReckonBF (bDocNo, bIncomeM) values ('" + doc + "', 4)");
        Exec("insert into ReckonDT (dDocNo, dBillID, dGoodsID, dGoodsName, dGoodsPrice, dGoodsNum) values ('" + doc
             + "', '" + bill + "', 'G003', '米饭', 2, 1), ('" + doc + "', '" + bill + "', 'G003', '米饭', 2, 1)");
        std::atomic<int> committed = 0;
        QString messages[2];
        TwoStations([&](int i, QSqlDatabase &con) {
            const TUndoResult result = UndoReckonBillOn(doc, {bill}, {"A10"}, TUndoPlace::FrontDesk, con);
            committed += result.Outcome.IsDone();
            messages[i] = result.Outcome.Text();
        });
        ASSERT_EQ(committed, 1) << round << (messages[0] + messages[1]).toStdString();
        ASSERT_EQ(Int("select count(*) from BillDetail where dBillID = '" + bill + "'"), 2) << round;
        EXPECT_TRUE(messages[0] + messages[1] == "反结账成功！无可以反结账的账单！"
                    || messages[0] + messages[1] == "无可以反结账的账单！反结账成功！")
            << round;
        Exec("update BillInfo set bInRoom = 0 where bID = '" + bill + "'");
    }
    EXPECT_EQ(Int("select count(*) from " + kNewSettledLines), 0);
}

// The group settled by 0000 (95.50: 50.00 from the card, 45.50 in cash) is undone by 0001. What
// a stored hand-over or day close counted of it is reversed on 0001's open shift at the front
// desk and on the open day; what none counted goes with the settlement's row, as before. Over
// the ledger the undo is kept on, the figures come to nothing: the settlement counted once, its
// reversal once.
TEST_F(UndoReckon, ACountedSettlementIsReversedOnTheUndoersShiftAndTheOpenDay)
{
    const char *const none = "0.00/0.00/0.00/0.00", *const reversed = "-95.50/-45.50/-50.00/-95.50";
    const struct {
        const char *what;
        bool handedOver, dayClosed;
        // 0001's open shift and the open day after the undo: income/cash/card/reversal.
        const char *shift, *day;
    } cases[] = {
        {"counted by neither", false, false, none, none},
        {"on a stored hand-over", true, false, reversed, none},
        {"in a day close", false, true, none, reversed},
        {"on both", true, true, reversed, reversed},
    };
    const auto figures = [](const THandOverSums &s) {
        return QStringList({MoneyText(s.Income), MoneyText(s.Cash), MoneyText(s.ICCard), MoneyText(s.Undone)})
            .join('/');
    };
    const auto handOver = [this](const char *user) {
        QString end;
        ConfirmHandOver({TSettlementSource::Desk, QString::fromLatin1(user), QStringLiteral("01")}, QString(), end,
                        Global());
    };
    int dayClose = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The sample's settlement and every earlier case on stored hand-overs and day closes.
        handOver("0000");
        handOver("0001");
        ClaimDayRows(++dayClose, Global());
        gOperatorId = QStringLiteral("0000");
        const QString doc = SettleGroup();
        if (c.handedOver)
            handOver("0000");
        if (c.dayClosed)
            ClaimDayRows(++dayClose, Global());
        gOperatorId = QStringLiteral("0001");
        ASSERT_TRUE(UndoReckonBillOn(doc, Bills(), Tables(), TUndoPlace::FrontDesk).Outcome.IsDone());
        EXPECT_EQ(figures(ReadHandOverSums("0001", THandOverRows::Open(), Global())), c.shift);
        EXPECT_EQ(figures(ReadAllTakings(THandOverRows::Day(), Global())), c.day);
        // The settling operator's open shift has nothing of it either way.
        EXPECT_EQ(figures(ReadHandOverSums("0000", THandOverRows::Open(), Global())), none);
        EXPECT_EQ(Int("select count(*) from ReckonUndo where bDocNo = '" + doc + "'"),
                  c.handedOver || c.dayClosed ? 1 : 0);
        // 0001's hand-over takes the reversal and stores it, on a line of its own too.
        handOver("0001");
        EXPECT_EQ(Text("select concat_ws('/', to_char(bIncomeM, 'FM990.00'), to_char(bCash, 'FM990.00'), "
                       "to_char(bICCard, 'FM990.00'), to_char(bUndoM, 'FM990.00')) from HandOver where bUser = '0001' "
                       "order by bID desc limit 1"),
                  c.shift);
        EXPECT_EQ(figures(ReadHandOverSums("0001", THandOverRows::Open(), Global())), none);
    }
    // The stored hand-overs together hold what stands: the sample's 42.00; the group, undone
    // each time, nothing.
    EXPECT_EQ(Text("select to_char(sum(bIncomeM), 'FM990.00') from HandOver"), "42.00");
    EXPECT_EQ(Text("select to_char(sum(bIncomeM), 'FM990.00') from ReckonBF"), "42.00");
}

// The back office keeps no drawer. The group settled by 0000 (95.50: 50.00 from the card, 45.50
// in cash) is undone there by 0001 after the check found it counted by nothing: a day close
// that counted it meanwhile lets it through, its reversal on the open day (-95.50) and on no
// shift, as the question then says; a hand-over of 0000 that counted it meanwhile refuses the
// undo under the settlement's lock, nothing changed, and the check refuses from then on.
TEST_F(UndoReckon, TheBackOfficeUndoesNoSettlementAStoredHandOverCounted)
{
    const struct {
        const char *what;
        bool handedOver;
        const char *refusal;  // the undo's and the check's afterwards, '' when undone
        const char *question; // the check's sentence when undone
    } cases[] = {
        // Undone, the group is open again for the next case.
        {"a day close", false, "", "该结账单已计入日结，反结账将在下次日结冲减其收款。"},
        {"a hand-over meanwhile", true,
         "该结账单已计入[前台]收银员[admin]于[2030-01-02 10:00]的交班。后台没有收银交班，不能在此冲减其收款，"
         "请在前台的[最近账单]或[账单查询]中反结账。",
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        gOperatorId = QStringLiteral("0000");
        const QString doc = SettleGroup();
        const QString settledAt = Text("select bDate from ReckonBF where bDocNo = '" + doc + "'");
        const TUndoReckonCheck before =
            CheckUndoReckonBill(doc, settledAt, CurrentDateTime().date(), TUndoPlace::BackOffice);
        ASSERT_EQ(before.Refusal, "");
        ASSERT_EQ(before.CountedBy, "");
        if (c.handedOver) {
            QString end = QStringLiteral("2030-01-02 10:00");
            ConfirmHandOver({TSettlementSource::Desk, QStringLiteral("0000"), QStringLiteral("01")}, QString(), end,
                            Global());
        } else {
            ClaimDayRows(1, Global());
        }
        const TUndoReckonCheck after =
            CheckUndoReckonBill(doc, settledAt, CurrentDateTime().date(), TUndoPlace::BackOffice);
        EXPECT_EQ(after.Refusal, c.refusal);
        EXPECT_EQ(after.CountedBy, c.question);
        gOperatorId = QStringLiteral("0001");
        const QString snapshot = Snapshot();
        const TUndoResult result = UndoReckonBillOn(doc, Bills(), Tables(), TUndoPlace::BackOffice);
        if (c.handedOver) {
            EXPECT_TRUE(result.Outcome.IsRefused());
            EXPECT_EQ(result.Outcome.Text(), c.refusal);
            EXPECT_EQ(Snapshot(), snapshot);
            continue;
        }
        ASSERT_TRUE(result.Outcome.IsDone()) << result.Outcome.Text().toStdString();
        EXPECT_EQ(MoneyText(ReadAllTakings(THandOverRows::Day(), Global()).Undone), "-95.50");
        EXPECT_EQ(Int("select count(*) from ReckonUndo where bHandOver is null"), 0);
    }
}

// 王五 (C1) pays 50.00 of the group (95.50, 9 points at one point per 10.00) from his card; then
// his card is changed (C1 → C9, as the member list changes it). The undo gives the 50.00, the
// visit, the spending and the 9 points back to him under C9: with C1 left free, with C1 given to
// a new member since (who gets nothing and loses nothing), and after the points rule changed
// to one point per 1.00 (the 9 it gave come back, not 95), here at the back office. With his
// member deleted the card money has nowhere to go: the check and the undo refuse it, nothing
// changed.
TEST_F(UndoReckon, TheCardMoneyGoesBackToTheMemberWhoPaidWhateverTheirNumber)
{
    const auto addMember = [](const char *cardNo, const char *name) {
        TMemberRecord member;
        member.CardNo = QString::fromUtf8(cardNo);
        member.Name = QString::fromUtf8(name);
        SaveMember(member, true, QString(), nullptr);
    };
    const auto changeCard = [this] { ChangeMemberCard(Global(), QStringLiteral("C1"), QStringLiteral("C9")); };
    const QString gone =
        QStringLiteral("会员“C1”已不存在（可能已被删除或换卡），结账单[%1]的储值卡付款50.00元无法退回，"
                       "不能反结账！");
    const struct {
        const char *what;
        std::function<void()> meanwhile;
        TUndoPlace place;
        bool refused;
        QStringList members; // number/name/balance/points/points at hand/visits/spending, after the undo
    } cases[] = {
        {"a new card, the old number free", changeCard, TUndoPlace::FrontDesk, false, {"C9/王五/100.00/20/20/0/0.00"}},
        {"the old number given to someone new",
         [&] {
             changeCard();
             addMember("C1", "赵六");
         },
         TUndoPlace::FrontDesk,
         false,
         {"C1/赵六/0.00/0/0/0/0.00", "C9/王五/100.00/20/20/0/0.00"}},
        {"the points rule changed since",
         [this] { Exec("update SystemSet set sMIntegral = 1"); },
         TUndoPlace::BackOffice,
         false,
         {"C1/王五/100.00/20/20/0/0.00"}},
        {"the member deleted",
         [] { DeleteMember(QStringLiteral("C1"), QStringLiteral("王五")); },
         TUndoPlace::FrontDesk,
         true,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Exec("delete from Custom; update SystemSet set sMIntegral = 10");
        Exec("insert into Custom (cId, cName, cMoney, cIntegral, cLastInteg) values ('C1', '王五', 100, 20, 20)");
        const QString doc = SettleGroup();
        ASSERT_EQ(Text("select concat_ws('/', cMoney, cIntegral, cCount) from Custom"), "50.0000/29/1");
        c.meanwhile();
        const QString settledAt = Text("select bDate from ReckonBF where bDocNo = '" + doc + "'");
        const TUndoReckonCheck check = CheckUndoReckonBill(
            doc, settledAt, QDate::fromString(settledAt.left(10), QStringLiteral("yyyy-MM-dd")), c.place);
        const QString before = Snapshot();
        const TUndoResult result = UndoReckonBillOn(doc, Bills(), Tables(), c.place);
        if (c.refused) {
            EXPECT_EQ(check.Refusal, gone.arg(doc));
            EXPECT_TRUE(result.Outcome.IsRefused());
            EXPECT_EQ(result.Outcome.Text(), gone.arg(doc));
            EXPECT_EQ(Snapshot(), before);
            continue;
        }
        EXPECT_EQ(check.Refusal, "");
        ASSERT_TRUE(result.Outcome.IsDone()) << result.Outcome.Text().toStdString();
        QStringList members;
        QSqlQuery q(Global());
        ASSERT_TRUE(q.exec("select concat_ws('/', cId, cName, to_char(cMoney, 'FM990.00'), cIntegral, cLastInteg, "
                           "cCount, to_char(cSum, 'FM990.00')) from Custom order by cId"));
        while (q.next())
            members << q.value(0).toString();
        EXPECT_EQ(members, c.members);
        EXPECT_EQ(Int("select count(*) from ReckonIC where iDocNo = '" + doc + "'"), 0);
    }
}
