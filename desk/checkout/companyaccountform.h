#pragma once

// "往来单位选择": the companies that may take an account, found by what is typed, with the
// credit each has left; OK (button, PgDn, Enter or a double click on a row) takes the current
// one when it may be chosen. The rules are in service/companyaccount.h.

#include "service/companyaccount.h"
#include "foundation/baseform.h"

class QLabel;
class QPushButton;
class THouseGrid;
class TKWEdit;

class TCompanyAccountForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TCompanyAccountForm(QWidget *parent = nullptr);

    // The current company with its limit and unpaid accounts (empty without a row).
    TCompanyCredit Chosen() const;

    TKWEdit *edtFind;
    THouseGrid *grd_Company;
    QLabel *lb_MaxArrear, *lb_SumArrear, *lb_CanArrear;
    QPushButton *bt_OK, *bt_Cancel;

    void Query();
    void OKClick();

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void ShowCredit();
};
