/*
 * Lists settled bills with their invoice state and records an invoice amount for the selected one.
 * The tool button and the grid's menu entry both lead to KWPNGButton1Click, which opens the dialog
 * for the current row. The dialog hands the amount to RecordInvoice and reports back through its
 * result and the Refused flag. The form then queries again and returns to the same bill.
 */
#include "reports/forms/invoicequery.h"
#include "service/invoice.h"

#include "controls/kwbutton.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "foundation/formregistry.h"
#include "core/money.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QSortFilterProxyModel>

namespace {

// The text shown when a settlement already has its invoice.
const QString kAlreadyInvoicedText = QStringLiteral("该单据已经开过发票，请重新选择！");

// These keys link the filters added in the constructor to the conditions in InvoiceView; a key
// changed on one side only would break the link.
const QString kInvoiceFilter = QStringLiteral("KWCmbInvoice");
const QString kBillFilter = QStringLiteral("KWEdtAddTicketId");

TReportView InvoiceView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.Select = QStringLiteral(
        "select bDocNo, bDate, bConsumeM, bInvoice,"
        " case when bInvoice = 0 then '未开发票' else '已开发票' end as fpzt, bMebID, bPOSID, bUser, bMemo"
        " from ReckonBF");
    v.DateColumn = QStringLiteral("bDate");
    // The combo's key: 1 invoiced, 0 not.
    v.Filters << TFilterUse{kInvoiceFilter, {QStringLiteral("(case when bInvoice > 0 then '1' else '0' end)")}}
              << TFilterUse{kBillFilter, {QStringLiteral("bDocNo")}};
    v.Columns = {TextColumn(QStringLiteral("bDocNo"), QStringLiteral("结账单号"), 120),
                 TextColumn(QStringLiteral("bDate"), QStringLiteral("结账日期"), 130),
                 MoneyColumn(QStringLiteral("bConsumeM"), QStringLiteral("消费金额")),
                 MoneyColumn(QStringLiteral("bInvoice"), QStringLiteral("发票金额")),
                 TextColumn(QStringLiteral("fpzt"), QStringLiteral("发票状态")),
                 TextColumn(QStringLiteral("bMebID"), QStringLiteral("会员编号")),
                 TextColumn(QStringLiteral("bPOSID"), QStringLiteral("机器编号")),
                 TextColumn(QStringLiteral("bUser"), QStringLiteral("收款员")),
                 TextColumn(QStringLiteral("bMemo"), QStringLiteral("备注"), 120)};
    v.Template = QStringLiteral("FrInvoice");
    v.Title = QStringLiteral("发票查询");
    return v;
}

} // namespace

