#pragma once

// The company account dialog "挂账单位": a company chosen from the list, the amount typed, the
// company's credit tested when confirmed.

#include "service/companyaccount.h"
#include "touch/touchform.h"
#include "touchpay/paypad.h"
#include "touchpay/tenders.h"

#include <vector>

class QLabel;
class QLineEdit;
class TKWTouchView;

class TOnAccountForm : public TTouchForm {
    Q_OBJECT
public:
    // The list shows `companies` (LoadTallyCompanies).
    explicit TOnAccountForm(std::vector<TCompanyCredit> companies, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr; // "从下列单位中选择挂账单位"
    TKWTouchView *TV = nullptr;
    QLabel *Label2 = nullptr; // "请输入挂账金额："
    QLineEdit *Edit1 = nullptr;
    TPayKeypad Keys;
    TKWTouchButton *bt_Clear = nullptr;
    QLabel *lb_Company = nullptr;        // the chosen company's name
    QLabel *lb_Limit = nullptr;          // its credit limit
    TKWTouchButton *bt_OK = nullptr;     // "确定"
    TKWTouchButton *bt_Cancel = nullptr; // "关闭"

    // What "确定" accepted.
    Money Amount() const { return m_amount; }
    const TCompanyCredit &Company() const { return m_chosen; }

    void TVItemClick(int index);
    void bt_OKClick();

private:
    bool takeAccount();

    std::vector<TCompanyCredit> m_companies;
    int m_index = -1;
    TCompanyCredit m_chosen;
    Money m_amount;
};
