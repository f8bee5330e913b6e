#include "reports/forms/reportcharts.h"

#include "core/money.h"
#include "core/textutil.h"
#include "reports/forms/reportform.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QValueAxis>

#include <algorithm>
#include <limits>
#include <functional>

namespace {

constexpr int kPieSlices = 10;
constexpr int kBars = 20;
// The most period labels a line's axis names: about as many as fit side by side, slanted, under
// a chart as wide as the screen. A year of days labelled every day is an unreadable smear of
// text, and laying out hundreds of labels held the window.
constexpr int kLineLabels = 40;
// The line's own periods, one per point, kept on its series; the axis names only some of them.
constexpr char kPeriodLabels[] = "periodLabels";

void ClearChart(QChart *chart)
{
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

// The value of a point as its mark reads: in full, to the cent, without trailing zeros
// ("4801953.5", "600").
QString MarkText(double value)
{
    return PlainNumberText(Money::FromDouble(value).Rounded(2));
}

// A chart view that writes the value of each point of its lines above the point. The chart
// library's own point labels give six significant digits: a month's takings read "5.07105e+06".
class TMarkedChartView : public QChartView {
public:
    using QChartView::QChartView;

protected:
    void drawForeground(QPainter *painter, const QRectF &rect) override
    {
        QChartView::drawForeground(painter, rect);
        QChart *chart = this->chart();
        const QList<QAbstractSeries *> series = chart->series();
        auto *line = series.size() == 1 ? qobject_cast<QLineSeries *>(series.first()) : nullptr;
        if (!line || !line->isVisible() || line->count() == 0)
            return;
        painter->save();
        painter->setClipRect(chart->mapRectToScene(chart->plotArea()));
        painter->setFont(line->pointLabelsFont());
        painter->setPen(line->pointLabelsColor());
        const QFontMetricsF metrics(painter->font());
        const qreal above = line->markerSize() / 2 + 2;
        for (const QPointF &point : line->points()) {
            const QString text = MarkText(point.y());
            const QPointF at = chart->mapToScene(chart->mapToPosition(point, line));
            painter->drawText(QPointF(at.x() - metrics.horizontalAdvance(text) / 2, at.y() - above), text);
        }
        painter->restore();
    }
};

} // namespace

QChartView *NewChartView(const QString &title, QWidget *parent)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignRight);
    auto *view = new TMarkedChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    // The marks sit above their points, outside what a changed line would repaint.
    view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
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

// The value axis from 0 to above `top` on the left of `series`, `x` below it.
static void AttachAxes(QChart *chart, QAbstractSeries *series, QAbstractAxis *x, int labels, double top)
{
    if (labels > 6)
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

// A category axis of `labels` below, a value axis from 0 to above `top` on the left.
static void AddCategoryAxes(QChart *chart, QAbstractSeries *series, const QStringList &labels, double top)
{
    auto *x = new QBarCategoryAxis;
    x->append(labels);
    AttachAxes(chart, series, x, int(labels.size()), top);
}

// An axis below the points 0, 1, … of `labels` that names the first and then evenly spaced ones,
// at most `kLineLabels`; a value axis from 0 to above `top` on the left.
static void AddPeriodAxes(QChart *chart, QAbstractSeries *series, const QStringList &labels, double top)
{
    auto *x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const qsizetype step = (labels.size() + kLineLabels - 1) / kLineLabels;
    for (qsizetype i = 0; i < labels.size(); i += step)
        x->append(labels[i], double(i));
    x->setRange(-0.5, double(std::max<qsizetype>(labels.size(), 1)) - 0.5);
    AttachAxes(chart, series, x, int(labels.size()), top);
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
    // A line over the same labels keeps its axes and takes the new points in one call: its
    // labels, ticks and grid lines are then neither destroyed, made nor laid out again. New
    // labels build the chart afresh, which lays them out once; changed on the axis in place, they
    // would be laid out again at each step of the change.
    const QList<QAbstractSeries *> series = chart->series();
    auto *line = series.size() == 1 ? qobject_cast<QLineSeries *>(series.first()) : nullptr;
    const QList<QAbstractAxis *> ys = chart->axes(Qt::Vertical);
    auto *y = ys.size() == 1 ? qobject_cast<QValueAxis *>(ys.first()) : nullptr;
    if (line && y && line->property(kPeriodLabels).toStringList() == labels) {
        if (line->points() != marks)
            line->replace(marks);
        y->setRange(0, AxisTop(top));
        return;
    }
    ClearChart(chart);
    line = new QLineSeries;
    line->setPointsVisible(true);
    line->replace(marks);
    line->setProperty(kPeriodLabels, labels);
    chart->addSeries(line);
    chart->legend()->hide();
    AddPeriodAxes(chart, line, labels, top);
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
        const QStringList labels =
            axes.isEmpty() ? QStringList() : static_cast<QBarCategoryAxis *>(axes.first())->categories();
        const QBarSet *set = bars->barSets().value(0);
        for (int i = 0; set && i < set->count(); ++i)
            points.append({labels.value(i), set->at(i)});
    } else if (auto *line = qobject_cast<QLineSeries *>(series.first())) {
        const QStringList labels = line->property(kPeriodLabels).toStringList();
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
