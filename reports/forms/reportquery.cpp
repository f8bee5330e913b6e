/*
 * Turns a view's declaration and the filter values set into one statement with bound parameters.
 * The text grows in SQL order: select, where, group by; values go in as parameters, while columns
 * and conditions come from the declaration as they stand. Sorting wraps a finished statement, so
 * the unsorted one can be ordered again by another field. The column helpers fill in the grid
 * columns a view lists.
 */
#include "reports/forms/reportquery.h"

#include "foundation/textutil.h"
#include "reports/forms/daysummaries.h"

TBoundSql BuildViewSql(const TReportView &view, const QList<TReportFilter> &filters, const TFilterValues &values,
                       const QString &beginText, const QString &endText)
{
    TBoundSql sql;
    QString select = view.Select;
    if (!view.Summary.isEmpty()) {
        TDaySummary summary = DaySummary(view.Summary);
        // The day goes first in both lists, which are extended together so that key and expression
        // stay paired.
        if (view.SummaryPerDay) {
            summary.Keys.prepend(QStringLiteral("sDay"));
            summary.KeyExprs.prepend(QStringLiteral("left(ReckonBF.bDate, 10)"));
        }
        const TBoundSql summed = SummedSql(summary, beginText, endText, CurrentDateTime().date());
        select.replace(QStringLiteral("{summed}"), QStringLiteral("(") + summed.Text + QStringLiteral(")"));
        // Replaces the whole parameter list, so it has to come before the first Bind below.
        sql.Params = summed.Params;
    }
    QStringList conditions;
    // The brackets keep an "or" inside the view's condition from splitting the "and" chain.
    if (!view.Where.isEmpty())
        conditions << QStringLiteral("(") + view.Where + QStringLiteral(")");
    // A summary has already taken the range in its inner statement, so the outer one gets no date
    // condition.
    if (!view.DateColumn.isEmpty() && view.Summary.isEmpty()) {
        conditions << view.DateColumn + QStringLiteral(" between :BeginDate and :EndDate");
        sql.Bind(QStringLiteral("BeginDate"), beginText);
        sql.Bind(QStringLiteral("EndDate"), endText);
    }
    for (const TFilterUse &use : view.Filters) {
        // A filter that is unset or has no columns adds no condition, leaving the rows
        // unrestricted by it.
        const QString value = values.value(use.Filter);
        if (value.isEmpty() || use.Columns.isEmpty())
            continue;
        const QString param = QStringLiteral("f_") + use.Filter;
        bool text = false;
        for (const TReportFilter &f : filters)
            if (f.Name == use.Filter)
                text = f.Kind == TReportFilter::fkText;
        // Text may match in one of several columns through a single parameter: filter "x" on a and
        // b with "12" gives "(a like :f_x or b like :f_x)", f_x being "%12%". Other kinds compare
        // the first column only.
        if (text) {
            QStringList likes;
            for (const QString &column : use.Columns)
                likes << column + (use.Exact ? QStringLiteral(" = :") : QStringLiteral(" like :")) + param;
            conditions << QStringLiteral("(") + likes.join(QStringLiteral(" or ")) + QStringLiteral(")");
            sql.Bind(param, use.Exact ? value : QStringLiteral("%") + value + QStringLiteral("%"));
        } else {
            conditions << use.Columns.first() + QStringLiteral(" = :") + param;
            sql.Bind(param, value);
        }
    }
    sql.Text = select;
    if (!conditions.isEmpty())
        sql.Text += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    if (!view.GroupBy.isEmpty())
        sql.Text += QStringLiteral(" group by ") + view.GroupBy;
    return sql;
}

TBoundSql OrderedSql(const TBoundSql &sql, const QString &field, bool descending)
{
    if (field.isEmpty())
        return sql;
    TBoundSql ordered = sql;
    // As a derived table, the statement can be sorted by a computed or grouped field under its
    // result name; the parameters carry over unchanged.
    ordered.Text = QStringLiteral("select * from (") + sql.Text + QStringLiteral(") as report_sorted order by ")
                   + QuotedName(field.toLower()) + (descending ? QStringLiteral(" desc") : QString());
    return ordered;
}

TGridColumn MoneyColumn(const QString &field, const QString &caption, bool sum)
{
    TGridColumn c = TextColumn(field, caption);
    c.IsMoney = true;
    c.Footer = sum ? TGridColumn::fkSum : TGridColumn::fkNone;
    return c;
}

TGridColumn TextColumn(const QString &field, const QString &caption, int width)
{
    TGridColumn c;
    c.FieldName = field;
    c.Caption = caption;
    c.Width = width;
    return c;
}
