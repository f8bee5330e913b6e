// The documents' save: the stock rules of every kind as one table of cases through the save,
// what a save writes, the checks that refuse before anything is written, a failed log row, a
// lock held elsewhere, a server connection ended in the middle of a save, a depot or goods
// deleted by another station, and a stock row's value rounded as a line's amount.
#include "core/lockholders.h"
#include "office/core/goods.h"
#include "stock/core/stockdocs.h"
#include "stock/core/stockmaster.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/heldtable.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using K = TStockDocKind;

namespace {

struct TStockCase {
    const char *name;
    K kind;
    // The figures held before, "" for no row: the document's depot, the transfer's in depot.
    const char *held;
    const char *heldIn;
    const char *quantity;
    const char *price;
    // The figures after, "n/p"; "short": the save is refused as short and nothing moves.
    const char *after;
    const char *afterIn;
    // "q/c": a purchase-in at the document's depot saved after the line was picked, before the
    // document is saved.
    const char *boughtMeanwhile = nullptr;
    // "c/a": the line as stored (and printed): its price and amount.
    const char *stored = nullptr;
};

// The held figures as "n/p".
std::pair<QByteArray, QByteArray> Split(const char *figure)
{
    const QList<QByteArray> parts = QByteArray(figure).split('/');
    return {parts.value(0), parts.value(1)};
}

} // namespace

class StockSave : public StockFixture {};

