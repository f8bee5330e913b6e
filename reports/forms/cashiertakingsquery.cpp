#include "reports/forms/cashiertakingsquery.h"

#include "controls/kwdateedit.h"
#include "foundation/formregistry.h"
#include "core/prompts.h"
#include "reports/forms/placefilters.h"
#include "core/settlementjoins.h"

#include <QItemSelectionModel>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kCondition = QStringLiteral("KWEdtBillId");
const QString kSignCondition = QStringLiteral("KWEdtCashier");
const QString kRoomFilter = QStringLiteral("KWCmbRoomInfo");
const QString kTableFilter = QStringLiteral("KWCmbTableInfo");

// The tenders of a settlement: field, caption, and whether only the rows of single settlements
// show it. The deposit a settlement used stands beside the cash that moved (negative when the
// deposit's rest went back), so a row's tenders add up to its takings; the cash-point summary
// keeps no deposit sums, and the summed views leave it out alike.
struct TTender {
    const char *Field;
    const char *Caption;
    bool RowsOnly = false;
};
const TTender kTenders[] = {{"bConsumeM", "应收金额"}, {"bIncomeM", "实收金额"}, {"bDeposit", "押金", true},
                            {"bCash", "现金"},         {"bICCard", "储值卡"},     {"bTicket", "代金券"},
                            {"bSignDoc", "经理签单"},  {"bArrear", "挂账"},       {"bBankCard", "银行卡"},
                            {"bOther", "其它付款"},    {"bZfb", "支付宝"},        {"bWx", "微信"},
                            {"bTruncM", "抹零金额"},   {"bDeductM", "优惠金额"}};

// The summed field of a tender: "bCashSum"; the two mobile payments keep their names.
QString SumField(const QString &field)
{
    return field == QLatin1String("bZfb") || field == QLatin1String("bWx") ? field : field + QStringLiteral("Sum");
}

// The tender columns as stored or summed; `arrear` captions bArrear, `ticket` shows vouchers.
QList<TGridColumn> TenderColumns(bool summed, const QString &arrear, bool ticket)
{
    QList<TGridColumn> columns;
    for (const TTender &t : kTenders) {
        const QString field = QString::fromLatin1(t.Field);
        if ((field == QLatin1String("bTicket") && !ticket) || (t.RowsOnly && summed))
            continue;
        const QString caption = field == QLatin1String("bArrear") ? arrear : QString::fromUtf8(t.Caption);
        columns << MoneyColumn(summed ? SumField(field) : field, caption);
    }
    return columns;
}

// Every tender under its summed name; `format` takes the field's name after its "b" (summed
// raw, or read from a day summary's "s" column).
QString TenderSums(const QString &format = QStringLiteral("sum(ReckonBF.b%1)"))
{
    QStringList sums;
    for (const TTender &t : kTenders) {
        if (t.RowsOnly)
            continue;
        const QString field = QString::fromLatin1(t.Field);
        sums << format.arg(field.mid(1)) + QStringLiteral(" as ") + SumField(field);
    }
    return sums.join(QStringLiteral(", "));
}

QString TenderFields()
{
    QStringList fields;
    for (const TTender &t : kTenders)
        fields << QStringLiteral("ReckonBF.") + QString::fromLatin1(t.Field);
    return fields.join(QStringLiteral(", "));
}

// The tenders on a settlement's first bill only (a linked group's master bill), zero on the
// other bills of the group: a row per bill then counts the group's money once. A sale without
// a bill is its own row.
QString FirstBillTenderFields()
{
    QStringList fields;
    for (const TTender &t : kTenders)
        fields << OnFirstBill(QStringLiteral("ReckonBF.") + QString::fromLatin1(t.Field)) + QStringLiteral(" as ")
                      + QString::fromLatin1(t.Field);
    return fields.join(QStringLiteral(", "));
}

