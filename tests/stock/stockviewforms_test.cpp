// The stock's list forms as a person uses them, opened by stock buttons 4 to 7: the stock query
// with its type tree, depot and goods text, and the movement ledger of a goods over every
// source, seen from each depot and from "所有仓库"; the alarm and its stocking up; the stock-up
// list's modify, delete and purchase; the supply query's three pages and their signs; the
// documents' query pages and print after their staff, supplier and goods are gone.
#include "controls/kwbuttonedit.h"
#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "controls/kwpngbutton.h"
#include "controls/kwtreeview.h"
#include "core/textutil.h"
#include "office/staffform.h"
#include "service/settlementbooks.h"
#include "stock/purchaseinform.h"
#include "stock/supplyquery.h"
#include "stock/stockalarmform.h"
#include "stock/stockupform.h"
#include "stock/stocklevelsquery.h"
#include "stock/stockdocquery.h"
#include "stock/suppliersform.h"
#include "tests/reports/reportfixture.h"
#include "tests/stock/stockformkeys.h"
#include "tests/stock/stockshell.h"
#include "tests/support/gridtexts.h"
#include "tests/support/modal.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>

namespace {

const QDate kToday(2026, 12, 15);

Money N(const char *text)
{
    return Money::FromString(QString::fromLatin1(text));
}

struct TLine {
    const char *goods;
    const char *num;
    const char *price;
};

// A document saved as the forms save it.
void Save(TStockDocKind kind, const char *depot, QDate date, const QList<TLine> &lines, const char *supplier = "Y01",
          const char *inDepot = "01")
{
    TStockDocHead h;
    h.Date = date;
    h.DepotId = QLatin1String(depot);
    h.DepotName = h.DepotId;
    h.Keeper = h.Buyer = h.ShopManager = h.InKeeper = QStringLiteral("0101");
    h.SupplierId = QLatin1String(supplier);
    QSqlQuery name(QSqlDatabase::database(kGlobalConnectionName));
    name.exec(QStringLiteral("select yName from YielderInfo where yID = '%1'").arg(h.SupplierId));
    if (name.next())
        h.SupplierText = name.value(0).toString();
    h.InDepotId = QLatin1String(inDepot);
    h.Operator = QStringLiteral("0000");
    h.MachineNo = QStringLiteral("01");
    QList<TStockDocLine> docLines;
    for (const TLine &l : lines)
        docLines << TStockDocLine{
            QLatin1String(l.goods), QString(),           QString(), QString(), N(l.price), N(l.num),
            N(l.num) * N(l.price),  Money::FromInt(1000)};
    const TStockDocResult r = SaveStockDocumentOn(kind, h, docLines, QSqlDatabase::database(kGlobalConnectionName));
    ASSERT_TRUE(r.Outcome.IsDone()) << r.Outcome.Text().toStdString();
}

// The rows shown, each as its fields' texts joined by "|", sorted.
QStringList Rows(const THouseGrid *grid, const QStringList &fields)
{
    QList<QStringList> columns;
    for (const QString &f : fields)
        columns << GridValues(grid, f);
    QStringList rows;
    for (int r = 0; r < columns.value(0).size(); ++r) {
        QStringList cells;
        for (const QStringList &c : columns)
            cells << c.value(r);
        rows << cells.join("|");
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList Sorted(QStringList rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

QString Footer(const THouseGrid *grid, const QString &field)
{
    for (int c = 0; c < grid->Model()->columnCount(); ++c)
        if (grid->Model()->Columns()[c].FieldName == field)
            return grid->FooterText(c);
    return QStringLiteral("no column ") + field;
}

// Clicks (or double-clicks) the shown row whose `field` reads `value`.
void ClickRow(THouseGrid *grid, const QString &field, const QString &value, bool twice = false,
              Qt::MouseButton button = Qt::LeftButton)
{
    const QStringList values = GridValues(grid, field);
    const int row = values.indexOf(value);
    ASSERT_GE(row, 0) << value.toStdString();
    QTableView *view = grid->View();
    const QModelIndex index = grid->Proxy()->index(row, grid->VisibleColumnsInOrder().value(0, 0));
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    if (twice) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    } else {
        // A right click keeps a selection it lands in: the row is clicked alone first.
        if (button == Qt::RightButton)
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(view->viewport(), button, {}, at);
        if (button == Qt::RightButton) {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &menu);
        }
    }
    QApplication::processEvents();
}

// Clicks the entry `caption` of a menu that is showing.
void ClickMenu(QMenu *menu, const QString &caption)
{
    ASSERT_TRUE(menu->isVisible());
    for (QAction *a : menu->actions())
        if (a->text() == caption) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            QApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "no entry " << caption.toStdString();
}

void ClickTab(QTabWidget *tabs, int index)
{
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
    QApplication::processEvents();
}

} // namespace

class StockViewForms : public StockForms {
protected:
    void SetUp() override
    {
        StockForms::SetUp();
        SetCurrentDateTimeForTests(QDateTime(kToday, QTime(10, 0)));
        db->Exec("insert into SetDepot (sID, sName, sAdmin, sMemo, sIsDefault) values ('01', '厨房仓', '0101', '', 0) "
                 "on conflict do nothing");
        db->Exec("insert into GType (tID, tName, tParentID) values (2, '原料', 0), (3, '米面', 2), (4, '饮料', 0)");
        db->Exec("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gUseStock, gIsDosage, gStockM) values "
                 "('G1', 3, '大米', 'DM', '斤', 1, 1, 2), ('G2', 3, '面粉', 'MF', '斤', 1, 0, 3), "
                 "('G3', 4, '可乐', 'KL', '瓶', 1, 0, 1), ('G4', 1, '筷子', 'KZ', '双', 0, 0, 1), "
                 "('C1', 1, '米饭', 'MFAN', '碗', 0, 0, 0)");
        db->Exec("insert into SetDosage (sGoodsid, sDosage, sNum) values ('C1', 'G1', 0.2)");
        db->Exec(
            "insert into YielderInfo (yID, yName, yAddr) values ('Y01', '粮油公司', '城东'), ('Y02', '饮料批发', '城西')");
    }
    void TearDown() override
    {
        SetCurrentDateTimeForTests(QDateTime());
        StockForms::TearDown();
    }

