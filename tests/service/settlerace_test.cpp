// A checkout settled while other stations change its bill: withdrawn, moved, given a deposit or
// a line, settled twice; a station killed in the middle of a settlement; a deadlock. After each
// race the books agree: bills, settlements, deposits and member cards.
#include "service/billguard.h"
#include "service/checkout.h"
#include "service/orderlines.h"
#include "service/settle.h"
#include "service/tabletransfer.h"
#include "core/datamodule.h"
#include "core/textutil.h"
#include "tests/desk/tableservice.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <csignal>
#include <mutex>
#include "tests/support/globalsql.h"

namespace {

const QString kA2 = QStringLiteral("BI01261214001");
const QString kS1 = QStringLiteral("BI01261214002");
const QString kB1 = QStringLiteral("BI01261214004");
const QString kChanged = QStringLiteral("账单已被其他操作员修改，请重新结账");

// Cash that covers what is still to pay (the deposit beyond the bill given back).
void PayCash(TCheckoutModel &model)
{
    ChoosePaymentType(model, ptCash);
    model.Tendered = std::max(model.StillToPay, Money());
    UpdateChange(model);
    CollectTenders(model);
}

// `key`: the member of `card` as the checkout read it (MemberKeyOf, on the test's own thread).
void PayByCard(TCheckoutModel &model, const QString &card, int key)
{
    model.Member.CardNo = card;
    model.Member.Key = key;
    model.Member.Balance = Money::FromInt(1000000);
    ChoosePaymentType(model, ptCard);
    CollectTenders(model);
}

} // namespace

class SettleRace : public TableService {
protected:
    void SetUp() override
    {
        TableService::SetUp();
        gDepotId = QStringLiteral("01");
        Exec("insert into SetDepot (sID, sName) values ('01', '总仓') on conflict do nothing");
        Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit) values ('Z99', 4, '最低消费补差', '次')");
        Exec("insert into Custom (cId, cName, cMoney) values ('C1', '王五', 1000000)");
    }

    TCheckoutModel Load(const QString &bill, const QSqlDatabase &con = QSqlDatabase())
    {
        TCheckoutModel model;
        QString error;
        EXPECT_TRUE(LoadCheckoutBill(model, bill, error, con)) << error.toStdString();
        return model;
    }

    // A new bill on a free table with one line of rice.
    void OpenBill(const QString &bill, const QString &table, const QString &room)
    {
        Exec("update TableInfo set tState = 1 where tID = '" + table + "'");
        Exec("insert into BillInfo (bID, bRoomID, bTableID, bTableName, bInRoom, bUseUnite) values ('" + bill + "', '"
             + room + "', '" + table + "', '" + table + "', 1, '*')");
        Exec(
            "insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsPrice, dRateAgio, dGoodsNum) values ('"
            + bill + "', 0, 'G003', '米饭', 2, 1, 1)");
    }

    // What must hold whatever raced: every closed bill settled once and every settlement made
    // of closed bills; each settlement's deposits those of its bills, its income the deposits
    // and the tenders less the change; each bill's deposits the sum of its deposit rows,
    // marked settled exactly when the bill is; each card lowered by exactly what it paid; no
    // withdrawn bill settled.
    void ExpectBooksAgree()
    {
        const std::pair<const char *, const char *> checks[] = {
            {"closed bill without its settlement",
             "select count(*) from BillInfo b where b.bInRoom = 0 and b.bDocNo <> '' "
             "and not exists (select 1 from ReckonBF r where r.bDocNo = b.bDocNo)"},
            {"settlement without a closed bill",
             "select count(*) from ReckonBF r where not exists (select 1 from BillInfo b where b.bDocNo = r.bDocNo "
             "and b.bInRoom = 0)"},
            {"settlement whose deposits are not its bills'",
             "select count(*) from ReckonBF r where r.bDeposit <> (select coalesce(sum(b.bForegift), 0) from BillInfo b "
             "where b.bDocNo = r.bDocNo)"},
            {"settlement whose money does not add up",
             "select count(*) from ReckonBF where bIncomeM <> bDeposit + bCash + bICCard + bTicket + bBankCard + bZfb + bWx + "
             "bOther"},
            {"bill whose deposit is not its deposit rows",
             "select count(*) from BillInfo b where b.bForegift <> (select coalesce(sum(FForegift), 0) from Foregift "
             "where FBID = b.bID)"},
            {"deposit row marked unlike its bill",
             "select count(*) from Foregift f join BillInfo b on b.bID = f.FBID where f.FDocSign <> 1 - b.bInRoom"},
            {"card not lowered by what it paid",
             "select count(*) from Custom c where c.cMoney <> 1000000 - (select coalesce(sum(iAMT), 0) from ReckonIC "
             "where iCardNo = c.cId)"},
            {"withdrawn bill settled",
             "select count(*) from WithdrawTableMain w where exists (select 1 from ReckonDT d where d.dBillID = w.wID) "
             "or exists (select 1 from BillInfo b where b.bID = w.wID)"},
        };
        for (const auto &[what, sql] : checks)
            EXPECT_EQ(Int(QString::fromUtf8(sql)), 0) << what;
    }
};

