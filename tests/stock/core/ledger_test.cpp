// The movement ledger against the stock on hand: every way the programs move stock (the five
// documents, a front-desk settlement of goods kept whole and of a recipe, its undo, a fast-food
// sale with a returned line) leaves, for every goods and depot, the ledger's in less its out
// equal to what the depot holds; so does a database brought to the ledger by the upgrade. An undo
// puts back what its settlement's rows took, where they took it; the goods clean-up takes a
// deleted goods' rows with it.
#include "core/datamodule.h"
#include "core/schemaupgrade.h"
#include "office/core/maintenance.h"
#include "service/billguard.h"
#include "service/checkout.h"
#include "service/settle.h"
#include "service/settlementundo.h"
#include "stock/core/stockdocs.h"
#include "stock/core/stockviews.h"
#include "tests/desk/tableservice.h"
#include "touchcore/quicksale.h"

namespace {

const QString kB1 = QStringLiteral("BI01261214004");
const QString kB2 = QStringLiteral("BI01261214005");

Money M(const char *text)
{
    return Money::FromString(QString::fromLatin1(text));
}

} // namespace

class StockLedger : public TableService {
protected:
    void SetUp() override
    {
        TableService::SetUp();
        gDepotId = QStringLiteral("01");
        gDepotName = QStringLiteral("厨房仓");
        gOperatorId = QStringLiteral("0001");
        Exec("insert into SetDepot (sID, sName, sAdmin, sMemo, sIsDefault) values ('000', '总仓库', '', '', 1), "
             "('01', '厨房仓', '0001', '', 0) on conflict do nothing");
        Exec("insert into YielderInfo (yID, yName) values ('Y01', '粮油公司')");
        // The beer G002 is kept whole; the dish G001 uses 0.2 of the chicken M01.
        Exec("update GoodsInfo set gUseStock = 1 where gID = 'G002'");
        Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gUseStock, gIsDosage, gStockM) values "
             "('M01', 2, '鸡肉', '斤', 1, 1, 20)");
        Exec("insert into SetDosage (sGoodsid, sDosage, sNum) values ('G001', 'M01', 0.2)");
        // B1: two dishes; B2: six beers and one spoiled.
        Exec("delete from BillDetail where dBillID in ('" + kB1 + "', '" + kB2 + "')");
        Exec(
            "insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, dGoodsNum, dState) "
            "values ('"
            + kB1 + "', 'G001', '宫保鸡丁', '份', 38, 1, 2, 0), ('" + kB2 + "', 'G002', '啤酒', '瓶', 10, 1, 6, 0)");
        Exec("insert into BillCancel (cDocNo, cTableID, cGoodsID, cGoodsName, cGoodsNum, cLoss) values "
             "('"
             + kB2 + "', 'B2', 'G002', '啤酒', 1, 1)");
        Exec("update RoomInfo set rLowConsume = 0");
    }

    void Save(TStockDocKind kind, const char *depot, const QList<TStockDocLine> &lines)
    {
        TStockDocHead h;
        h.Date = QDate(2026, 12, 14);
        h.DepotId = QLatin1String(depot);
        h.Keeper = h.Buyer = h.ShopManager = h.InKeeper = QStringLiteral("0001");
        h.SupplierId = QStringLiteral("Y01");
        h.SupplierText = QStringLiteral("粮油公司");
        h.InDepotId = h.DepotId == QLatin1String("000") ? QStringLiteral("01") : QStringLiteral("000");
        h.Operator = gOperatorId;
        h.MachineNo = gMachineNo;
        const TStockDocResult r = SaveStockDocumentOn(kind, h, lines, Global());
        ASSERT_TRUE(r.Outcome.IsDone()) << r.Outcome.Text().toStdString();
    }
    static TStockDocLine Line(const char *goods, const char *num, const char *price)
    {
        return {QLatin1String(goods), QString(), QString(), QString(), M(price), M(num), M(num) * M(price), M("1000")};
    }

    // The settlement of B1 and B2 paid in cash; its number.
    QString SettleGroup()
    {
        TCheckoutModel model;
        QString error;
        EXPECT_TRUE(LoadCheckoutBill(model, kB1, error)) << error.toStdString();
        ChoosePaymentType(model, ptCash);
        model.Tendered = model.StillToPay;
        UpdateChange(model);
        CollectTenders(model);
        const TSettleResult settled = SettleBillsOn(model);
        EXPECT_TRUE(settled.Outcome.IsDone()) << settled.Outcome.Texts.join(' ').toStdString();
        return model.DocNo;
    }

    void QuickSale(const QList<std::pair<const char *, const char *>> &lines)
    {
        TQuickSale sale;
        for (const auto &[goods, quantity] : lines) {
            TSaleLine l;
            l.GoodsID = QLatin1String(goods);
            l.GoodsName = l.GoodsID;
            l.Price = M("10");
            l.Quantity = M(quantity);
            sale.Lines << l;
            sale.Total += l.Price * l.Quantity;
        }
        sale.Receivable = sale.Total;
        sale.Tenders.Cash = sale.Total;
        TQuickStation station = TQuickStation::Current();
        station.DepotId = QStringLiteral("000");
        const TQuickCommit c = CommitQuickSale(sale, station, Global());
        ASSERT_TRUE(c.Outcome.IsDone()) << c.Outcome.Text().toStdString();
    }

    // Every depot and goods whose ledger over all dates does not add up to its stock row, as
    // "depot/goods: held n, ledger m"; the ledger read by the statement the ledger form runs.
    QStringList Unreconciled()
    {
        QStringList wrong;
        QSqlQuery rows(Global());
        EXPECT_TRUE(rows.exec("select sID, sGoodsID, sNum from StockInfo order by sID, sGoodsID"));
        while (rows.next()) {
            const QString depot = rows.value(0).toString();
            const QString goods = rows.value(1).toString();
            const TQuery sum = OpenSqlOn(Global(),
                                         QStringLiteral("select coalesce(sum(cEnterHouse - cOutHouse), 0) from (")
                                             + StockLedgerSql(TLedgerSource::All) + QStringLiteral(") l"),
                                         {{QStringLiteral("goods"), goods},
                                          {QStringLiteral("b"), QStringLiteral("1900-01-01")},
                                          {QStringLiteral("e"), QStringLiteral("9999-12-31")},
                                          {QStringLiteral("all"), 0},
                                          {QStringLiteral("depot"), depot}});
            const Money held = Money::FromVariant(rows.value(2));
            const Money ledger = Money::FromVariant(sum.Value(0, 0));
            if (held != ledger)
                wrong << QStringLiteral("%1/%2: held %3, ledger %4")
                             .arg(depot, goods, held.ToString(), ledger.ToString());
        }
        return wrong;
    }

    QStringList Notes()
    {
        QStringList notes;
        QSqlQuery q(Global());
        EXPECT_TRUE(q.exec("select distinct lKind from StockLedger order by 1"));
        while (q.next())
            notes << q.value(0).toString();
        return notes;
    }

    void MoveEveryWay()
    {
        Save(TStockDocKind::PurchaseIn, "000", {Line("G002", "48", "4.5"), Line("M01", "10", "18")});
        Save(TStockDocKind::PurchaseReturn, "000", {Line("M01", "1", "19")});
        Save(TStockDocKind::Transfer, "000", {Line("G002", "24", "4.5"), Line("M01", "5", "18")});
        Save(TStockDocKind::RequisitionOut, "01", {Line("M01", "2", "0")});
        Save(TStockDocKind::RequisitionReturn, "01", {Line("M01", "0.5", "0")});
        const QString doc = SettleGroup(); // from 01: 7 beers, 0.4 of chicken
        SettleAndUndo(doc);
        SettleGroup();                                             // settled again after the undo
        QuickSale({{"G002", "4"}, {"G001", "3"}, {"G002", "-1"}}); // from 000, a can brought back
    }
    void SettleAndUndo(const QString &doc)
    {
        const TUndoResult undone = UndoReckonBillOn(doc, {kB1, kB2}, {"B1", "B2"}, TUndoPlace::FrontDesk);
        ASSERT_TRUE(undone.Outcome.IsDone()) << undone.Outcome.Text().toStdString();
    }

    // Both depots stocked, the group settled at this station (厨房仓 01: 7 beers, 0.4 of
    // chicken), `before` run, then undone at a station whose depot is 总仓库 000.
    void SettleInTheKitchenUndoAtTheStore(const std::function<void()> &before)
    {
        Save(TStockDocKind::PurchaseIn, "01", {Line("G002", "48", "4.5"), Line("M01", "10", "18")});
        Save(TStockDocKind::PurchaseIn, "000", {Line("G002", "20", "5"), Line("M01", "3", "20")});
        const QString doc = SettleGroup();
        before();
        gDepotId = QStringLiteral("000");
        gDepotName = QStringLiteral("总仓库");
        SettleAndUndo(doc);
        EXPECT_EQ(Unreconciled(), QStringList());
    }
    // Every stock row as "depot/goods=quantity@cost".
    QString Stock()
    {
        return Text(
            "select string_agg(sID || '/' || sGoodsID || '=' || sNum || '@' || sPrice, ',' order by sID, sGoodsID) "
            "from StockInfo");
    }
    // Every ledger row as "depot/goods kind:quantity", per depot and goods in the order written.
    QString Ledger()
    {
        return Text("select string_agg(lDepotID || '/' || lGoodsID || ' ' || lKind || ':' || lNum, ',' "
                    "order by lDepotID, lGoodsID, ID) from StockLedger");
    }
};

