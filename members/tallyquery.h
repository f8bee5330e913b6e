#pragma once

// The companies' credit rows and their repayment: `TF_QueryTally` ("往来单位挂账查询"), a form
// of the report frame with a repay command.

#include "reports/forms/reportform.h"

class QCheckBox;

class TF_QueryTally : public TF_ReportForm {
    Q_OBJECT
public:
    explicit TF_QueryTally(QWidget *parent = nullptr);

    QCheckBox *CheckBox1 = nullptr;       // 只显示未还账
    TKWPNGButton *btnRepay = nullptr;     // 还款
    TReportGrid *cxGrid1 = nullptr;

    // Repays the focused row after the question.
    void RepayClick();

protected:
    void RunQuery() override;
    void FirstShown() override;
    QPair<QString, QString> PrintRange() const override;
};
