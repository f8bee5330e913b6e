#pragma once

// The transfers between members' stored values, "会员转账查询".

#include "members/memberqueryform.h"

class TMemberTransferQuery : public TMemberQueryForm {
    Q_OBJECT
public:
    explicit TMemberTransferQuery(QWidget *parent = nullptr);
};
