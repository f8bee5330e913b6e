#include "reports/forms/invoicequery.h"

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

const QString kAlreadyInvoicedText = QStringLiteral("该单据已经开过发票，请重新选择！");

namespace {

const QString kInvoiceFilter = QStringLiteral("KWCmbInvoice");
const QString kBillFilter = QStringLiteral("KWEdtAddTicketId");
const QString kTicketFilter = QStringLiteral("KWEdtAddTicketId");
const QString kCashierFilter = QStringLiteral("KWEdtReceiver");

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

// The guest is a name as typed at settlement, the cashier a staff id shown by name.
TReportView TicketView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.Select =
        QStringLiteral("select ReckonTicket.tNo, ReckonTicket.tDocNo, ReckonTicket.tBillDate, ReckonTicket.tBillMoney,"
                       " ReckonTicket.tPresentMoney, ReckonTicket.tParValue, ReckonTicket.tGuest,"
                       " coalesce(Cashier.pName, '') as tUserName"
                       " from ReckonTicket left join PersonnelInfo as Cashier on Cashier.pID = ReckonTicket.tUser");
    v.DateColumn = QStringLiteral("ReckonTicket.tBillDate");
    v.Filters << TFilterUse{kTicketFilter,
                            {QStringLiteral("ReckonTicket.tNo"), QStringLiteral("ReckonTicket.tDocNo"),
                             QStringLiteral("ReckonTicket.tGuest"), QStringLiteral("Cashier.pName")}};
    v.Columns = {TextColumn(QStringLiteral("tNo"), QStringLiteral("赠券编号"), 110),
                 TextColumn(QStringLiteral("tDocNo"), QStringLiteral("结账单号"), 120),
                 TextColumn(QStringLiteral("tBillDate"), QStringLiteral("结账时间"), 130),
                 MoneyColumn(QStringLiteral("tBillMoney"), QStringLiteral("结账金额")),
                 MoneyColumn(QStringLiteral("tPresentMoney"), QStringLiteral("预付赠券")),
                 MoneyColumn(QStringLiteral("tParValue"), QStringLiteral("赠券面额")),
                 TextColumn(QStringLiteral("tGuest"), QStringLiteral("宾客姓名")),
                 TextColumn(QStringLiteral("tUserName"), QStringLiteral("收银员"))};
    v.Template = QStringLiteral("FrPresentTicket");
    v.Title = QStringLiteral("赠券查询");
    return v;
}

// The tenders of a hand-over: field, caption.
struct THandOverColumn {
    const char *Field;
    const char *Caption;
};
const THandOverColumn kHandOverColumns[] = {
    {"bConsumeM", "应收金额"},  {"bIncomeM", "实收金额"},    {"bCash", "现金"},       {"bICCard", "储值卡金额"},
    {"bTicket", "代金券金额"},  {"bBankCard", "银行卡金额"}, {"bArrear", "挂账金额"}, {"bSignDoc", "签单金额"},
    {"bOther", "其它金额"},     {"bZfb", "支付宝"},          {"bWx", "微信"},         {"bInvoice", "发票"},
    {"bDestMoney", "预定押金"}, {"bForegift", "营业押金"},   {"bTopUp", "会员充值"},  {"bUndoM", "反结账冲减"}};

// The cashier as typed: the id or the name, exactly.
const QString kExactCashier =
    QStringLiteral(":cashier = '' or HandOver.bUser = :cashier or PersonnelInfo.pName = :cashier");