TEST_F(StockSave, EveryKindMovesStockByItsRule)
{
    const TStockCase cases[] = {
        {"purchase-in re-averages", K::PurchaseIn, "10/3", "", "10", "5", "20.0000/4.0000", ""},
        {"purchase return re-averages the rest", K::PurchaseReturn, "20/4", "", "5", "6", "15.0000/3.3333", ""},
        {"purchase return of the whole quantity", K::PurchaseReturn, "20/4", "", "20", "6", "0.0000/0.0000", ""},
        {"requisition out to nothing", K::RequisitionOut, "4/2.5", "", "4", "2.5", "0.0000/0.0000", ""},
        {"requisition out keeps the cost", K::RequisitionOut, "5/2.5", "", "4", "2.5", "1.0000/2.5000", ""},
        {"requisition return stays negative", K::RequisitionReturn, "-2/0", "", "1", "0", "-1.0000/0.0000", ""},
        // A depot that holds nothing takes goods back at the goods' own cost (1.25), as a transfer
        // out of nothing sends them; a depot that holds some at the cost it holds.
        {"requisition return turns positive", K::RequisitionReturn, "-2/0", "", "3", "0", "1.0000/1.2500", "", nullptr,
         "1.2500/3.7500"},
        {"requisition return into an emptied depot", K::RequisitionReturn, "0/0", "", "10", "0", "10.0000/1.2500", "",
         nullptr, "1.2500/12.5000"},
        {"requisition return at the held cost, not the picked price", K::RequisitionReturn, "2/1.5", "", "1", "4.1",
         "3.0000/1.5000", "", nullptr, "1.5000/1.5000"},
        {"requisition return keeps a positive cost", K::RequisitionReturn, "2/1.5", "", "3", "1.5", "5.0000/1.5000",
         ""},
        {"first purchase-in at its price", K::PurchaseIn, "", "", "8", "2.5", "8.0000/2.5000", ""},
        {"first requisition return at the goods' cost", K::RequisitionReturn, "", "", "3", "2", "3.0000/1.2500", "",
         nullptr, "1.2500/3.7500"},
        // Nothing is taken out of a depot below 0, whatever the line was picked with.
        {"first requisition out", K::RequisitionOut, "", "", "2", "1", "short", ""},
        {"first purchase return", K::PurchaseReturn, "", "", "2", "3", "short", ""},
        {"purchase-in onto a sale's row", K::PurchaseIn, "-3/0", "", "10", "5", "7.0000/5.0000", ""},
        {"purchase-in still short of a sale", K::PurchaseIn, "-10/0", "", "5", "5", "-5.0000/5.0000", ""},
        {"purchase-in making up a sale exactly", K::PurchaseIn, "-5/0", "", "5", "5", "0.0000/0.0000", ""},
        {"transfer re-averages the in depot", K::Transfer, "10/3", "5/6", "5", "3", "5.0000/3.0000", "10.0000/4.5000"},
        {"transfer of everything to a new row", K::Transfer, "4/3", "", "4", "3", "0.0000/0.0000", "4.0000/3.0000"},
        {"transfer making up a sale", K::Transfer, "9/2", "-4/0", "4", "2", "5.0000/2.0000", "0.0000/0.0000"},
        {"transfer onto a sale's row", K::Transfer, "9/2", "-3/0", "4", "2", "5.0000/2.0000", "1.0000/2.0000"},
        // The in depot is booked at the out depot's cost as the save finds it, whatever the line
        // was picked at.
        {"transfer out of nothing", K::Transfer, "", "", "2", "1.5", "short", ""},
        {"transfer out of a sold-out depot", K::Transfer, "-1/0", "5/2", "2", "1.5", "short", "5.0000/2.0000"},
        {"requisition out of a sold-out depot", K::RequisitionOut, "-1/0", "", "2", "1.5", "short", ""},
        {"transfer at the out cost, not the picked price", K::Transfer, "10/3", "5/6", "5", "9", "5.0000/3.0000",
         "10.0000/4.5000", nullptr, "3.0000/15.0000"},
        {"transfer after a purchase-in at the out depot", K::Transfer, "10/3", "", "5", "3", "15.0000/4.0000",
         "5.0000/4.0000", "10/5", "4.0000/20.0000"},
        // A cost is never negative: goods given back (or bought negative) dearer than they stand
        // leave what remains at the cost it had.
        {"return above the average", K::PurchaseReturn, "26/1.9", "", "25", "2", "1.0000/1.9000", ""},
        {"return above the average leaving a tenth", K::PurchaseReturn, "25.1/1.9", "", "25", "2", "0.1000/1.9000", ""},
        {"return below the average", K::PurchaseReturn, "26/1.9", "", "25", "1.8", "1.0000/4.4000", ""},
        {"rounding to four decimals, half to even", K::PurchaseIn, "1/0.0001", "", "1", "0.0002", "2.0000/0.0002", ""},
        {"a third of a cent", K::PurchaseIn, "2/1", "", "1", "0.0001", "3.0000/0.6667", ""},
    };
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gUseStock, gStockM) "
         "select 'G' || lpad(i::text, 2, '0'), 1, 'G' || i, '斤', 1, 1.25 from generate_series(1, 60) i");
    int i = 0;
    for (const TStockCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString goods = QStringLiteral("G%1").arg(++i, 2, 10, QLatin1Char('0'));
        if (*c.held) {
            const auto [n, p] = Split(c.held);
            SetStock("000", goods, n.constData(), p.constData());
        }
        if (*c.heldIn) {
            const auto [n, p] = Split(c.heldIn);
            SetStock("01", goods, n.constData(), p.constData());
        }
        const TStockDocLine picked = Line(goods, M(c.quantity), M(c.price));
        if (c.boughtMeanwhile) {
            const auto [q, p] = Split(c.boughtMeanwhile);
            ASSERT_TRUE(
                SaveStockDocumentOn(K::PurchaseIn, Head(), {Line(goods, M(q.constData()), M(p.constData()))}, Global())
                    .Outcome.IsDone());
        }
        const QString before = Stock("000", goods);
        const TStockDocResult r = SaveStockDocumentOn(c.kind, Head(), {picked}, Global());
        if (QByteArray(c.after) == "short") {
            EXPECT_FALSE(r.Outcome.IsDone());
            EXPECT_TRUE(r.Outcome.Text().endsWith(StockDocKind(c.kind).ShortageText)) << r.Outcome.Text().toStdString();
            EXPECT_EQ(Stock("000", goods), before);
            EXPECT_EQ(Stock("01", goods), *c.afterIn ? QString::fromUtf8(c.afterIn) : QStringLiteral("none"));
            continue;
        }
        ASSERT_TRUE(r.Outcome.IsDone()) << r.Outcome.Text().toStdString();
        EXPECT_EQ(Stock("000", goods), QString::fromUtf8(c.after));
        const TStockDocKindInfo &kind = StockDocKind(c.kind);
        if (c.stored)
            EXPECT_EQ(
                Text(QStringLiteral("select %1GoodsPrice::text || '/' || %1GoodsSumM::text from %2 where %3 = '%4'")
                         .arg(kind.LinePrefix, kind.LineTable, kind.LineKey, r.DocNo)),
                QString::fromLatin1(c.stored));
        EXPECT_EQ(Stock("01", goods), *c.afterIn ? QString::fromUtf8(c.afterIn) : QStringLiteral("none"));
    }
}

