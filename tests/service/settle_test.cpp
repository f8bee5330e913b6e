// The checkout model and the settlement: the money cases, a settlement interrupted at each
// step, two stations on one bill and on one card, bills changed after the load, stock and the
// online payment refused.
#include "tests/service/settlefixture.h"

#include <atomic>
#include <optional>
#include "tests/support/globalsql.h"

// Prices one line on a bill whose deposit is larger than the sum due, then checks that the stored
// settlement repeats what the model showed. The dish is 2 × 38 = 76.00, and at a rate of 0.85 that
// leaves 64.60 due and 11.40 as the discount.
TEST_F(Settle, LineAndTotalsAsShown)
{
    Exec("update BillDetail set dRateAgio = 0.85 where dBillID = '" + kA2 + "' and dGoodsID = 'G001'");
    // Leaves the bill with one line, so that Lines[0] below is certainly G001 and the totals come
    // from it alone.
    Exec("delete from BillDetail where dBillID = '" + kA2 + "' and dGoodsID = 'G002'");
    TCheckoutModel model = Load(kA2);
    ASSERT_EQ(model.Lines.size(), 1u);
    EXPECT_EQ(MoneyText(model.Lines[0].dSum), "64.60");
    EXPECT_EQ(MoneyText(model.Lines[0].dTotal), "76.00");
    EXPECT_EQ(MoneyText(model.Consume), "76.00");
    EXPECT_EQ(MoneyText(model.Discount), "11.40");
    EXPECT_EQ(MoneyText(model.Due), "64.60");
    // The deposit of 100 is above what is due: nothing to pay, the amount disabled, the rest of
    // the deposit given back as change.
    EXPECT_EQ(MoneyText(model.Received), "100.00");
    EXPECT_FALSE(model.AmountEnabled);
    EXPECT_EQ(MoneyText(model.Remaining), "0.00");
    EXPECT_EQ(MoneyText(model.Change), "35.40");
    CollectTenders(model);
    EXPECT_EQ(ValidateTender(model), "");
    ASSERT_TRUE(SettleBillsOn(model).Outcome.IsDone());
    // No cash was handed over, yet the 35.40 of change left the drawer, so bCash is stored
    // negative. Deposit and cash together give the income: 100.00 − 35.40 = 64.60.
    EXPECT_EQ(Text("select concat_ws('/', bConsumeM, bIncomeM, bDeductM, bDeposit, bCash) from " + kNewSettlements),
              "76.0000/64.6000/11.4000/100.0000/-35.4000");
}

// Charges goods by time at 20 per 60 minutes, with the clock passed in as an argument so that the
// result does not depend on when the test runs.
TEST_F(Settle, TimedGoods)
{
    const QDateTime now(QDate(2026, 12, 14), QTime(12, 35));
    const QString begin = QStringLiteral("2026-12-14 11:00"); // 95 minutes: one hour and 35
    TTimedRules rules;
    rules.HalfHourUp = true;
    // The 35 minutes past the first hour are charged as a whole hour: 2 × 20 = 40.00.
    EXPECT_EQ(MoneyText(TimedGoodsAmount(rules, "小时", 60, begin, Money::FromInt(20), now)), "40.00");
    // HalfHourUp is still set here, so this also fixes the precedence: with both rules on, the
    // exact time wins. 95 / 60 × 20 is 31.67 to the cent, and the expected amount is that taken to
    // one decimal, 31.70.
    rules.HourExact = true;
    EXPECT_EQ(MoneyText(TimedGoodsAmount(rules, "小时", 60, begin, Money::FromInt(20), now)), "31.70");
    // Clears the flags of the previous rules, which would otherwise still be on and take part in
    // the next amounts.
    rules = {};
    rules.HalfBellDown = true;
    // For the unit 钟 the 35 minutes over count as half a unit: 1.5 × 20 = 30.00.
    EXPECT_EQ(MoneyText(TimedGoodsAmount(rules, "钟", 60, begin, Money::FromInt(20), now)), "30.00");
    // The unit 天 is not charged by the minute under these rules, so the amount is zero and not
    // some fallback price.
    EXPECT_EQ(MoneyText(TimedGoodsAmount(rules, "天", 60, begin, Money::FromInt(20), now)), "0.00");
    // Exactly 30 minutes over adds nothing.
    rules = {};
    rules.WholeHour = true;
    // From 11:05 to 12:35 is 90 minutes, which puts the remainder right on the half-hour boundary.
    EXPECT_EQ(MoneyText(TimedGoodsAmount(rules, "小时", 60, "2026-12-14 11:05", Money::FromInt(20), now)), "20.00");
}

