#pragma once

// "赠券查询": the vouchers given at settlement.

#include "reports/forms/reportform.h"

class TVoucherQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TVoucherQuery(QWidget *parent = nullptr);
};

void RegisterVoucherQuery();
// The statement that prints, for the shipped templates.
QList<TReportView> VoucherQueryPrints();