TReportView HandOverView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    QStringList sums{QStringLiteral("sum(HandOver.bDeductM) as bDeductM")};
    // A row per hand-over, with its program and station: one operator's shifts at several
    // programs or stations in the same minute stay apart.
    v.Columns = {TextColumn(QStringLiteral("bName"), QStringLiteral("收银员")),
                 TextColumn(QStringLiteral("bDate"), QStringLiteral("交班日期"), 130),
                 TextColumn(QStringLiteral("bProgram"), QStringLiteral("收银程序")),
                 TextColumn(QStringLiteral("bPOSID"), QStringLiteral("收银点编号"))};
    for (const THandOverColumn &c : kHandOverColumns) {
        const QString field = QString::fromLatin1(c.Field);
        sums << QStringLiteral("sum(HandOver.%1) as %1").arg(field);
        v.Columns << MoneyColumn(field, QString::fromUtf8(c.Caption));
    }
    v.Select = QStringLiteral("select HandOver.bUser, PersonnelInfo.pName as bName, HandOver.bDate, ")
               + HandOverProgramSql(QStringLiteral("HandOver.bZt")) + QStringLiteral(" as bProgram, HandOver.bPOSID, ")
               + sums.join(QStringLiteral(", "))
               + QStringLiteral(" from HandOver join PersonnelInfo on PersonnelInfo.pID = HandOver.bUser");
    v.Where = kExactCashier;
    v.DateColumn = QStringLiteral("HandOver.bDate");
    v.GroupBy = QStringLiteral("HandOver.bID, HandOver.bUser, PersonnelInfo.pName, HandOver.bDate, HandOver.bZt, "
                               "HandOver.bPOSID");
    v.OrderBy = QStringLiteral("HandOver.bDate, HandOver.bID");
    v.Template = QStringLiteral("FrNextShiftStati");
    v.Title = QStringLiteral("交班查询");
    return v;
}

} // namespace

QString HandOverProgramSql(const QString &column)
{
    // The codes of the settlements' bZt.
    return QStringLiteral("case %1 when 0 then '前台' when 2 then '触摸屏点菜' when 3 then '快餐' else '' end")
        .arg(column);
}

bool RecordInvoice(const QString &docNo, Money amount)
{
    TSqlHelper sql;
    sql.SetSql(QStringLiteral("update ReckonBF set bInvoice = :amount where bDocNo = :no and bInvoice = 0"));
    sql.Parameters().ParamByName(QStringLiteral("amount")).Value = QVariant::fromValue(amount);
    sql.Parameters().ParamByName(QStringLiteral("no")).Value = docNo;
    return sql.ExecSql() > 0;
}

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

void TInvoiceDialog::SaveClick()
{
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
    Refused = true;
    ShowTipBox(kAlreadyInvoicedText);
    reject();
}

TInvoiceQuery::TInvoiceQuery(QWidget *parent) : TReportForm(QStringLiteral("发票查询"), parent)
{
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
    if (!grid->HasRows() || grid->CurrentRow() < 0)
        return;
    if (Money::FromVariant(grid->CurrentValue(QStringLiteral("bInvoice"))) > Money()) {
        ShowTipBox(kAlreadyInvoicedText);
        return;
    }
    const QString docNo = grid->CurrentValue(QStringLiteral("bDocNo")).toString().trimmed();
    TInvoiceDialog dialog(docNo, MoneyText(Money::FromVariant(grid->CurrentValue(QStringLiteral("bConsumeM")))), this);
    // The refused bill is read again too: the grid shows the amount the other station kept.
    if (dialog.exec() == QDialog::Accepted || dialog.Refused) {
        Query();
        grid->GoToRow(QStringLiteral("bDocNo"), docNo);
    }
}

TVoucherQuery::TVoucherQuery(QWidget *parent) : TReportForm(QStringLiteral("赠券查询"), parent)
{
    AddFilter({TReportFilter::fkText,
               kTicketFilter,
               QStringLiteral("赠券编号："),
               {},
               {},
               {},
               QStringLiteral("可以输入赠券编号或结账单号或宾客姓名或收银员姓名"),
               140,
               false});
    Body->addWidget(AddGrid(TicketView(), this));
}

THandOverQuery::THandOverQuery(QWidget *parent) : TReportForm(QStringLiteral("交班查询"), parent)
{
    AddFilter({TReportFilter::fkText,
               kCashierFilter,
               QStringLiteral("收银员："),
               {},
               {},
               {},
               QStringLiteral("可以输入收银员名称或编号"),
               140,
               false});
    Body->addWidget(AddGrid(HandOverView(), this));
}

void THandOverQuery::RunQuery()
{
    OpenGrid(Grids.first(), {{QStringLiteral("cashier"), FilterValues().value(kCashierFilter)}});
}

void RegisterInvoiceForms()
{
    RegisterFormClass(QStringLiteral("TF_InvoiceQuery"), [] { return new TInvoiceQuery; });
    RegisterFormClass(QStringLiteral("TF_AddTicketStati"), [] { return new TVoucherQuery; });
    RegisterFormClass(QStringLiteral("TF_NextShiftStati"), [] { return new THandOverQuery; });
}

QList<TReportView> InvoicePrints()
{
    return {InvoiceView(), TicketView(), HandOverView()};
}