    QSqlDatabase Global() const { return QSqlDatabase::database(kGlobalConnectionName); }
    QString Text(const QString &sql)
    {
        QSqlQuery q(Global());
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("?");
    }

    // A settlement's consumption of bill `bill`, as the front desk's settlement writes it.
    void Consume(const char *bill, const char *depot, const char *when, bool undo = false)
    {
        QSqlDatabase con = Global();
        BeginTransaction(con);
        if (undo)
            ReturnStock(con, {QLatin1String(bill)}, QLatin1String(depot), QLatin1String(bill));
        else
            DeductStock(con, {QLatin1String(bill)}, QLatin1String(depot), QLatin1String(depot), QLatin1String(when),
                        QLatin1String(bill));
        CommitTransaction(con);
    }
};

TEST_F(StockViewForms, StockQueryAndTheLedgerOfEverySourceByButtonFive)
{
    const QDate d = kToday;
    Save(TStockDocKind::PurchaseIn, "000", d.addDays(-3), {{"G1", "10", "2"}, {"G2", "4", "3"}});
    Save(TStockDocKind::PurchaseReturn, "000", d.addDays(-3), {{"G1", "1", "2"}});
    Save(TStockDocKind::RequisitionOut, "000", d.addDays(-2), {{"G1", "2", "2"}});
    Save(TStockDocKind::RequisitionReturn, "000", d.addDays(-2), {{"G1", "0.5", "2"}});
    Save(TStockDocKind::Transfer, "000", d.addDays(-1), {{"G1", "3", "2"}});
    Save(TStockDocKind::PurchaseIn, "000", d.addDays(-8), {{"G1", "7", "2"}}); // before the range
    // The kinds no form writes, as stored: counts (more, equal, less), a loss on the last day
    // with a time of day, an overflow.
    db->Exec("insert into CheckInfo (cID, cDate) values ('PD01', '2026-12-14'), ('PD02', '2026-12-14 08:00'), "
             "('PD03', '2026-12-13')");
    db->Exec("insert into CheckDetail (dCheckBillID, dGoodsID, dCheckNum, dDepotNum, dDepotID) values "
             "('PD01', 'G1', 12, 10, '000'), ('PD02', 'G1', 5, 5, '01'), ('PD03', 'G1', 3, 5, '000'), "
             "('PD03', 'G2', 1, 0, '000')");
    db->Exec("insert into LossDepot (lID, lDate, lDepot) values ('BS01', '2026-12-15 09:30', '000')");
    db->Exec("insert into LossDepotDetail (dLossBillID, dGoodsID, dGoodsNum) values ('BS01', 'G1', 1.5)");
    db->Exec("insert into OverflowDepot (fID, fDate, fDepotID) values ('BY01', '2026-12-14', '01')");
    db->Exec("insert into OverflowDetail (dOverflowID, dGoodsID, dGoodsNum) values ('BY01', 'G1', 0.5)");
    // Two lines of one dish on one bill settled at 23:59 on the last day; a settlement undone.
    db->Exec(
        "insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsPrice, dRateAgio, dGoodsNum) values "
        "('B1', 0, 'C1', '米饭', 1, 1, 1), ('B1', 0, 'C1', '米饭', 1, 1, 1), ('B2', 0, 'C1', '米饭', 1, 1, 5)");
    Consume("B1", "000", "2026-12-15 23:59");
    Consume("B2", "01", "2026-12-14 12:00");
    Consume("B2", "01", "", true);
    // Not listed: goods not kept in stock, a depot that is gone.
    db->Exec("insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('000', 'G4', 5, 1), ('99', 'G1', 1, 1)");

    auto *f = OpenStock<TStockLevelsQuery>(5, "F_StockChange");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->cxGrid1->HasRows()); // nothing read at opening
    EXPECT_EQ(f->KWType->text(), "所有类别");
    EXPECT_EQ(f->KWCDepot->currentText(), "所有仓库");
    Click(f->BitBtn1);
    const QStringList fields{"gID", "sName", "sNum"};
    EXPECT_EQ(Rows(f->cxGrid1, fields), Sorted({"G1|厨房仓|3", "G1|总仓库|11.1", "G2|总仓库|4"}));
    EXPECT_EQ(Footer(f->cxGrid1, "gID"), "共有3条记录");
    EXPECT_EQ(Footer(f->cxGrid1, "sNum"), "18.1");

