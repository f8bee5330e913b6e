/*
 * Turns a declared view, the date range and the filters that are set into one statement with bound
 * parameters. Day summaries become named parts in front of the select; fixed conditions, range and
 * filters are joined with "and" behind it, followed by grouping and order. Values travel as
 * parameters while column names and conditions come as text from the view, so parameters that the
 * view's own conditions name must still be bound by the caller. The totals statement and the
 * sorted statement build on the same pieces, and the column helpers fill in what the forms repeat.
 */
#include "reports/forms/reportview.h"

#include "core/textutil.h"
#include "reports/forms/daysummaries.h"

QString TypedFilterKey(const QString &filter)
{
    // The suffix keeps a typed text apart from a chosen key in the same map: "KWCmbRoomInfo" holds
    // the key, "KWCmbRoomInfo#typed" the text.
    return filter + QStringLiteral("#typed");
}

namespace {

// The summary's figures per the view's keys over the range, as the statement "summed".
TBoundSql SummedPart(const TReportView &view, const QString &beginText, const QString &endText)
{
    return SummedSql(DaySummaryBy(view.SummaryTable, view.SummaryKeys), beginText, endText, CurrentDateTime().date());
}

} // namespace

TBoundSql BuildViewSql(const TReportView &view, const QList<TReportFilter> &filters, const TFilterValues &values,
                       const QString &beginText, const QString &endText)
{
    // A date text is ten characters, so anything longer carries a time. A range from "2024-05-01
    // 10:30" to "2024-05-02 09:00" becomes "2024-05-01 00:00" to "2024-05-02 23:59"; if both texts
    // are bare dates they pass unchanged.
    if (view.WholeDays && (beginText.size() > 10 || endText.size() > 10)) {
        TReportView days = view;
        // Cleared to end the recursion: the new texts are 16 characters long and would enter this
        // branch again without end.
        days.WholeDays = false;
        return BuildViewSql(days, filters, values, beginText.left(10) + QStringLiteral(" 00:00"),
                            endText.left(10) + QStringLiteral(" 23:59"));
    }
    TBoundSql sql;
    QStringList summaries;
    if (!view.SummaryTable.isEmpty()) {
        // The summary's parameters stay in sql to the end; only its text is moved into the "with"
        // part and replaced further down.
        sql = SummedPart(view, beginText, endText);
        summaries << QStringLiteral("summed as (") + sql.Text + QStringLiteral(")");
    }
    for (const TReportView::TSummaryRead &more : view.MoreSummaries) {
        // Over the same range: the same values under the same parameter names.
        const TBoundSql part =
            SummedSql(DaySummaryBy(more.Table, more.Keys), beginText, endText, CurrentDateTime().date());
        summaries << more.Name + QStringLiteral(" as (") + part.Text + QStringLiteral(")");
        sql.Params << part.Params;
    }
    QStringList conditions;
    // The parentheses matter: a fixed condition may hold an "or", as in ":OnlyValid = 0 or
    // DestineInfo.dState = 0", which would otherwise let rows past the range and the filters.
    if (!view.Where.isEmpty())
        conditions << QStringLiteral("(") + view.Where + QStringLiteral(")");
    if (!view.DateColumn.isEmpty()) {
        conditions << view.DateColumn + QStringLiteral(" between :BeginDate and :EndDate");
        sql.Bind(QStringLiteral("BeginDate"), beginText);
        sql.Bind(QStringLiteral("EndDate"), endText);
    }
    // Each filter has one parameter named after it, bound once even when several columns are
    // compared with it.
    for (const TFilterUse &use : view.Filters) {
        const QString param = QStringLiteral("f_") + use.Filter;
        const QString typed = values.value(TypedFilterKey(use.Filter));
        // A typed text takes precedence over a chosen key and is compared for equality with each
        // column.
        if (!typed.isEmpty() && !use.Columns.isEmpty()) {
            QStringList equals;
            for (const QString &column : use.Columns)
                equals << column + QStringLiteral(" = :") + param;
            conditions << QStringLiteral("(") + equals.join(QStringLiteral(" or ")) + QStringLiteral(")");
            sql.Bind(param, typed);
            continue;
        }
        const QString value = values.value(use.Filter);
        // An empty value sets no condition, so the filter lets every row through.
        if (value.isEmpty() || use.Columns.isEmpty())
            continue;
        // The kind comes from the form's filter list; a name not found there is handled as a
        // combo.
        bool text = false;
        for (const TReportFilter &f : filters)
            if (f.Name == use.Filter)
                text = f.Kind == TReportFilter::fkText;
        // For the text "138" on two columns this gives "(a like :f_x or b like :f_x)" with "%138%"
        // bound; with Exact it gives "=" and the bare value.
        if (text || use.Like) {
            QStringList likes;
            for (const QString &column : use.Columns)
                likes << column + (use.Exact ? QStringLiteral(" = :") : QStringLiteral(" like :")) + param;
            conditions << QStringLiteral("(") + likes.join(QStringLiteral(" or ")) + QStringLiteral(")");
            // A staff key is the "[id]" its stored "[id]name" begins with, so id 01 never matches 010.
            sql.Bind(param, use.Exact ? value
                            : text    ? QStringLiteral("%") + value + QStringLiteral("%")
                                      : QStringLiteral("[") + value + QStringLiteral("]%"));
        } else {
            // A plain combo key is compared with the first column only, further columns are
            // ignored.
            conditions << use.Columns.first() + QStringLiteral(" = :") + param;
            sql.Bind(param, value);
        }
    }
    sql.Text = view.Select;
    if (!summaries.isEmpty())
        sql.Text = QStringLiteral("with ") + summaries.join(QStringLiteral(", ")) + QStringLiteral(" ") + view.Select;
    if (!conditions.isEmpty())
        sql.Text += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    if (!view.GroupBy.isEmpty())
        sql.Text += QStringLiteral(" group by ") + view.GroupBy;
    if (!view.OrderBy.isEmpty())
        sql.Text += QStringLiteral(" order by ") + view.OrderBy;
    sql.WideRows = view.WideRows;
    return sql;
}

TBoundSql BuildTotalsSql(const TReportView &view, const TFilterValues &values, const QString &beginText,
                         const QString &endText)
{
    if (view.Totals.isEmpty())
        return {};
    // Day sums cannot be narrowed by a filter. The mere presence of an entry counts here, even one
    // with an empty value.
    for (const TFilterUse &use : view.Filters)
        if (values.contains(use.Filter) || values.contains(TypedFilterKey(use.Filter)))
            return {};
    // Per day: the totals only sum the sums.
    TBoundSql sql = SummedSql(DaySummaryBy(view.TotalsTable, QStringList{QStringLiteral("sDay")} + view.TotalsKeys),
                              beginText, endText, CurrentDateTime().date());
    sql.Text = QStringLiteral("with summed as (") + sql.Text + QStringLiteral(") ") + view.Totals;
    return sql;
}

TBoundSql OrderedSql(const TBoundSql &sql, const QString &field, bool descending)
{
    if (field.isEmpty())
        return sql;
    TBoundSql ordered = sql;
    // Wrapping the statement lets a computed result column be sorted by its name. The name is
    // lowercased before quoting, so dArriveTime sorts by darrivetime. The parameters came along
    // with the copy.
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

TGridColumn SummedColumn(const QString &field, const QString &caption, int width)
{
    TGridColumn c = TextColumn(field, caption, width);
    c.Footer = TGridColumn::fkSum;
    return c;
}