TEST_F(StockSave, WritesHeadLinesNumberAndLogOfEachKind)
{
    struct {
        K kind;
        const char *number;
        const char *head;  // the head's columns as stored
        const char *lines; // the lines' columns as stored, in goods order
        const char *log;
    } const cases[] = {
        {K::PurchaseIn, "DI01261215001", "DI01261215001|2026-12-15|21.0000|000|0001|0001|0001|Y01|备注",
         "A1|2.5000|2.0000|5.0000|;B2|4.0000|4.0000|16.0000|", "添加|采购入库单: DI01261215001"},
        {K::PurchaseReturn, "IC01261215001", "IC01261215001|2026-12-15|21.0000|000|0001|0001|0001|Y01|备注",
         "A1|2.5000|2.0000|5.0000|;B2|4.0000|4.0000|16.0000|", "添加|采购退货单"},
        {K::RequisitionOut, "DO01261215001", "DO01261215001|2026-12-15|21.0000|000|0001||0001|0001|备注",
         "A1|2.5000|2.0000|5.0000|;B2|4.0000|4.0000|16.0000|", "501|领料出库单：DO01261215001"},
        // The requisition return's lines at the depot's cost and the transfer's at the out
        // depot's: 2.50 and 4.00 all along (each kind before moved the goods at that cost).
        {K::RequisitionReturn, "OC01261215001", "OC01261215001|2026-12-15|21.0000|000|0001||0001|0001|备注",
         "A1|2.5000|2.0000|5.0000|;B2|4.0000|4.0000|16.0000|", "501|领料退货单：OC01261215001"},
        {K::Transfer, "SM01261215001", "SM01261215001|2026-12-15|000|01|0001|0001|0001|备注",
         "A1|2.5000|2.0000|5.0000|;B2|4.0000|4.0000|16.0000|", "添加|库存调拨单：SM01261215001"},
    };
    // Stock to take out (the shortage check compares what the rows hold), at the lines' prices.
    SetStock("000", "A1", "10", "2.5");
    SetStock("000", "B2", "10", "4");
    for (const auto &c : cases) {
        const TStockDocKindInfo &kind = StockDocKind(c.kind);
        SCOPED_TRACE(kind.Caption.toStdString());
        const TStockDocResult r =
            SaveStockDocumentOn(c.kind, Head(), {Line("B2", M("4"), M("4")), Line("A1", M("2"), M("2.5"))}, Global());
        ASSERT_TRUE(r.Outcome.IsDone()) << r.Outcome.Text().toStdString();
        EXPECT_FALSE(r.LogFailed);
        EXPECT_EQ(r.DocNo, QString::fromLatin1(c.number));
        EXPECT_EQ(Text("select concat_ws('|', " +
                       [&] {
                           QStringList columns;
                           for (const THeadColumn &col : kind.HeadColumns)
                               columns << col.Column;
                           return columns.join(", ");
                       }()
                       + ") from " + kind.HeadTable),
                  QString::fromUtf8(c.head));
        const QString p = kind.LinePrefix;
        EXPECT_EQ(
            Text(QStringLiteral("select string_agg(concat_ws('|', %1GoodsID, %1GoodsPrice, %1GoodsNum, %1GoodsSumM, "
                                "%1ClientShop), ';' order by %1GoodsID) from %2 where %3 = '%4'")
                     .arg(p, kind.LineTable, kind.LineKey, r.DocNo)),
            QString::fromUtf8(c.lines));
        EXPECT_EQ(Text("select concat_ws('|', sType, sContent) from SysLog order by id desc limit 1"),
                  QString::fromUtf8(c.log));
        EXPECT_EQ(Text("select sAdmin || '|' || sHost from SysLog order by id desc limit 1"), "[0001]张三|01");
    }
}

// The number the form showed is only a guess: the save draws the next free one of the
// document's date and never writes over a stored document.
TEST_F(StockSave, DrawsItsNumberAndNeverUpdatesAStoredDocument)
{
    Exec("insert into DepotInto (DID, dDate, dSumMoney) values ('DI01261215001', '2026-12-15', 99)");
    Exec("insert into DepotDetailInto (GDepotBInId, gGoodsID, gGoodsNum) values ('DI01261215001', 'A1', 7)");
    const TStockDocResult r = SaveStockDocumentOn(K::PurchaseIn, Head(), {Line("A1", M("1"), M("2"))}, Global());
    ASSERT_TRUE(r.Outcome.IsDone()) << r.Outcome.Text().toStdString();
    EXPECT_EQ(r.DocNo, "DI01261215002");
    EXPECT_EQ(Text("select dSumMoney from DepotInto where DID = 'DI01261215001'"), "99.0000");
    EXPECT_EQ(Text("select gGoodsNum from DepotDetailInto where GDepotBInId = 'DI01261215001'"), "7.0000");
    EXPECT_EQ(Stock("000", "A1"), "1.0000/2.0000");
    // Another day's document takes that day's sequence.
    TStockDocHead other = Head();
    other.Date = QDate(2026, 12, 1);
    EXPECT_EQ(SaveStockDocumentOn(K::PurchaseIn, other, {Line("A1", M("1"), M("2"))}, Global()).DocNo, "DI01261201001");
}