// Works on a model built by hand, without a bill in the database: first the menu choice as it
// changes the totals, then the bare rounding function over its modes. A positive amount is taken
// off the bill, a negative one is added to it.
TEST_F(Settle, RoundOffMenu)
{
    TCheckoutModel model;
    TCheckoutLine line;
    line.dSum = line.dTotal = M("123.45");
    model.Lines.push_back(line);
    // The due amount has to be worked out from the line before a rounding is chosen, since the
    // rounding is taken from it.
    UpdateTotals(model);
    ChooseRoundOff(model, 1);
    EXPECT_EQ(MoneyText(model.Discount), "0.45");
    EXPECT_EQ(MoneyText(model.Due), "123.00");
    // Choosing the same mode a second time switches it off, so the due amount returns to 123.45.
    ChooseRoundOff(model, 1);
    EXPECT_EQ(MoneyText(model.Due), "123.45");
    // Mode 3 goes up to the next whole amount. The customer pays 0.55 more, which the model
    // carries as a negative discount.
    ChooseRoundOff(model, 3);
    EXPECT_EQ(MoneyText(model.Discount), "-0.55");
    EXPECT_EQ(MoneyText(model.Due), "124.00");
    // Mode 2 goes down to the ten below (123.45 to 120) and mode 4 up to the ten above (to 130),
    // leaving an exact 120 as it is. Mode 5 goes to the nearest whole amount with a half going to
    // the even one: 122.50 becomes 122, but 123.50 becomes 124. Modes 0 and 9 remove nothing.
    const struct {
        int mode;
        const char *amount, *removed;
    } cases[] = {{0, "123.45", "0"},    {2, "123.45", "3.45"},  {4, "123.45", "-6.55"}, {4, "120", "0"},
                 {5, "122.50", "0.50"}, {5, "123.50", "-0.50"}, {5, "123.49", "0.49"},  {9, "123.45", "0"}};
    for (const auto &c : cases)
        EXPECT_EQ(RoundOffAmount(c.mode, M(c.amount)), M(c.removed)) << c.mode << " " << c.amount;
}

// Tries the limits of the tender checks against a bill of 10.00, then the points rule as SQL. One
// model serves all the tender cases, so each case sets the type, amount, balance and code again.
TEST_F(Settle, TenderChecks)
{
    TCheckoutModel model;
    TCheckoutLine line;
    line.dSum = line.dTotal = Money::FromInt(10);
    model.Lines.push_back(line);
    UpdateTotals(model);
    // Cash of 110 would give 100.00 back and is refused, while 109.99 gives 99.99 and passes. A
    // card passes when its balance equals the amount exactly and fails when it is 0.01 short.
    const struct {
        int type;
        const char *tendered, *balance, *code, *refusal;
    } cases[] = {{ptCash, "110", "0", "", "找零金额不能大于或等于100！"},
                 {ptCash, "109.99", "0", "", ""},
                 {ptCard, "10", "9.99", "", "卡内余额不足，请选择其它付款方式！"},
                 {ptCard, "10", "10", "", ""},
                 {ptVoucher, "10", "0", "Q1", ""}};
    for (const auto &c : cases) {
        // The type is chosen before the amount is put in. Choosing a card elsewhere in these tests
        // already yields a tender for the full sum, so an amount set earlier might not survive.
        ChoosePaymentType(model, c.type);
        model.Tendered = M(c.tendered);
        model.Member.Balance = M(c.balance);
        model.CodeText = QString::fromLatin1(c.code);
        // Change first, then the tenders, then the check: the check has to see figures that belong
        // to the amount just set.
        UpdateChange(model);
        CollectTenders(model);
        EXPECT_EQ(ValidateTender(model), QString::fromUtf8(c.refusal)) << c.tendered;
    }
    // Relies on the voucher case being the last in the table, as the model still holds what that
    // case collected.
    EXPECT_EQ(model.Tenders.VoucherNo, "Q1");
    // The points rule as the settlement's and the undo's statements read it from SystemSet.
    const struct {
        // Under rule 1 the amount is divided and cut toward zero: 95.60 / 10 gives 9, and −95.60
        // gives −9, where rounding down would give −10. That symmetry lets an undo take back
        // exactly what was given. An amount per point of 0.50 gives no points. Rule 2 gives the
        // points per visit whatever the amount, and rule 0 gives none.
        int rule;
        const char *perPoint;
        int perVisit;
        const char *amount;
        int points;
    } rules[] = {{1, "10", 0, "95.60", 9},
                 {1, "0.50", 0, "95.60", 0},
                 {1, "10", 0, "-95.60", -9},
                 {2, "0", 3, "95.60", 3},
                 {0, "1", 3, "95.60", 0}};
    for (const auto &r : rules) {
        Exec(QStringLiteral("update SystemSet set sUseIntegral = %1, sMIntegral = %2, sTimeInteg = %3")
                 .arg(r.rule)
                 .arg(QString::fromLatin1(r.perPoint))
                 .arg(r.perVisit));
        EXPECT_EQ(Int("select " + SettlementPointsSql("cast('" + QString::fromLatin1(r.amount) + "' as numeric)")),
                  r.points)
            << r.rule << " " << r.amount;
    }
    Exec("delete from SystemSet");
    // With no row in SystemSet the expression still has to read as zero points.
    EXPECT_EQ(Int("select " + SettlementPointsSql("cast(95.60 as numeric)")), 0);
}

