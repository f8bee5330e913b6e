#pragma once

// What a report form declares: its filters, and per grid the statement, the date column the
// range applies to, where each filter goes, the columns with their footers and the template.
// The frame builds every statement from these, all values from the controls as parameters.

#include "foundation/housegrid.h"
#include "reports/forms/reportsource.h"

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
};

// Where a filter's value goes in one statement: a combo's key equals the first column; a
// text matches any of the columns as %text%, or with `Exact` equals any of them.
struct TFilterUse {
    QString Filter;
    QStringList Columns;
    bool Exact = false;
};

// One statement of a form: a grid's rows or a print's.
struct TReportView {
    QString Name;       // the grid's name (its section in Grid.ini)
    QString Select;     // "select ... from ..." up to the conditions
    QString Where;      // fixed conditions; parameters bound by the form
    QString DateColumn; // between the range texts :BeginDate and :EndDate; empty: no range
    QList<TFilterUse> Filters;
    QString GroupBy;    // after the conditions
    bool Few = false;   // the rows are few (per day, per cashier): read at once, the statement once
    QList<TGridColumn> Columns;
    QString Template;   // print template (without ".fr3"); empty: none
    QString Title;      // the template's title
    // A day summary ("SumDayGoods") whose figures over the range, whole past days from the
    // summary and the rest raw, stand for "{summed}" in Select; the range is bound as
    // :BeginDate and :EndDate for the raw sources beside it, and DateColumn is not used.
    QString Summary;
    bool SummaryPerDay = false; // the summary's figures per day as well, the day as sDay
};

// The filters that are set: a combo's key (index above 0), a text filter's trimmed text.
using TFilterValues = QMap<QString, QString>;

// The view's statement for the range and the filters that are set, the range as :BeginDate
// and :EndDate, each filter's value as a parameter of its own.
TBoundSql BuildViewSql(const TReportView &view, const QList<TReportFilter> &filters, const TFilterValues &values,
                       const QString &beginText, const QString &endText);
// `sql` in the order of its result column `field`; an empty field keeps the statement's order.
TBoundSql OrderedSql(const TBoundSql &sql, const QString &field, bool descending);

// A money column with a footer sum; a plain text column.
TGridColumn MoneyColumn(const QString &field, const QString &caption, bool sum = true);
TGridColumn TextColumn(const QString &field, const QString &caption, int width = 80);