    // A type takes its sub-types along and queries; "所有类别" clears it for the next query.
    const auto chooseType = [&](const QString &name) {
        Click(f->KWType->ExtraButton());
        ASSERT_TRUE(f->TypeTree->isVisible());
        QTreeWidgetItem *node = f->TypeTree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).value(0);
        ASSERT_NE(node, nullptr);
        f->TypeTree->scrollToItem(node);
        QTest::mouseClick(f->TypeTree->viewport(), Qt::LeftButton, {}, f->TypeTree->visualItemRect(node).center());
        Click(f->TypeOk);
    };
    chooseType("原料");
    EXPECT_EQ(f->KWType->text(), "原料");
    EXPECT_EQ(f->TypeFilter(), QStringList({"3", "2"}));
    EXPECT_EQ(Rows(f->cxGrid1, fields).size(), 3);
    chooseType("饮料");
    EXPECT_FALSE(f->cxGrid1->HasRows()); // 可乐 has no stock row
    chooseType("所有类别");
    EXPECT_FALSE(f->cxGrid1->HasRows());
    PickText(f->KWCDepot, "厨房仓"); // a depot picked queries
    EXPECT_EQ(Rows(f->cxGrid1, fields), Sorted({"G1|厨房仓|3"}));
    PickText(f->KWCDepot, "所有仓库");
    Type(f->KWEGoods, "MF");
    PressKey(f->KWEGoods, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Rows(f->cxGrid1, fields), Sorted({"G2|总仓库|4"}));
    Type(f->KWEGoods, "");
    PickText(f->KWCDepot, "总仓库");
    KeepPicture(*window, "stock-F_StockChange.png");

    // The ledger of 大米, opened by a double-click, empty until queried, the depot preselected.
    const struct {
        const char *depot;
        QStringList rows; // note|in|out
        const char *count, *in, *out;
    } views[] = {
        {"所有仓库",
         {"前台销售|0|0.4", "前台销售|0|1", "反结账|1|0", "库存报损|0|1.5", "库存损溢|0.5|0", "库存盘点|0|0",
          "库存盘点|0|2", "库存盘点|2|0", "库存调拨|0|3", "库存调拨|3|0", "采购入库|10|0", "采购退货|0|1",
          "领料出库|0|2", "领料退货|0.5|0"},
         "共有14条记录",
         "17",
         "10.9"},
        {"总仓库",
         {"前台销售|0|0.4", "库存报损|0|1.5", "库存盘点|0|2", "库存盘点|2|0", "库存调拨|0|3", "采购入库|10|0",
          "采购退货|0|1", "领料出库|0|2", "领料退货|0.5|0"},
         "共有9条记录",
         "12.5",
         "9.9"},
        {"厨房仓",
         {"前台销售|0|1", "反结账|1|0", "库存损溢|0.5|0", "库存盘点|0|0", "库存调拨|3|0"},
         "共有5条记录",
         "4.5",
         "1"},
    };
    ASSERT_TRUE(WithDialog<TStockMovesQuery>(
        [&] { ClickRow(f->cxGrid1, "sName", "总仓库", true); },
        [&](TStockMovesQuery &l) {
            EXPECT_EQ(l.lblGoodsId->text(), "G1");
            EXPECT_EQ(l.KWCDepot->currentText(), "总仓库");
            EXPECT_EQ(l.KWCDepot->count(), 3);
            EXPECT_EQ(l.dtpBegin->Date().date(), kToday.addMonths(-1));
            EXPECT_FALSE(l.cxGrid1->HasRows());
            TypeDate(l.dtpBegin, kToday.addDays(-7));
            for (const auto &v : views) {
                SCOPED_TRACE(v.depot);
                PickText(l.KWCDepot, QString::fromUtf8(v.depot));
                EXPECT_EQ(Rows(l.cxGrid1, {"cNote", "cEnterHouse", "cOutHouse"}), Sorted(v.rows));
                EXPECT_EQ(Footer(l.cxGrid1, "cDate"), v.count);
                EXPECT_EQ(Footer(l.cxGrid1, "cEnterHouse"), v.in);
                EXPECT_EQ(Footer(l.cxGrid1, "cOutHouse"), v.out);
            }
            PickText(l.KWCDepot, "所有仓库");
            KeepPicture(l, "stock-F_StkChangeDetail.png");
            // One source alone: the sales show the ingredient, settled at 23:59 on the last day, and
            // the undo that gave it back.
            Click(l.btnSource);
            ClickMenu(l.SourceMenu, "前台销售单");
            EXPECT_EQ(Rows(l.cxGrid1, {"cDate", "cBillId", "cGoodId", "cGoodName", "cEnterHouse", "cOutHouse"}),
                      Sorted({"2026-12-15 23:59|B1|G1|大米|0|0.4", "2026-12-14 12:00|B2|G1|大米|0|1",
                              "2026-12-15 10:00|B2|G1|大米|1|0"}));
            Click(l.btnSource);
            ClickMenu(l.SourceMenu, "库存调拨单");
            EXPECT_EQ(Rows(l.cxGrid1, {"cNote", "cEnterHouse", "cOutHouse"}), Sorted({"库存调拨|0|3", "库存调拨|3|0"}));
        }));

    // The list prints through its template, made at its first use: each row's cells on one line.
    QDir(db->folder.path()).mkpath("report");
    TRecordedReportUi reports(db->folder.path() + "/frStockChange.pdf");
    Click(f->btnPrint);
    ClickMenu(f->PrintMenu, "打印预览");
    ASSERT_EQ(reports.calls, QStringList{"preview frStockChange.fr3"});
    const QList<TPdfWord> words = PdfWords(reports.pdf);
    const auto line = [&](const QString &text) {
        for (const TPdfWord &w : words)
            if (w.text == text)
                return w.box.center().y();
        ADD_FAILURE() << text.toStdString() << " not printed";
        return -1.0;
    };
    EXPECT_NEAR(line("面粉"), line("G2"), 2);
    EXPECT_NEAR(line("12.00"), line("G2"), 2);
    EXPECT_GT(line("G2"), line("G1"));
}

