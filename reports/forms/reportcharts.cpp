#include "reports/forms/reportcharts.h"

#include "reports/forms/reportform.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPieSeries>
#include <QValueAxis>

#include <algorithm>
#include <limits>
#include <functional>

namespace {

constexpr int kPieSlices = 10;
constexpr int kBars = 20;

void ClearChart(QChart *chart)
{
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

} // namespace

QChartView *NewChartView(const QString &title, QWidget *parent)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignRight);
    auto *view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

void ShowPie(QChartView *view, const TChartPoints &points)
{
    QChart *chart = view->chart();
    ClearChart(chart);
    // The largest slices with a value stay, in their order; the rest are gathered.
    QList<double> values;
    for (const auto &p : points)
        values << std::max(0.0, p.second);
    QList<double> sorted = values;
    std::sort(sorted.begin(), sorted.end(), std::greater<double>());
    const double least = sorted.size() > kPieSlices ? sorted[kPieSlices - 1] : 0.0;
    int kept = 0;
    auto *pie = new QPieSeries;
    double other = 0;
    bool hasOther = false;
    for (int i = 0; i < points.size(); ++i) {
        if (values[i] > 0 && values[i] >= least && kept < kPieSlices) {
            pie->append(points[i].first, values[i]);
            ++kept;
            continue;
        }
        other += values[i];
        hasOther = true;
    }
    if (hasOther)
        pie->append(QStringLiteral("Other"), other);
    // Labels of thin slices would overlap; the legend names every slice.
    for (QPieSlice *slice : pie->slices())
        slice->setLabelVisible(slice->percentage() >= 0.02);
    chart->addSeries(pie);
}

// The top of the value axis over values up to `top`.
static double AxisTop(double top)
{
    return top > 0 ? top * 1.15 : 1;
}

// A category axis of `labels` below, a value axis from 0 to above `top` on the left.
static void AddCategoryAxes(QChart *chart, QAbstractSeries *series, const QStringList &labels, double top)
{
    auto *x = new QBarCategoryAxis;
    x->append(labels);
    if (labels.size() > 6)
        x->setLabelsAngle(-45);
    x->setTruncateLabels(false);
    auto *y = new QValueAxis;
    y->setRange(0, AxisTop(top));
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

void ShowBar(QChartView *view, const TChartPoints &points)
{
    QChart *chart = view->chart();
    ClearChart(chart);
    QList<double> sorted;
    for (const auto &p : points)
        sorted << p.second;
    std::sort(sorted.begin(), sorted.end(), std::greater<double>());
    const double least = sorted.size() > kBars ? sorted[kBars - 1] : -std::numeric_limits<double>::infinity();
    auto *set = new QBarSet(QString());
    QStringList labels;
    double top = 0;
    for (const auto &p : points) {
        if (p.second < least || labels.size() == kBars)
            continue;
        labels << p.first;
        *set << p.second;
        top = std::max(top, p.second);
    }
    set->setLabelColor(Qt::black);
    auto *bars = new QBarSeries;
    bars->append(set);
    bars->setLabelsVisible(true);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(bars);
    chart->legend()->hide();
    AddCategoryAxes(chart, bars, labels, top);
}

void ShowLine(QChartView *view, const TChartPoints &points)
{
    QChart *chart = view->chart();
    QStringList labels;
    QList<QPointF> marks;
    labels.reserve(points.size());
    marks.reserve(points.size());
    double top = 0;
    for (int i = 0; i < points.size(); ++i) {
        labels << points[i].first;
        marks << QPointF(i, points[i].second);
        top = std::max(top, points[i].second);
    }
    // A line over the same labels keeps its axes and takes the new points in one call: a year of
    // days is hundreds of labels, ticks and grid lines that are then neither destroyed, made nor
    // laid out again. New labels build the chart afresh, which lays them out once; changed on
    // the axis in place, they would be laid out again at each step of the change.
    const QList<QAbstractSeries *> series = chart->series();
    auto *line = series.size() == 1 ? qobject_cast<QLineSeries *>(series.first()) : nullptr;
    const QList<QAbstractAxis *> xs = chart->axes(Qt::Horizontal);
    const QList<QAbstractAxis *> ys = chart->axes(Qt::Vertical);
    auto *x = xs.size() == 1 ? qobject_cast<QBarCategoryAxis *>(xs.first()) : nullptr;
    auto *y = ys.size() == 1 ? qobject_cast<QValueAxis *>(ys.first()) : nullptr;
    if (line && x && y && x->categories() == labels) {
        if (line->points() != marks)
            line->replace(marks);
        y->setRange(0, AxisTop(top));
        return;
    }
    ClearChart(chart);
    line = new QLineSeries;
    line->setPointsVisible(true);
    line->setPointLabelsVisible(true);
    line->setPointLabelsFormat(QStringLiteral("@yPoint"));
    line->replace(marks);
    chart->addSeries(line);
    chart->legend()->hide();
    AddCategoryAxes(chart, line, labels, top);
}

TChartPoints ChartPoints(const QChartView *view)
{
    TChartPoints points;
    const QList<QAbstractSeries *> series = view->chart()->series();
    if (series.isEmpty())
        return points;
    if (auto *pie = qobject_cast<QPieSeries *>(series.first())) {
        for (const QPieSlice *slice : pie->slices())
            points.append({slice->label(), slice->value()});
    } else if (auto *bars = qobject_cast<QBarSeries *>(series.first())) {
        const QList<QAbstractAxis *> axes = view->chart()->axes(Qt::Horizontal);
        const QStringList labels = axes.isEmpty() ? QStringList() : static_cast<QBarCategoryAxis *>(axes.first())->categories();
        const QBarSet *set = bars->barSets().value(0);
        for (int i = 0; set && i < set->count(); ++i)
            points.append({labels.value(i), set->at(i)});
    } else if (auto *line = qobject_cast<QLineSeries *>(series.first())) {
        const QList<QAbstractAxis *> axes = view->chart()->axes(Qt::Horizontal);
        const QStringList labels = axes.isEmpty() ? QStringList() : static_cast<QBarCategoryAxis *>(axes.first())->categories();
        for (const QPointF &p : line->points())
            points.append({labels.value(int(p.x())), p.y()});
    }
    return points;
}

TChartPoints GridPoints(const TReportGrid *grid, const QString &label, const QString &value)
{
    TChartPoints points;
    const QList<TGridColumn> &columns = grid->Declaration().Columns;
    int l = -1, v = -1;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].FieldName == label)
            l = c;
        if (columns[c].FieldName == value)
            v = c;
    }
    if (l < 0 || v < 0 || !grid->ReportModel()->Active())
        return points;
    for (int row = 0; row < grid->ReportModel()->rowCount(); ++row)
        points.append({grid->ReportModel()->RawValue(row, l).toString().trimmed(),
                       grid->ReportModel()->RawValue(row, v).toDouble()});
    return points;
}