// Settles two linked tables through the second one. The load must find the whole group and top
// each room up to its minimum, and the settlement must close both bills under one number.
TEST_F(Settle, LinkedGroupWithMinimumCharge)
{
    // The top-up is booked as goods found by this name, so without them the load has to fail with
    // a message that tells the user what to create.
    Exec("delete from GoodsInfo where gName = '最低消费补差'");
    TCheckoutModel model;
    QString error;
    EXPECT_FALSE(LoadCheckoutBill(model, kB2, error));
    EXPECT_EQ(error, "餐厅 [包间] 设定了最低消费!请先在 [商品资料] 中添加名称为 [最低消费补差] 的商品!");
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit) values ('Z99', 4, '最低消费补差', '次')");
    // A deleted goods still counts and is settled.
    Exec("insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsPrice, dGoodsNum) values ('" + kB2
         + "', 'GONE', '旧菜', 5, 1)");
    // Loaded by B2, yet B1 comes first in the table names below: the group is the same whichever
    // of its bills is opened.
    model = Load(kB2);
    ASSERT_EQ(model.Bills.size(), 2u);
    EXPECT_EQ(model.TableNames, "牡丹厅,芙蓉厅");
    // B1: 4 × 38 at half price = 76; B2: 60 + 5. Both below 300.
    EXPECT_EQ(MoneyText(model.MinimumSupplement), "459.00");
    // The supplement is (300 − 76) + (300 − 65) = 224 + 235 = 459, which brings the two rooms to
    // 600.00. The half price on B1 is already inside the 76 and does not show up as a discount.
    EXPECT_EQ(MoneyText(model.Consume), "600.00");
    EXPECT_EQ(MoneyText(model.Discount), "0.00");
    const auto summary = BuildTypeSummary(model);
    // An assertion that stops the test, because the entries are indexed right after it.
    ASSERT_EQ(summary.size(), 4u); // 热菜, 酒水, the deleted goods', the supplement's
    EXPECT_EQ(summary[2].TypeNo, 0);
    EXPECT_EQ(summary[3].TypeName, "主食");
    // Two pieces, one supplement for each bill, though they share one entry in the summary.
    EXPECT_EQ(MoneyText(summary[3].Num), "2.00");
    EXPECT_EQ(MoneyText(summary[3].Sum), "459.00");
    PayCash(model);
    ASSERT_TRUE(SettleBillsOn(model).Outcome.IsDone());
    EXPECT_EQ(Int("select count(*) from BillInfo where bMDocNo = '" + kB1 + "' and bInRoom = 0 and bDocNo = '"
                  + model.DocNo + "'"),
              2);
    // Three lines of goods (the dish, the beer, the deleted goods) and two supplements. The
    // supplements carry state 4 and an empty bill number.
    EXPECT_EQ(Int("select count(*) from ReckonDT where dDocNo = '" + model.DocNo + "'"), 5);
    EXPECT_EQ(Int("select count(*) from ReckonDT where dState = 4 and dBillID = ''"), 2);
    EXPECT_EQ(Text("select bMemo from " + kNewSettlements), "  关联餐台：牡丹厅,芙蓉厅");
    EXPECT_EQ(Text("select string_agg(tState::text, ',' order by tID) from TableInfo where tID in ('B1', 'B2')"),
              "0,0");
}