TEST_F(StockLedger, EveryMovementReconcilesWithTheStockOnHand)
{
    MoveEveryWay();
    EXPECT_EQ(Unreconciled(), QStringList());
    EXPECT_EQ(Notes(), QStringList({"2", "3", "4", "5", "8", "9", "10", "11"}));
    // The beer as a store manager reads it: 48 in; 24 across; 7 sold at the desk twice with one
    // undo between; 3 net at the fast-food counter.
    EXPECT_EQ(Text("select sNum from StockInfo where sID = '000' and sGoodsID = 'G002'"), "21.0000");
    EXPECT_EQ(Text("select sNum from StockInfo where sID = '01' and sGoodsID = 'G002'"), "17.0000");
    EXPECT_EQ(Text("select string_agg(lKind || ':' || lNum, ',' order by ID) from StockLedger "
                   "where lDepotID = '01' and lGoodsID = 'G002'"),
              "8:24.0000,9:-7.0000,11:7.0000,9:-7.0000");
}

// A database kept before the ledger: the upgrade records what its documents and recipe
// consumption show and one adjustment for the rest (here the sales of goods kept whole and the
// fast-food sales, which left no record), so the ledger adds up from then on.
TEST_F(StockLedger, TheUpgradeReconcilesAnOlderDatabase)
{
    MoveEveryWay();
    Exec("drop table StockLedger; delete from Data_Ver where Ver > 17");
    UpgradeSchema();
    EXPECT_EQ(Unreconciled(), QStringList());
    EXPECT_EQ(Notes(), QStringList({"2", "3", "4", "5", "8", "9", "12"}));
    // The undone settlement's recipe rows were gone before the upgrade: what the desk's second
    // settlement took of the chicken is recorded, the rest of the beer is the adjustment.
    EXPECT_EQ(Text("select string_agg(lKind || ':' || lNum, ',' order by ID) from StockLedger "
                   "where lDepotID = '01' and lGoodsID = 'G002'"),
              "8:24.0000,12:-7.0000");
}

