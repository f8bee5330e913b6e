/*
 * Lists the goods to be bought, lets a row's quantity be changed or the row deleted, and turns the
 * shown list into a purchase-in. Changing and deleting take sID from the current row, write
 * through the stock-up routines and run Query again, so the grid shows what is stored and not what
 * was typed. Buying collects the rows first, hands them to TPurchaseInForm and deletes them once
 * that form is accepted.
 */
#include "stock/stockupform.h"

#include "controls/kwedit.h"
#include "controls/kwpngbutton.h"
#include "core/money.h"
#include "core/prompts.h"
#include "core/rights.h"
#include "core/sqlhelper.h"
#include "foundation/waitcursor.h"
#include "stock/purchaseinform.h"
#include "stock/core/stockmaster.h"
#include "foundation/listpage.h"
#include "stock/stockviewgrid.h"
#include "stock/core/stockviews.h"

#include <QMenu>
#include <QTableView>

#include <functional>

namespace {

const QString kFilter = QStringLiteral("KWEFilter");

TReportView StockUpView()
{
    // sID is hidden but needed: changing, deleting and buying all identify their rows by it. num
    // is the stock on hand, while sNum is the quantity to buy that PurchaseClick passes on.
    return ListView(QStringLiteral("F_StockUp.cxGrid1"), QString(), QStringLiteral("备货管理"),
                    {CountedColumn("sGoodsID", "编号", 90), TextColumn("sGoodsName", "名称", 140),
                     QuantityColumn("sStockUpper", "库存上限", false), QuantityColumn("sStockLower", "库存下限", false),
                     QuantityColumn("num", "当前库存", false), QuantityColumn("sNum", "备货数量", false),
                     PriceColumn("sPrice", "预设进价"), TextColumn("sUnit", "单位", 50),
                     TextColumn("sSpec", "规格型号", 70), HiddenColumn(QStringLiteral("sID"))});
}

} // namespace

TStockUpForm::TStockUpForm(QWidget *parent) : TReportForm(QStringLiteral("备货管理"), parent)
{
    setObjectName(QStringLiteral("F_StockUp"));
    HideRange();
    btnPrint->hide();
    btnExport->hide();
    AddFilter(
        {TReportFilter::fkText, kFilter, QStringLiteral("商品编号、名称、简码 ："), {}, {}, {}, QString(), 160, false});
    // Looked up by the key given to AddFilter, so it has to follow that call.
    KWEFilter = TextFilter(kFilter);
    btnDelete = AddToolButton(QStringLiteral("删除"), QStringLiteral("btnDelete"), [this] { DeleteClick(); });
    btnModify = AddToolButton(QStringLiteral("修改"), QStringLiteral("btnModify"), [this] { ModifyClick(); });
    btnPurchase = AddToolButton(QStringLiteral("进货"), QStringLiteral("btnPurchase"), [this] { PurchaseClick(); });
    cxGrid1 = AddGrid(StockUpView(), this, true);
    cxGrid1->PopupMenu->addAction(QStringLiteral("进         货"), this, [this] { PurchaseClick(); });
    cxGrid1->PopupMenu->addAction(QStringLiteral("修         改"), this, [this] { ModifyClick(); });
    cxGrid1->PopupMenu->addAction(QStringLiteral("删         除"), this, [this] { DeleteClick(); });
    Body->addWidget(cxGrid1);
    connect(cxGrid1->View(), &QAbstractItemView::doubleClicked, this, [this] { ModifyClick(); });
    RunOnEnter(KWEFilter, [this] { BitBtn1->click(); });
}

void TStockUpForm::RunQuery()
{
    // One flag chooses the statement and decides whether x is bound, so the two agree. A filter of
    // spaces counts as none.
    const bool filtered = !KWEFilter->text().trimmed().isEmpty();
    TBoundSql sql{StockUpListSql(filtered), {}};
    if (filtered)
        sql.Bind(QStringLiteral("x"), FilterPattern(KWEFilter));
    cxGrid1->Open(Connection(), sql);
}

void TStockUpForm::ModifyClick()
{
    if (!cxGrid1->HasRows() || cxGrid1->CurrentRow() < 0)
        return;
    // Read before the input dialog and the requery, since the reload replaces the rows; GoToRow
    // uses it at the end to return to the same record.
    const QString id = cxGrid1->CurrentText(QStringLiteral("sID"));
    QString typed;
    if (!InputText(typed, QStringLiteral("请输入备货数量")))
        return;
    // Only a number reaches the list; anything else is refused here, nothing written. A quantity
    // to buy is above 0: the list becomes a purchase-in, whose save takes no line of 0.
    Money quantity;
    if (!ParseStockNumber(typed, quantity)) {
        ShowErrorDlg(QStringLiteral("备货数量必须是数字，请重新输入！"));
        return;
    }
    if (quantity <= Money()) {
        ShowErrorDlg(QStringLiteral("备货数量必须大于零，请重新输入！"));
        return;
    }
    ShowingFailures([&] { SetStockUpQuantity(id.toLongLong(), quantity); });
    Query();
    cxGrid1->GoToRow(QStringLiteral("sID"), id);
}

void TStockUpForm::DeleteClick()
{
    if (!cxGrid1->HasRows() || cxGrid1->CurrentRow() < 0)
        return;
    const qint64 id = cxGrid1->CurrentText(QStringLiteral("sID")).toLongLong();
    if (ShowConfirmDlg(QStringLiteral("你将删除选定的记录,继续吗?")) != prOK)
        return;
    // Stays 0 when the delete fails or finds no row, and then the list is not read again.
    int deleted = 0;
    ShowingFailures([&] { deleted = DeleteStockUpRows({id}); });
    if (deleted > 0)
        Query();
}

// Buys all the rows the grid shows under its filter, not just the current one.
void TStockUpForm::PurchaseClick()
{
    if (!cxGrid1->HasRows())
        return;
    // The list's purchase is a purchase-in: asked before the rows are filled in (the save
    // tests the right again).
    if (!HasStockRight(StockDocKind(TStockDocKind::PurchaseIn).Right)) {
        ShowTipBox(kRightsRefusedText);
        return;
    }
    // The rows as shown, in the order shown: only these leave the list afterwards, never a row
    // another station added since.
    FetchAllRows(cxGrid1);
    QList<TStockUpRow> rows;
    QList<qint64> ids;
    for (int shown = 0; shown < cxGrid1->Proxy()->rowCount(); ++shown) {
        // The view may be sorted, while GridValue is given a row of the source model: if source
        // row 4 is shown first, shown = 0 gives r = 4.
        const int r = cxGrid1->Proxy()->mapToSource(cxGrid1->Proxy()->index(shown, 0)).row();
        const auto text = [&](const char *field) {
            return GridValue(cxGrid1, r, QLatin1String(field)).toString().trimmed();
        };
        rows << TStockUpRow{text("sID").toLongLong(),
                            text("sGoodsID"),
                            text("sGoodsName"),
                            text("sUnit"),
                            text("sSpec"),
                            Money::FromVariant(GridValue(cxGrid1, r, QStringLiteral("sNum"))),
                            Money::FromVariant(GridValue(cxGrid1, r, QStringLiteral("sPrice")))};
        ids << rows.last().Id;
    }
    // Deleted only once the purchase-in is saved (its commit); cancelled, the list keeps them.
    if (TPurchaseInForm::RunForStockUp(rows, this) != QDialog::Accepted)
        return;
    // The purchase-in is already saved at this point. If this delete fails, the failure is shown
    // and the requery brings up the rows that are still listed.
    ShowingFailures([&] { DeleteStockUpRows(ids); });
    Query();
}