// Follows one card payment into the books it touches (stock, recipe, card, points, commission),
// then settles two more bills to see that the stock adds up. The expected figures build on one
// another, so the order of the settlements matters.
TEST_F(Settle, StockMemberAndTables)
{
    Exec("update SystemSet set sTableState = 1");
    TCheckoutModel model = Load(kS1); // S1 keeps another open bill
    model.Member.CardNo = "C1";
    model.Member.Key = MemberKeyOf(model.Member.CardNo);
    model.Member.Balance = Money::FromInt(100);
    ChoosePaymentType(model, ptCard);
    CollectTenders(model);
    EXPECT_EQ(MoneyText(model.Tenders.Card), "50.00");
    ASSERT_TRUE(SettleBillsOn(model).Outcome.IsDone());
    // The setting above would leave a settled table to be cleaned, but an open bill still sits on
    // S1, so it stays occupied.
    EXPECT_EQ(Int("select tState from TableInfo where tID = 'S1'"), 1);
    // The first sale of G001 makes its stock row; the recipe uses the default depot's price.
    EXPECT_EQ(Text("select concat_ws('/', sNum, sPrice) from StockInfo where sID = '01' and sGoodsID = 'G001'"),
              "-1.0000/0.0000");
    // One portion takes 200 of the ingredient: 10000 − 200 = 9800. Stock may also go below zero,
    // as the −1 of the dish shows.
    EXPECT_EQ(Text("select sNum from StockInfo where sID = '01' and sGoodsID = 'M01'"), "9800.0000");
    // The cost is 200 × 0.02 = 4.00 at the price of depot 01, not the 0.5 of depot 02. The
    // expected date joins today's day with the row's own time of day, so the day is checked and
    // the time is not.
    EXPECT_EQ(
        Text(
            "select concat_ws('/', BDate, BBillID, BDosNum, BDosPrice, BDosMoney, BDosSpec, BSign) from ReckonDTDosage"),
        DateTimeText(0, CurrentDateTime()).left(10) + Text("select BDate from ReckonDTDosage").mid(10) + "/" + kS1
            + "/200.0000/0.0200/4.0000/500g/1");
    // 100 − 50 = 50 left on the card, one visit, 50 / 10 = 5 points and 50 spent.
    EXPECT_EQ(Text("select concat_ws('/', cMoney, cCount, cIntegral, cSum) from Custom"), "50.0000/1/5/50.0000");
    EXPECT_EQ(Text("select concat_ws('/', iCardNo, iAMT) from ReckonIC"), "C1/50.0000");
    EXPECT_EQ(Text("select concat_ws('/', mWaiter, mDeduct, mDeductSum) from ReckonDM"), "0000/2.0000/2.0000");
    // The second bill of S1 and A2 (with its spoiled dish) after it: the stock row only goes down.
    Exec("update SystemSet set sTableState = 0");
    for (const QString &bill : {QStringLiteral("BI01261214003"), kA2}) {
        model = Load(bill);
        PayCash(model);
        ASSERT_TRUE(SettleBillsOn(model).Outcome.IsDone());
    }
    EXPECT_EQ(Text("select string_agg(tState::text, ',' order by tID) from TableInfo where tID in ('A2', 'S1')"),
              "0,0");
    // From −1, the beer bill takes nothing, A2 sells 2 and its spoiled dish takes 1 more: −4. The
    // ingredient follows at 200 a portion: 9800 − 3 × 200 = 9200.
    EXPECT_EQ(Text("select sNum from StockInfo where sID = '01' and sGoodsID = 'G001'"), "-4.0000");
    EXPECT_EQ(Text("select sNum from StockInfo where sID = '01' and sGoodsID = 'M01'"), "9200.0000");
    // The spoiled portion is kept apart from the sold ones: BSign 0 for the loss, 1 for the sale.
    EXPECT_EQ(
        Text(
            "select string_agg(concat_ws('/', bGoodsNum, BSign), ',' order by BSign) from ReckonDTDosage where BBillID = '"
            + kA2 + "'"),
        "1.0000/0,2.0000/1");
}

// A settlement at a station whose depot another station deleted after the station chose it:
// refused in words that name the depot, nothing stored, the bill still open to be settled once
// the station's depot is set again. A bill whose goods take no stock settles there as before:
// nothing would go into the depot.
TEST_F(Settle, AStationWhoseDepotIsGoneSettlesNothingThatTakesStock)
{
    Exec("insert into SetDepot (sID, sName) values ('03', '旧仓')");
    gDepotId = QStringLiteral("03");
    gDepotName = QStringLiteral("旧仓");
    // A connection of its own stands in for the other station, while this station's globals go on
    // naming the deleted depot.
    QSqlDatabase office = db->database.open(QStringLiteral("office"));
    execOrFail(office, "delete from SetDepot where sID = '03'");
    TCheckoutModel model = Load(kS1); // 宫保鸡丁 kept in stock, with a recipe
    PayCash(model);
    // Taken after the load and the payment, so the comparison below covers the settlement alone.
    const QString before = Snapshot();
    const TSettleResult refused = SettleBillsOn(model);
    EXPECT_TRUE(refused.Outcome.IsRefused());
    EXPECT_EQ(refused.Outcome.Texts,
              QStringList{"本站点的本地仓库[03]旧仓已被删除，这次结账没有保存，请重新设置本站点的本地仓库后再结账！"});
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Int("select bInRoom from BillInfo where bID = '" + kS1 + "'"), 1);
    // S1's other bill holds beer alone, which takes no stock.
    model = Load(QStringLiteral("BI01261214003"));
    PayCash(model);
    EXPECT_TRUE(SettleBillsOn(model).Outcome.IsDone());
    // The beer bill was settled while the station still named depot 03, so this shows that no
    // stock row was made for a depot that no longer exists.
    EXPECT_EQ(Int("select count(*) from StockInfo where sID = '03'"), 0);
    // The station's depot set again: the first bill settles.
    gDepotId = QStringLiteral("01");
    gDepotName = QStringLiteral("总仓");
    model = Load(kS1);
    PayCash(model);
    EXPECT_TRUE(SettleBillsOn(model).Outcome.IsDone());
    office.close();
}

