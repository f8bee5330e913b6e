#pragma once

// One member's stored-value statement, "储值卡变动查询": the members at left, the chosen one's
// consumptions, top-ups and transfers at right.

#include "members/memberqueryform.h"

class TCardStatementQuery : public TMemberQueryForm {
    Q_OBJECT
public:
    explicit TCardStatementQuery(QWidget *parent = nullptr);

    TReportGrid *cxGrid2 = nullptr; // 储值变动明细

protected:
    void RunMemberQuery() override;
    TReportGrid *ActiveGrid() const override { return cxGrid2; }
};
