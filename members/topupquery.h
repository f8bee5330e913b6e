#pragma once

// The top-ups "会员充值查询" of a range of days, with the reprint of a top-up's receipt.

#include "members/memberqueryform.h"

class TTopUpQuery : public TMemberQueryForm {
    Q_OBJECT
public:
    explicit TTopUpQuery(QWidget *parent = nullptr);
    // "补 打 小 票": the current top-up's receipt again, with today's balance.
    void ReprintClick();

protected:
    void RunMemberQuery() override;
};