TEST_F(StockViewForms, AlarmByButtonFourStocksUpWhatIsBelowTheLowerLimit)
{
    const QString longName = QString(60, QChar(0x7c73)); // 60 × 米
    db->Exec(
        "insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gUseStock, gStockUpper, gStockLower, gStockM) values "
        "('A1', 2, '无限', 'WX', '斤', 1, 0, 0, 1), ('A2', 2, '正好', 'ZH', '斤', 1, 0, 5, 1), "
        "('A3', 2, '"
        + longName
        + "', 'CM', '斤', 1, 0, 10, 2.5), ('A4', 2, '太多', 'TD', '斤', 1, 20, 0, 1), "
          "('A5', 2, '不足', 'BZ', '斤', 1, 100, 8, 3), ('A6', 2, '不管', 'BG', '斤', 0, 0, 8, 1)");
    db->Exec("insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('000', 'A2', 3, 1), ('01', 'A2', 2, 1), "
             "('000', 'A4', 25, 1), ('000', 'A5', 6, 1)");
    auto *f = OpenStock<TStockAlarmForm>(4, "F_StockAlarm");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->cxGrid1->HasRows());
    Click(f->BitBtn1);
    const QStringList fields{"gID", "lx", "num"};
    EXPECT_EQ(Rows(f->cxGrid1, fields),
              QStringList({"A2|超出下限|5", "A3|超出下限|0", "A4|超出上限|25", "A5|超出下限|6"}));
    Type(f->KWEFilter, " 不足 ");
    PressKey(f->KWEFilter, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Rows(f->cxGrid1, fields), Sorted({"A5|超出下限|6"}));
    Type(f->KWEFilter, "");
    Click(f->BitBtn1);
    KeepPicture(*window, "stock-F_StockAlarm.png");

    // Every goods: only those below the lower limit, by what they lack of it.
    db->prompts.Clear();
    Click(f->btnStockUp);
    EXPECT_EQ(db->prompts.Texts(), QStringList{"备货完成！"});
    const QString list = "select string_agg(sGoodsID || ':' || sNum::float8 || ':' || char_length(sGoodsName), ',' "
                         "order by sGoodsID) from StockUP";
    EXPECT_EQ(Text(list), "A3:10:50,A5:2:2");

    // The selected goods again: asked, then added; declined, left.
    for (const int answer : {int(prOK), int(prCancel)}) {
        db->prompts.Clear();
        db->prompts.QueueResult(answer);
        ClickRow(f->cxGrid1, "gID", "A5", false, Qt::RightButton);
        ClickMenu(f->cxGrid1->PopupMenu, "备货所选商品");
        EXPECT_EQ(db->prompts.Texts(), QStringList({"商品不足已经存在，是否累加其备货数量？", "备货完成！"}));
        EXPECT_EQ(Text(list), "A3:10:50,A5:4:2");
    }
    // Exactly at the lower limit, or above the upper one: never stocked up.
    db->prompts.Clear();
    ClickRow(f->cxGrid1, "gID", "A2", false, Qt::RightButton);
    ClickMenu(f->cxGrid1->PopupMenu, "备货所选商品");
    ClickRow(f->cxGrid1, "gID", "A4", false, Qt::RightButton);
    ClickMenu(f->cxGrid1->PopupMenu, "备货所选商品");
    EXPECT_EQ(db->prompts.Texts(), QStringList({"备货完成！", "备货完成！"}));
    EXPECT_EQ(Text(list), "A3:10:50,A5:4:2");
}

TEST_F(StockViewForms, StockUpListByButtonSixModifiesDeletesAndBuysIn)
{
    db->Exec("insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('000', 'G1', 4, 2), ('01', 'G1', 1, 2)");
    db->Exec("insert into StockUP (sGoodsID, sGoodsName, sJm, sUnit, sStockUpper, sStockLower, sPrice, sNum) values "
             "('G1', '大米', 'DM', '斤', 50, 10, 2, 5), ('G2', '面粉', 'MF', '斤', 0, 8, 3.5, 3)");
    auto *f = OpenStock<TStockUpForm>(6, "F_StockUp");
    ASSERT_NE(f, nullptr);
    Click(f->BitBtn1);
    EXPECT_EQ(Rows(f->cxGrid1, {"sGoodsID", "num", "sNum"}), Sorted({"G1|5|5", "G2|0|3"}));
    KeepPicture(*window, "stock-F_StockUp.png");
    const QString stored = "select string_agg(sGoodsID || ':' || sNum::float8, ',' order by sID) from StockUP";

    // Typed text that is no number: refused with a message, nothing written.
    ClickRow(f->cxGrid1, "sGoodsID", "G2");
    db->prompts.Clear();
    db->prompts.QueueInput("abc");
    Click(f->btnModify);
    EXPECT_EQ(db->prompts.Texts(), QStringList({"请输入备货数量", "备货数量必须是数字，请重新输入！"}));
    EXPECT_EQ(Text(stored), "G1:5,G2:3");
    db->prompts.QueueInput("12.5");
    Click(f->btnModify);
    EXPECT_EQ(Text(stored), "G1:5,G2:12.5");
    EXPECT_EQ(f->cxGrid1->CurrentText("sGoodsID"), "G2");
    EXPECT_EQ(Rows(f->cxGrid1, {"sGoodsID", "sNum"}), Sorted({"G1|5", "G2|12.5"}));

    db->prompts.Clear();
    db->prompts.QueueResult(prCancel);
    Click(f->btnDelete);
    EXPECT_EQ(db->prompts.Texts(), QStringList{"你将删除选定的记录,继续吗?"});
    EXPECT_EQ(Text(stored), "G1:5,G2:12.5");

    // "进货": the rows shown become the purchase's lines; cancelled, they stay; saved, they go,
    // and a row another station added since stays.
    ::OnModal<TPurchaseInForm>([&](TPurchaseInForm &form) {
        EXPECT_EQ(form.Lines.size(), 2);
        Click(form.KWBCancel);
    });
    Click(f->btnPurchase);
    EXPECT_EQ(Text(stored), "G1:5,G2:12.5");
    db->Exec("insert into StockUP (sGoodsID, sGoodsName, sNum, sPrice) values ('G3', '可乐', 1, 1)");
    ::OnModal<TPurchaseInForm>([&](TPurchaseInForm &form) {
        ASSERT_EQ(form.Lines.size(), 2);
        EXPECT_EQ(form.Lines[1].GoodsId, "G2");
        EXPECT_EQ(form.Lines[1].Num, N("12.5"));
        EXPECT_EQ(form.Lines[1].Amount, N("43.75"));
        PickText(form.KWCDepot, "总仓库");
        PickText(form.KWCperson, "李四");
        Type(form.KWProvide, "粮油公司");
        PickText(form.KWCPurchase, "王五");
        Click(form.KWBOk);
    });
    Click(f->btnPurchase);
    EXPECT_EQ(Text("select count(*) || ':' || sum(gGoodsNum)::float8 from DepotDetailInto"), "2:17.5");
    EXPECT_EQ(Text(stored), "G3:1");
    EXPECT_EQ(Rows(f->cxGrid1, {"sGoodsID"}), QStringList{"G3"}); // the list read again

    db->prompts.Clear();
    db->prompts.QueueResult(prOK);
    Click(f->btnDelete);
    EXPECT_EQ(Text("select count(*) from StockUP"), "0");
    EXPECT_FALSE(f->cxGrid1->HasRows());
}

