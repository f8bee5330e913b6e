/*
 * Lists the goods in stock alarm and passes chosen ones on for stocking up. The filter text is
 * bound into the alarm query, whose rows fill the grid; the button, the menu and a double click
 * then lead to StockUp. That method works from the grid's selection, so the whole-list variant
 * first loads and selects every row.
 */
#include "stock/stockalarmform.h"

#include "controls/kwedit.h"
#include "controls/kwpngbutton.h"
#include "core/money.h"
#include "core/prompts.h"
#include "core/rights.h"
#include "core/sqlhelper.h"
#include "foundation/waitcursor.h"
#include "stock/core/stockmaster.h"
#include "foundation/listpage.h"
#include "stock/stockviewgrid.h"
#include "stock/core/stockviews.h"

#include <QMenu>
#include <QTableView>

#include <functional>

namespace {

// AddFilter and TextFilter must use the same key, or the edit just added is not found.
const QString kFilter = QStringLiteral("KWEFilter");

TReportView AlarmView()
{
    // These two columns are built ahead of the list because each needs a setting changed after its
    // helper made it.
    TGridColumn used = HiddenColumn(QStringLiteral("gUseStock"));
    used.Caption = QStringLiteral("参与库存计算");
    TGridColumn dosage = TextColumn("gIsDosage", "是否是配料", 70);
    dosage.IsCheck = true;
    return ListView(QStringLiteral("F_StockAlarm.cxGrid1"), QStringLiteral("frStockAlarm"), QStringLiteral("库存报警"),
                    {CountedColumn("gID", "编号", 90), TextColumn("gName", "名称", 140),
                     TextColumn("lx", "报警类型", 70), TextColumn("gtype", "类别", 80), TextColumn("gUnit", "单位", 50),
                     TextColumn("gSpec", "规格型号", 70), QuantityColumn("num", "当前库存", false),
                     QuantityColumn("gStockUpper", "库存上限", false), QuantityColumn("gStockLower", "库存下限", false),
                     used, TextColumn("gManufact", "生产厂商", 100), dosage, TextColumn("gMemo", "备注", 100)});
}

} // namespace

TStockAlarmForm::TStockAlarmForm(QWidget *parent) : TReportForm(QStringLiteral("库存报警"), parent)
{
    setObjectName(QStringLiteral("F_StockAlarm"));
    HideRange();
    AddFilter({TReportFilter::fkText, kFilter, QStringLiteral("商品编号、名称："), {}, {}, {}, QString(), 160, false});
    KWEFilter = TextFilter(kFilter);
    btnStockUp = AddToolButton(QStringLiteral("备货"), QStringLiteral("btnStockUp"), [this] { StockUp(true); });
    cxGrid1 = AddGrid(AlarmView(), this, true);
    cxGrid1->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    StockUpSelected = cxGrid1->PopupMenu->addAction(QStringLiteral("备货所选商品"), this, [this] { StockUp(false); });
    StockUpAll = cxGrid1->PopupMenu->addAction(QStringLiteral("备货全部商品"), this, [this] { StockUp(true); });
    cxGrid1->PopupMenu->addAction(QStringLiteral("打         印"), this, [this] { PrintPreview(); });
    Body->addWidget(cxGrid1);
    // A double click stocks up the whole list, not just the row clicked.
    connect(cxGrid1->View(), &QAbstractItemView::doubleClicked, this, [this] { StockUp(true); });
    RunOnEnter(KWEFilter, [this] { BitBtn1->click(); });
}

void TStockAlarmForm::RunQuery()
{
    TBoundSql sql{StockAlarmSql(), {}};
    sql.Bind(QStringLiteral("x"), FilterPattern(KWEFilter));
    cxGrid1->Open(Connection(), sql);
}

void TStockAlarmForm::StockUp(bool all)
{
    if (!cxGrid1->HasRows())
        return;
    QTableView *view = cxGrid1->View();
    const QModelIndex remembered = view->currentIndex();
    if (all) {
        // Must precede selectAll, which reaches only the rows already loaded into the model.
        FetchAllRows(cxGrid1);
        view->selectAll();
    }
    QStringList goods;
    for (int row : SelectedRows(cxGrid1))
        goods << GridValue(cxGrid1, row, QStringLiteral("gID")).toString();
    ShowingFailures([&] {
        // Asked with nothing locked: each statement of the stocking up stands alone.
        StockUpGoods(goods, [](const QString &name) {
            // Asked for a goods that is already in the stock-up list; true means its quantity is
            // added to.
            return ShowConfirmDlg(QStringLiteral("商品") + name + QStringLiteral("已经存在，是否累加其备货数量？"))
                   == prOK;
        });
    });
    ShowInfoDlg(QStringLiteral("备货完成！"));
    // Going back to the remembered cell normally also narrows the selection to it, so the
    // select-all made above does not linger.
    if (remembered.isValid())
        view->setCurrentIndex(remembered);
}