// The settlements with their bills' rooms and tables and their cashier; a sale without a bill
// (the fast-food counter's) has no room or table and goes by its settlement number.
const QString kBillJoins = QStringLiteral(
    " from ReckonBF left join BillInfo on BillInfo.bDocNo = ReckonBF.bDocNo"
    " left join RoomInfo on RoomInfo.rID = BillInfo.bRoomID"
    " left join TableInfo on TableInfo.tID = BillInfo.bTableID"
    " join PersonnelInfo on PersonnelInfo.pID = ReckonBF.bUser");
const QString kBillNo = QStringLiteral("coalesce(BillInfo.bID, ReckonBF.bDocNo)");
const QString kRoomID = QStringLiteral("coalesce(BillInfo.bRoomID, '')");
const QString kTableID = QStringLiteral("coalesce(BillInfo.bTableID, '')");

TReportView View(const QString &name, const QString &select, const QString &groupBy, QList<TGridColumn> columns,
                 const QString &templ, const QString &title)
{
    TReportView v;
    v.Name = name;
    v.Select = select;
    v.DateColumn = QStringLiteral("ReckonBF.bDate");
    v.GroupBy = groupBy;
    v.Few = !groupBy.isEmpty();
    v.Columns = std::move(columns);
    v.Template = templ;
    v.Title = title;
    return v;
}

// The `value`s of a settlement's bills as one text, in the order of `order`, or with `distinct`
// each value once in its own order. Most settlements have one bill, whose value is taken as it
// is: only a linked group's values are sorted, not every settlement's one.
QString BillsText(const QString &value, const QString &order, bool distinct = false)
{
    const QString joined = distinct ? QStringLiteral("(select string_agg(distinct u.v, ',') from unnest(array_agg(%1)) as u(v))").arg(value)
                                    : QStringLiteral("(select string_agg(u.v, ',' order by u.k) from unnest(array_agg(%1), array_agg(%2))"
                                                     " as u(v, k))")
                                          .arg(value, order);
    return QStringLiteral("case when count(*) = 1 then min(%1) else %2 end").arg(value, joined);
}

// One row per settlement in number order: a linked group's bills are listed in it, its money
// counted once, under the station that took it.
TReportView CashDetailView()
{
    const QString bill = kBillNo;
    TReportView v = View(
        QStringLiteral("cxGrid1DBTableView1"),
        QStringLiteral("select %1 as bID, %4 as bPosID, %2 as rName,"
                       " %3 as tName, ReckonBF.bDate,"
                       " PersonnelInfo.pName, ")
                .arg(BillsText(bill, bill), BillsText(QStringLiteral("RoomInfo.rName"), QString(), true),
                     BillsText(QStringLiteral("TableInfo.tName"), bill), TakingStation(QStringLiteral("min(BillInfo.bPosID)")))
            + TenderFields() + kBillJoins,
        QStringLiteral("ReckonBF.bDocNo, PersonnelInfo.pID"),
        QList<TGridColumn>{TextColumn(QStringLiteral("bID"), QStringLiteral("单据编号"), 120),
                           TextColumn(QStringLiteral("bPosID"), QStringLiteral("收银点编号")),
                           TextColumn(QStringLiteral("rName"), QStringLiteral("餐厅")),
                           TextColumn(QStringLiteral("tName"), QStringLiteral("餐台")),
                           TextColumn(QStringLiteral("bDate"), QStringLiteral("结账时间"), 130),
                           TextColumn(QStringLiteral("pName"), QStringLiteral("收银员"))}
            + TenderColumns(false, QStringLiteral("挂账"), true),
        QStringLiteral("FrGatherCash"), QStringLiteral("收银明细"));
    v.Few = false; // a row per settlement: as many as the bills
    v.OrderBy = QStringLiteral("ReckonBF.bDocNo");
    v.Filters << TFilterUse{kCondition,
                            {kBillNo, TakingStation(QStringLiteral("BillInfo.bPosID")), QStringLiteral("RoomInfo.rName"),
                             QStringLiteral("TableInfo.tName"), QStringLiteral("ReckonBF.bUser"),
                             QStringLiteral("PersonnelInfo.pName"), QStringLiteral("PersonnelInfo.pJM")}};
    return v;
}