TEST_F(StockViewForms, SupplyQueryByButtonSevenSubtractsReturns)
{
    const QDate d = kToday;
    Save(TStockDocKind::PurchaseIn, "000", d.addDays(-2), {{"G1", "10", "2"}, {"G2", "4", "3"}});
    Save(TStockDocKind::PurchaseReturn, "000", d.addDays(-1), {{"G1", "1", "2"}});
    Save(TStockDocKind::PurchaseIn, "000", d.addDays(-1), {{"G3", "5", "1"}}, "Y02");
    Save(TStockDocKind::PurchaseIn, "000", d.addDays(-40), {{"G1", "3", "2"}}); // before the range

    auto *f = OpenStock<TSupplyQuery>(7, "F_ProvideGoodsManage");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->dtpBegin->Date().date(), d.addMonths(-1));
    db->prompts.Clear();
    Type(f->KWEProvide, "无此");
    PressKey(f->KWEProvide, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(db->prompts.Texts(), QStringList{"当前供货商信息不存在，请重新录入！"});
    EXPECT_FALSE(f->cxGridInv->HasRows());

    Type(f->KWEProvide, "粮油");
    PressKey(f->KWEProvide, Qt::Key_Return);
    QApplication::processEvents();
    const QString in = "DI01" + d.addDays(-2).toString("yyMMdd") + "001";
    const QString back = "IC01" + d.addDays(-1).toString("yyMMdd") + "001";
    EXPECT_EQ(Rows(f->cxGridInv, {"DocNo", "SupplierName", "dSumMoney"}),
              Sorted({in + "|粮油公司|32.00", back + "|粮油公司|-2.00"}));
    EXPECT_EQ(Footer(f->cxGridInv, "dSumMoney"), "30.00");
    // The return's own lines as stored.
    ClickRow(f->cxGridInv, "DocNo", back);
    EXPECT_EQ(Rows(f->cxGridInvLines, {"GoodsID", "GoodsNum", "GoodsSumM"}), QStringList{"G1|1|2.00"});
    KeepPicture(*window, "stock-F_ProvideGoodsManage.png");

    ClickTab(f->PageControl, 1);
    EXPECT_EQ(Rows(f->cxGridGat, {"GoodsID", "GoodsNum", "GoodsSumM"}), Sorted({"G1|9|18.00", "G2|4|12.00"}));
    EXPECT_EQ(Footer(f->cxGridGat, "GoodsSumM"), "30.00");
    ClickRow(f->cxGridGat, "GoodsID", "G1");
    // Every line of that goods from that supplier, the one before the range too.
    EXPECT_EQ(
        Rows(f->cxGridGatLines, {"DocNo", "GoodsNum", "GoodsSumM"}),
        Sorted({"DI01" + d.addDays(-40).toString("yyMMdd") + "001|3|6.00", in + "|10|20.00", back + "|-1|-2.00"}));

    ClickTab(f->PageControl, 2);
    EXPECT_EQ(Rows(f->cxGridPar, {"DocNo", "GoodsID", "GoodsNum", "GoodsSumM"}),
              Sorted({back + "|G1|-1|-2.00", in + "|G1|10|20.00", in + "|G2|4|12.00"}));
    EXPECT_EQ(Footer(f->cxGridPar, "GoodsSumM"), "30.00");

    // No text: every supplier.
    Type(f->KWEProvide, "");
    Click(f->BitBtn1);
    EXPECT_EQ(Rows(f->cxGridPar, {"GoodsID"}).size(), 4);
    ClickTab(f->PageControl, 0);
    EXPECT_EQ(Footer(f->cxGridInv, "dSumMoney"), "35.00");
}

