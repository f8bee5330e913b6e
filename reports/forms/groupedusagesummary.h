#pragma once

// The return and gift summaries' frame: one grid per grouping ("菜品明细", "菜品类别",
// "原因描述") of one source of used lines, the grouping's shown.

#include "reports/forms/reportform.h"

class QStackedWidget;

// The rows of a grouped summary: per source the goods code and name, the reason, the quantity,
// the money and the time the range applies to.
struct TUsageSource {
    QString Name;       // "Cancel", "Present"
    QString Rows;       // select ID, Name, Why, Num, Money, At from ...
    QString Template;   // "FrCancelGoodstati"
    QString Reason;     // the reason column's field: cWhys or dWhys
    QString SummedRows; // ID, Name, Num, Money from the goods summary; empty: none
};

// The views of `source`, one per grouping.
QList<TReportView> GroupedViews(const TUsageSource &source);

// The return and gift summaries: one grid per grouping, the grouping's shown.
class TGroupedUsageSummary : public TReportForm {
    Q_OBJECT
public:
    TGroupedUsageSummary(const QString &caption, const QList<TReportView> &groupings, QWidget *parent);
    TKWComboBox *cmbGroupStyle = nullptr;
    QStackedWidget *Groupings = nullptr;

protected:
    TReportGrid *ActiveGrid() const override;
};
