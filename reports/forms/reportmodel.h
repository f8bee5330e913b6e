#pragma once

// The model of a report grid over the rows of its statement.

#include "foundation/housegrid.h"
#include "reports/forms/reportrows.h"

#include <memory>

// The rows of a report grid: the first batch at once, more as the view scrolls to the end; the
// count and the footer sums of the whole result from the same run of the statement.
class TReportModel : public TDataSetModel {
    Q_OBJECT
public:
    using TDataSetModel::TDataSetModel;

    // Reads `sql` on `connection` in one snapshot (the current one when open). With `all` (a
    // statement whose rows are few) every row at once, counted and summed here. `totals`, when
    // given, is the count and the sums of the summed columns in their order.
    void Open(TReportConnection &connection, const TBoundSql &sql, bool all = false, const TBoundSql &totals = {});
    // No rows, nothing open.
    void Close();
    bool Active() const { return m_connection != nullptr; }
    // The statement whose rows are shown.
    const TBoundSql &Sql() const { return m_sql; }

    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    Money Sum(int column) const override;
    int TotalCount() const override { return m_connection ? m_total : 0; }
    TGridRowSource ExportRows(const QSortFilterProxyModel *proxy) const override;

    static constexpr int kFirstRows = 100;
    static constexpr int kMoreRows = 500;

private:
    TReportConnection *m_connection = nullptr;
    TBoundSql m_sql;
    std::shared_ptr<TReportRows> m_rows;
    TReportRows::TPosition m_read;
    int m_total = 0;
    QList<Money> m_sums; // per column; summed columns only; empty: summed from the rows held
    int m_serial = 0;    // counts the reads and closes
};
