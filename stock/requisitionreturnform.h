/*
 * Fixes the shared stock document form to the requisition return kind, adding no behaviour.
 */
#pragma once

// "领料退货" over the document frame.

#include "stock/stockdocform.h"

class TRequisitionReturnForm : public TStockDocForm {
    Q_OBJECT
public:
    explicit TRequisitionReturnForm(QWidget *parent = nullptr) : TStockDocForm(TStockDocKind::RequisitionReturn, parent)
    {}
};
