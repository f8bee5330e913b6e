#pragma once

// What a report form declares: its filters, and per grid the statement, the date column the
// range applies to, where each filter goes, the columns with their footers and the template.
// The frame builds every statement from these, all values from the controls as parameters.

#include "foundation/housegrid.h"
#include "reports/forms/reportsession.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One control of a form's filter bar.
struct TReportFilter {
    enum TKind { fkCombo, fkText };
    TKind Kind = fkCombo;
    QString Name;    // the control's name ("KWCmbRoomInfo", "KWEdtBillId")
    QString Caption; // "餐厅："
    // Combo: rows of (text, key) after "全部&%". With `Parent`, the rows of the parent's chosen
    // key: `ParentColumn` = that key is added as a condition.
    QString ListSql;
    QString Parent;
    QString ParentColumn;
    QString Hint;
    int Width = 110;
    bool Requery = false; // a change the person makes runs the query
    // A combo whose text may also be typed: a typed text (no entry chosen) matches any column
    // of the filter's use exactly.
    bool Typed = false;
    // The text of the first entry, which sets no filter.
    QString AllText = QStringLiteral("全部");
};

// Where a filter's value goes in one statement: a combo's key equals the first column; a
// text matches any of the columns as %text%, or with `Exact` equals any of them.
struct TFilterUse {
    QString Filter;
    QStringList Columns;
    bool Like = false;  // a staff combo's key as the "[id]" the column's "[id]name" begins with
    bool Exact = false; // a text matches a whole value
};

// One statement of a form: a grid's rows or a print's.
struct TReportView {
    QString Name;       // the grid's name (its section in Grid.ini)
    QString Select;     // "select ... from ..." up to the conditions
    QString Where;      // fixed conditions; parameters bound by the form
    QString DateColumn; // between the range texts :BeginDate and :EndDate; empty: no range
    QList<TFilterUse> Filters;
    QString GroupBy;  // after the conditions
    bool Few = false; // the rows are few (per day, per cashier): read at once, the statement once
    QList<TGridColumn> Columns;
    QString Template;       // print template (without ".fr3"); empty: none
    QString Title;          // the template's title
    bool WholeDays = false; // the range from the begin date 00:00 to the end date 23:59
    QString OrderBy;        // the statement's own order
    // Rows summed from a day summary (daysummaries.h): the statement reads the range's sums of
    // `SummaryTable` per `SummaryKeys` (its key columns, "sDay" for the day) as "summed".
    QString SummaryTable;
    QStringList SummaryKeys;
    // Further day summaries read the same way, each as its `Name`.
    struct TSummaryRead {
        QString Name;
        QString Table;
        QStringList Keys;
    };
    QList<TSummaryRead> MoreSummaries;
    // The count and the footer sums of rows listed raw, while no filter is set: a statement over
    // "summed" (the sums of day summary `TotalsTable` over the range) giving the count, then the
    // sum of each summed column in column order.
    QString TotalsTable;
    QString Totals;
    QStringList TotalsKeys; // keys of `TotalsTable` summed apart besides the day
    // A listing that picks the range's bills out of every bill kept (TBoundSql::WideRows); a
    // view of few rows keeps the server's plan prices.
    bool WideRows = false;
};

// The filters that are set: a combo's key (index above 0), a text filter's trimmed text.
// A typed combo's text is kept under TypedFilterKey(name).
using TFilterValues = QMap<QString, QString>;
QString TypedFilterKey(const QString &filter);

// The view's statement for the range and the filters that are set, the range as :BeginDate
// and :EndDate, each filter's value as a parameter of its own.
TBoundSql BuildViewSql(const TReportView &view, const QList<TReportFilter> &filters, const TFilterValues &values,
                       const QString &beginText, const QString &endText);
// The view's count and footer sums from its day summary; empty when it has none or a filter is set.
TBoundSql BuildTotalsSql(const TReportView &view, const TFilterValues &values, const QString &beginText,
                         const QString &endText);
// `sql` in the order of its result column `field`; an empty field keeps the statement's order.
TBoundSql OrderedSql(const TBoundSql &sql, const QString &field, bool descending);

// A money column with a footer sum; a plain text column.
TGridColumn MoneyColumn(const QString &field, const QString &caption, bool sum = true);
TGridColumn TextColumn(const QString &field, const QString &caption, int width = 80);
// A quantity column with a footer sum.
TGridColumn SummedColumn(const QString &field, const QString &caption, int width = 60);