// A busy evening: a room with a minimum charge of 300 paid by card, withdrawn at one
// station while three others press "结账" on checkouts loaded before.
TEST_F(SettleRace, WithdrawAgainstSettle)
{
    int settledRounds = 0;
    for (int round = 0; round < 60; ++round) {
        const QString bill = QStringLiteral("W%1").arg(round, 3, 10, QLatin1Char('0'));
        OpenBill(bill, "B3", "002");
        std::atomic<int> committed = 0, withdrawn = 0;
        QStringList messages;
        std::mutex lock;
        std::vector<TCheckoutModel> models(4);
        const int c1 = MemberKeyOf("C1");
        Stations(4).Run(
            [&](int i, QSqlDatabase &con) {
                if (i > 0) {
                    models[i] = Load(bill, con);
                    PayByCard(models[i], "C1", c1);
                }
            },
            [&](int i, QSqlDatabase &con) {
                if (i == 0) {
                    try {
                        WithdrawOpenBill(bill, "客人离开", con);
                        ++withdrawn;
                    } catch (const EHallError &e) {
                        std::lock_guard guard(lock);
                        messages << e.Text();
                    }
                    return;
                }
                const TSettleResult result = SettleBillsOn(models[i], con);
                committed += result.Outcome.IsDone();
                std::lock_guard guard(lock);
                messages += result.Outcome.Texts;
            });
        ASSERT_EQ(committed + withdrawn, 1) << round << messages.join("/").toStdString();
        settledRounds += committed;
        for (const QString &m : messages)
            EXPECT_TRUE(m == kChanged || m == "餐台 [B3]已经结账离店！"
                        || m == QStringLiteral("账单 %1 已经结账或不存在!").arg(bill))
                << m.toStdString();
        Exec("update TableInfo set tState = 0 where tID = 'B3'");
    }
    EXPECT_EQ(Int("select count(*) from " + kNewSettlements), settledRounds);
    EXPECT_EQ(Text("select coalesce(sum(bIncomeM), 0) from " + kNewSettlements),
              QString::number(settledRounds * 300) + ".0000");
    ExpectBooksAgree();
}

// Another station changes the bill while the checkout is pressed: either the change comes
// first and the stale checkout is refused for a new one, or the settlement does and the change
// is refused. Never both, and never the old picture settled.
TEST_F(SettleRace, StaleCheckoutAgainstChanges)
{
    const struct {
        const char *what;
        std::function<void(const QString &, QSqlDatabase &)> change;
    } changes[] = {
        {"deposit", [](const QString &bill, QSqlDatabase &con) { AddBillDeposit(bill, Money::FromInt(50), con); }},
        {"transfer",
         [](const QString &bill, QSqlDatabase &con) {
             TTransferredBill moved;
             TransferBillTo(bill, "A10", moved, con);
         }},
        {"line",
         [](const QString &bill, QSqlDatabase &con) {
             AddGoodsToBill(bill, "G002", "", false, Money::FromInt(1), Money::FromInt(10), false, QString(), con);
             CommitBillItems(bill, false, con);
         }},
    };
    for (const auto &c : changes) {
        for (int round = 0; round < 20; ++round) {
            const QString bill =
                QStringLiteral("C%1%2").arg(QLatin1String(c.what).left(1)).arg(round, 3, 10, QLatin1Char('0'));
            OpenBill(bill, "A3", "001");
            Exec("update TableInfo set tState = 0 where tID = 'A10'");
            std::atomic<bool> settled = false, changed = false;
            QString refusal;
            TCheckoutModel model;
            Stations(2).Run(
                [&](int i, QSqlDatabase &con) {
                    if (i == 0) {
                        model = Load(bill, con);
                        PayCash(model);
                    }
                },
                [&](int i, QSqlDatabase &con) {
                    if (i == 0) {
                        const TSettleResult result = SettleBillsOn(model, con);
                        settled = result.Outcome.IsDone();
                        if (!result.Outcome.IsDone()) {
                            EXPECT_TRUE(result.Outcome.Reload);
                            refusal = result.Outcome.Texts.join("/");
                        }
                        return;
                    }
                    try {
                        c.change(bill, con);
                        changed = true;
                    } catch (const EHallError &) {
                        // Refused: the bill was settled first.
                    }
                });
            EXPECT_NE(settled.load(), changed.load()) << c.what << round;
            if (!settled) {
                EXPECT_EQ(refusal, kChanged) << c.what << round;
                // Loaded again, the checkout shows the change and settles it.
                TCheckoutModel fresh = Load(bill);
                PayCash(fresh);
                ASSERT_TRUE(SettleBillsOn(fresh).Outcome.IsDone()) << c.what << round;
            }
            Exec("update TableInfo set tState = 0 where tID in ('A3', 'A10')");
        }
    }
    ExpectBooksAgree();
}

