// The movement ledger against the stock on hand: every way the programs move stock (the five
// documents, a front-desk settlement of goods kept whole and of a recipe, its undo, a fast-food
// sale with a returned line) leaves, for every goods and depot, the ledger's in less its out
// equal to what the depot holds; so does a database brought to the ledger by the upgrade.
#include "core/datamodule.h"
#include "core/schemaupgrade.h"
#include "service/billguard.h"
#include "service/checkout.h"
#include "service/settle.h"
#include "service/undoreckon.h"
#include "stock/stockdocs.h"
#include "stock/stockviews.h"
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
        Exec("insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio, dGoodsNum, dState) "
             "values ('" + kB1 + "', 'G001', '宫保鸡丁', '份', 38, 1, 2, 0), ('" + kB2 + "', 'G002', '啤酒', '瓶', 10, 1, 6, 0)");
        Exec("insert into BillCancel (cDocNo, cTableID, cGoodsID, cGoodsName, cGoodsNum, cLoss) values "
             "('" + kB2 + "', 'B2', 'G002', '啤酒', 1, 1)");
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
        ASSERT_TRUE(r.Saved) << r.Message.toStdString();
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
        EXPECT_TRUE(settled.Committed) << settled.Messages.join(' ').toStdString();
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
        ASSERT_TRUE(c.Committed) << c.Message.toStdString();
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
            const TQuery sum = OpenBillSql(
                Global(),
                QStringLiteral("select coalesce(sum(cEnterHouse - cOutHouse), 0) from (") + StockLedgerSql(TLedgerSource::All)
                    + QStringLiteral(") l"),
                {{QStringLiteral("goods"), goods},
                 {QStringLiteral("b"), QStringLiteral("1900-01-01")},
                 {QStringLiteral("e"), QStringLiteral("9999-12-31")},
                 {QStringLiteral("all"), 0},
                 {QStringLiteral("depot"), depot}});
            const Money held = Money::FromVariant(rows.value(2));
            const Money ledger = Money::FromVariant(sum.Value(0, 0));
            if (held != ledger)
                wrong << QStringLiteral("%1/%2: held %3, ledger %4").arg(depot, goods, held.ToString(), ledger.ToString());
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
        SettleGroup();                                              // settled again after the undo
        QuickSale({{"G002", "4"}, {"G001", "3"}, {"G002", "-1"}}); // from 000, a can brought back
    }
    void SettleAndUndo(const QString &doc)
    {
        const TUndoResult undone = UndoReckonBillOn(doc, {kB1, kB2}, {"B1", "B2"});
        ASSERT_TRUE(undone.Committed) << undone.Message.toStdString();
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