// Loads a bill, changes it behind the model's back and settles the stale model. The settlement
// must notice a confirmed, altered, deleted or added line, ask for a reload and store nothing; a
// fresh load must then go through.
TEST_F(Settle, BillChangedAfterLoadIsRefused)
{
    const struct {
        const char *change;
        bool viaOrdering;
    } cases[] = {{"", true}, // the pending beer confirmed
                 {"update BillDetail set dGoodsNum = 3 where dGoodsID = 'G001' and dBillID = 'BI01261214001'", false},
                 {"delete from BillDetail where dGoodsID = 'G001' and dBillID = 'BI01261214001'", false},
                 {"insert into BillDetail (dBillID, dGoodsID, dGoodsNum) values ('BI01261214001', 'G003', 1)", false}};
    for (const auto &c : cases) {
        TCheckoutModel model = Load(kA2);
        PayCash(model);
        if (c.viaOrdering)
            CommitBillItems(kA2, true);
        else
            Exec(QString::fromUtf8(c.change));
        // Has to come after the change, or the change itself would count as a difference.
        const QString before = Snapshot();
        const TSettleResult result = SettleBillsOn(model);
        EXPECT_FALSE(result.Outcome.IsDone());
        EXPECT_TRUE(result.Outcome.Reload);
        EXPECT_EQ(result.Outcome.Texts, QStringList{"账单已被其他操作员修改，请重新结账"}) << c.change;
        EXPECT_EQ(Snapshot(), before);
        // Loaded again it settles.
        model = Load(kA2);
        PayCash(model);
        ASSERT_TRUE(SettleBillsOn(model).Outcome.IsDone());
        // Reopens the settled bill and puts back the lines the next case starts from: the
        // confirmed dish and the beer still pending (dIsTemp 1).
        Exec("update BillInfo set bInRoom = 1 where bID = '" + kA2 + "'");
        Exec("insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsPrice, dGoodsNum, dIsTemp) values "
             "('"
             + kA2 + "', 'G001', '宫保鸡丁', 38, 2, 0), ('" + kA2 + "', 'G002', '啤酒', 10, 2, 1)");
    }
    // Another station ordering on the bill keeps it.
    TCheckoutModel model = Load(kA2);
    PayCash(model);
    QSqlDatabase other = db->database.open(QStringLiteral("ordering"));
    {
        // The inner block ends the session before its connection is closed below.
        TOrderingSession session(other, kA2);
        ASSERT_TRUE(session.Held());
        EXPECT_EQ(SettleBillsOn(model).Outcome.Texts,
                  QStringList{QStringLiteral("餐台 二号桌 正在其他站点点菜，请稍后再试!")});
    }
    other.close();
}

// Ends the database connection at one step after another and expects the tables to be as before.
// The checkout uses a card, a fixed discount, a company account and a return voucher together, so
// that the optional parts of the settlement have something to write.
TEST_F(Settle, InterruptedAtEachStepLeavesNothing)
{
    Exec("update Custom set cMoney = 1000");
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit) values ('Z99', 4, '最低消费补差', '次')");
    // The company the account goes on, without a limit.
    Exec("insert into CompanyInfo (cID, cName, cTallyMone) values ('K1', '华联公司', 0)");
    // Taken once for the whole loop: a trace left by any round would also fail the rounds after
    // it.
    const QString before = Snapshot();
    // A second connection is needed because the first one is in the middle of the settlement when
    // it is ended.
    QSqlDatabase killer = db->database.open(QStringLiteral("killer"));
    for (const TSettleStep step : StepsThrough(TSettleStep::Commit)) {
        QSqlDatabase g = Global();
        // Read anew in each round, as the connection reopened at the end of a round has another
        // server process.
        const QString pid = Text("select pg_backend_pid()");
        TCheckoutModel model = Load(kB1);
        model.Member.CardNo = "C1";
        model.Member.Key = MemberKeyOf(model.Member.CardNo);
        model.Member.Balance = Money::FromInt(1000);
        model.FixedDiscount = Money::FromInt(1);
        model.AccountAmount = Money::FromInt(2);
        model.AccountCompanyId = "K1";
        model.ReturnVoucher = true;
        // Runs after the discount and the account amount are set and before the card is chosen, so
        // that the card pays the remainder: 600 − 1 − 2 = 597.
        UpdateTotals(model);
        ChoosePaymentType(model, ptCard);
        CollectTenders(model);
        bool killed = false;
        auto hook = gSettleStepHook.Set([&](TSettleStep at) {
            if (at == step)
                killed = QSqlQuery(killer).exec("select pg_terminate_backend(" + pid + ")");
        });
        const TSettleResult result = SettleBillsOn(model);
        hook.Reset();
        // Proves that the step was reached. Without it, a settlement failing for some other reason
        // would look like a successful interruption.
        EXPECT_TRUE(killed) << int(step);
        EXPECT_FALSE(result.Outcome.IsDone()) << int(step);
        ASSERT_FALSE(result.Outcome.Texts.isEmpty());
        EXPECT_TRUE(result.Outcome.Texts.last().startsWith("结账失败："))
            << int(step) << result.Outcome.Texts.join(" ").toStdString();
        // The connection is dead by now and has to be opened again before the snapshot can read
        // through it.
        g.close();
        ASSERT_TRUE(g.open());
        EXPECT_EQ(Snapshot(), before) << int(step);
    }
    killer.close();
    // Uninterrupted, the same checkout writes every row, the reservation amount included.
    Exec("update BillInfo set bDestID = 'D1' where bID = '" + kB1 + "'");
    Exec("insert into DestineTable (tID, tBillID, tTabelID) values ('D1B1', 'D1', 'B1')");
    TCheckoutModel model = Load(kB1);
    model.Member.CardNo = "C1";
    model.Member.Key = MemberKeyOf(model.Member.CardNo);
    model.Member.Balance = Money::FromInt(1000);
    model.FixedDiscount = Money::FromInt(1);
    model.FixedDiscountUser = "0001";
    model.AccountAmount = Money::FromInt(2);
    model.AccountCompanyId = "K1";
    model.ReturnVoucher = true;
    model.ReturnVoucherNo = "V1";
    UpdateTotals(model);
    ChoosePaymentType(model, ptCard);
    CollectTenders(model);
    ASSERT_TRUE(SettleBillsOn(model).Outcome.IsDone());
    EXPECT_EQ(
        Text("select concat_ws('/', bConsumeM, bDeductM, bIncomeM, bICCard, bArrear, bSignDoc, bMebID, bComID) from "
             + kNewSettlements),
        "600.0000/1.0000/597.0000/597.0000/2.0000/1.0000/C1/K1");
    EXPECT_EQ(Text("select concat_ws('/', sUser, sBillMoney, sSignMoney) from ReckonSign"), "0001/597.0000/1.0000");
    EXPECT_EQ(Text("select concat_ws('/', oClientID, oMoney) from ReckonArrear"), "K1/2.0000");
    EXPECT_EQ(Text("select concat_ws('/', tNo, tBillMoney, tPresentMoney, tGuest) from ReckonTicket"),
              "V1/600.0000/477.6000/");
    // The reservation gets what its own table consumed, 4 × 38 at half price = 76, without the
    // minimum supplement or the other table.
    EXPECT_EQ(Text("select tMoney from DestineTable"), "76.0000");
    // 1000 − 597 = 403 left, and 597 / 10 cut to 59 points.
    EXPECT_EQ(Text("select concat_ws('/', cMoney, cIntegral, cCount) from Custom"), "403.0000/59/1");
}

