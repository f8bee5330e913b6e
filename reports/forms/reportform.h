#pragma once

// The frame of every report form: toolbar (print menu, export, close), filter bar (range with
// times, quick ranges, the form's filters, "查询"), the form's grids with their pop-up menus,
// the saved grid layouts, and the form's own connection. A form declares its filters and its
// statements (reportview.h) and adds only what is its own.

#include "foundation/baseform.h"
#include "reports/forms/filterbarlayout.h"
#include "reports/forms/reportview.h"
#include "reports/forms/reportmodel.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class QBoxLayout;
class QHBoxLayout;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimeEdit;
class QToolButton;
class TQuickRangeButton;
class QVBoxLayout;
class TKWComboBox;
class TKWDateEdit;
class TKWEdit;
class TKWPNGButton;

// A grid of a report form: the house grid over a streaming model, sorted by the database.
class TReportGrid : public THouseGrid {
    Q_OBJECT
public:
    TReportGrid(const TReportView &view, QWidget *parent);

    const TReportView &Declaration() const { return m_view; }
    TReportModel *ReportModel() const { return static_cast<TReportModel *>(Model()); }
    // Reads `sql` in the connection's current snapshot, in the order the header shows; the
    // footer from `totals` when given (see TReportModel::Open).
    void Open(TReportConnection &connection, const TBoundSql &sql, const TBoundSql &totals = {});
    void Close();
    bool HasRows() const { return ReportModel()->Active() && ReportModel()->TotalCount() > 0; }
    // The statement of the rows shown, in their order.
    TBoundSql CurrentSql() const { return ReportModel()->Sql(); }
    // The source row of the current row of the view; -1 when none.
    int CurrentRow() const;
    // The current row's value of `field` as trimmed text.
    QString CurrentText(const QString &field) const { return CurrentValue(field).toString().trimmed(); }
    // Makes the row whose `field` shows `value` current, reading on until it is found; false
    // when there is none.
    bool GoToRow(const QString &field, const QString &value);

    QMenu *PopupMenu = nullptr;

private:
    TReportView m_view;
    TReportConnection *m_connection = nullptr;
    TBoundSql m_unordered;
    TBoundSql m_totals;
};

class TReportForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TReportForm(const QString &caption, QWidget *parent = nullptr);
    ~TReportForm() override;

    // Toolbar
    TKWPNGButton *btnPrint = nullptr;
    TKWPNGButton *btnExport = nullptr;
    TKWPNGButton *btnClose = nullptr;
    QMenu *PrintMenu = nullptr;
    // Filter bar
    TKWDateEdit *dtpBegin = nullptr;
    QTimeEdit *dtpBeginTime = nullptr;
    TKWDateEdit *dtpEnd = nullptr;
    QTimeEdit *dtpEndTime = nullptr;
    TQuickRangeButton *SpeedButton1 = nullptr;
    QMenu *QuickMenu = nullptr;
    QPushButton *BitBtn1 = nullptr;
    // Shown while the day summaries are summed again before a query.
    QProgressBar *SummingBar = nullptr;
    // Shown while a query runs on the form's worker; the window takes input meanwhile.
    QProgressBar *QueryBar = nullptr;

    // The range texts "yyyy-mm-dd hh:mm".
    QString BeginText() const;
    QString EndText() const;
    TKWComboBox *Combo(const QString &name) const;
    TKWEdit *TextFilter(const QString &name) const;
    // The filters that are set now.
    TFilterValues FilterValues() const;
    TReportConnection &Connection();

    // "查询": a new snapshot, then the form's query, run aside (the window goes on meanwhile).
    // Asked for again while one runs, it stops that one and then runs afresh.
    void Query();
    // "打印预览" / "模板设置" / export / "设置显示列" as the menus run them.
    virtual void PrintPreview();
    virtual void DesignTemplate();
    void Export();
    void ChooseColumns(TReportGrid *grid);
    // The rows and template of a print; the frame's: the active grid's.
    virtual TBoundSql PrintSql() const;
    virtual QString PrintTemplate() const;
    // The print's variables BeginDate and EndDate; the frame's: the range texts.
    virtual QPair<QString, QString> PrintRange() const;

protected:
    void AddFilter(const TReportFilter &filter);
    // A grid for `view` with its pop-up menu ("设置显示列", and unless `chooserOnly` the print
    // and the export); the form places it.
    TReportGrid *AddGrid(const TReportView &view, QWidget *parent, bool chooserOnly = false);
    // A toolbar button before the close button.
    TKWPNGButton *AddToolButton(const QString &caption, const QString &name, std::function<void()> run);
    // Runs the form's statements in the new snapshot; the frame's own reads the active grid
    // and the details that follow it.
    virtual void RunQuery();
    // Whether RunQuery reads the day summaries, which Query then brings up to date first; by
    // default when a grid reads a summary or totals table.
    virtual bool ReadsDaySummaries() const;
    // The grid that print, export and the chooser act on.
    virtual TReportGrid *ActiveGrid() const;
    // `detail` follows the current row of `master`: read again with the row's `fields` as
    // parameters when the current row moves, as it does to the first row of each (re)read.
    void LinkDetail(TReportGrid *master, TReportGrid *detail, const QStringList &fields);
    // Opens `grid` on its view for the range and the filters, plus `extra` parameters.
    void OpenGrid(TReportGrid *grid, const QList<QPair<QString, QVariant>> &extra = {});
    // Previews `templ` on the rows of `sql`, when there are any; the variables BeginDate and
    // EndDate are the range texts unless given.
    void PreviewRows(const QString &templ, const TBoundSql &sql, const QString &beginVariable = QString(),
                     const QString &endVariable = QString());
    // Reads `detail` for the current row of `master` again (a filter of the detail changed).
    void ReadDetail(TReportGrid *master, TReportGrid *detail, const QStringList &fields);
    // A form that takes no date range: the range and its quick button leave the filter bar.
    void HideRange();

    void showEvent(QShowEvent *event) override;
    // Called once, when the form first shows, after the default range and lists are set; a form
    // sets its own defaults here and keeps what the person chose when its tab comes up again.
    virtual void FirstShown() {}

    QVBoxLayout *Body = nullptr; // below the filter bar: the grids
    QHBoxLayout *ToolbarLayout = nullptr;
    TFilterBarLayout *FilterLayout = nullptr;
    QList<TReportFilter> Filters;
    QList<TReportGrid *> Grids;

public:
    void done(int result) override;

private:
    bool m_shown = false;
    void FillCombo(const TReportFilter &filter);
    // Writes the default of template `templ` when it is missing.
    void EnsureTemplate(const QString &templ) const;
    // Brings the day summaries up to date aside, the window usable and the progress shown;
    // false when the form went away meanwhile.
    bool SumMarkedDays();
    // One run of the query; false when the form went away meanwhile.
    bool QueryOnce();

    std::unique_ptr<TReportConnection> m_connection;
    bool m_querying = false;
    bool m_requery = false; // asked for again while running
    bool m_closing = false; // closed while a statement ran
    int m_closeResult = 0;
    QHash<QString, QWidget *> m_filterControls;
};

// The template's file in the program folder's report folder.
QString ReportTemplatePath(const QString &name);
