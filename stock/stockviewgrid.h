#pragma once

// What the stock's list forms share about their report grids: the counted first column, the
// quantity column with its sum, the rows a grid holds, read by field, and the typed filter.

#include "reports/forms/reportform.h"

#include <QList>
#include <QVariant>

#include <functional>

class TKWEdit;

// A text column whose footer counts the rows ("共有###0条记录").
inline TGridColumn CountedColumn(const QString &field, const QString &caption, int width = 80)
{
    TGridColumn c = TextColumn(field, caption, width);
    c.Footer = TGridColumn::fkCount;
    c.CountFormat = QStringLiteral("共有###0条记录");
    return c;
}

// A quantity (up to four decimals) with its sum in the footer.
inline TGridColumn QuantityColumn(const QString &field, const QString &caption, bool sum = true)
{
    TGridColumn c = TextColumn(field, caption, 80);
    c.DisplayFormat = QStringLiteral("0.####");
    c.Footer = sum ? TGridColumn::fkSum : TGridColumn::fkNone;
    return c;
}

// A unit price or cost as stored, with up to four decimals (at least two): a line's price times
// its quantity gives the amount shown beside it, on screen and on paper.
inline TGridColumn PriceColumn(const QString &field, const QString &caption)
{
    TGridColumn c = MoneyColumn(field, caption, false);
    c.DisplayFormat = QStringLiteral("0.00##");
    return c;
}

// A column the grid holds but does not show (a row's key).
inline TGridColumn HiddenColumn(const QString &field)
{
    TGridColumn c = TextColumn(field, field);
    c.Visible = false;
    return c;
}

// A grid's declaration: its name (its section in Grid.ini), list template (none: empty) and
// title, its columns and statement.
inline TReportView ListView(const QString &name, const QString &templ, const QString &title,
                            const QList<TGridColumn> &columns, const QString &select = QString())
{
    TReportView v;
    v.Name = name;
    v.Template = templ;
    v.Title = title;
    v.Columns = columns;
    v.Select = select;
    return v;
}

// Reads the rest of the grid's rows (a report grid reads them as it scrolls).
void FetchAllRows(TReportGrid *grid);
// The value of `field` in row `row` of the grid's model; invalid for a field it lacks.
QVariant GridValue(const TReportGrid *grid, int row, const QString &field);
// The model rows the person selected, in the order shown.
QList<int> SelectedRows(const TReportGrid *grid);

// Runs `action` on Enter in `control`, a control that is no edit (an edit: RunOnEnter): a form
// in a tab has no default button to press. The key is taken when `action` returns true.
void OnEnter(QWidget *control, std::function<bool()> action);

// The typed filter as a LIKE pattern.
QString FilterPattern(const TKWEdit *edit);
// Runs `work`; a database failure is shown, never left in a slot.
void ShowingFailures(const std::function<void()> &work);