// Lets two stations settle the same bill at once, 200 times over, since a race may not show in a
// single round. One must win and the other be told that the table has already been settled.
TEST_F(Settle, TwoStationsSettleOneBill)
{
    Exec("delete from BillDetail");
    for (int round = 0; round < 200; ++round) {
        const QString bill = QStringLiteral("R%1").arg(round, 3, 10, QLatin1Char('0'));
        Exec("update TableInfo set tState = 1 where tID = 'A10'");
        Exec("insert into BillInfo (bID, bRoomID, bTableID, bTableName, bInRoom) values ('" + bill
             + "', '001', 'A10', '十号桌', 1)");
        Exec("insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsPrice, dGoodsNum) values ('" + bill
             + "', 'G003', '米饭', 2, 1)");
        std::atomic<int> committed = 0;
        // One slot for each station, so the two threads write without a lock. The winner leaves no
        // text, which is why the joined lists must equal the single refusal whichever station won.
        QStringList messages[2];
        TwoStations([&](int i, QSqlDatabase &con) {
            TCheckoutModel model;
            QString error;
            if (!LoadCheckoutBill(model, bill, error, con))
                return;
            PayCash(model);
            const TSettleResult result = SettleBillsOn(model, con);
            committed += result.Outcome.IsDone();
            messages[i] = result.Outcome.Texts;
        });
        ASSERT_EQ(committed, 1) << round;
        EXPECT_EQ(messages[0] + messages[1], QStringList{"餐台 [十号桌]已经结账离店！"}) << round;
    }
    EXPECT_EQ(Int("select count(*) from " + kNewSettlements), 200);
    // Together with the count above: each settlement number has lines of its own, and no losing
    // station left a settlement behind.
    EXPECT_EQ(Int("select count(distinct dDocNo) from " + kNewSettledLines), 200);
}

// A member's row is written once by the settlement, paying cash or from the card: the visit,
// the points and the card's debit with its record are one statement.
TEST_F(Settle, AMembersRowIsWrittenOnceWhetherPayingCashOrFromTheCard)
{
    const struct {
        int type;
        const char *bill, *balance, *cardRecords;
    } cases[] = {{ptCash, "BI01261214002", "100.0000", ""}, {ptCard, "BI01261214003", "70.0000", "30"}}; // 50 and 30
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        Exec("update Custom set cMoney = 100, cCount = 0");
        TCheckoutModel model = Load(c.bill);
        model.Member.CardNo = "C1";
        model.Member.Key = MemberKeyOf(model.Member.CardNo);
        model.Member.Balance = Money::FromInt(100);
        if (c.type == ptCash) {
            PayCash(model);
        } else {
            ChoosePaymentType(model, c.type);
            CollectTenders(model);
        }
        // The updates of the member's table by the settlement's member part, counted by the
        // server within the settlement's own transaction.
        const QString counted = "select n_tup_upd from pg_stat_xact_user_tables where relname = 'custom'";
        int updates = -1;
        // Subtracts the count at Visit and adds the one at Account, so updates made earlier in the
        // transaction cancel out and what remains belongs to the steps between.
        auto hook = gSettleStepHook.Set([&](TSettleStep at) {
            if (at == TSettleStep::Visit)
                updates = -Int(counted);
            if (at == TSettleStep::Account)
                updates += Int(counted);
        });
        const TSettleResult result = SettleBillsOn(model);
        hook.Reset();
        ASSERT_TRUE(result.Outcome.IsDone()) << result.Outcome.Texts.join(" ").toStdString();
        EXPECT_EQ(updates, 1);
        EXPECT_EQ(Text("select cMoney || '/' || cCount from Custom where cId = 'C1'"), QString(c.balance) + "/1");
        // Paying in cash must leave no card record, so the empty result is turned into an empty
        // string to compare with.
        EXPECT_EQ(
            Text("select coalesce(string_agg(trim_scale(iAMT)::text, ','), '') from ReckonIC where iCardNo = 'C1'"),
            c.cardRecords);
    }
}