// An undo at a station of another depot puts every goods back where the settlement took it from,
// as much as it took: both depots hold what they held before, each with its own cost. The beer
// no longer kept in stock by then comes back all the same: it left the kitchen.
TEST_F(StockLedger, TheUndoReturnsToTheDepotTheSettlementTookFrom)
{
    SettleInTheKitchenUndoAtTheStore([&] { Exec("update GoodsInfo set gUseStock = 0 where gID = 'G002'"); });
    EXPECT_EQ(Stock(), "000/G002=20.0000@5.0000,000/M01=3.0000@20.0000,01/G002=48.0000@4.5000,01/M01=10.0000@18.0000");
    EXPECT_EQ(Ledger(), "000/G002 2:20.0000,000/M01 2:3.0000,"
                        "01/G002 2:48.0000,01/G002 9:-7.0000,01/G002 11:7.0000,"
                        "01/M01 2:10.0000,01/M01 9:-0.4000,01/M01 11:0.4000");
}

// A settlement made before the ledger began has no rows of its own: its kept goods go into the
// undoing station's depot as they always did, the chicken back where its recipe record says.
TEST_F(StockLedger, AnUndoOfASettlementOlderThanTheLedgerUsesTheUndoingStationsDepot)
{
    SettleInTheKitchenUndoAtTheStore([&] {
        Exec("drop table StockLedger; delete from Data_Ver where Ver > 17");
        UpgradeSchema();
    });
    EXPECT_EQ(Stock(), "000/G002=27.0000@5.0000,000/M01=3.0000@20.0000,01/G002=41.0000@4.5000,01/M01=10.0000@18.0000");
    EXPECT_EQ(Ledger(), "000/G002 2:20.0000,000/G002 11:7.0000,000/M01 2:3.0000,"
                        "01/G002 2:48.0000,01/G002 12:-7.0000,"
                        "01/M01 2:10.0000,01/M01 9:-0.4000,01/M01 11:0.4000");
}