// `consume` is finished text for display only; what gets saved depends on m_docNo and the amount
// typed.
TInvoiceDialog::TInvoiceDialog(const QString &docNo, const QString &consume, QWidget *parent)
    : TBaseForm(parent), m_docNo(docNo)
{
    setObjectName(QStringLiteral("F_Invoice"));
    setWindowTitle(QStringLiteral("开发票"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("结账单号："), this), 0, 0);
    Label2 = new QLabel(docNo, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: blue"));
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("消费金额："), this), 1, 0);
    Label4 = new QLabel(consume + QStringLiteral("元"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    grid->addWidget(Label4, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("发票金额："), this), 2, 0);
    KWFloatEdit1 = new TKWFloatEdit(this);
    KWFloatEdit1->setObjectName(QStringLiteral("KWFloatEdit1"));
    KWFloatEdit1->SetValue(0);
    grid->addWidget(KWFloatEdit1, 2, 1);
    KWButton1 = new TKWButton(QStringLiteral("保存"), this);
    KWButton1->setObjectName(QStringLiteral("KWButton1"));
    // Enter saves, as this is the dialog's default button.
    KWButton1->setDefault(true);
    KWButton2 = new TKWButton(QStringLiteral("取消 Esc"), this);
    KWButton2->setObjectName(QStringLiteral("KWButton2"));
    grid->addWidget(KWButton1, 3, 0);
    grid->addWidget(KWButton2, 3, 1);
    connect(KWButton1, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(KWButton2, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(300, 160);
    KWFloatEdit1->setFocus();
}

// Ends in one of three ways: an error leaves the dialog open with the typed amount, a recorded
// invoice accepts it, and a refusal sets Refused and rejects it.
void TInvoiceDialog::SaveClick()
{
    // Override cursors stack up, so each path must restore exactly once. It happens before a
    // message appears, which would otherwise show under the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool recorded = false;
    try {
        recorded = RecordInvoice(m_docNo, Money::FromDouble(KWFloatEdit1->Value()));
    } catch (const EHallError &e) {
        QApplication::restoreOverrideCursor();
        ShowErrorDlg(e.Text());
        return;
    }
    QApplication::restoreOverrideCursor();
    if (recorded) {
        accept();
        return;
    }
    // Cancelling also ends in a rejected dialog; this flag lets the caller tell a refusal from it.
    Refused = true;
    ShowTipBox(kAlreadyInvoicedText);
    reject();
}

TInvoiceQuery::TInvoiceQuery(QWidget *parent) : TReportForm(QStringLiteral("发票查询"), parent)
{
    // The query supplies a caption and a key per entry. The keys '1' and '0' must match what the
    // case expression in InvoiceView yields.
    AddFilter({TReportFilter::fkCombo,
               kInvoiceFilter,
               QStringLiteral("发票记录："),
               QStringLiteral("select '已开发票', '1' union all select '未开发票', '0'"),
               {},
               {},
               {},
               100,
               true});
    AddFilter({TReportFilter::fkText, kBillFilter, QStringLiteral("结账单号："), {}, {}, {}, {}, 140, false});
    KWPNGButton1 =
        AddToolButton(QStringLiteral("开发票"), QStringLiteral("KWPNGButton1"), [this] { KWPNGButton1Click(); });
    TReportGrid *grid = AddGrid(InvoiceView(), this);
    grid->PopupMenu->addAction(QStringLiteral("开   发   票"), this, [this] { KWPNGButton1Click(); });
    Body->addWidget(grid);
}

void TInvoiceQuery::KWPNGButton1Click()
{
    TReportGrid *grid = Grids.first();
    // An empty list or no current row leaves nothing to invoice.
    if (!grid->HasRows() || grid->CurrentRow() < 0)
        return;
    // Turns away a bill already shown with an amount, without opening the dialog. The grid may be
    // older than the database, so RecordInvoice can still refuse later.
    if (Money::FromVariant(grid->CurrentValue(QStringLiteral("bInvoice"))) > Money()) {
        ShowTipBox(kAlreadyInvoicedText);
        return;
    }
    // Taken as a copy before the new query, which replaces the rows it was read from.
    const QString docNo = grid->CurrentValue(QStringLiteral("bDocNo")).toString().trimmed();
    TInvoiceDialog dialog(docNo, MoneyText(Money::FromVariant(grid->CurrentValue(QStringLiteral("bConsumeM")))), this);
    // The refused bill is read again too: the grid shows the amount the other station kept.
    if (dialog.exec() == QDialog::Accepted || dialog.Refused) {
        Query();
        // The new query may move the row, so the bill is looked up by number. With the filter on
        // '0', a bill just given an amount above zero no longer matches and leaves the list.
        grid->GoToRow(QStringLiteral("bDocNo"), docNo);
    }
}

void RegisterInvoiceQuery()
{
    RegisterFormClass(QStringLiteral("TF_InvoiceQuery"), [] { return new TInvoiceQuery; });
}

QList<TReportView> InvoiceQueryPrints()
{
    // The print uses the same view as the grid, so a change to InvoiceView affects both.
    return {InvoiceView()};
}
