#pragma once

// The query page of a stock document form: the report frame with three views of the kind's
// documents ("单据表" with the chosen document's lines, "汇总表" per goods with that goods'
// lines, "明细表"), declared from the kind's tables.

#include "reports/forms/reportform.h"
#include "stock/core/stockdocs.h"

class QAction;
class QTabWidget;

class TStockDocQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TStockDocQuery(TStockDocKind kind, QWidget *parent = nullptr);

    QTabWidget *KWPageControl2 = nullptr; // " 单据表 ", " 汇总表 ", " 明细表 "
    TReportGrid *cxGridInv = nullptr;     // documents
    TReportGrid *cxGridInvLines = nullptr;
    TReportGrid *cxGridGat = nullptr; // summary
    TReportGrid *cxGridGatLines = nullptr;
    TReportGrid *cxGridPar = nullptr;  // lines
    QAction *PrintDocument = nullptr;  // 打印单据
    QAction *DesignDocument = nullptr; // 单据模板设置

protected:
    TReportGrid *ActiveGrid() const override;
    void FirstShown() override;

private:
    void ViewChanged();
    const TStockDocKindInfo &m_kind;
};