// "删除所有商品信息" takes a deleted goods' stock rows and movements with it: a goods made again
// under the same number starts with an empty ledger, while a goods an open bill keeps has all its
// rows, and the books still add up.
TEST_F(StockLedger, TheGoodsCleanUpTakesADeletedGoodsStockAndMovements)
{
    Save(TStockDocKind::PurchaseIn, "000", {Line("G002", "48", "4.5"), Line("M01", "10", "18")});
    Save(TStockDocKind::Transfer, "000", {Line("G002", "24", "4.5"), Line("M01", "5", "18")});
    SettleGroup();
    const QString beer =
        Text("select string_agg(concat_ws('/', lDepotID, lKind, lNum), ',' order by ID) from StockLedger "
             "where lGoodsID = 'G002'");
    TCleanupChoice choice;
    choice.Goods = true;
    choice.LogText = QStringLiteral("删除所有商品信息");
    ASSERT_TRUE(RunDataCleanup(choice, [] { return true; }));
    // The chicken is on no open bill: it went. The beer is on open bills: it stays, rows and all.
    ASSERT_EQ(Int("select count(*) from GoodsInfo where gID = 'M01'"), 0);
    EXPECT_EQ(Int("select count(*) from StockInfo where sGoodsID = 'M01'"), 0);
    EXPECT_EQ(Int("select count(*) from StockLedger where lGoodsID = 'M01'"), 0);
    EXPECT_EQ(Text("select string_agg(concat_ws('/', lDepotID, lKind, lNum), ',' order by ID) from StockLedger "
                   "where lGoodsID = 'G002'"),
              beer);
    EXPECT_EQ(Stock(), "000/G002=24.0000@4.5000,01/G002=17.0000@4.5000");

    // Made again and bought: its ledger shows that purchase only.
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gUseStock, gIsDosage, gStockM) values "
         "('M01', 2, '鸡胸肉', '斤', 1, 1, 19)");
    Save(TStockDocKind::PurchaseIn, "01", {Line("M01", "2", "19")});
    const TQuery rows = OpenSqlOn(Global(),
                                  QStringLiteral("select cNote, cEnterHouse, cOutHouse from (")
                                      + StockLedgerSql(TLedgerSource::All) + QStringLiteral(") l"),
                                  {{QStringLiteral("goods"), QStringLiteral("M01")},
                                   {QStringLiteral("b"), QStringLiteral("1900-01-01")},
                                   {QStringLiteral("e"), QStringLiteral("9999-12-31")},
                                   {QStringLiteral("all"), 1},
                                   {QStringLiteral("depot"), QString()}});
    ASSERT_EQ(rows.RecordCount(), 1);
    EXPECT_EQ(Money::FromVariant(rows.Value(0, 1)), M("2"));
    EXPECT_EQ(Stock(), "000/G002=24.0000@4.5000,01/G002=17.0000@4.5000,01/M01=2.0000@19.0000");
    EXPECT_EQ(Unreconciled(), QStringList());
}
