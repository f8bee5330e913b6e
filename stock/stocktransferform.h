#pragma once

// "库存调拨" over the document frame.

#include "stock/stockdocform.h"

class TStockTransferForm : public TStockDocForm {
    Q_OBJECT
public:
    explicit TStockTransferForm(QWidget *parent = nullptr) : TStockDocForm(TStockDocKind::Transfer, parent) {}
};
