#pragma once

// "采购退货" over the document frame.

#include "stock/stockdocform.h"

class TPurchaseReturnForm : public TStockDocForm {
    Q_OBJECT
public:
    explicit TPurchaseReturnForm(QWidget *parent = nullptr) : TStockDocForm(TStockDocKind::PurchaseReturn, parent) {}
};