// "结账" pressed twice on one checkout, and two stations on one linked group: one settlement.
TEST_F(SettleRace, PressedTwiceSettlesOnce)
{
    TCheckoutModel model = Load(kA2);
    PayCash(model);
    ASSERT_TRUE(SettleBillsOn(model).Outcome.IsDone());
    const TSettleResult again = SettleBillsOn(model);
    EXPECT_FALSE(again.Outcome.IsDone());
    EXPECT_TRUE(again.AlreadySettled);
    std::atomic<int> committed = 0;
    std::vector<TCheckoutModel> models(3);
    Stations(3).Run(
        [&](int i, QSqlDatabase &con) {
            models[i] = Load(i == 0 ? kB1 : QStringLiteral("BI01261214005"), con);
            PayCash(models[i]);
        },
        [&](int i, QSqlDatabase &con) { committed += SettleBillsOn(models[i], con).Outcome.IsDone(); });
    EXPECT_EQ(committed, 1);
    EXPECT_EQ(Int("select count(*) from " + kNewSettlements), 2);
    ExpectBooksAgree();
}

// A bill linked to the group after the checkout was loaded would be left open by it.
TEST_F(SettleRace, GroupJoinedOrBillGoneIsRefused)
{
    const struct {
        const char *what, *sql;
    } cases[] = {
        {"joined", "update BillInfo set bUseUnite = 'D', bMDocNo = 'BI01261214004' where bID = 'BI01261214002'"},
        {"gone", "delete from BillInfo where bID = 'BI01261214005'"}};
    for (const auto &c : cases) {
        TCheckoutModel model = Load(kB1);
        PayCash(model);
        Exec(QString::fromUtf8(c.sql));
        const TSettleResult result = SettleBillsOn(model);
        EXPECT_FALSE(result.Outcome.IsDone()) << c.what;
        EXPECT_TRUE(result.Outcome.Reload) << c.what;
        EXPECT_EQ(result.Outcome.Texts, QStringList{kChanged}) << c.what;
        EXPECT_EQ(Int("select count(*) from " + kNewSettlements), 0) << c.what;
    }
}

// A deposit above the bill goes back as change and leaves the drawer: recorded, not lost.
TEST_F(SettleRace, DepositAboveTheBillIsGivenBack)
{
    Exec("delete from BillDetail where dBillID = '" + kA2 + "' and dGoodsID = 'G002'");
    Exec("update BillDetail set dGoodsNum = 1.5 where dBillID = '" + kA2 + "'"); // 57.00
    for (const int type : {int(ptCash), int(ptCard), int(ptVoucher)}) {
        TCheckoutModel model = Load(kA2);
        ChoosePaymentType(model, type);
        UpdateChange(model);
        EXPECT_EQ(MoneyText(model.StillToPay), "-43.00");
        EXPECT_EQ(MoneyText(model.Change), "43.00") << type;
        EXPECT_FALSE(model.AmountEnabled);
        CollectTenders(model);
        EXPECT_EQ(MoneyText(model.Tenders.CashChange), "43.00") << type;
        EXPECT_TRUE(model.Tenders.VoucherChange.IsZero()) << type;
        EXPECT_EQ(ValidateTender(model), "") << type;
    }
    // Above 100 back is no typing slip: it settles too.
    Exec("update BillInfo set bForegift = 300 where bID = '" + kA2 + "'");
    Exec("update Foregift set FForegift = 300 where FBID = '" + kA2 + "'");
    TCheckoutModel model = Load(kA2);
    PayCash(model);
    EXPECT_EQ(ValidateTender(model), "");
    ASSERT_TRUE(SettleBillsOn(model).Outcome.IsDone());
    EXPECT_EQ(Text("select concat_ws('/', bIncomeM, bDeposit, bCash) from " + kNewSettlements),
              "57.0000/300.0000/-243.0000");
    ExpectBooksAgree();
}

