#pragma once

// "领料出库" over the document frame.

#include "stock/stockdocform.h"

class TRequisitionOutForm : public TStockDocForm {
    Q_OBJECT
public:
    explicit TRequisitionOutForm(QWidget *parent = nullptr) : TStockDocForm(TStockDocKind::RequisitionOut, parent) {}
};