// A balance of 60 covers either bill, 50 or 30, but not both. Both models believe in the full 60,
// so the refusal has to come from the balance as it stands in the database when the second station
// settles.
TEST_F(Settle, TwoStationsOnOneCard)
{
    Exec("update Custom set cMoney = 60");
    std::atomic<int> committed = 0;
    QStringList messages;
    // Both threads append to one list, which is not safe without a lock.
    std::mutex lock;
    // Looked up before the stations start, because the call names no connection and the stations
    // work on their own.
    const int c1 = MemberKeyOf("C1");
    TwoStations([&](int i, QSqlDatabase &con) {
        TCheckoutModel model;
        QString error;
        LoadCheckoutBill(model, i == 0 ? kS1 : QStringLiteral("BI01261214003"), error, con); // 50 and 30
        model.Member.CardNo = "C1";
        model.Member.Key = c1;
        model.Member.Balance = Money::FromInt(60);
        ChoosePaymentType(model, ptCard);
        CollectTenders(model);
        const TSettleResult result = SettleBillsOn(model, con);
        committed += result.Outcome.IsDone();
        std::lock_guard guard(lock);
        messages += result.Outcome.Texts;
    });
    EXPECT_EQ(committed, 1);
    EXPECT_EQ(messages, QStringList{"卡内余额不足，请选择其它付款方式！"});
    // Which station wins is open: 60 − 50 = 10 or 60 − 30 = 30.
    EXPECT_TRUE(Text("select cMoney from Custom") == "10.0000" || Text("select cMoney from Custom") == "30.0000");
}

TEST_F(Settle, TwoStationsOnOneCompanyAccount)
{
    // 5000 allowed, 4960 unpaid: room for one account of 30, not two.
    Exec("insert into CompanyInfo (cID, cName, cTallyMone) values ('K1', '华联公司', 5000)");
    // OLD2 is marked as paid back and must not count. Were its 900 included, the limit would
    // already be passed and neither station could settle.
    Exec(
        "insert into ReckonArrear (oDocNo, oClientID, oMoney, oIsBack) values ('OLD1', 'K1', 4960, 0), ('OLD2', 'K1', 900, 1)");
    std::atomic<int> committed = 0;
    QStringList messages;
    std::mutex lock;
    TwoStations([&](int i, QSqlDatabase &con) {
        TCheckoutModel model;
        QString error;
        LoadCheckoutBill(model, i == 0 ? kS1 : QStringLiteral("BI01261214003"), error, con); // 50 and 30
        model.AccountAmount = Money::FromInt(30);
        model.AccountCompanyId = "K1";
        // The account amount has to be in the totals before the cash is taken, so that the cash
        // covers the rest: 20 of the bill of 50, nothing of the bill of 30.
        UpdateTotals(model);
        PayCash(model);
        const TSettleResult result = SettleBillsOn(model, con);
        committed += result.Outcome.IsDone();
        std::lock_guard guard(lock);
        messages += result.Outcome.Texts;
    });
    EXPECT_EQ(committed, 1);
    // Refused under the lock, seeing the other station's account.
    EXPECT_EQ(messages, QStringList{"该客户的最大挂账金额为 [5000.00]<br>当前已挂账 [4990.00]<br>不能再进行挂账!"});
    // 4960 + 30 = 4990. The second account would have made 5020, above the limit of 5000.
    EXPECT_EQ(Text("select sum(oMoney) from ReckonArrear where oIsBack = 0"), "4990.0000");
}

// Takes an online payment as far as its refusal. An empty code is stopped by the check before
// settling; a code that the payment refuses must fail the settlement without a trace in the
// tables.
TEST_F(Settle, RefusedAlipayChangesNothing)
{
    TIniFile ini(SysSetupIniPath());
    ini.WriteBool("TnPay", "Zfb", true);
    ini.WriteBool("TnPay", "Zfbzf", false);
    TCheckoutModel model = Load(kS1);
    ChoosePaymentType(model, ptZfb);
    EXPECT_TRUE(model.CodeVisible);
    EXPECT_TRUE(model.PayMemo.startsWith("ZFK"));
    CollectTenders(model);
    EXPECT_EQ(ValidateTender(model), "付款码不能为空！");
    model.CodeText = "280000000000000000"; // the simulator has no merchant settings: refused
    // Collected again because the code was entered after the first time, and the tenders still
    // hold the empty one.
    CollectTenders(model);
    const QString before = Snapshot();
    const TSettleResult result = SettleBillsOn(model);
    EXPECT_FALSE(result.Outcome.IsDone());
    EXPECT_EQ(result.Outcome.Texts, (QStringList{"支付宝在线支付失败！", "结账失败：在线支付失败！"}));
    EXPECT_EQ(Snapshot(), before);
}

