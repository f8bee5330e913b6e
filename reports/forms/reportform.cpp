#include "reports/forms/reportform.h"
#include "controls/kwtimeedit.h"

#include "controls/lookups/quickrangebutton.h"

#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "controls/kwpngbutton.h"
#include "controls/lookups/lookupfillers.h"
#include "controls/lookups/quickrangebutton.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "reports/dmreports.h"
#include "reports/forms/daysummaries.h"
#include "reports/forms/reportpictures.h"
#include "reports/forms/reporttemplates.h"
#include "reports/frxreport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kPanelColour(0x4f, 0xaf, 0xad); // $ADAF4F, the colour of the centre's panels

TKWPNGButton *ToolButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new TKWPNGButton(parent);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->SetPicture(TitlePicture(caption.left(1), QSize(32, 32), kPanelColour));
    button->setFixedSize(62, 57);
    return button;
}

QWidget *Bar(QWidget *parent, const QString &name)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(name);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, QColor(226, 251, 250));
    bar->setPalette(palette);
    return bar;
}

// A bar as wide as its controls, scrolled sideways only in a window narrower than that (a
// report with many buttons of its own, maximised on a 1024-pixel screen); its scroll bar shows
// only then.
class TSidewaysBar : public QScrollArea {
public:
    TSidewaysBar(QWidget *bar, QWidget *parent) : QScrollArea(parent)
    {
        setObjectName(bar->objectName() + QStringLiteral("Scroll"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setWidget(bar);
        FitHeight();
    }
    QSize sizeHint() const override { return QSize(widget()->sizeHint().width(), height()); }
    QSize minimumSizeHint() const override { return QSize(0, height()); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QScrollArea::resizeEvent(event);
        FitHeight();
    }

private:
    void FitHeight()
    {
        const bool narrow = widget()->minimumSizeHint().width() > width();
        setFixedHeight(widget()->height() + (narrow ? horizontalScrollBar()->sizeHint().height() : 0));
    }
};

// The entry chosen; -1 when a typed text differs from it.
int ChosenIndex(const TKWComboBox *box)
{
    const int index = box->ItemIndex();
    if (!box->isEditable() || (index >= 0 && box->currentText() == box->itemText(index)))
        return index;
    // A typed text that is an entry's own text chooses that entry.
    return box->findText(box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

} // namespace

QString ReportTemplatePath(const QString &name)
{
    return gAppPath + QStringLiteral("report/") + name + QStringLiteral(".fr3");
}

TReportGrid::TReportGrid(const TReportView &view, QWidget *parent) : THouseGrid(parent, new TReportModel), m_view(view)
{
    setObjectName(view.Name);
    SetColumns(view.Columns);
    // A report's sums show whole where its columns could all stand in the window.
    KeepFiguresInView();
    SetServerSort([this](int, Qt::SortOrder) {
        if (!m_connection || !ReportModel()->Active())
            return;
        try {
            Open(*m_connection, m_unordered, m_totals);
        } catch (const EHallError &e) {
            Close();
            ShowErrorDlg(e.Text());
        }
    });
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(view.Name + QStringLiteral("Menu"));
    View()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(View(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu->popup(View()->viewport()->mapToGlobal(at)); });
}

void TReportGrid::Open(TReportConnection &connection, const TBoundSql &sql, const TBoundSql &totals)
{
    m_connection = &connection;
    m_unordered = sql;
    m_totals = totals;
    const int column = SortColumn();
    const QString field = column >= 0 && column < m_view.Columns.size() ? m_view.Columns[column].FieldName : QString();
    ReportModel()->Open(connection, OrderedSql(sql, field, SortOrder() == Qt::DescendingOrder), m_view.Few, totals);
    if (Proxy()->rowCount() > 0) {
        const int first = VisibleColumnsInOrder().value(0, 0);
        View()->setCurrentIndex(Proxy()->index(0, first));
    }
    update();
}

void TReportGrid::Close()
{
    ReportModel()->Close();
    update();
}

bool TReportGrid::GoToRow(const QString &field, const QString &value)
{
    int column = -1;
    for (int c = 0; c < Model()->columnCount(); ++c)
        if (Model()->Columns()[c].FieldName == field)
            column = c;
    if (column < 0)
        return false;
    for (int row = 0;; ++row) {
        while (row >= Proxy()->rowCount() && Model()->canFetchMore(QModelIndex()))
            Model()->fetchMore(QModelIndex());
        if (row >= Proxy()->rowCount())
            return false;
        const QModelIndex index = Proxy()->index(row, column);
        if (index.data().toString().trimmed() == value) {
            View()->setCurrentIndex(index);
            return true;
        }
    }
}

int TReportGrid::CurrentRow() const
{
    const QModelIndex current = View()->currentIndex();
    return current.isValid() ? Proxy()->mapToSource(current).row() : -1;
}

TReportForm::TReportForm(const QString &caption, QWidget *parent) : TBaseForm(parent)
{
    setWindowTitle(caption);
    Sizeable = true;
    resize(1000, 620);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    QWidget *tools = Bar(this, QStringLiteral("Panel1"));
    tools->setFixedHeight(69);
    ToolbarLayout = new QHBoxLayout(tools);
    ToolbarLayout->setContentsMargins(6, 6, 6, 6);
    btnPrint = ToolButton(QStringLiteral("打印"), QStringLiteral("btnPrint"), tools);
    btnExport = ToolButton(QStringLiteral("导出"), QStringLiteral("btnExport"), tools);
    btnClose = ToolButton(QStringLiteral("关闭"), QStringLiteral("btnClose"), tools);
    ToolbarLayout->addWidget(btnPrint);
    ToolbarLayout->addWidget(btnExport);
    ToolbarLayout->addWidget(btnClose);
    ToolbarLayout->addStretch();
    SummingBar = new QProgressBar(tools);
    SummingBar->setObjectName(QStringLiteral("SummingBar"));
    SummingBar->setFormat(QStringLiteral("正在汇总营业数据 %p%"));
    SummingBar->setFixedWidth(260);
    SummingBar->hide();
    ToolbarLayout->addWidget(SummingBar);
    QueryBar = new QProgressBar(tools);
    QueryBar->setObjectName(QStringLiteral("QueryBar"));
    QueryBar->setRange(0, 0); // runs to and fro: a statement tells nothing of its progress
    QueryBar->setFixedWidth(160);
    QueryBar->hide();
    ToolbarLayout->addWidget(QueryBar);
    main->addWidget(new TSidewaysBar(tools, this));

    // The filters go on in a second row where the window is too narrow for one (a report with
    // many filters on a 1024-pixel screen): the bar grows down rather than scrolling sideways.
    QWidget *filters = Bar(this, QStringLiteral("Panel2"));
    FilterLayout = new TFilterBarLayout(filters, 33); // a row: the bar's former 41 pixels within its margins
    FilterLayout->setContentsMargins(6, 4, 6, 4);
    dtpBegin = new TKWDateEdit(filters);
    dtpBegin->setObjectName(QStringLiteral("dtpBegin"));
    dtpBeginTime = new TKWTimeEdit(filters);
    dtpBeginTime->setObjectName(QStringLiteral("dtpBeginTime"));
    dtpEnd = new TKWDateEdit(filters);
    dtpEnd->setObjectName(QStringLiteral("dtpEnd"));
    dtpEndTime = new TKWTimeEdit(filters);
    dtpEndTime->setObjectName(QStringLiteral("dtpEndTime"));
    for (QTimeEdit *time : {dtpBeginTime, dtpEndTime})
        time->setDisplayFormat(QStringLiteral("HH:mm"));
    for (TKWDateEdit *date : {dtpBegin, dtpEnd})
        date->setFixedWidth(100);
    BitBtn1 = new QPushButton(QStringLiteral("查询"), filters);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    SpeedButton1 = new TQuickRangeButton(dtpBegin, dtpEnd, BitBtn1, filters);
    QuickMenu = SpeedButton1->Menu;
    FilterLayout->addWidget(new QLabel(QStringLiteral("日期："), filters));
    FilterLayout->addWidget(dtpBegin);
    FilterLayout->addWidget(dtpBeginTime);
    FilterLayout->addWidget(new QLabel(QStringLiteral("至"), filters));
    FilterLayout->addWidget(dtpEnd);
    FilterLayout->addWidget(dtpEndTime);
    FilterLayout->addWidget(SpeedButton1);
    FilterLayout->addWidget(BitBtn1);
    main->addWidget(filters);

    Body = new QVBoxLayout;
    Body->setContentsMargins(0, 0, 0, 0);
    main->addLayout(Body, 1);

    PrintMenu = new QMenu(this);
    PrintMenu->setObjectName(QStringLiteral("PrintMenu"));
    PrintMenu->addAction(QStringLiteral("打印预览"), this, [this] { PrintPreview(); });
    PrintMenu->addAction(QStringLiteral("模板设置"), this, [this] { DesignTemplate(); });

    connect(btnPrint, &TKWPNGButton::OnClick, this,
            [this] { PrintMenu->popup(btnPrint->mapToGlobal(QPoint(0, btnPrint->height()))); });
    connect(btnExport, &TKWPNGButton::OnClick, this, [this] { Export(); });
    connect(btnClose, &TKWPNGButton::OnClick, this, [this] { close(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Query(); });
}

TReportForm::~TReportForm()
{
    if (m_connection)
        m_connection->OnIdle({});
    // A grid's rows are a table of the form's connection: let them go while it is still open
    // (the grids, children of the form, outlive its members).
    for (TReportGrid *grid : findChildren<TReportGrid *>())
        grid->Close();
}

QString TReportForm::BeginText() const
{
    return dtpBegin->Date().date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
           + dtpBeginTime->time().toString(QStringLiteral("HH:mm"));
}

QString TReportForm::EndText() const
{
    return dtpEnd->Date().date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
           + dtpEndTime->time().toString(QStringLiteral("HH:mm"));
}

TKWComboBox *TReportForm::Combo(const QString &name) const
{
    return qobject_cast<TKWComboBox *>(m_filterControls.value(name));
}

TKWEdit *TReportForm::TextFilter(const QString &name) const
{
    return qobject_cast<TKWEdit *>(m_filterControls.value(name));
}

TFilterValues TReportForm::FilterValues() const
{
    TFilterValues values;
    for (const TReportFilter &filter : Filters) {
        if (filter.Kind == TReportFilter::fkText) {
            const QString text = TextFilter(filter.Name)->text().trimmed();
            if (!text.isEmpty())
                values.insert(filter.Name, text);
        } else if (TKWComboBox *box = Combo(filter.Name); ChosenIndex(box) > 0) {
            values.insert(filter.Name, box->ItemEx(ChosenIndex(box)));
        } else if (filter.Typed && ChosenIndex(box) < 0 && !box->currentText().trimmed().isEmpty()) {
            values.insert(TypedFilterKey(filter.Name), box->currentText().trimmed());
        }
    }
    return values;
}

TReportConnection &TReportForm::Connection()
{
    if (!m_connection) {
        m_connection = std::make_unique<TReportConnection>();
        // A close asked for while a statement ran ends the form once its caller has unwound.
        m_connection->OnIdle([this] {
            if (m_closing)
                QMetaObject::invokeMethod(
                    this, [this] { done(m_closeResult); }, Qt::QueuedConnection);
        });
    }
    return *m_connection;
}

void TReportForm::AddFilter(const TReportFilter &filter)
{
    Filters << filter;
    QWidget *bar = BitBtn1->parentWidget();
    const int at = FilterLayout->indexOf(BitBtn1);
    FilterLayout->insertWidget(at, new QLabel(filter.Caption, bar));
    QWidget *control;
    if (filter.Kind == TReportFilter::fkText) {
        auto *edit = new TKWEdit(bar);
        edit->setToolTip(filter.Hint);
        control = edit;
    } else {
        auto *box = new TKWComboBox(bar);
        box->SetStyle(filter.Typed ? csDropDown : csDropDownList);
        if (!filter.Parent.isEmpty()) {
            TKWComboBox *parent = Combo(filter.Parent);
            connect(parent, &QComboBox::currentIndexChanged, this, [this, filter] { FillCombo(filter); });
            if (parent->isEditable())
                connect(parent->lineEdit(), &QLineEdit::textEdited, this, [this, filter] { FillCombo(filter); });
        }
        // A typed text runs the query on Enter, a pick at once.
        if (filter.Requery && filter.Typed)
            connect(box, &QComboBox::activated, this, [this] { BitBtn1->click(); });
        else if (filter.Requery)
            connect(box, &TKWCustomComboBox::OnChange, this, [this] { BitBtn1->click(); });
        control = box;
    }
    control->setObjectName(filter.Name);
    control->setFixedWidth(filter.Width);
    FilterLayout->insertWidget(at + 1, control);
    m_filterControls.insert(filter.Name, control);
}

void TReportForm::FillCombo(const TReportFilter &filter)
{
    TKWComboBox *box = Combo(filter.Name);
    box->Clear();
    QString sql = filter.ListSql;
    TParameterMaps params;
    if (!filter.Parent.isEmpty()) {
        TKWComboBox *parent = Combo(filter.Parent);
        if (ChosenIndex(parent) < 0)
            return;
        if (ChosenIndex(parent) > 0) {
            sql += QStringLiteral(" where ") + filter.ParentColumn + QStringLiteral(" = :parent");
            params.emplace_back(QStringLiteral("parent"), parent->ItemEx(ChosenIndex(parent)));
        }
    }
    box->AddItemEx(filter.AllText + QStringLiteral("&%"));
    TQuery rows;
    TSqlHelper().OpenQueryParams(rows, sql, params);
    for (rows.First(); !rows.Eof(); rows.Next())
        box->AddItemEx(rows.Fields(0).AsString().trimmed() + QLatin1Char('&') + rows.Fields(1).AsString().trimmed());
    box->SetItemIndex(0);
}

TReportGrid *TReportForm::AddGrid(const TReportView &view, QWidget *parent, bool chooserOnly)
{
    auto *grid = new TReportGrid(view, parent);
    Grids << grid;
    grid->PopupMenu->addAction(QStringLiteral("设置显示列"), this, [this, grid] { ChooseColumns(grid); });
    if (!chooserOnly) {
        grid->PopupMenu->addAction(QStringLiteral("打         印"), this, [this] { PrintPreview(); });
        grid->PopupMenu->addAction(QStringLiteral("导         出"), this, [this] { Export(); });
    }
    return grid;
}

TKWPNGButton *TReportForm::AddToolButton(const QString &caption, const QString &name, std::function<void()> run)
{
    TKWPNGButton *button = ToolButton(caption, name, btnClose->parentWidget());
    ToolbarLayout->insertWidget(ToolbarLayout->indexOf(btnClose), button);
    connect(button, &TKWPNGButton::OnClick, this, std::move(run));
    return button;
}

void TReportForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // A hosted form shows again each time its tab comes up; the range and the lists are set
    // when it first shows and then stay as the person left them.
    if (m_shown)
        return;
    m_shown = true;
    const QDate today = CurrentDateTime().date();
    dtpBegin->SetDate(QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)));
    dtpEnd->SetDate(QDateTime(today, QTime(0, 0)));
    dtpBeginTime->setTime(QTime(0, 0));
    dtpEndTime->setTime(QTime(23, 59));
    for (const TReportFilter &filter : Filters)
        if (filter.Kind == TReportFilter::fkCombo && filter.Parent.isEmpty())
            FillCombo(filter);
    FirstShown();
}

void TReportForm::Query()
{
    // A query asked for while the summaries are summed again is the one that follows them: it
    // reads the filters as they are then.
    if (!SummingBar->isHidden())
        return;
    // A query asked for while one runs stops that one; it then runs with the filters as they are.
    if (m_querying) {
        m_requery = true;
        Connection().Cancel();
        return;
    }
    QPointer<TReportForm> self(this);
    m_querying = true;
    QueryBar->show();
    do {
        m_requery = false;
        // The form may go away while the summaries are summed, or under a dialog of its query.
        if (!QueryOnce() || !self)
            return;
    } while (m_requery && !m_closing);
    m_querying = false;
    QueryBar->hide();
}

bool TReportForm::QueryOnce()
{
    for (TReportGrid *grid : Grids)
        grid->Close();
    try {
        if (!m_closing)
            Connection().Resume();
        // Each statement opens the connection again first when the server has closed it.
        if (ReadsDaySummaries() && !SumMarkedDays())
            return false;
        // One snapshot for the query's grids, committed once they have read.
        TReportSnapshot snapshot(Connection());
        RunQuery();
    } catch (const EHallError &e) {
        for (TReportGrid *grid : Grids)
            grid->Close();
        // A stopped query's end is no failure: the next query or the close follows it.
        if (!Connection().Cancelled())
            ShowErrorDlg(e.Text());
    }
    return true;
}

bool TReportForm::SumMarkedDays()
{
    // Days of settlements changed since the summaries were built are summed again first, on a
    // worker: a long time without a report leaves minutes of it, and the window stays usable.
    const QDate today = CurrentDateTime().date();
    // A busy restaurant's day (1,400 settlements) is summed in about a quarter of a second: the
    // few days of an ordinary morning are summed at once, on the form's own worker.
    constexpr int kDaysSummedAtOnce = 3;
    int marked = 0;
    Connection().Run([&marked, today](TReportSession &session) {
        session.ReopenIfClosed();
        marked = MarkedSummaryDays(session.Db(), today);
        if (marked > 0 && marked <= kDaysSummedAtOnce)
            RefreshDaySummaries(session.Db(), today);
    });
    if (marked <= kDaysSummedAtOnce)
        return true;
    QPointer<TReportForm> self(this);
    SummingBar->setRange(0, 0);
    SummingBar->show();
    try {
        RefreshDaySummariesAside(today, [self](int done, int total) {
            if (!self)
                return;
            self->SummingBar->setRange(0, total);
            self->SummingBar->setValue(done);
        });
    } catch (const EHallError &) {
        if (!self)
            return false;
        SummingBar->hide();
        throw;
    }
    // The form may have been closed meanwhile.
    if (!self)
        return false;
    SummingBar->hide();
    return true;
}

bool TReportForm::ReadsDaySummaries() const
{
    for (TReportGrid *grid : Grids)
        if (!grid->Declaration().SummaryTable.isEmpty() || !grid->Declaration().TotalsTable.isEmpty())
            return true;
    return false;
}

void TReportForm::RunQuery()
{
    TReportGrid *grid = ActiveGrid();
    if (!grid)
        return;
    // The details follow the first row becoming current.
    OpenGrid(grid);
}

void TReportForm::LinkDetail(TReportGrid *master, TReportGrid *detail, const QStringList &fields)
{
    // Each read of the master moves its current row to the first row (from none: the read
    // empties the rows), so the detail is read once after it.
    connect(master->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, master, detail, fields] { ReadDetail(master, detail, fields); });
}

