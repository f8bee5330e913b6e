/*
 * Adds the import of stock-up rows to the shared document form, either from a button or in a modal
 * run that starts with the caller's rows. Both ways call MergeStockUp and then RefreshLines, since
 * the merge changes Lines but not the grid. ForStockUp makes a successful save or a cancel end the
 * modal run.
 */
#include "stock/purchaseinform.h"

#include "controls/kwbutton.h"
#include "core/prompts.h"

TPurchaseInForm::TPurchaseInForm(QWidget *parent) : TStockDocForm(TStockDocKind::PurchaseIn, parent)
{
    connect(KWStockUp, &QPushButton::clicked, this, [this] { Act([this] { KWStockUpClick(); }); });
}

int TPurchaseInForm::RunForStockUp(const QList<TStockUpRow> &rows, QWidget *owner)
{
    TPurchaseInForm form(owner);
    form.ForStockUp = true;
    form.MergeStockUp(rows);
    form.RefreshLines();
    return form.exec();
}

QList<qint64> TPurchaseInForm::MergeStockUp(const QList<TStockUpRow> &rows)
{
    QList<qint64> merged;
    for (const TStockUpRow &row : rows) {
        int at = -1;
        for (int i = 0; i < Lines.size() && at < 0; ++i)
            if (Lines[i].GoodsId.trimmed() == row.GoodsId)
                at = i;
        const TStockDocLine line{
            row.GoodsId, row.Name, row.Unit, row.Spec, row.Price, row.Num, (row.Num * row.Price).Rounded(4), Money()};
        if (at < 0) {
            Lines << line;
        } else {
            // A refusal skips the row before its Id is noted, so KWStockUpClick does not delete it
            // from the stock-up list.
            if (ShowConfirmDlg(QStringLiteral("商品[") + row.Name
                               + QStringLiteral("]已经存在，是否修改其数量及进货价？"))
                == prCancel)
                continue;
            // The imported line carries a blank stock figure, so the one already known is kept
            // across the overwrite.
            const Money stock = Lines[at].StockNum;
            Lines[at] = line;
            Lines[at].StockNum = stock;
        }
        merged << row.Id;
    }
    return merged;
}

void TPurchaseInForm::KWStockUpClick()
{
    if (Lines.isEmpty())
        return;
    const QList<TStockUpRow> rows = ReadStockUpRows();
    if (rows.isEmpty()) {
        ShowInfoDlg(QStringLiteral("系统没有需要备货的商品！"));
        return;
    }
    const QList<qint64> merged = MergeStockUp(rows);
    RefreshLines();
    if (ShowConfirmDlg(QStringLiteral("备货商品添加完成,是否删除数据库中已添加的备货数据?")) == prCancel)
        return;
    // Only what was merged: a row another station added meanwhile was never read.
    DeleteStockUpRows(merged);
}

void TPurchaseInForm::KWBOkClick()
{
    if (Lines.isEmpty() || !ValidateDocumentHead())
        return;
    if (SaveDocument() && ForStockUp)
        accept();
}

void TPurchaseInForm::KWBCancelClick()
{
    if (!ForStockUp) {
        TStockDocForm::KWBCancelClick();
        return;
    }
    // The stock-up list keeps its rows: nothing of the lines is lost.
    Lines.clear();
    // reject() leads to done(), which would ask about saving if Lines still held anything.
    reject();
}
