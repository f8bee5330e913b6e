#pragma once

// The charts of the report forms: a pie of a summary's rows with the small slices gathered
// into "Other", and a line over periods on a category axis. Both read the rows they are given.

#include <QList>
#include <QPair>
#include <QString>

class QChartView;
class QWidget;

// (label, value) in the order given.
using TChartPoints = QList<QPair<QString, double>>;

// A chart view with an empty chart titled `title`.
QChartView *NewChartView(const QString &title, QWidget *parent);
// Replaces the chart's series with a pie of `points`: the ten largest slices with a value
// stay, the others (nothing, negatives counting as nothing) are gathered into one slice "Other".
void ShowPie(QChartView *view, const TChartPoints &points);
// Replaces the chart's series with bars of `points`: the twenty largest values, in the order
// given, on a category axis.
void ShowBar(QChartView *view, const TChartPoints &points);
// Replaces the chart's series with one line over the labels, values as marks; the axis below names
// the first label and then evenly spaced ones, at most forty, so that a year of days stays readable.
void ShowLine(QChartView *view, const TChartPoints &points);
// The chart's first series as points: the pie's slices, the bars or the line's labelled values.
TChartPoints ChartPoints(const QChartView *view);

class TReportGrid;
// The rows the grid holds as points: the text of field `label`, the number of field `value`.
TChartPoints GridPoints(const TReportGrid *grid, const QString &label, const QString &value);