// A quantity of 0 or below never reaches the stock-up list, and a row without a price (a goods
// with no stock cost) is refused by the purchase-in's save when it is bought in: nothing is
// bought at 0 to pull the average down.
TEST_F(StockViewForms, StockUpBuysNothingOfZeroQuantityOrPrice)
{
    db->Exec("insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('000', 'G3', 4, 1)");
    db->Exec("insert into StockUP (sGoodsID, sGoodsName, sJm, sUnit, sStockUpper, sStockLower, sPrice, sNum) values "
             "('G2', '面粉', 'MF', '斤', 0, 8, 3.5, 3), ('G3', '可乐', 'KL', '瓶', 0, 8, 0, 2)");
    auto *f = OpenStock<TStockUpForm>(6, "F_StockUp");
    ASSERT_NE(f, nullptr);
    Click(f->BitBtn1);
    const QString stored = "select string_agg(sGoodsID || ':' || sNum::float8, ',' order by sID) from StockUP";
    ClickRow(f->cxGrid1, "sGoodsID", "G2");
    for (const char *typed : {"0", "-2", "1e9"}) {
        db->prompts.Clear();
        db->prompts.QueueInput(QString::fromLatin1(typed));
        Click(f->btnModify);
        EXPECT_EQ(db->prompts.Texts().value(1), QString::fromLatin1(typed) == "1e9"
                                                    ? "备货数量必须是数字，请重新输入！"
                                                    : "备货数量必须大于零，请重新输入！")
            << typed;
    }
    EXPECT_EQ(Text(stored), "G2:3,G3:2");

    ::OnModal<TPurchaseInForm>([&](TPurchaseInForm &form) {
        ASSERT_EQ(form.Lines.size(), 2);
        PickText(form.KWCDepot, "总仓库");
        PickText(form.KWCperson, "李四");
        Type(form.KWProvide, "粮油公司");
        PickText(form.KWCPurchase, "王五");
        db->prompts.Clear();
        Click(form.KWBOk);
        EXPECT_EQ(db->prompts.Texts(), QStringList{"商品[可乐]单价不能为零，请重新录入！"});
        EXPECT_TRUE(form.isVisible());
        Click(form.KWBCancel);
    });
    Click(f->btnPurchase);
    EXPECT_EQ(Text("select count(*) from DepotInto"), "0");
    EXPECT_EQ(Text(stored), "G2:3,G3:2");
    EXPECT_EQ(Text("select sNum || '/' || sPrice from StockInfo where sID = '000' and sGoodsID = 'G3'"),
              "4.0000/1.0000");
}

