#pragma once

// The frame of the trend charts "走势图分析" and "销售出品走势图" (guesttrendchart.h,
// goodssalestrendchart.h) and their statements: one point per period (day, month or year)
// that has data, in time order.

#include "reports/forms/reportcharts.h"
#include "reports/forms/reportform.h"

#include <QDate>

enum class TTrendGrouping { Day, Month, Year };

// The period of the date-time text column `column`: its sort key ("yyyy-mm-dd", "yyyy-mm",
// "yyyy") and the label made from that key ("2024-05-01", "2024年5月", "2024年").
QString TrendKey(const QString &column, TTrendGrouping grouping);
QString TrendLabel(const QString &key, TTrendGrouping grouping);

// The statements of the charts, each giving bDate and the value per period in time order, for
// the whole days between the two dates; the guests of past days from the bill day summary.
TBoundSql GuestTrendSql(TTrendGrouping grouping, const QDate &first, const QDate &last, const QDate &today);
TBoundSql TurnTrendSql(TTrendGrouping grouping, const QDate &first, const QDate &last);
TBoundSql TakingsTrendSql(TTrendGrouping grouping, const QDate &first, const QDate &last);
// Per period NumSum and MonSum of a goods type (its own goods, not those of its sub-types) or
// of one goods code; past whole days from the goods day summary.
TBoundSql GoodsTrendSql(bool byType, const QString &id, TTrendGrouping grouping, const QDate &first, const QDate &last,
                        const QDate &today);

// The frame without grid, print, export or times: the date range, quick ranges, "统计" and
// the grouping combo.
class TTrendChartForm : public TReportForm {
    Q_OBJECT
public:
    TTrendChartForm(const QString &caption, const QString &groupCaption, QWidget *parent);
    TKWComboBox *cmbGroupStyle = nullptr;
    TTrendGrouping Grouping() const;

protected:
    // The points of `sql`'s first two columns, read on the form's worker, drawn on the chart.
    void ShowTrend(QChartView *chart, const TBoundSql &sql);
    QDate FirstDay() const;
    QDate LastDay() const;
};

// Registers "走势图分析" and "销售出品走势图" with the form registry.
void RegisterTrendCharts();