// The takings per cash point (the station that took each settlement's money) from the settlements summed
// per day and cash point, the range's partial days raw: a year reads a few thousand day rows.
TReportView CashPointView()
{
    TReportView v = View(QStringLiteral("cxGrid2DBTableView1"),
                         QStringLiteral("select s.sPosID as bPosID, ") + TenderSums(QStringLiteral("s.s%1"))
                             + QStringLiteral(" from summed as s"),
                         {},
                         QList<TGridColumn>{TextColumn(QStringLiteral("bPosID"), QStringLiteral("收银点编号"))}
                             + TenderColumns(true, QStringLiteral("客户挂账"), false),
                         QStringLiteral("FrGatherCashPosStati"), QStringLiteral("按收银点汇总"));
    v.DateColumn.clear();
    v.SummaryTable = QStringLiteral("SumDayPos");
    v.SummaryKeys = {QStringLiteral("sPosID")};
    v.Filters << TFilterUse{kCondition, {QStringLiteral("s.sPosID")}};
    v.OrderBy = QStringLiteral("s.sPosID");
    v.Few = true;
    return v;
}

TReportView CashierView()
{
    TGridColumn count = TextColumn(QStringLiteral("ReckonCount"), QStringLiteral("笔数"), 50);
    count.Footer = TGridColumn::fkSum;
    TReportView v = View(
        QStringLiteral("cxGrid3DBTableView1"),
        QStringLiteral("select ReckonBF.bUser, PersonnelInfo.pName, count(*) as ReckonCount, ") + TenderSums()
            + QStringLiteral(" from ReckonBF join PersonnelInfo on PersonnelInfo.pID = ReckonBF.bUser"),
        QStringLiteral("ReckonBF.bUser, PersonnelInfo.pName"),
        QList<TGridColumn>{TextColumn(QStringLiteral("pName"), QStringLiteral("收银员")), count}
            + TenderColumns(true, QStringLiteral("客户挂账"), true),
        QStringLiteral("FrGatherCashReceiStati"), QStringLiteral("按收银员汇总"));
    v.Filters << TFilterUse{kCondition, {QStringLiteral("ReckonBF.bUser"), QStringLiteral("PersonnelInfo.pName"),
                                         QStringLiteral("PersonnelInfo.pJM")}};
    return v;
}

TReportView SignView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.Select = QStringLiteral(
        "select ReckonSign.sDate, coalesce(PersonnelInfo.pName, '') as sCashier, ReckonSign.sUser as sSignatory,"
        " ReckonSign.sDocNo, ReckonSign.sBillMoney, ReckonSign.sSignMoney, ReckonSign.sMemo"
        " from ReckonSign join ReckonBF on ReckonBF.bDocNo = ReckonSign.sDocNo"
        " left join PersonnelInfo on PersonnelInfo.pID = ReckonBF.bUser");
    v.DateColumn = QStringLiteral("ReckonSign.sDate");
    v.Filters << TFilterUse{kSignCondition, {QStringLiteral("PersonnelInfo.pName"), QStringLiteral("ReckonSign.sMemo"),
                                             QStringLiteral("ReckonSign.sDocNo")}};
    v.Columns = {TextColumn(QStringLiteral("sDate"), QStringLiteral("签单时间"), 130),
                 TextColumn(QStringLiteral("sCashier"), QStringLiteral("收银员")),
                 TextColumn(QStringLiteral("sSignatory"), QStringLiteral("签单人")),
                 TextColumn(QStringLiteral("sDocNo"), QStringLiteral("单据编号"), 120),
                 MoneyColumn(QStringLiteral("sBillMoney"), QStringLiteral("应付金额")),
                 MoneyColumn(QStringLiteral("sSignMoney"), QStringLiteral("签单金额")),
                 TextColumn(QStringLiteral("sMemo"), QStringLiteral("备注"), 120)};
    v.Template = QStringLiteral("FrSignBill");
    v.Title = QStringLiteral("签单查询");
    return v;
}

