/*
 * Helpers for report grids and their filter boxes: loading, reading by field, selection, the Enter
 * key and error display. SelectedRows returns model rows, the numbering GridValue expects, so one
 * feeds the other. No state is kept between calls.
 */
#include "stock/stockviewgrid.h"

#include "controls/kwedit.h"
#include "core/hallerror.h"
#include "core/prompts.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <algorithm>

void FetchAllRows(TReportGrid *grid)
{
    while (grid->Model()->canFetchMore(QModelIndex()))
        grid->Model()->fetchMore(QModelIndex());
}

QVariant GridValue(const TReportGrid *grid, int row, const QString &field)
{
    const QList<TGridColumn> &columns = grid->Model()->Columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].FieldName.compare(field, Qt::CaseInsensitive) == 0)
            return grid->Model()->RawValue(row, c);
    return {};
}

QList<int> SelectedRows(const TReportGrid *grid)
{
    QList<int> shown;
    for (const QModelIndex &index : grid->View()->selectionModel()->selectedRows())
        shown << index.row();
    // The selection model promises no order, so view rows are sorted before mapping; the resulting
    // model rows may then be out of numeric order.
    std::sort(shown.begin(), shown.end());
    QList<int> rows;
    for (int r : shown)
        rows << grid->Proxy()->mapToSource(grid->Proxy()->index(r, 0)).row();
    return rows;
}

namespace {

class TEnterFilter : public QObject {
public:
    // The control is the parent, so the filter and whatever the action captured are destroyed with
    // it.
    TEnterFilter(QWidget *control, std::function<bool()> action) : QObject(control), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // When the action returns false, the key travels on to the control.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_action())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_action;
};

} // namespace

void OnEnter(QWidget *control, std::function<bool()> action)
{
    control->installEventFilter(new TEnterFilter(control, std::move(action)));
}

QString FilterPattern(const TKWEdit *edit)
{
    // Typed " ab " gives %ab%; blank text gives %%, which matches any text but not null.
    return QStringLiteral("%") + edit->text().trimmed() + QStringLiteral("%");
}

void ShowingFailures(const std::function<void()> &work)
{
    try {
        // Only EHallError is caught; other exceptions pass through.
        work();
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
}
