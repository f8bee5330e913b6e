#pragma once

// "采购入库" over the document frame, also run modally for the stock-up list.

#include "stock/stockdocform.h"
#include "stock/core/stockmaster.h"

class TPurchaseInForm : public TStockDocForm {
    Q_OBJECT
public:
    explicit TPurchaseInForm(QWidget *parent = nullptr);

    // True while the form runs modally for the stock-up list.
    bool ForStockUp = false;

    // For the stock-up list: a purchase-in of the stock-up list's `rows`, shown modally over `owner`.
    // QDialog::Accepted once the document was saved; the caller then deletes the rows it
    // passed.
    static int RunForStockUp(const QList<TStockUpRow> &rows, QWidget *owner);

    // Merges `rows` into the lines: a goods already listed takes the row's quantity and price
    // when the person agrees, another is appended. The numbers of the rows merged.
    QList<qint64> MergeStockUp(const QList<TStockUpRow> &rows);
    // "导入备货商品": the stock-up list merged into the lines, then, when the person agrees,
    // the rows merged deleted from it.
    void KWStockUpClick();
    void KWBOkClick() override;
    void KWBCancelClick() override;
};
