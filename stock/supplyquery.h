#pragma once

// "供货查询": what was bought from the suppliers a text finds, in a range, purchases less
// returns: the documents with their lines, the sums per supplier and goods with that goods'
// lines, and every line. One "查询" fills the three pages.

#include "reports/forms/reportform.h"

#include <QStringList>

class QTabWidget;

class TSupplyQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TSupplyQuery(QWidget *parent = nullptr);

    TKWEdit *KWEProvide = nullptr;     // 供货商信息：
    QTabWidget *PageControl = nullptr; // 单据表, 汇总表, 明细表
    TReportGrid *cxGridInv = nullptr;
    TReportGrid *cxGridInvLines = nullptr; // 单据明细
    TReportGrid *cxGridGat = nullptr;
    TReportGrid *cxGridGatLines = nullptr; // 商品采购明细
    TReportGrid *cxGridPar = nullptr;

    // "查询": the suppliers found first; none is refused with the pages left as they were.
    void QueryClick();

protected:
    void FirstShown() override;
    void RunQuery() override;
    TReportGrid *ActiveGrid() const override;

private:
    QStringList m_suppliers; // the set the last query found
};
