/*
 * Builds the log viewer and carries out its searches, printing, export and deletions. The two
 * dates, the type box and the text field form one filter, which Query hands to OpenLog; the rows
 * that come back go into cxGrid1. The delete commands start from what that grid holds and call
 * Query again once the deletion has gone through, so the list follows the table. Database work
 * runs inside ReportingFailure, whose result tells the caller whether it succeeded. A successful
 * query also sets m_queried, which printing requires.
 */
#include "office/logform.h"
#include "controls/kwtimeedit.h"

#include "controls/kwbutton.h"
#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "controls/kwpngbutton.h"
#include "controls/lookups/quickrangebutton.h"
#include "core/globals.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "foundation/waitcursor.h"
#include "foundation/listpage.h"
#include "office/core/maintenance.h"
#include "reports/dmreports.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QTimeEdit>
#include <QVBoxLayout>

TLogForm::TLogForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_LogManage"));
    setWindowTitle(QStringLiteral("日志管理"));
    resize(900, 560);
    auto *layout = new QVBoxLayout(this);
    auto *toolbar = new QHBoxLayout;
    KWPNGButton1 = OfficeButton(QStringLiteral("删除"), QStringLiteral("KWPNGButton1"), this);
    KWPNGButton2 = OfficeButton(QStringLiteral("打印"), QStringLiteral("KWPNGButton2"), this);
    KWPNGButton3 = OfficeButton(QStringLiteral("导出"), QStringLiteral("KWPNGButton3"), this);
    KWPNGButton8 = OfficeButton(QStringLiteral("关闭"), QStringLiteral("KWPNGButton8"), this);
    // Stays hidden unless the entry that opened the form has ShowCloseButton set: RunOfficeEntry
    // then finds the button by its object name and shows it.
    KWPNGButton8->hide();
    for (TKWPNGButton *b : {KWPNGButton1, KWPNGButton2, KWPNGButton3, KWPNGButton8})
        toolbar->addWidget(b);
    toolbar->addStretch();
    layout->addLayout(toolbar);

    auto *filter = new QHBoxLayout;
    KWDtBegin = new TKWDateEdit(this);
    KWDtBegin->setObjectName(QStringLiteral("KWDtBegin"));
    KWDtEnd = new TKWDateEdit(this);
    KWDtEnd->setObjectName(QStringLiteral("KWDtEnd"));
    BitBtn1 = new TKWButton(QStringLiteral("查询"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter in another field must not press this button by way of a dialog's auto-default; the
    // text field gets its own Enter handling through RunOnEnter below.
    BitBtn1->setAutoDefault(false);
    // Takes both date fields and the query button, so those three have to be created first.
    SpeedButton1 = new TQuickRangeButton(KWDtBegin, KWDtEnd, BitBtn1, this);
    KWCmbType = new TKWComboBox(this);
    KWCmbType->setObjectName(QStringLiteral("KWCmbType"));
    KWCmbType->addItems(LogTypes());
    // The first type is selected before OnChange is connected further down, so filling the box
    // cannot start a query while the form is being built.
    KWCmbType->SetItemIndex(0);
    KWEdtOperator = new TKWEdit(this);
    KWEdtOperator->setObjectName(QStringLiteral("KWEdtOperator"));
    KWEdtOperator->setToolTip(QStringLiteral("可以输入日志内容或操作员或机器名"));
    filter->addWidget(new QLabel(QStringLiteral("日期："), this));
    filter->addWidget(KWDtBegin);
    filter->addWidget(new QLabel(QStringLiteral("至 "), this));
    filter->addWidget(KWDtEnd);
    filter->addWidget(SpeedButton1);
    filter->addWidget(new QLabel(QStringLiteral("类型："), this));
    filter->addWidget(KWCmbType);
    filter->addWidget(new QLabel(QStringLiteral("查询条件："), this));
    filter->addWidget(KWEdtOperator, 1);
    filter->addWidget(BitBtn1);
    layout->addLayout(filter);

    cxGrid1 = new THouseGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // DeleteSelected and DeleteShown read the id by its index here: sType is 0, sContent 1, sDate
    // 2, sAdmin 3, sHost 4 and id 5. Moving or inserting a column means changing the 5 in both.
    cxGrid1->SetColumns({GridColumn(QStringLiteral("sType"), QStringLiteral("日志类型"), 70),
                         GridColumn(QStringLiteral("sContent"), QStringLiteral("日志内容"), 360),
                         GridColumn(QStringLiteral("sDate"), QStringLiteral("添加日期"), 140),
                         GridColumn(QStringLiteral("sAdmin"), QStringLiteral("操作员"), 100),
                         GridColumn(QStringLiteral("sHost"), QStringLiteral("机器名"), 60),
                         GridColumn(QStringLiteral("id"), QStringLiteral("id"), 40, false)});
    layout->addWidget(cxGrid1, 1);
    PrepareGrids(this);

    DeleteMenu = new QMenu(this);
    DeleteMenu->setObjectName(QStringLiteral("DeleteMenu"));
    // Fills both the button's menu and the grid's context menu, so the two offer the same three
    // deletions.
    const auto deleteActions = [this](QMenu *menu) {
        menu->addAction(QStringLiteral("删除选中"), this, &TLogForm::DeleteSelected);
        menu->addAction(QStringLiteral("删除显示"), this, &TLogForm::DeleteShown);
        menu->addAction(QStringLiteral("删除全部"), this, &TLogForm::DeleteAll);
    };
    deleteActions(DeleteMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("设置显示列"), this, [this] { ChooseGridColumns(cxGrid1); });
    deleteActions(PopupMenu1);
    const auto print = [this] {
        // Does nothing before the first successful query or while the grid is empty. The report
        // opens the log again with the filter as it stands now instead of taking the grid's rows.
        if (m_queried && cxGrid1->Model()->rowCount() > 0)
            ReportingFailure([this] {
                TQuery rows;
                OpenLog(rows, KWDtBegin->Date().date(), KWDtEnd->Date().date(), KWEdtOperator->Text(),
                        KWCmbType->Text());
                RunReport(gAppPath + QStringLiteral("report/FrLogManage.fr3"),
                          KWDtBegin->Date().toString(QStringLiteral("yyyy-MM-dd")),
                          KWDtEnd->Date().toString(QStringLiteral("yyyy-MM-dd")), rows, true);
            });
    };
    const auto exportRows = [this] { ExportGridToXls(cxGrid1, this); };
    PopupMenu1->addAction(QStringLiteral("打         印"), this, print);
    PopupMenu1->addAction(QStringLiteral("导         出"), this, exportRows);
    QTableView *view = cxGrid1->View();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // A table view reports the click position in viewport coordinates, so the viewport does the
    // mapping; mapping from the view itself would shift the menu by the height of the header.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &at) { PopupMenu1->popup(view->viewport()->mapToGlobal(at)); });
    connect(KWPNGButton1, &TKWPNGButton::OnClick, this,
            [this] { DeleteMenu->popup(KWPNGButton1->mapToGlobal(QPoint(0, KWPNGButton1->height()))); });
    connect(KWPNGButton2, &TKWPNGButton::OnClick, this, print);
    connect(KWPNGButton3, &TKWPNGButton::OnClick, this, exportRows);
    connect(KWPNGButton8, &TKWPNGButton::OnClick, this, &QWidget::close);
    connect(BitBtn1, &QPushButton::clicked, this, &TLogForm::Query);
    // Choosing another type searches at once, without a click on the query button.
    connect(KWCmbType, &TKWCustomComboBox::OnChange, this, &TLogForm::Query);
    RunOnEnter(KWEdtOperator, [this] { Query(); });
}

void TLogForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // Sets the dates on the first real show only. Later shows, such as a return to the form's tab
    // or a restored window, keep the range the user picked.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    const QDateTime today(CurrentDateTime().date(), QTime(0, 0));
    KWDtBegin->SetDate(today);
    KWDtEnd->SetDate(today);
}