const QList<TFilterUse> kRoomAndTable{{kRoomFilter, {kRoomID}}, {kTableFilter, {kTableID}}};

QString BillSelect()
{
    return QStringLiteral("select distinct %1 as bRoomID, RoomInfo.rName, %2 as bTableID, TableInfo.tName,"
                          " %3 as bID, ReckonBF.bDate, PersonnelInfo.pName, ")
               .arg(kRoomID, kTableID, kBillNo)
           + FirstBillTenderFields() + kBillJoins;
}

QList<TGridColumn> BillColumns()
{
    return QList<TGridColumn>{TextColumn(QStringLiteral("bID"), QStringLiteral("单据编号"), 120),
                              TextColumn(QStringLiteral("bDate"), QStringLiteral("结账时间"), 130),
                              TextColumn(QStringLiteral("pName"), QStringLiteral("收银员"))}
           + TenderColumns(false, QStringLiteral("客户挂账"), true);
}

// The rooms and tables with a bill settled in the range, read from the bills summed per day and
// place (the range's partial days raw): a month after years of bills reads a month of day rows,
// not every bill of the years. The sales without a bill are the row of no room and no table.
TReportView RoomTableView()
{
    TReportView v = View(QStringLiteral("cxGrid1DBTableView1"),
                         QStringLiteral("select s.sRoomID as bRoomID, RoomInfo.rName, s.sTableID as bTableID,"
                                        " TableInfo.tName from summed as s left join RoomInfo on RoomInfo.rID = s.sRoomID"
                                        " left join TableInfo on TableInfo.tID = s.sTableID"),
                         {},
                         {TextColumn(QStringLiteral("bRoomID"), QStringLiteral("餐厅编号")),
                          TextColumn(QStringLiteral("rName"), QStringLiteral("餐厅名称")),
                          TextColumn(QStringLiteral("bTableID"), QStringLiteral("餐台编号")),
                          TextColumn(QStringLiteral("tName"), QStringLiteral("餐台名称"))},
                         QStringLiteral("FrGatherCashBillStati"), QStringLiteral("收款查询-单据汇总"));
    v.DateColumn.clear();
    v.SummaryTable = QStringLiteral("SumDayBill");
    v.SummaryKeys = {QStringLiteral("sRoomID"), QStringLiteral("sTableID")};
    v.Filters = {{kRoomFilter, {QStringLiteral("s.sRoomID")}}, {kTableFilter, {QStringLiteral("s.sTableID")}}};
    v.OrderBy = QStringLiteral("s.sRoomID, s.sTableID");
    v.Few = true;
    return v;
}

TReportView BillsOfTableView()
{
    TReportView v = View(QStringLiteral("cxGrid2DBTableView1"), BillSelect(), {}, BillColumns(), {}, {});
    v.Where = QStringLiteral("%1 = :bRoomID and %2 = :bTableID").arg(kRoomID, kTableID);
    return v;
}

TReportView BillPrintView()
{
    TReportView v = View(QString(), BillSelect(), {},
                         QList<TGridColumn>{TextColumn(QStringLiteral("rName"), QStringLiteral("餐厅名称")),
                                            TextColumn(QStringLiteral("tName"), QStringLiteral("餐台名称"))}
                             + BillColumns(),
                         QStringLiteral("FrGatherCashBillStatiPrint"), QStringLiteral("收款查询-单据汇总"));
    v.Filters = kRoomAndTable;
    return v;
}

