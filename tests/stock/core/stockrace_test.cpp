// Two stations changing the same stock rows at the same moment, 200 times: a purchase-in
// against another purchase-in, against a settlement's deduction and against an undo's return,
// and a transfer out of the settlement's depot against the settlement, the two sides touching
// two goods in opposite order. No deadlock, no lost change: after every
// round the figures are those of the two changes applied one after the other, in one order
// for both goods. Two stations with one machine number saving at once store two documents.
#include "service/settlementbooks.h"
#include "stock/core/stockdocs.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/threads.h"

#include <barrier>
#include <map>

namespace {

// By "depot/goods".
using TFigures = std::map<QString, TStockFigure>;

// One side of a race: what it does on its station's connection, and what it does to figures.
struct TStation {
    std::function<void(QSqlDatabase &)> run;
    std::function<void(TFigures &)> model;
};

constexpr int kRounds = 200;

} // namespace

class StockRace : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gUseStock) values "
             "('G1', 1, '大米', '斤', 1), ('G2', 1, '面粉', '斤', 1)");
        SetStock("000", "G1", "100", "2");
        SetStock("000", "G2", "100", "2");
        Exec(
            "insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsPrice, dRateAgio, dGoodsNum) values "
            "('B1', 0, 'G1', '大米', 1, 1, 1), ('B1', 0, 'G2', '面粉', 1, 1, 1)");
    }

    TFigures Figures(QSqlDatabase &con)
    {
        TFigures f;
        QSqlQuery q(con);
        EXPECT_TRUE(q.exec("select sID || '/' || sGoodsID, sNum::text, sPrice::text from StockInfo"));
        while (q.next())
            f[q.value(0).toString()] = {Money::FromString(q.value(1).toString()),
                                        Money::FromString(q.value(2).toString())};
        return f;
    }

    // A purchase-in of 2 of each goods, its lines in the order given, at station `machine`.
    static TStation PurchaseIn(const QList<std::pair<QString, const char *>> &lines, const QString &machine = "01")
    {
        return {[lines, machine](QSqlDatabase &con) {
                    QList<TStockDocLine> docLines;
                    for (const auto &[goods, price] : lines)
                        docLines << Line(goods, M("2"), M(price));
                    TStockDocHead head = Head();
                    // Two machine numbers: the stock rows' locks, not the number's, keep the
                    // two apart.
                    head.MachineNo = machine;
                    const TStockDocResult r = SaveStockDocumentOn(TStockDocKind::PurchaseIn, head, docLines, con);
                    EXPECT_TRUE(r.Outcome.IsDone()) << r.Outcome.Text().toStdString();
                },
                [lines](TFigures &f) {
                    for (const auto &[goods, price] : lines)
                        f["000/" + goods] = PurchaseInRule(f["000/" + goods], M("2"), M(price));
                }};
    }

    // The settlement's deduction (or the undo's return) of bill B1: one of each goods.
    static TStation Settlement(bool undo)
    {
        return {[undo](QSqlDatabase &con) {
                    try {
                        BeginTransaction(con);
                        if (undo)
                            ReturnStock(con, {QStringLiteral("B1")}, QStringLiteral("000"), QStringLiteral("ZD1"));
                        else
                            DeductStock(con, {QStringLiteral("B1")}, QStringLiteral("000"), QStringLiteral("总仓库"),
                                        QStringLiteral("2026-12-15 12:00"), QStringLiteral("ZD1"));
                        CommitTransaction(con);
                    } catch (const EHallError &e) {
                        ADD_FAILURE() << e.Text().toStdString();
                        RollbackTransaction(con);
                    }
                },
                [undo](TFigures &f) {
                    for (const char *goods : {"000/G1", "000/G2"})
                        f[goods].Num += undo ? Money::FromInt(1) : Money::FromInt(-1);
                }};
    }

    // A transfer of 2 of each goods from 000 to 01 at the out depot's cost when picked.
    static TStation Transfer(const QList<std::pair<QString, const char *>> &lines)
    {
        return {[lines](QSqlDatabase &con) {
                    QList<TStockDocLine> docLines;
                    for (const auto &[goods, price] : lines)
                        docLines << Line(goods, M("2"), M(price));
                    const TStockDocResult r = SaveStockDocumentOn(TStockDocKind::Transfer, Head(), docLines, con);
                    EXPECT_TRUE(r.Outcome.IsDone()) << r.Outcome.Text().toStdString();
                },
                [lines](TFigures &f) {
                    for (const auto &[goods, price] : lines) {
                        f["000/" + goods] = TransferOutRule(f["000/" + goods], M("2"), M(price));
                        f["01/" + goods] = PurchaseInRule(f["01/" + goods], M("2"), M(price));
                    }
                }};
    }

    void Race(const TStation &a, const TStation &b)
    {
        std::barrier start(2);
        std::barrier done(2);
        const TStation *sides[] = {&a, &b};
        RunOnThreads(2, [&](int i) {
            const QString name = QStringLiteral("station%1").arg(i);
            {
                QSqlDatabase con = db->database.open(name);
                for (int round = 0; round < kRounds; ++round) {
                    TFigures before;
                    if (i == 0)
                        before = Figures(con);
                    start.arrive_and_wait();
                    sides[i]->run(con);
                    done.arrive_and_wait();
                    if (i != 0)
                        continue;
                    TFigures ab = before;
                    a.model(ab);
                    b.model(ab);
                    TFigures ba = before;
                    b.model(ba);
                    a.model(ba);
                    const TFigures after = Figures(con);
                    EXPECT_TRUE(after == ab || after == ba)
                        << "round " << round << ": G1 " << after.at("000/G1").Num.ToString().toStdString() << "/"
                        << after.at("000/G1").Price.ToString().toStdString();
                }
                con.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    }
};

TEST_F(StockRace, PurchaseInAgainstPurchaseIn)
{
    Race(PurchaseIn({{"G2", "3"}, {"G1", "7"}}), PurchaseIn({{"G1", "5"}, {"G2", "9"}}, "02"));
    EXPECT_EQ(Int("select count(*) from DepotDetailInto"), 4 * kRounds);
    EXPECT_EQ(Stock("000", "G1").section('/', 0, 0), QString::number(100 + 4 * kRounds) + ".0000");
}

// A station set up with another's machine number: both draw from one stem, and the second
// waits for the first and numbers past it instead of writing over its document.
TEST_F(StockRace, OneMachineNumberAtTwoStations)
{
    Race(PurchaseIn({{"G2", "3"}, {"G1", "7"}}), PurchaseIn({{"G1", "5"}, {"G2", "9"}}));
    EXPECT_EQ(Int("select count(distinct DID) from DepotInto where DID like 'DI01261215%'"), 2 * kRounds);
    EXPECT_EQ(Int("select count(*) from DepotDetailInto"), 4 * kRounds);
}

TEST_F(StockRace, PurchaseInAgainstSettlement)
{
    Race(PurchaseIn({{"G2", "3"}, {"G1", "7"}}), Settlement(false));
    EXPECT_EQ(Stock("000", "G2").section('/', 0, 0), QString::number(100 + kRounds) + ".0000");
}

TEST_F(StockRace, PurchaseInAgainstUndo)
{
    Race(PurchaseIn({{"G2", "3"}, {"G1", "7"}}), Settlement(true));
    EXPECT_EQ(Stock("000", "G1").section('/', 0, 0), QString::number(100 + 3 * kRounds) + ".0000");
}

// Both depots exact after every round: the out depot loses the transfer and the settlement,
// the in depot gains the transfer at the price picked.
TEST_F(StockRace, TransferAgainstSettlementInTheOutDepot)
{
    Exec("update StockInfo set sNum = 1000 where sID = '000'");
    SetStock("01", "G1", "0", "0");
    SetStock("01", "G2", "0", "0");
    Race(Transfer({{"G2", "2"}, {"G1", "2"}}), Settlement(false));
    EXPECT_EQ(Stock("000", "G1"), QString::number(1000 - 3 * kRounds) + ".0000/2.0000");
    EXPECT_EQ(Stock("01", "G2"), QString::number(2 * kRounds) + ".0000/2.0000");
    EXPECT_EQ(Int("select count(*) from StorageDetail"), 2 * kRounds);
}