void TLogForm::closeEvent(QCloseEvent *event)
{
    SaveGridLayouts(this);
    TBaseForm::closeEvent(event);
}

void TLogForm::Query()
{
    // If OpenLog throws, the two lines after it are skipped: the grid keeps its earlier rows and
    // m_queried its earlier value.
    ReportingFailure([this] {
        TQuery rows;
        OpenLog(rows, KWDtBegin->Date().date(), KWDtEnd->Date().date(), KWEdtOperator->Text(), KWCmbType->Text());
        cxGrid1->SetData(rows);
        m_queried = true;
    });
}

void TLogForm::DeleteSelected()
{
    // The view's index belongs to the proxy, whose row order can differ from the model's, so it is
    // mapped back before the id is read. With no current row the index is invalid and the method
    // returns without asking.
    const QModelIndex at = cxGrid1->Proxy()->mapToSource(cxGrid1->View()->currentIndex());
    if (!at.isValid() || ShowConfirmDlg(QStringLiteral("确定要删除吗?")) == prCancel)
        return;
    const int id = cxGrid1->Model()->RawValue(at.row(), 5).toInt();
    // The list is read again only after a successful deletion; on failure the grid stays as it
    // was.
    if (ReportingFailure([id] { DeleteLogRows({id}); }))
        Query();
}

void TLogForm::DeleteShown()
{
    if (ShowConfirmDlg(QStringLiteral("确定要删除吗?")) == prCancel)
        return;
    // Collects the ids from the model's loaded rows, not from a new search, so filter fields
    // changed since the last query have no effect on what is deleted.
    QList<int> ids;
    for (int r = 0; r < cxGrid1->Model()->rowCount(); ++r)
        ids << cxGrid1->Model()->RawValue(r, 5).toInt();
    if (ReportingFailure([&] { DeleteLogRows(ids); }))
        Query();
}

void TLogForm::DeleteAll()
{
    if (ShowConfirmDlg(QStringLiteral("确定要删除吗?")) == prCancel)
        return;
    // An empty grid stops the deletion even after the user has confirmed it. With rows present,
    // DeleteWholeLog receives no filter or ids, unlike the other two deletions.
    if (cxGrid1->Model()->rowCount() == 0)
        return;
    if (ReportingFailure([] { DeleteWholeLog(); }))
        Query();
}
