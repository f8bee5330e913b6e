#pragma once

#include "members/topupform.h"

// "会员充值" of the back office.
class TOfficeTopUpForm : public TTopUpForm {
    Q_OBJECT
public:
    explicit TOfficeTopUpForm(QWidget *parent = nullptr);
    ~TOfficeTopUpForm() override;
    TMemberPicker *KWPopupEdit1 = nullptr;
    TKWButton *KWButton1 = nullptr; // 确定
    TKWButton *KWButton2 = nullptr; // 取消
};