// A line's amount is stored as the forms show it, to the cent, and the head's sum is the sum of
// those: 3 × 3.3749 = 10.1247 shows 10.12, 3 × 6.7083 = 20.1249 shows 20.12, so the head holds
// 30.24, never the 30.2496 (shown 30.25) of the unrounded amounts. A requisition return priced at
// the depot's cost as the save reads it rounds the same way; half a cent goes to the even cent
// as the forms show it (2 × 0.0625 = 0.125 shows 0.12).
TEST_F(StockSave, TheHeadsSumIsTheSumOfItsLinesAsShown)
{
    const struct {
        K kind;
        const char *b2Num, *b2Price; // B2's line as picked (总仓库 holds B2 at that cost)
        const char *lines;           // amounts stored, in goods order
        const char *head;
    } cases[] = {
        {K::PurchaseIn, "3", "6.7083", "10.1200;20.1200", "30.2400"},
        {K::RequisitionReturn, "3", "6.7083", "10.1200;20.1200", "30.2400"},
        {K::PurchaseIn, "2", "0.0625", "10.1200;0.1200", "10.2400"},
    };
    for (const auto &c : cases) {
        const TStockDocKindInfo &kind = StockDocKind(c.kind);
        SCOPED_TRACE(kind.Caption.toStdString() + " " + c.b2Price);
        Exec("delete from StockInfo");
        SetStock("000", "A1", "10", "3.3749");
        SetStock("000", "B2", "10", c.b2Price);
        const TStockDocResult r = SaveStockDocumentOn(
            c.kind, Head(), {Line("A1", M("3"), M("3.3749")), Line("B2", M(c.b2Num), M(c.b2Price))}, Global());
        ASSERT_TRUE(r.Outcome.IsDone()) << r.Outcome.Text().toStdString();
        const QString p = kind.LinePrefix;
        EXPECT_EQ(
            Text(QStringLiteral("select string_agg(%1GoodsSumM::text, ';' order by %1GoodsID) from %2 where %3 = '%4'")
                     .arg(p, kind.LineTable, kind.LineKey, r.DocNo)),
            QString::fromLatin1(c.lines));
        EXPECT_EQ(Text(QStringLiteral("select dSumMoney::text from %1 where DID = '%2'").arg(kind.HeadTable, r.DocNo)),
                  QString::fromLatin1(c.head));
        // The lines handed back to the form add up to the same.
        Money sum;
        for (const TStockDocLine &l : r.Lines)
            sum += l.Amount;
        EXPECT_EQ(sum.ToString(), QString::fromLatin1(c.head));
    }
}