// The front desk's cleaning timer frees the tables a settlement left to be cleaned, and only
// those still waiting: a table opened or reserved since keeps its state.
TEST_F(Settle, TheCleaningTimerFreesOnlyTablesStillToBeCleaned)
{
    Exec("update SystemSet set sTableState = 1");
    TCheckoutModel model = Load(kA2);
    PayCash(model);
    ASSERT_TRUE(SettleBillsOn(model).Outcome.IsDone());
    EXPECT_EQ(Int("select tState from TableInfo where tID = 'A2'"), 3);
    // Gives the timer a reserved table beside the one to be cleaned (3) and the occupied S1 (1).
    Exec("update TableInfo set tState = 2 where tID = 'B3'");
    const QString states =
        "select string_agg(tID || '=' || tState, ' ' order by tID) from TableInfo where tID in ('A2', 'B3', 'S1')";
    EXPECT_EQ(Text(states), "A2=3 B3=2 S1=1");
    // The list is deliberately too wide: it names a reserved table, an occupied one and one that
    // does not exist. The state found in the database decides, not the list.
    FreeCleanedTables({"A2", "B3", "S1", "NOPE"});
    EXPECT_EQ(Text(states), "A2=0 B3=2 S1=1");
}

// The lock of a loaded group refuses by what it throws and by nothing else: a bill settled
// elsewhere, a group no longer as loaded, a bill another station is ordering on. Each change is
// made in the transaction that takes the locks and rolled back after.
TEST_F(Settle, GroupLockRefusesByWhatItThrows)
{
    enum TKind { None, Settled, Changed, InSession };
    const QString changed = QStringLiteral("账单已被其他操作员修改，请重新结账");
    const struct {
        const char *what, *sql;
        TKind kind;
        QString text;
    } cases[] = {
        {"as loaded", "", None, ""},
        {"settled", "update BillInfo set bInRoom = 0 where bID = 'BI01261214005'", Settled,
         "餐台 [芙蓉厅]已经结账离店！"},
        {"moved", "update BillInfo set bTableID = 'A3', bTableName = '三号桌' where bID = 'BI01261214005'", Changed,
         changed},
        {"deposit", "update BillInfo set bForegift = 50 where bID = 'BI01261214004'", Changed, changed},
        {"unlinked", "update BillInfo set bUseUnite = '*', bMDocNo = '' where bID = 'BI01261214005'", Changed, changed},
        {"joined", "update BillInfo set bUseUnite = 'D', bMDocNo = 'BI01261214004' where bID = 'BI01261214002'",
         Changed, changed},
        {"gone", "delete from BillInfo where bID = 'BI01261214005'", Changed, changed},
        {"line", "insert into BillDetail (dBillID, dGoodsID, dGoodsNum) values ('BI01261214004', 'G003', 1)", Changed,
         changed},
        {"ordering", "", InSession, QStringLiteral("餐台 芙蓉厅 正在其他站点点菜，请稍后再试!")},
    };
    // Loaded once and kept constant for all the cases, which works because each change to the
    // group is rolled back.
    const TCheckoutModel model = Load(kB1);
    ASSERT_EQ(model.Bills.size(), 2u);
    QSqlDatabase other = db->database.open(QStringLiteral("ordering"));
    for (const auto &c : cases) {
        // Made anew in each round, so a session opened for the ordering case ends with that round
        // and cannot block another case.
        std::optional<TOrderingSession> session;
        if (c.kind == InSession) {
            session.emplace(other, kB2);
            ASSERT_TRUE(session->Held());
        }
        QSqlDatabase con = Global();
        ASSERT_TRUE(con.transaction());
        if (*c.sql)
            Exec(QString::fromUtf8(c.sql));
        TKind thrown = None;
        QString text;
        try {
            // Success is an empty string returned without an exception. A case that throws never
            // gets to the comparison and is judged by the kind and text set in the catch blocks.
            EXPECT_EQ(LockGroup(con, model.Bills, model.LoadedLinesKey, model.Member.CardNo), QString()) << c.what;
        } catch (const EBillsSettled &e) {
            thrown = Settled;
            text = e.Text();
        } catch (const EBillsChanged &e) {
            thrown = Changed;
            text = e.Text();
        } catch (const EBillRefused &e) {
            thrown = InSession;
            text = e.Text();
        }
        // Takes back the change and releases the locks, also after a refusal, so that the next
        // case starts from the group as loaded.
        ASSERT_TRUE(con.rollback());
        EXPECT_EQ(thrown, c.kind) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
    other.close();
}