// Opening from a reservation carries its deposit into the bill as a deposit row of the operator
// and the moment that took it.
TEST_F(SettleRace, ReservationDepositBecomesADepositRow)
{
    Exec("insert into DestineInfo (dID, dNowDate, dAdmin, dMoney, dMoney2, dState) values "
         "('YD1', '2026-12-14 10:00', '0001', 100, 100, 0)");
    OpenBill("R1", "A3", "001");
    Exec("update BillInfo set bDestID = 'YD1' where bID = 'R1'");
    AddReservedGoodsToBill("R1", "YD1", "A3", "", QSqlDatabase(), "0000");
    AddReservedGoodsToBill("R1", "YD1", "A3", "", QSqlDatabase(), "0000"); // nothing left to carry
    EXPECT_EQ(
        Text(
            "select string_agg(concat_ws('/', FDate, FAdmin, FForegift, FDocSign), ',') from Foregift where FBID = 'R1'"),
        "2026-12-14 10:00/0001/100.0000/0");
    EXPECT_EQ(
        Text("select concat_ws('/', bForegift, (select dMoney2 from DestineInfo)) from BillInfo where bID = 'R1'"),
        "100.0000/0.0000");
    TCheckoutModel model = Load("R1");
    PayCash(model);
    ASSERT_TRUE(SettleBillsOn(model).Outcome.IsDone());
    EXPECT_EQ(Text("select concat_ws('/', bIncomeM, bDeposit, bCash) from " + kNewSettlements),
              "2.0000/100.0000/-98.0000");
    ExpectBooksAgree();
}

// Two transactions that lock two rows in opposite orders: the server ends one as a deadlock,
// which runs once more and commits; a conflict that comes back is told in the program's words.
TEST_F(SettleRace, DeadlockIsRetriedOnce)
{
    std::atomic<int> runs = 0;
    std::barrier held(2);
    Stations(2).Run([&](int i, QSqlDatabase &con) {
        bool first = true;
        RunBillTransaction(con, [&] {
            ++runs;
            // The run again asks first for the row the other station still holds, so it
            // waits holding nothing. Asking first for its own row again could take it before
            // the other station, woken by the rollback, does (the rolled-back lock no longer
            // holds the row) and close a new cycle on a loaded machine.
            const bool reversed = (i == 1) == first;
            const QString a = reversed ? "G002" : "G001", b = reversed ? "G001" : "G002";
            ExecSqlOn(con, "update SaleOut set SaleQty = SaleQty + 1 where GoodsID = '" + a + "'");
            if (first) // both hold their first row before either asks for its second
                held.arrive_and_wait();
            first = false;
            ExecSqlOn(con, "update SaleOut set SaleQty = SaleQty + 1 where GoodsID = '" + b + "'");
        });
    });
    // The server ends one of the two; that one runs again.
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(
        Text("select string_agg(SaleQty::text, ',' order by GoodsID) from SaleOut where GoodsID in ('G001', 'G002')"),
        "2.0000,2.0000");
    runs = 0;
    try {
        RunBillTransaction(QSqlDatabase(), [&] {
            ++runs;
            ExecSqlOn(QSqlDatabase(),
                      "do $$ begin raise exception using errcode = '40P01', message = 'deadlock detected'; end $$");
        });
        ADD_FAILURE() << "not refused";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Text(), QStringLiteral("其他站点正在修改同一账单或数据，请稍后再试！"));
    }
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(InTransaction(Global()));
}