// A depot numbered "%" shows its own stock and movements only: the depot is compared, not
// matched as a pattern.
TEST_F(StockViewForms, ADepotNumberedPercentShowsOnlyItsOwn)
{
    db->Exec("insert into SetDepot (sID, sName, sAdmin, sMemo, sIsDefault) values ('%', '百分仓', '0101', '', 0), "
             "('0_', '下划仓', '0101', '', 0)");
    Save(TStockDocKind::PurchaseIn, "000", kToday, {{"G1", "10", "2"}});
    Save(TStockDocKind::PurchaseIn, "%", kToday, {{"G1", "3", "2"}});
    Save(TStockDocKind::PurchaseIn, "0_", kToday, {{"G1", "4", "2"}});
    auto *f = OpenStock<TStockLevelsQuery>(5, "F_StockChange");
    ASSERT_NE(f, nullptr);
    const QStringList fields{"gID", "sName", "sNum"};
    const struct {
        const char *depot;
        QStringList rows;
        QStringList ledger;
    } cases[] = {
        {"百分仓", {"G1|百分仓|3"}, {"采购入库|3"}},
        {"下划仓", {"G1|下划仓|4"}, {"采购入库|4"}},
        {"所有仓库", {"G1|下划仓|4", "G1|总仓库|10", "G1|百分仓|3"}, {"采购入库|10", "采购入库|3", "采购入库|4"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.depot);
        PickText(f->KWCDepot, QString::fromUtf8(c.depot));
        Click(f->BitBtn1);
        EXPECT_EQ(Rows(f->cxGrid1, fields), Sorted(c.rows));
        ASSERT_TRUE(
            WithDialog<TStockMovesQuery>([&] { ClickRow(f->cxGrid1, "gID", "G1", true); },
                                         [&](TStockMovesQuery &l) {
                                             Click(l.BitBtn1);
                                             EXPECT_EQ(Rows(l.cxGrid1, {"cNote", "cEnterHouse"}), Sorted(c.ledger));
                                         }));
    }
}

// Every kind's query page lists its document whatever became of the staff, the supplier and
// the goods it names: the stored id where a name is gone. A staff member whom documents name
// is kept stopped by the delete, which says so and which documents name them, so they keep
// the name; the supplier's delete is refused while documents name it; rows an older program
// deleted are gone as they are.
TEST_F(StockViewForms, DocumentsStayListedWhateverBecameOfTheirNames)
{
    const QDate d = kToday;
    Save(TStockDocKind::PurchaseIn, "000", d, {{"G1", "10", "2"}});
    Save(TStockDocKind::PurchaseReturn, "000", d, {{"G1", "1", "2"}});
    Save(TStockDocKind::RequisitionOut, "000", d, {{"G1", "2", "2"}});
    Save(TStockDocKind::RequisitionReturn, "000", d, {{"G1", "1", "2"}});
    Save(TStockDocKind::Transfer, "000", d, {{"G1", "3", "2"}});
    const auto deleteStaff = [&] {
        // Listed as the staff list lists a person: in the administrator's rights group,
        // department and duty.
        db->Exec("update PersonnelInfo p set pPowerGroupID = a.pPowerGroupID, pDept = a.pDept, pDuty = a.pDuty "
                 "from PersonnelInfo a where a.pID = '0000' and p.pID = '0101'");
        TStaffForm staff;
        staff.show();
        QApplication::processEvents();
        ASSERT_TRUE(staff.Locate("pID", "0101"));
        db->prompts.Clear();
        db->prompts.QueueResult(prOK);
        Click(staff.KWPNGButton3);
        EXPECT_EQ(
            db->prompts.Texts(),
            QStringList(
                {"员工[李四]仍被库存单据、仓库引用（采购入库1张、采购退货1张、领料出库1张、领料退货1张、库存调拨1张）。"
                 "删除后该员工保留为停用（勾选“显示禁用员工”可见），编号0101不再给新员工使用。您确认要删除吗?",
                 "员工[李四]已停用。"}));
        EXPECT_EQ(Text("select pName || '|' || pState from PersonnelInfo where pID = '0101'"), "李四|0");
    };
    const auto deleteSupplier = [&] {
        auto *list = OpenStock<TSuppliersForm>(1, QStringLiteral("F_YielderManage"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->Locate("yID", "Y01"));
        db->prompts.Clear();
        db->prompts.QueueResult(prOK);
        Click(list->KWPNGButton3);
        EXPECT_EQ(db->prompts.Texts(), QStringList({"确认删除选中的供货商吗？", "该供货商已有采购单据, 不能删除! "}));
        EXPECT_EQ(Text("select yName from YielderInfo where yID = 'Y01'"), "粮油公司");
        db->Exec("delete from YielderInfo where yID = 'Y01'"); // as an older program did
    };
    const struct {
        const char *what;
        std::function<void()> remove;
        const char *keeper, *supplier, *goods;
    } steps[] = {
        {"every name there", [] {}, "李四", "粮油公司", "大米"},
        {"the keeper deleted", deleteStaff, "李四", "粮油公司", "大米"},
        {"the keeper's row gone", [&] { db->Exec("delete from PersonnelInfo where pID = '0101'"); }, "0101", "粮油公司",
         "大米"},
        {"the supplier gone", deleteSupplier, "0101", "Y01", "大米"},
        {"the goods gone", [&] { db->Exec("delete from GoodsInfo where gID = 'G1'"); }, "0101", "Y01", ""},
    };
    const struct {
        int button;
        const char *form, *keeperField;
        bool purchase;
    } kinds[] = {{8, "F_StorageMove", "OutKeeper", false},
                 {9, "F_DepotInto", "KeeperName", true},
                 {10, "F_DeIntoCancel", "KeeperName", true},
                 {11, "F_PDepotOut", "KeeperName", false},
                 {12, "F_DeOutCancel", "KeeperName", false}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        step.remove();
        for (const auto &k : kinds) {
            SCOPED_TRACE(k.form);
            auto *f = OpenStock<TStockDocForm>(k.button, QString::fromLatin1(k.form));
            ASSERT_NE(f, nullptr);
            ClickTab(f->KWPageControl1, 1);
            TStockDocQuery *q = f->QueryPage;
            ClickTab(q->KWPageControl2, 0);
            Click(q->BitBtn1);
            EXPECT_EQ(Rows(q->cxGridInv, {k.keeperField}), QStringList{step.keeper});
            if (k.purchase)
                EXPECT_EQ(Rows(q->cxGridInv, {"BuyerName", "SupplierName"}),
                          QStringList{QString::fromUtf8(step.keeper) + "|" + step.supplier});
            EXPECT_EQ(Rows(q->cxGridInvLines, {"GoodsID", "GoodsName"}),
                      QStringList{QStringLiteral("G1|") + step.goods});
            ClickTab(q->KWPageControl2, 1);
            EXPECT_EQ(Rows(q->cxGridGat, {"GoodsID"}), QStringList{"G1"});
            ClickTab(q->KWPageControl2, 2);
            EXPECT_EQ(Rows(q->cxGridPar, {"GoodsID"}), QStringList{"G1"});
            ClickTab(f->KWPageControl1, 0);
        }
    }

    // The purchase-in's printed document names them as its page does.
    auto *f = OpenStock<TStockDocForm>(9, QStringLiteral("F_DepotInto"));
    ASSERT_NE(f, nullptr);
    ClickTab(f->KWPageControl1, 1);
    TStockDocQuery *q = f->QueryPage;
    ClickTab(q->KWPageControl2, 0);
    Click(q->BitBtn1);
    ASSERT_TRUE(q->cxGridInv->HasRows());
    QDir(db->folder.path()).mkpath("report");
    ASSERT_TRUE(QFile::copy(HALL_DIST_DIR "/report/FrDepotInto.fr3", db->folder.path() + "/report/FrDepotInto.fr3"));
    TRecordedReportUi reports(db->folder.path() + "/FrDepotInto.pdf");
    Click(q->btnPrint);
    ClickMenu(q->PrintMenu, "打印单据");
    ASSERT_EQ(reports.calls, QStringList{"preview FrDepotInto.fr3"});
    QStringList printed;
    for (const TPdfWord &w : PdfWords(reports.pdf))
        printed << w.text;
    const QString all = printed.join(' ');
    EXPECT_TRUE(all.contains("0101")) << all.toStdString(); // keeper and buyer
    EXPECT_TRUE(all.contains("Y01")) << all.toStdString();  // the supplier
    EXPECT_FALSE(all.contains("李四")) << all.toStdString();
}

// "采购入库" query page: each grid's footer adds the amounts as its rows show them, and a
// document's total is the sum of its lines as shown. Two documents of 1421.6849 show 1421.68
// each, 2843.36 together, where their unrounded sum would show 2843.37; a third of two lines of
// 0.3349 shows 0.66 above lines showing 0.33 and 0.33. Every page adds to 2844.02.
TEST_F(StockViewForms, PurchaseInQueryFootersAddTheAmountsTheirRowsShow)
{
    Save(TStockDocKind::PurchaseIn, "000", kToday, {{"G1", "1", "1421.6849"}});
    Save(TStockDocKind::PurchaseIn, "000", kToday, {{"G1", "1", "1421.6849"}});
    Save(TStockDocKind::PurchaseIn, "000", kToday, {{"G1", "1", "0.3349"}, {"G2", "1", "0.3349"}});
    auto *f = OpenStock<TStockDocForm>(9, QStringLiteral("F_DepotInto"));
    ASSERT_NE(f, nullptr);
    ClickTab(f->KWPageControl1, 1);
    TStockDocQuery *q = f->QueryPage;
    const struct {
        int tab;
        THouseGrid *grid;
        const char *field;
        QString pickField, pick; // the row chosen in the upper grid first, for a lower one
        QStringList shown;       // sorted
        const char *footer;      // the shown amounts added by hand
    } cases[] = {
        {0, q->cxGridInv, "dSumMoney", "", "", {"0.66", "1421.68", "1421.68"}, "2844.02"},
        {0, q->cxGridInvLines, "GoodsSumM", "dSumMoney", "0.66", {"0.33", "0.33"}, "0.66"},
        {1, q->cxGridGat, "GoodsSumM", "", "", {"0.33", "2843.69"}, "2844.02"},
        {1, q->cxGridGatLines, "GoodsSumM", "GoodsID", "G1", {"0.33", "1421.68", "1421.68"}, "2843.69"},
        {2, q->cxGridPar, "GoodsSumM", "", "", {"0.33", "0.33", "1421.68", "1421.68"}, "2844.02"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.grid->objectName().toStdString());
        ClickTab(q->KWPageControl2, c.tab);
        Click(q->BitBtn1);
        if (!c.pick.isEmpty()) {
            THouseGrid *upper = c.tab == 0 ? q->cxGridInv : q->cxGridGat;
            ClickRow(upper, c.pickField, c.pick);
        }
        EXPECT_EQ(Rows(c.grid, {c.field}), c.shown);
        EXPECT_EQ(Footer(c.grid, c.field), c.footer);
    }
}

// "库存查询": the goods text is found as typed ("_" and "%" are characters of a name), and the
// footer adds the values the rows show: three rows of 1 at 0.3349 show 0.33 each, 0.99 in all
// (the unrounded 1.0047 would show 1.00 under rows adding to 0.99).
TEST_F(StockViewForms, StockQueryFindsTheGoodsTextAsTypedAndAddsTheValuesShown)
{
    db->Exec("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gUseStock) values "
             "('G5', 3, '100%果汁', 'GZ', '瓶', 1), ('G6', 3, '米_粉', 'MF2', '斤', 1)");
    db->Exec(
        "insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('000', 'G1', 1, 0.3349), ('01', 'G1', 1, 0.3349), "
        "('000', 'G2', 1, 0.3349), ('000', 'G5', 0, 1), ('000', 'G6', 0, 1)");
    auto *f = OpenStock<TStockLevelsQuery>(5, "F_StockChange");
    ASSERT_NE(f, nullptr);
    const struct {
        const char *typed;
        QStringList goods;
        const char *value;
    } cases[] = {
        {"", {"G1", "G1", "G2", "G5", "G6"}, "0.99"}, {"_", {"G6"}, "0.00"}, {"%", {"G5"}, "0.00"},
        {"米", {"G1", "G1", "G6"}, "0.66"},           {"g1", {}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Type(f->KWEGoods, QString::fromUtf8(c.typed));
        PressKey(f->KWEGoods, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(Rows(f->cxGrid1, {"gID"}), c.goods);
        if (!c.goods.isEmpty())
            EXPECT_EQ(Footer(f->cxGrid1, "sSumMoney"), c.value);
    }
    Type(f->KWEGoods, "");
    PressKey(f->KWEGoods, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Rows(f->cxGrid1, {"sSumMoney"}), QStringList({"0.00", "0.00", "0.33", "0.33", "0.33"}));
}

// "库存查询"'s 库存总成本 of a stock row is what the document that brought it stores for its
// line: 3 bought at 0.835 are 2.505, which the purchase stores as 2.50 (half to the even cent),
// and the query shows 2.50 in the row and the footer, not 2.51.
TEST_F(StockViewForms, StockQueryValuesAStockRowAsTheDocumentsLine)
{
    Save(TStockDocKind::PurchaseIn, "000", kToday, {{"G3", "3", "0.835"}});
    EXPECT_EQ(Text("select gGoodsSumM from DepotDetailInto where gGoodsID = 'G3'"), "2.5000");
    auto *f = OpenStock<TStockLevelsQuery>(5, "F_StockChange");
    ASSERT_NE(f, nullptr);
    Click(f->BitBtn1);
    EXPECT_EQ(Rows(f->cxGrid1, {"gID", "sNum", "sSumMoney"}), QStringList({"G3|3|2.50"}));
    EXPECT_EQ(Footer(f->cxGrid1, "sSumMoney"), "2.50");
}