void TReportForm::ReadDetail(TReportGrid *master, TReportGrid *detail, const QStringList &fields)
{
    detail->Close();
    if (!master->ReportModel()->Active() || master->CurrentRow() < 0)
        return;
    QList<QPair<QString, QVariant>> values;
    for (const QString &field : fields)
        values.append({field, master->CurrentValue(field)});
    try {
        OpenGrid(detail, values);
    } catch (const EHallError &e) {
        detail->Close();
        ShowErrorDlg(e.Text());
    }
}

void TReportForm::OpenGrid(TReportGrid *grid, const QList<QPair<QString, QVariant>> &extra)
{
    const TFilterValues values = FilterValues();
    TBoundSql sql = BuildViewSql(grid->Declaration(), Filters, values, BeginText(), EndText());
    sql.Params << extra;
    grid->Open(Connection(), sql, BuildTotalsSql(grid->Declaration(), values, BeginText(), EndText()));
}

TReportGrid *TReportForm::ActiveGrid() const
{
    return Grids.value(0);
}

TBoundSql TReportForm::PrintSql() const
{
    TReportGrid *grid = ActiveGrid();
    return grid ? grid->CurrentSql() : TBoundSql();
}

QPair<QString, QString> TReportForm::PrintRange() const
{
    return {BeginText(), EndText()};
}