TReportView DateView()
{
    QList<TGridColumn> columns{TextColumn(QStringLiteral("bDate"), QStringLiteral("日期"), 90)};
    return View(QStringLiteral("cxGrid1DBTableView1"),
                QStringLiteral("select left(ReckonBF.bDate, 10) as bDate, ") + TenderSums() + QStringLiteral(" from ReckonBF"),
                QStringLiteral("left(ReckonBF.bDate, 10)"), columns + TenderColumns(true, QStringLiteral("客户挂账"), true),
                QStringLiteral("FrGatherCashDateStati"), QStringLiteral("收款查询-日汇总"));
}

} // namespace

TCashierTakingsQuery::TCashierTakingsQuery(QWidget *parent) : TReportForm(QStringLiteral("收银查询"), parent)
{
    AddFilter({TReportFilter::fkText, kCondition, QStringLiteral("查询条件："), {}, {}, {},
               QStringLiteral("可以输入单据编号或POS编号或餐厅或餐台或收银员"), 140, false});
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    for (const TReportView &view : {CashDetailView(), CashPointView(), CashierView()})
        cxPageControl1->addTab(AddGrid(view, cxPageControl1), view.Title);
    Body->addWidget(cxPageControl1);
}

TReportGrid *TCashierTakingsQuery::ActiveGrid() const
{
    return Grids.value(cxPageControl1->currentIndex());
}

TSignedBillQuery::TSignedBillQuery(QWidget *parent) : TReportForm(QStringLiteral("签单查询"), parent)
{
    AddFilter({TReportFilter::fkText, kSignCondition, QStringLiteral("查询条件："), {}, {}, {},
               QStringLiteral("可以输入收银员或签单人或单据编号或签单备注"), 140, false});
    Body->addWidget(AddGrid(SignView(), this));
}

void TSignedBillQuery::showEvent(QShowEvent *event)
{
    TReportForm::showEvent(event);
    dtpBegin->setFocus();
}

TTakingsByBillQuery::TTakingsByBillQuery(QWidget *parent)
    : TReportForm(QStringLiteral("收款查询-单据汇总"), parent)
{
    AddFilter(RoomFilter(kRoomFilter));
    AddFilter(TableFilter(kTableFilter, kRoomFilter));
    auto *split = new QSplitter(Qt::Vertical, this);
    cxGridRoom = AddGrid(RoomTableView(), split);
    cxGridBill = AddGrid(BillsOfTableView(), split, true);
    Body->addWidget(split);
    PrintMenu->addAction(QStringLiteral("打印报表"), this, [this] {
        if (cxGridRoom->HasRows())
            PreviewRows(QStringLiteral("FrGatherCashBillStatiPrint"), PrintSql());
    });
    LinkDetail(cxGridRoom, cxGridBill, {QStringLiteral("bRoomID"), QStringLiteral("bTableID")});
}

QString TTakingsByBillQuery::PrintTemplate() const
{
    return QStringLiteral("FrGatherCashBillStati");
}

TBoundSql TTakingsByBillQuery::PrintSql() const
{
    return BuildViewSql(BillPrintView(), Filters, FilterValues(), BeginText(), EndText());
}

TTakingsByDayQuery::TTakingsByDayQuery(QWidget *parent) : TReportForm(QStringLiteral("收款查询-日汇总"), parent)
{
    Body->addWidget(AddGrid(DateView(), this));
}

void RegisterGatherCashForms()
{
    RegisterFormClass(QStringLiteral("TF_GatherCashStati"), [] { return new TCashierTakingsQuery; });
    RegisterFormClass(QStringLiteral("TF_SignFormStati"), [] { return new TSignedBillQuery; });
    RegisterFormClass(QStringLiteral("TF_GatherCashBillStati"), [] { return new TTakingsByBillQuery; });
    RegisterFormClass(QStringLiteral("TF_GatherCashDateStati"), [] { return new TTakingsByDayQuery; });
}

QList<TReportView> GatherCashPrints()
{
    TReportView bills = BillPrintView();
    TReportView billsOfRoom = bills;
    billsOfRoom.Template = QStringLiteral("FrGatherCashBillStati");
    return {CashDetailView(), CashPointView(), CashierView(), SignView(), billsOfRoom, bills, DateView()};
}