TEST_F(StockSave, ChecksRefuseBeforeAnythingIsWritten)
{
    using F = TStockDocField;
    struct {
        const char *name;
        K kind;
        std::function<void(TStockDocHead &)> change;
        Money stock; // the lines' figure
        const char *message;
        bool error;
        F focus;
        const char *quantity = "2"; // the first line's
    } const cases[] = {
        {"no depot", K::PurchaseIn, [](TStockDocHead &h) { h.DepotId.clear(); }, Money::FromInt(9), "请选择仓库！",
         true, F::Depot},
        {"no supplier", K::PurchaseReturn, [](TStockDocHead &h) { h.SupplierText = " "; }, Money::FromInt(9),
         "请选择供货商！", true, F::Supplier},
        {"unknown supplier", K::PurchaseReturn, [](TStockDocHead &h) { h.SupplierText = "别家"; }, Money::FromInt(9),
         "供货商信息有误，请重新选择！", false, F::Supplier},
        {"no buyer", K::PurchaseReturn, [](TStockDocHead &h) { h.Buyer.clear(); }, Money::FromInt(9), "请选择采购员！",
         true, F::Buyer},
        {"return short", K::PurchaseReturn, [](TStockDocHead &) {}, Money::FromInt(1),
         "总仓库中，B2名数量不足,采购退货失败！", false, F::None},
        {"no shop manager out", K::RequisitionOut, [](TStockDocHead &h) { h.ShopManager.clear(); }, Money::FromInt(9),
         "请选择店长", true, F::ShopManager},
        {"requisition short", K::RequisitionOut, [](TStockDocHead &) {}, M("1.9999"),
         "总仓库中，B2名数量不足,领料出库失败！", false, F::None},
        {"no shop manager back", K::RequisitionReturn, [](TStockDocHead &h) { h.ShopManager.clear(); },
         Money::FromInt(9), "请选择店长", true, F::ShopManager},
        {"no in depot", K::Transfer, [](TStockDocHead &h) { h.InDepotId.clear(); }, Money::FromInt(9),
         "请选择调入仓库！", true, F::InDepot},
        {"no in keeper", K::Transfer, [](TStockDocHead &h) { h.InKeeper.clear(); }, Money::FromInt(9),
         "请选择调入仓管员！", true, F::InKeeper},
        {"one depot", K::Transfer, [](TStockDocHead &h) { h.InDepotId = "000"; }, Money::FromInt(9),
         "调入仓库与调出仓库不能相同！", true, F::None},
        {"transfer short", K::Transfer, [](TStockDocHead &) {}, Money(), "总仓库中，B2名数量不足,库存调拨失败！", false,
         F::None},
        // A document's direction is its kind: a line of less than 0 is refused in each.
        {"purchase-in of less than 0", K::PurchaseIn, [](TStockDocHead &) {}, Money::FromInt(9),
         "商品[B2名]数量必须大于零，请重新录入！", true, F::None, "-5"},
        {"purchase return of less than 0", K::PurchaseReturn, [](TStockDocHead &) {}, Money::FromInt(9),
         "商品[B2名]数量必须大于零，请重新录入！", true, F::None, "-5"},
        {"requisition of less than 0", K::RequisitionOut, [](TStockDocHead &) {}, Money::FromInt(9),
         "商品[B2名]数量必须大于零，请重新录入！", true, F::None, "-0.0001"},
        {"requisition return of less than 0", K::RequisitionReturn, [](TStockDocHead &) {}, Money::FromInt(9),
         "商品[B2名]数量必须大于零，请重新录入！", true, F::None, "-5"},
        {"transfer of less than 0", K::Transfer, [](TStockDocHead &) {}, Money::FromInt(9),
         "商品[B2名]数量必须大于零，请重新录入！", true, F::None, "-5"},
        {"a line of 0", K::Transfer, [](TStockDocHead &) {}, Money::FromInt(9), "商品[B2名]数量不能为零，请重新录入！",
         true, F::None, "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TStockDocHead head = Head();
        c.change(head);
        const TStockDocResult r = SaveStockDocumentOn(
            c.kind, head, {Line("B2", M(c.quantity), M("1"), c.stock), Line("A1", M("2"), M("1"), Money())}, Global());
        EXPECT_FALSE(r.Outcome.IsDone());
        EXPECT_EQ(r.Outcome.Text(), QString::fromUtf8(c.message));
        EXPECT_EQ(!r.Outcome.IsRefused(), c.error);
        EXPECT_EQ(r.Focus, c.focus);
    }
    EXPECT_EQ(
        Int("select (select count(*) from DepotInto) + (select count(*) from DeIntoCancel) + "
            "(select count(*) from DepotOut) + (select count(*) from DeOutCancel) + (select count(*) from StorageMove) + "
            "(select count(*) from StockInfo) + (select count(*) from SysLog) + (select count(*) from DocNumberSeq)"),
        0);
    // The shortage check compares the stock the save has locked, not the figure the line
    // carries from its picking: 1.5 held refuses 2 shown as covered, 2 held takes 2 shown as
    // short, to 0.
    SetStock("000", "B2", "1.5", "3");
    EXPECT_EQ(
        SaveStockDocumentOn(K::RequisitionOut, Head(), {Line("B2", M("2"), M("1"), M("12"))}, Global()).Outcome.Text(),
        "总仓库中，B2名数量不足,领料出库失败！");
    EXPECT_EQ(Stock("000", "B2"), "1.5000/3.0000");
    Exec("update StockInfo set sNum = 2");
    EXPECT_TRUE(SaveStockDocumentOn(K::RequisitionOut, Head(), {Line("B2", M("2"), M("1"), Money())}, Global())
                    .Outcome.IsDone());
    EXPECT_EQ(Stock("000", "B2"), "0.0000/0.0000");
}

// The log row cannot take the document down: it is written under a savepoint, and the save
// says it failed so that the form tells the person after the commit.
TEST_F(StockSave, AFailedLogRowLeavesTheDocumentSaved)
{
    Exec("create function no_log() returns trigger language plpgsql as $$ begin raise exception 'log refused'; end $$");
    Exec("create trigger no_log before insert on SysLog for each row execute function no_log()");
    const TStockDocResult r = SaveStockDocumentOn(K::PurchaseIn, Head(), {Line("A1", M("1"), M("2"))}, Global());
    EXPECT_TRUE(r.Outcome.IsDone()) << r.Outcome.Text().toStdString();
    EXPECT_TRUE(r.LogFailed);
    EXPECT_EQ(Int("select count(*) from DepotInto"), 1);
    EXPECT_EQ(Stock("000", "A1"), "1.0000/2.0000");
}

// A stock row another station holds longer than the save waits: the save gives up with the
// server's reason and writes nothing; the connection is usable for the next try.
TEST_F(StockSave, ALockHeldElsewhereFailsTheSaveWithItsReason)
{
    SetStock("000", "A1", "1", "1");
    QSqlDatabase other = db->database.open(QStringLiteral("other"));
    execOrFail(other, "begin");
    execOrFail(other, "select * from StockInfo for update");
    QElapsedTimer waited;
    waited.start();
    const TStockDocResult r = SaveStockDocumentOn(K::PurchaseIn, Head(), {Line("A1", M("1"), M("2"))}, Global());
    EXPECT_FALSE(r.Outcome.IsDone());
    EXPECT_TRUE(r.Outcome.Text().startsWith(QStringLiteral("保存单据失败！"))) << r.Outcome.Text().toStdString();
    EXPECT_GT(r.Outcome.Text().size(), QStringLiteral("保存单据失败！").size());
    EXPECT_GE(waited.elapsed(), kStockLockTimeoutSeconds * 1000 - 100);
    execOrFail(other, "rollback");
    EXPECT_EQ(Int("select count(*) from DepotInto"), 0);
    EXPECT_EQ(Stock("000", "A1"), "1.0000/1.0000");
    EXPECT_TRUE(SaveStockDocumentOn(K::PurchaseIn, Head(), {Line("A1", M("1"), M("2"))}, Global()).Outcome.IsDone());
    EXPECT_EQ(Stock("000", "A1"), "2.0000/1.5000");
}

// A record the save needs that another station holds past the wait: the failure names the
// station, its program and the record, as every lock wait does (a settlement holding a stock row,
// a deletion of the depot under way); only where nobody can be named does the save say it in its
// own words.
TEST_F(StockSave, ARecordAnotherStationHoldsIsNamed)
{
    SetStock("000", "A1", "1", "1");
    const QString end = QStringLiteral("，等待超时，这次操作没有完成，请稍后重试。");
    const struct {
        const char *what;
        const char *held;
        QString holder;
        QString told;
    } cases[] = {
        {"a stock row", "select 1 from StockInfo where sGoodsID = 'A1' for update",
         SessionName(TProgram::Desk, QStringLiteral("02")), "保存单据失败！站点[02]（前台）正在使用同一库存" + end},
        {"the depot", "select 1 from SetDepot where sID = '000' for update",
         SessionName(TProgram::Office, QStringLiteral("03")), "保存单据失败！站点[03]（后台）正在使用同一仓库" + end},
        {"by a session no program named", "select 1 from StockInfo where sGoodsID = 'A1' for update", "psql",
         "保存单据失败！其他站点正在使用同一库存" + end},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        THeldLock held(QString::fromLatin1(c.held), 15000, c.holder);
        const TStockDocResult r = SaveStockDocumentOn(K::PurchaseIn, Head(), {Line("A1", M("1"), M("2"))}, Global());
        held.LetGo();
        EXPECT_EQ(r.Outcome.Text(), c.told);
        EXPECT_EQ(Int("select count(*) from DepotInto"), 0);
    }
    EXPECT_EQ(Stock("000", "A1"), "1.0000/1.0000");
}

// The server ends the saving station's connection at each step: nothing of the document is
// left, neither head, lines, stock, log nor a used number.
TEST_F(StockSave, AConnectionEndedMidSaveLeavesNothing)
{
    QSqlDatabase killer = db->database.open(QStringLiteral("killer"));
    SetStock("000", "A1", "100", "1");
    for (const TStockSaveStep step : StepsThrough(TStockSaveStep::LogWritten)) {
        SCOPED_TRACE(int(step));
        QSqlDatabase station = db->database.open(QStringLiteral("station%1").arg(int(step)));
        QSqlQuery pid(station);
        ASSERT_TRUE(pid.exec("select pg_backend_pid()") && pid.next());
        const QString backend = pid.value(0).toString();
        auto hook = gStockSaveStepHook.Set([&](TStockSaveStep at) {
            if (at == step)
                execOrFail(killer, "select pg_terminate_backend(" + backend + ")");
        });
        const TStockDocResult r = SaveStockDocumentOn(K::Transfer, Head(), {Line("A1", M("1"), M("2"))}, station);
        hook.Reset();
        EXPECT_FALSE(r.Outcome.IsDone());
        EXPECT_TRUE(r.Outcome.Text().startsWith(QStringLiteral("保存单据失败！"))) << r.Outcome.Text().toStdString();
        EXPECT_EQ(Int("select (select count(*) from StorageMove) + (select count(*) from StorageDetail) + "
                      "(select count(*) from StockInfo where sID <> '000') + (select count(*) from SysLog) + "
                      "(select count(*) from DocNumberSeq)"),
                  0);
        EXPECT_EQ(Stock("000", "A1"), "100.0000/1.0000");
    }
}

// A document whose sum no Money holds is refused in the words of the refusal, not told as a
// failed save, and nothing is stored.
TEST_F(StockSave, ASumBeyondAMoneyIsARefusalNotAFailure)
{
    const QString before = Stock("000", "A1");
    const TStockDocResult r = SaveStockDocumentOn(
        K::PurchaseIn, Head(), {Line("A1", M("500000000000"), M("1000")), Line("A1", M("500000000000"), M("1000"))},
        Global());
    EXPECT_TRUE(r.Outcome.IsRefused()) << r.Outcome.Text().toStdString();
    EXPECT_EQ(r.Outcome.Text(), "金额或数量超出允许范围！");
    EXPECT_TRUE(r.DocNo.isEmpty());
    EXPECT_EQ(Stock("000", "A1"), before);
    EXPECT_EQ(Text("select count(*) from DepotInto"), "0");
}

// A depot or a goods another station deleted after the form listed it: the save refuses in
// words naming it, with the focus on the depot where it is one, and stores nothing (no head, no
// stock row of the depot or goods, no movement, no number). The deletions are the back office's
// own, committed on a second connection before the save.
TEST_F(StockSave, ADepotOrGoodsDeletedSinceTheFormListedItIsRefused)
{
    using F = TStockDocField;
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gUseStock) values ('G9', 1, '香油', '瓶', 1)");
    SetStock("000", "A1", "10", "2");
    const struct {
        const char *name;
        K kind;
        const char *depot, *inDepot; // the head's
        const char *deletedDepot;    // or none
        const char *goods;           // the line's
        const char *told;
        F focus;
    } cases[] = {
        {"a purchase into it", K::PurchaseIn, "02", "01", "02", "A1", "仓库[冷库]已被删除，请重新选择仓库！", F::Depot},
        {"a requisition return into it", K::RequisitionReturn, "02", "01", "02", "A1",
         "仓库[冷库]已被删除，请重新选择仓库！", F::Depot},
        {"a transfer into it", K::Transfer, "000", "02", "02", "A1", "调入仓库[冷库]已被删除，请重新选择调入仓库！",
         F::InDepot},
        {"a transfer out of it", K::Transfer, "02", "000", "02", "A1", "调出仓库[冷库]已被删除，请重新选择调出仓库！",
         F::Depot},
        {"a purchase of a goods deleted", K::PurchaseIn, "000", "01", nullptr, "G9",
         "商品[G9名]已被删除，请从单据中删除该商品后再保存！", F::None},
    };
    QSqlDatabase station = db->database.open(QStringLiteral("station"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Exec("insert into SetDepot (sID, sName) values ('02', '冷库') on conflict do nothing");
        TStockDocHead head = Head(QString::fromLatin1(c.depot));
        head.DepotName = c.depot == QByteArray("02") ? QStringLiteral("冷库") : QStringLiteral("总仓库");
        head.InDepotId = QString::fromLatin1(c.inDepot);
        head.InDepotName = c.inDepot == QByteArray("02") ? QStringLiteral("冷库") : QStringLiteral("总仓库");
        // The form has read its lists; the other station deletes.
        if (c.deletedDepot)
            ASSERT_EQ(DeleteDepot(QString::fromLatin1(c.deletedDepot), Global()), TDepotDelete::Deleted);
        else
            ASSERT_EQ(DeleteGoods(QStringLiteral("G9"), QStringLiteral("香油")), QString());
        const TStockDocResult r =
            SaveStockDocumentOn(c.kind, head, {Line(QString::fromLatin1(c.goods), M("3"), M("2"))}, station);
        EXPECT_TRUE(r.Outcome.IsRefused()) << r.Outcome.Text().toStdString();
        EXPECT_EQ(r.Outcome.Text(), QString::fromUtf8(c.told));
        EXPECT_EQ(r.Focus, c.focus);
        EXPECT_EQ(Int("select (select count(*) from DepotInto) + (select count(*) from DeOutCancel) + "
                      "(select count(*) from StorageMove) + (select count(*) from StockLedger) + "
                      "(select count(*) from DocNumberSeq) + "
                      "(select count(*) from StockInfo where sID = '02' or sGoodsID = 'G9')"),
                  0);
        EXPECT_EQ(Stock("000", "A1"), "10.0000/2.0000");
    }
}

// A deletion that comes while a document is being saved into the depot, or of its goods, waits
// for the save and then sees what it stored: the depot and the goods stay, the document with
// them. The save runs on a station of its own and stops once its head is written until the back
// office's deletion waits for it.
TEST_F(StockSave, ADeletionDuringASaveWaitsAndThenKeepsWhatTheDocumentNames)
{
    Exec("insert into SetDepot (sID, sName) values ('02', '冷库')");
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gUseStock) values ('G8', 1, '麻油', '瓶', 1), "
         "('G9', 1, '香油', '瓶', 1)");
    // A purchase of 5 of `goods` into `depot` with `deletion` run at the back office meanwhile.
    const auto saveWhile = [&](const QString &depot, const QString &goods, const std::function<void()> &deletion) {
        std::atomic<bool> holding{false};
        std::atomic<bool> saved{false};
        std::thread save([&] {
            const QString name = QStringLiteral("saving station");
            {
                QSqlDatabase con = db->database.open(name);
                auto hook = gStockSaveStepHook.Set([&](TStockSaveStep at) {
                    if (at != TStockSaveStep::HeadWritten)
                        return;
                    holding = true;
                    // Until the deletion waits for a lock (a few seconds at most: without one it
                    // never does).
                    QSqlQuery waiting(con);
                    for (int i = 0; i < 300; ++i) {
                        if (waiting.exec("select count(*) from pg_stat_activity where wait_event_type = 'Lock'")
                            && waiting.next() && waiting.value(0).toInt() > 0)
                            break;
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                });
                saved = SaveStockDocumentOn(K::PurchaseIn, Head(depot), {Line(goods, M("5"), M("4"))}, con)
                            .Outcome.IsDone();
                hook.Reset();
                con.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        while (!holding)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        deletion();
        save.join();
        EXPECT_TRUE(saved);
    };
    TDepotDelete depot = TDepotDelete::Deleted;
    saveWhile(QStringLiteral("02"), QStringLiteral("G9"), [&] { depot = DeleteDepot(QStringLiteral("02"), Global()); });
    EXPECT_EQ(depot, TDepotDelete::HoldsStock);
    QString goods;
    saveWhile(QStringLiteral("000"), QStringLiteral("G8"),
              [&] { goods = DeleteGoods(QStringLiteral("G8"), QStringLiteral("麻油")); });
    EXPECT_EQ(goods, QStringLiteral("商品[麻油]还有库存（总仓库5），不能删除！"));
    EXPECT_EQ(Int("select count(*) from SetDepot where sID = '02'"), 1);
    EXPECT_EQ(Int("select count(*) from GoodsInfo where gID = 'G8'"), 1);
    EXPECT_EQ(Stock("02", "G9"), "5.0000/4.0000");
    EXPECT_EQ(Stock("000", "G8"), "5.0000/4.0000");
}

// A stock row's value in the stock query is what a document of its quantity at its cost would
// store: the product to four places as a Money holds it, then to the cent, each half to even.
TEST_F(StockSave, AStockRowsValueIsRoundedAsADocumentsLine)
{
    const struct {
        const char *num, *price, *value;
    } cases[] = {
        {"3", "0.835", "2.50"},        // 2.505: the even cent
        {"3", "0.845", "2.54"},        // 2.535
        {"-3", "0.835", "-2.50"},      // -2.505
        {"0.5", "5.0299", "2.52"},     // 2.51495 is 2.5150 as a Money
        {"1.0001", "2.5049", "2.51"},  // 2.50515049
        {"7", "1.2857", "9.00"},       // 8.9999
        {"100000", "0.0001", "10.00"}, // 10
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.num) + " @ " + c.price);
        EXPECT_EQ(Text(QStringLiteral("select to_char(%1, 'FM9999990.00')")
                           .arg(StockLineAmountSql(QString::fromLatin1(c.num), QString::fromLatin1(c.price)))),
                  QString::fromLatin1(c.value));
        EXPECT_EQ(StockLineAmount(M(c.num), M(c.price)), M(c.value));
    }
}
