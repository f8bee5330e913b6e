#pragma once

// The companies' credit rows and their repayment: `TTallyQuery` ("往来单位挂账查询"), a form
// of the report frame with a repay command.

#include "reports/forms/reportform.h"

class QCheckBox;

class TTallyQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TTallyQuery(QWidget *parent = nullptr);

    QCheckBox *CheckBox1 = nullptr;   // 只显示未还账
    TKWPNGButton *btnRepay = nullptr; // 还款
    TReportGrid *cxGrid1 = nullptr;

    // Repays the focused row after the question.
    void RepayClick();

protected:
    void RunQuery() override;
    void FirstShown() override;
    QPair<QString, QString> PrintRange() const override;
};
