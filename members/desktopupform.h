#pragma once

#include "members/topupform.h"

// "会员充值" of the front desk.
class TDeskTopUpForm : public TTopUpForm {
    Q_OBJECT
public:
    explicit TDeskTopUpForm(QWidget *parent = nullptr);
    TKWButton *btnOK = nullptr;     // 确定 F2
    TKWButton *btnCancel = nullptr; // 取消 Esc

protected:
    void FormKeyDown(QKeyEvent *event) override;
};

// Opens the front desk's top-up for a member (its summary read now); true after a top-up.
// Nothing opens for a number that is not a member, nor for a member whose card is not in
// state 正常 ("非正常状态的会员不能充值！").
bool RunAddMoney(const QString &cardNo);