// A refusal or a Money beyond its range inside the bill guard's transaction: run once, never
// retried as a conflict, rolled back whole, and past a handler meant for the server's failures.
TEST_F(SettleRace, RefusalIsRolledBackNotRetried)
{
    const std::function<void()> refusals[] = {
        [] { throw EBillRefused("餐台 [A1] 已经结账！"); },
        [] { (void)(Money::FromUnits(INT64_MAX) + Money::FromUnits(1)); },
    };
    for (size_t i = 0; i < std::size(refusals); ++i) {
        SCOPED_TRACE(i);
        Exec("update SaleOut set SaleQty = 0 where GoodsID = 'G001'");
        int runs = 0;
        QString refused;
        try {
            try {
                RunBillTransaction(QSqlDatabase(), [&] {
                    ++runs;
                    ExecSqlOn(QSqlDatabase(), "update SaleOut set SaleQty = 5 where GoodsID = 'G001'");
                    refusals[i]();
                });
            } catch (const EDatabaseError &) {
                ADD_FAILURE() << "caught as a database failure";
            }
        } catch (const ERefused &e) {
            refused = e.Text();
        }
        EXPECT_EQ(refused, i == 0 ? "餐台 [A1] 已经结账！" : "金额或数量超出允许范围！");
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(InTransaction(Global()));
        EXPECT_EQ(Text("select SaleQty from SaleOut where GoodsID = 'G001'"), "0.0000");
    }
}

// A station killed (SIGKILL) in the middle of its settlement: the server rolls all of it back,
// its locks go, and the bill settles whole from another station.
TEST_F(SettleRace, StationKilledMidSettlement)
{
    const auto books = [&] {
        return Text(
            "select concat_ws('/', (select count(*) from ReckonBF), (select count(*) from ReckonDT), "
            "(select count(*) from BillDetail), (select string_agg(bInRoom::text, ',' order by bID) from BillInfo), "
            "(select string_agg(tState::text, ',' order by tID) from TableInfo), (select cMoney from Custom), "
            "(select count(*) from StockInfo), (select string_agg(FDocSign::text, ',') from Foregift))");
    };
    const QString start = books();
    using S = TSettleStep;
    for (const TSettleStep step : {S::Stock, S::ReturnVoucher, S::HeadAndLines, S::Card, S::Commit}) {
        QProcess station;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HALL_KILLED_STATION_DB", db->database.name());
        env.insert("HALL_KILLED_STATION_STEP", QString::number(int(step)));
        env.remove("GTEST_TOTAL_SHARDS"); // the station runs its one test whatever shard this is
        env.remove("GTEST_SHARD_INDEX");
        station.setProcessEnvironment(env);
        station.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SettleRaceStation.KilledStation"});
        ASSERT_TRUE(station.waitForFinished(60000));
        EXPECT_EQ(station.exitStatus(), QProcess::CrashExit)
            << int(step) << station.readAllStandardOutput().toStdString();
        EXPECT_EQ(books(), start) << int(step);
    }
    TCheckoutModel model = Load(kA2);
    PayByCard(model, "C1", MemberKeyOf("C1"));
    ASSERT_TRUE(SettleBillsOn(model).Outcome.IsDone()); // waits, at most, until the server has noticed
    ExpectBooksAgree();
}

// The station StationKilledMidSettlement starts: settles A2 by card and dies at the step given.
TEST(SettleRaceStation, KilledStation)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("HALL_KILLED_STATION_DB"))
        GTEST_SKIP() << "started by StationKilledMidSettlement only";
    QTemporaryDir folder;
    InitGlobals(folder.path());
    TDM dm;
    dm.ConnectGlobal(SettingsOn(TestServer::fromEnvironment(), env.value("HALL_KILLED_STATION_DB")));
    gMachineNo = gOperatorId = QStringLiteral("01");
    gDepotId = QStringLiteral("01");
    const auto step = TSettleStep(env.value("HALL_KILLED_STATION_STEP").toInt());
    TCheckoutModel model;
    QString error;
    ASSERT_TRUE(LoadCheckoutBill(model, kA2, error)) << error.toStdString();
    PayByCard(model, "C1", MemberKeyOf("C1"));
    const auto hook = gSettleStepHook.Set([step](TSettleStep at) {
        if (at == step)
            std::raise(SIGKILL);
    });
    SettleBillsOn(model);
    ADD_FAILURE() << "the settlement passed step " << int(step);
}