void TReportForm::HideRange()
{
    for (QWidget *w : std::initializer_list<QWidget *>{dtpBegin, dtpBeginTime, dtpEnd, dtpEndTime, SpeedButton1})
        w->hide();
    for (QLabel *label : BitBtn1->parentWidget()->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("日期：") || label->text() == QStringLiteral("至"))
            label->hide();
}

QString TReportForm::PrintTemplate() const
{
    TReportGrid *grid = ActiveGrid();
    return grid ? grid->Declaration().Template : QString();
}

void TReportForm::PreviewRows(const QString &templ, const TBoundSql &sql, const QString &beginVariable,
                              const QString &endVariable)
{
    TQuery rows;
    Connection().Open(rows, sql);
    if (rows.IsEmpty())
        return;
    try {
        EnsureTemplate(templ);
    } catch (const EReportError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    const QPair<QString, QString> range = PrintRange();
    RunReport(ReportTemplatePath(templ), beginVariable.isNull() ? range.first : beginVariable,
              endVariable.isNull() ? range.second : endVariable, rows, true);
}

void TReportForm::EnsureTemplate(const QString &templ) const
{
    // A form's own grid declares its template; the others come from the report forms' lists.
    for (const TReportGrid *grid : Grids)
        if (grid->Declaration().Template == templ) {
            EnsureListTemplate(grid->Declaration());
            return;
        }
    EnsureReportFormTemplate(templ);
}

void TReportForm::PrintPreview()
{
    TReportGrid *grid = ActiveGrid();
    if (!grid || !grid->HasRows())
        return;
    try {
        PreviewRows(PrintTemplate(), PrintSql());
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
}

void TReportForm::DesignTemplate()
{
    TReportGrid *grid = ActiveGrid();
    if (!grid)
        return;
    TQuery rows;
    try {
        // The designer shows the fields and a sample of the rows, not a year of them.
        if (grid->ReportModel()->Active()) {
            TBoundSql sample = grid->CurrentSql();
            sample.Text =
                QStringLiteral("select * from (") + sample.Text + QStringLiteral(") as report_sample limit 200");
            Connection().Open(rows, sample);
        }
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    try {
        EnsureTemplate(PrintTemplate());
    } catch (const EReportError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    RunReport(ReportTemplatePath(PrintTemplate()), QString(), QString(), rows, false);
}

void TReportForm::Export()
{
    TReportGrid *grid = ActiveGrid();
    if (grid && grid->HasRows())
        ExportGridToXls(grid, this);
}

void TReportForm::ChooseColumns(TReportGrid *grid)
{
    ChooseGridColumns(grid);
}

void TReportForm::done(int result)
{
    // A statement still runs for code further down the stack, which goes on once it ends: the
    // query stops, and the form closes when that code is done with it.
    if (m_connection && m_connection->Busy()) {
        m_closing = true;
        m_closeResult = result;
        m_connection->Cancel();
        return;
    }
    SaveGridLayouts(this);
    for (TReportGrid *grid : Grids)
        grid->Close();
    m_connection.reset();
    TBaseForm::done(result);
}
