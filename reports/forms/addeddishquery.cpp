#include "reports/forms/addeddishquery.h"

#include "controls/kwdateedit.h"
#include "foundation/formregistry.h"
#include "core/prompts.h"
#include "reports/dmreports.h"
#include "reports/forms/placefilters.h"
#include "reports/forms/reporttemplates.h"
#include "core/settlementjoins.h"
#include "reports/frxreport.h"

#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString kBillFilter = QStringLiteral("edtBillNo");
const QString kGoodsFilter = QStringLiteral("edtGoodsID");
const QString kRoomFilter = QStringLiteral("KWCmbRoomInfo");
const QString kTableFilter = QStringLiteral("KWCmbTableInfo");
const QString kWaiterFilter = QStringLiteral("KWCmbWaiter");

// A grid above, a caption and a grid below.
QSplitter *MasterDetail(QWidget *parent, QWidget *master, const QString &caption, QWidget *&lower)
{
    auto *split = new QSplitter(Qt::Vertical, parent);
    split->addWidget(master);
    lower = new QWidget(split);
    auto *layout = new QVBoxLayout(lower);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!caption.isEmpty())
        layout->addWidget(new QLabel(caption, lower));
    return split;
}

// The print menu's preview gives way to a print of the form's own template.
void ReplacePreview(QMenu *menu, const QString &caption, QObject *context, std::function<void()> run)
{
    QAction *preview = menu->actions().value(0);
    QAction *print = new QAction(caption, menu);
    QObject::connect(print, &QAction::triggered, context, std::move(run));
    menu->insertAction(preview, print);
    menu->removeAction(preview);
}

// ---- 加单查询 ----

// Open and settled lines of every bill, equal lines once.
const QString kBillLines = QStringLiteral(
    "(select dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, dGoodsNum,"
    " dGoodsNum * dAgioPrice as dGoodsMoney, dAddMan, dUser from BillDetail"
    " union select dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, dGoodsNum,"
    " dGoodsNum * dAgioPrice as dGoodsMoney, dAddMan, dUser from ReckonDT) as lines");

const QString kBillColumns = QStringLiteral(
    "BillInfo.bID, BillInfo.bInTime, BillInfo.bManNum, BillInfo.bRoomID, BillInfo.bTableID, BillInfo.bWaiter,"
    " BillInfo.bMebID, BillInfo.bUser, BillInfo.bDocNo, BillInfo.bPosID, BillInfo.bRoomName, BillInfo.bTableName");

QList<TFilterUse> BillFilters()
{
    return {{kBillFilter, {QStringLiteral("BillInfo.bID"), QStringLiteral("BillInfo.bDocNo")}},
            {kRoomFilter, {QStringLiteral("BillInfo.bRoomID")}},
            {kTableFilter, {QStringLiteral("BillInfo.bTableID")}},
            {kWaiterFilter, {QStringLiteral("BillInfo.bWaiter")}, true}};
}

QList<TGridColumn> LineColumns()
{
    return {TextColumn(QStringLiteral("dGoodsID"), QStringLiteral("商品编号")),
            TextColumn(QStringLiteral("dGoodsName"), QStringLiteral("商品名称"), 140),
            TextColumn(QStringLiteral("dGoodsUnit"), QStringLiteral("单位"), 50),
            MoneyColumn(QStringLiteral("dGoodsPrice"), QStringLiteral("单价"), false),
            MoneyColumn(QStringLiteral("dAgioPrice"), QStringLiteral("折后单价"), false),
            SummedColumn(QStringLiteral("dGoodsNum"), QStringLiteral("销售数量")),
            MoneyColumn(QStringLiteral("dGoodsMoney"), QStringLiteral("金额")),
            TextColumn(QStringLiteral("dAddMan"), QStringLiteral("加单人")),
            TextColumn(QStringLiteral("dUser"), QStringLiteral("加单操作员"))};
}

QList<TGridColumn> BillColumns()
{
    return {TextColumn(QStringLiteral("bID"), QStringLiteral("单据号"), 120),
            TextColumn(QStringLiteral("bInTime"), QStringLiteral("开台日期"), 130),
            SummedColumn(QStringLiteral("bManNum"), QStringLiteral("人数"), 50),
            TextColumn(QStringLiteral("bRoomName"), QStringLiteral("餐厅")),
            TextColumn(QStringLiteral("bTableName"), QStringLiteral("餐台")),
            TextColumn(QStringLiteral("bWaiter"), QStringLiteral("服务员")),
            TextColumn(QStringLiteral("bMebID"), QStringLiteral("会员编号")),
            TextColumn(QStringLiteral("bUser"), QStringLiteral("开台操作员")),
            TextColumn(QStringLiteral("bDocNo"), QStringLiteral("结账单据号"), 120),
            TextColumn(QStringLiteral("bPosID"), QStringLiteral("POS机编号"))};
}

TReportView OpenBillsView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.Select = QStringLiteral("select ") + kBillColumns + QStringLiteral(" from BillInfo");
    v.DateColumn = QStringLiteral("BillInfo.bInTime");
    v.Filters = BillFilters();
    v.Columns = BillColumns();
    return v;
}

TReportView OpenBillLinesView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid2DBTableView1");
    v.Select = QStringLiteral("select lines.dGoodsID, lines.dGoodsName, lines.dGoodsUnit, lines.dGoodsPrice,"
                              " lines.dAgioPrice, lines.dGoodsNum, lines.dGoodsMoney, lines.dAddMan, lines.dUser from ")
               + kBillLines;
    v.Where = QStringLiteral("lines.dBillID = :bID");
    v.Few = true;
    v.Columns = LineColumns();
    return v;
}

// One row per line; a bill without lines gives one row.
TReportView OpenBillPrintView()
{
    TReportView v;
    v.Select = QStringLiteral("select ") + kBillColumns
               + QStringLiteral(", lines.dGoodsID, lines.dGoodsName, lines.dGoodsUnit, lines.dGoodsPrice,"
                                " lines.dAgioPrice, lines.dGoodsNum, lines.dGoodsMoney, lines.dAddMan, lines.dUser"
                                " from BillInfo left join ")
               + kBillLines + QStringLiteral(" on lines.dBillID = BillInfo.bID");
    v.DateColumn = QStringLiteral("BillInfo.bInTime");
    v.Filters = BillFilters();
    v.Columns = BillColumns().mid(0, 5) + LineColumns();
    v.Template = QStringLiteral("FrOpenTableBillQueryPrint");
    v.Title = QStringLiteral("加单查询");
    return v;
}

// ---- 项目反查 ----

TReportView GoodsView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.SummaryTable = QStringLiteral("SumDayGoods");
    v.SummaryKeys = QStringList{QStringLiteral("sGoodsID")};
    v.Select = QStringLiteral("select GoodsInfo.gID, GoodsInfo.gName, GoodsInfo.gJM, GoodsInfo.gUnit, GoodsInfo.gSellM,"
                              " GoodsInfo.gMonmRebate from GoodsInfo join summed on summed.sGoodsID = GoodsInfo.gID");
    v.Filters << TFilterUse{kGoodsFilter,
                            {QStringLiteral("GoodsInfo.gID"), QStringLiteral("GoodsInfo.gName"), QStringLiteral("GoodsInfo.gJM")}};
    v.OrderBy = QStringLiteral("GoodsInfo.gID");
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("gID"), QStringLiteral("商品编号")),
                 TextColumn(QStringLiteral("gName"), QStringLiteral("商品名称"), 140),
                 TextColumn(QStringLiteral("gJM"), QStringLiteral("商品简码")),
                 TextColumn(QStringLiteral("gUnit"), QStringLiteral("单位"), 50),
                 MoneyColumn(QStringLiteral("gSellM"), QStringLiteral("预设售价"), false),
                 TextColumn(QStringLiteral("gMonmRebate"), QStringLiteral("预设折扣"))};
    v.Template = QStringLiteral("FrItemReverse");
    v.Title = QStringLiteral("项目反查");
    return v;
}

// Every line once, under the bill it was ordered on; a sale without a bill (the fast-food
// counter's) goes by its settlement number.
const QString kSalesSelect =
    QStringLiteral(
        "select ReckonDT.dGoodsID, ReckonDT.dGoodsName, ReckonDT.dGoodsJM, ReckonDT.dGoodsUnit, ReckonDT.dGoodsPrice,"
        " ReckonDT.dGoodsNum, ReckonDT.dRateAgio, ReckonDT.dAgioPrice, ReckonDT.dAgioPrice * ReckonDT.dGoodsNum as dSumMoney,"
        " coalesce(BillInfo.bID, ReckonDT.dDocNo) as bID, RoomInfo.rName, TableInfo.tName, ReckonBF.bDate, PersonnelInfo.pName,"
        " GoodsInfo.gSellM, GoodsInfo.gStockM, GoodsInfo.gMonmRebate"
        " from ReckonDT left join ReckonBF on ReckonBF.bDocNo = ReckonDT.dDocNo"
        " left join GoodsInfo on GoodsInfo.gID = ReckonDT.dGoodsID")
    + LineBillJoin()
    + QStringLiteral(" left join RoomInfo on RoomInfo.rID = BillInfo.bRoomID"
                     " left join TableInfo on TableInfo.tID = BillInfo.bTableID"
                     " left join PersonnelInfo on PersonnelInfo.pID = BillInfo.bUser");

QList<TGridColumn> SalesColumns()
{
    return {TextColumn(QStringLiteral("bID"), QStringLiteral("销售单据号"), 120),
            MoneyColumn(QStringLiteral("dAgioPrice"), QStringLiteral("单价"), false),
            TextColumn(QStringLiteral("dGoodsNum"), QStringLiteral("数量"), 50),
            MoneyColumn(QStringLiteral("dSumMoney"), QStringLiteral("金额")),
            TextColumn(QStringLiteral("rName"), QStringLiteral("餐厅")),
            TextColumn(QStringLiteral("tName"), QStringLiteral("餐台")),
            TextColumn(QStringLiteral("bDate"), QStringLiteral("点菜时间"), 130),
            TextColumn(QStringLiteral("pName"), QStringLiteral("点菜员"))};
}

TReportView SalesView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid2DBTableView1");
    v.Select = kSalesSelect;
    v.Where = QStringLiteral("ReckonDT.dGoodsID = :gID");
    v.DateColumn = QStringLiteral("ReckonBF.bDate");
    v.WholeDays = true;
    v.Columns = SalesColumns();
    return v;
}

// The lines of every goods, or of the goods whose number is the filter text.
TReportView SalesPrintView(const QString &templ)
{
    TReportView v;
    v.Select = kSalesSelect; // two equal lines are two sales
    v.DateColumn = QStringLiteral("ReckonBF.bDate");
    v.WholeDays = true;
    v.Columns = QList<TGridColumn>{TextColumn(QStringLiteral("dGoodsID"), QStringLiteral("商品编号")),
                                   TextColumn(QStringLiteral("dGoodsName"), QStringLiteral("商品名称"), 140)}
                + SalesColumns();
    v.Template = templ;
    v.Title = QStringLiteral("项目反查");
    return v;
}

// ---- 赠菜查询 ----

// The gift lines of settled bills (at the settlement's time, at the table of the bill they were
// ordered on) and of open ones (at the time they were ordered); each line once. The range's
// settlements are picked first (`offset 0` keeps them apart), so a month reaches its gift lines
// and bills through their settlement numbers instead of hashing every gift line and bill kept; a
// long range is still hashed.
QString Gifts()
{
    return QStringLiteral(
               "(select ReckonDT.dGoodsID, ReckonDT.dGoodsName, ReckonDT.dGoodsUnit, ReckonDT.dGoodsNum,"
               " ReckonDT.dGoodsPrice, ReckonDT.dGoodsNum * ReckonDT.dGoodsPrice as dSumMoney, ReckonBF.bDate as dDate,"
               " ReckonDT.dWhys, BillInfo.bRoomID, BillInfo.bRoomName, BillInfo.bTableID, BillInfo.bTableName"
               " from (select bDocNo, bDate from ReckonBF where bDate between :BeginDate and :EndDate offset 0) as ReckonBF"
               " join ReckonDT on ReckonDT.dDocNo = ReckonBF.bDocNo and ReckonDT.dState = 2")
           + LineBillJoin(QStringLiteral("join"))
           + QStringLiteral(" union all"
                            " select BillDetail.dGoodsID, BillDetail.dGoodsName, BillDetail.dGoodsUnit, BillDetail.dGoodsNum,"
                            " BillDetail.dGoodsPrice, BillDetail.dGoodsNum * BillDetail.dGoodsPrice, BillDetail.dBeginTime,"
                            " BillDetail.dWhys, BillInfo.bRoomID, BillInfo.bRoomName, BillInfo.bTableID, BillInfo.bTableName"
                            " from BillDetail join BillInfo on BillInfo.bID = BillDetail.dBillID where BillDetail.dState = 2) as gifts");
}

QList<TFilterUse> GiftFilters()
{
    return {{kRoomFilter, {QStringLiteral("gifts.bRoomID"), QStringLiteral("gifts.bRoomName")}},
            {kTableFilter, {QStringLiteral("gifts.bTableID"), QStringLiteral("gifts.bTableName")}}};
}

const QString kGiftLineSelect = QStringLiteral(
    "select gifts.dGoodsID, gifts.dGoodsName, gifts.dGoodsUnit, gifts.dGoodsNum, gifts.dGoodsPrice, gifts.dSumMoney,"
    " gifts.dDate, gifts.dWhys, gifts.bRoomID, gifts.bRoomName, gifts.bTableID, gifts.bTableName from ");

TReportView GiftPlacesView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    // Distinct places: the gifts need not be distinct first.
    v.Select = QStringLiteral("select distinct gifts.bRoomID, gifts.bRoomName, gifts.bTableID, gifts.bTableName from ")
               + Gifts();
    v.DateColumn = QStringLiteral("gifts.dDate");
    v.Filters = GiftFilters();
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("bRoomID"), QStringLiteral("餐厅编号")),
                 TextColumn(QStringLiteral("bRoomName"), QStringLiteral("餐厅名称")),
                 TextColumn(QStringLiteral("bTableID"), QStringLiteral("餐台编号")),
                 TextColumn(QStringLiteral("bTableName"), QStringLiteral("餐台名称"))};
    v.Template = QStringLiteral("FrAddDishStati");
    return v;
}

QList<TGridColumn> GiftColumns()
{
    return {TextColumn(QStringLiteral("dGoodsID"), QStringLiteral("商品编号")),
            TextColumn(QStringLiteral("dGoodsName"), QStringLiteral("商品名称"), 140),
            TextColumn(QStringLiteral("dGoodsUnit"), QStringLiteral("单位"), 50),
            SummedColumn(QStringLiteral("dGoodsNum"), QStringLiteral("数量"), 50),
            MoneyColumn(QStringLiteral("dGoodsPrice"), QStringLiteral("价格"), false),
            MoneyColumn(QStringLiteral("dSumMoney"), QStringLiteral("金额")),
            TextColumn(QStringLiteral("dDate"), QStringLiteral("日期"), 130),
            TextColumn(QStringLiteral("dWhys"), QStringLiteral("原因"), 120)};
}

TReportView GiftLinesView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid2DBTableView1");
    v.Select = kGiftLineSelect + Gifts();
    v.Where = QStringLiteral("gifts.bRoomID = :bRoomID and gifts.bTableID = :bTableID");
    v.DateColumn = QStringLiteral("gifts.dDate");
    v.OrderBy = QStringLiteral("gifts.dGoodsID");
    v.Columns = GiftColumns();
    return v;
}

TReportView GiftPrintView(const QString &templ)
{
    TReportView v;
    v.Select = kGiftLineSelect + Gifts();
    v.DateColumn = QStringLiteral("gifts.dDate");
    v.Filters = GiftFilters();
    v.OrderBy = QStringLiteral("gifts.dGoodsID");
    v.Columns = QList<TGridColumn>{TextColumn(QStringLiteral("bRoomName"), QStringLiteral("餐厅名称")),
                                   TextColumn(QStringLiteral("bTableName"), QStringLiteral("餐台名称"))}
                + GiftColumns();
    v.Template = templ;
    v.Title = QStringLiteral("赠菜查询");
    return v;
}

// ---- 退菜查询 ----

TReportView CancelView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.Select = QStringLiteral("select cDate, cGoodsID, cGoodsName, cGoodsUnit, cGoodsPrice, cGoodsNum,"
                              " cGoodsNum * cGoodsPrice as cSumMoney, cAddMan as cAddFormPerson,"
                              " cUser as cCancelFormPerson, cWhys from BillCancel");
    v.DateColumn = QStringLiteral("cDate");
    v.Filters << TFilterUse{kGoodsFilter, {QStringLiteral("cGoodsID"), QStringLiteral("cGoodsName")}};
    v.Columns = {TextColumn(QStringLiteral("cDate"), QStringLiteral("日期"), 130),
                 TextColumn(QStringLiteral("cGoodsID"), QStringLiteral("项目编号")),
                 TextColumn(QStringLiteral("cGoodsName"), QStringLiteral("项目名称"), 140),
                 TextColumn(QStringLiteral("cGoodsUnit"), QStringLiteral("单位"), 50),
                 MoneyColumn(QStringLiteral("cGoodsPrice"), QStringLiteral("价格"), false),
                 SummedColumn(QStringLiteral("cGoodsNum"), QStringLiteral("数量"), 50),
                 MoneyColumn(QStringLiteral("cSumMoney"), QStringLiteral("合计")),
                 TextColumn(QStringLiteral("cAddFormPerson"), QStringLiteral("加单人")),
                 TextColumn(QStringLiteral("cCancelFormPerson"), QStringLiteral("退单人")),
                 TextColumn(QStringLiteral("cWhys"), QStringLiteral("原因"), 120)};
    v.Template = QStringLiteral("FrCancelBill");
    v.Title = QStringLiteral("退菜查询");
    return v;
}

// ---- 退台查询 ----

// A withdrawal of a table or room that no longer exists drops out.
const QString kWithdrawJoins = QStringLiteral(
    " join TableInfo on TableInfo.tID = WithdrawTableMain.wTableID"
    " join RoomInfo on RoomInfo.rID = WithdrawTableMain.wRoomID");

QList<TFilterUse> WithdrawFilters()
{
    return {{kRoomFilter, {QStringLiteral("WithdrawTableMain.wRoomID")}},
            {kTableFilter, {QStringLiteral("WithdrawTableMain.wTableID")}}};
}

TReportView WithdrawalsView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.Select = QStringLiteral("select WithdrawTableMain.wID, WithdrawTableMain.wInTime, RoomInfo.rName, TableInfo.tName,"
                              " WithdrawTableMain.wManNum, WithdrawTableMain.wWaiter, WithdrawTableMain.wUser,"
                              " WithdrawTableMain.wPosID from WithdrawTableMain")
               + kWithdrawJoins;
    v.DateColumn = QStringLiteral("WithdrawTableMain.wInTime");
    v.WholeDays = true;
    v.Filters = WithdrawFilters();
    v.Columns = {TextColumn(QStringLiteral("wID"), QStringLiteral("单据号"), 120),
                 TextColumn(QStringLiteral("wInTime"), QStringLiteral("开台日期"), 130),
                 TextColumn(QStringLiteral("rName"), QStringLiteral("餐厅")),
                 TextColumn(QStringLiteral("tName"), QStringLiteral("餐台")),
                 TextColumn(QStringLiteral("wManNum"), QStringLiteral("人数"), 50),
                 TextColumn(QStringLiteral("wWaiter"), QStringLiteral("服务员")),
                 TextColumn(QStringLiteral("wUser"), QStringLiteral("开台操作员")),
                 TextColumn(QStringLiteral("wPosID"), QStringLiteral("POS机编号"))};
    return v;
}

QList<TGridColumn> WithdrawLineColumns()
{
    return {TextColumn(QStringLiteral("wGoodsID"), QStringLiteral("商品编号")),
            TextColumn(QStringLiteral("wGoodsName"), QStringLiteral("商品名称"), 140),
            TextColumn(QStringLiteral("wGoodsUnit"), QStringLiteral("单位"), 50),
            MoneyColumn(QStringLiteral("wGoodsPrice"), QStringLiteral("单价"), false),
            TextColumn(QStringLiteral("wGoodsNum"), QStringLiteral("数量"), 50),
            MoneyColumn(QStringLiteral("wGoodsMoney"), QStringLiteral("金额"), false),
            TextColumn(QStringLiteral("wAddMan"), QStringLiteral("加单人"))};
}

TReportView WithdrawLinesView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid2DBTableView1");
    v.Select = QStringLiteral("select wGoodsID, wGoodsName, wGoodsUnit, wGoodsPrice, wGoodsNum,"
                              " wGoodsPrice * wGoodsNum as wGoodsMoney, wAddMan, wUser from WithdrawTableDetail");
    v.Where = QStringLiteral("wBillID = :wID");
    v.Few = true;
    v.Columns = WithdrawLineColumns() << TextColumn(QStringLiteral("wUser"), QStringLiteral("加单操作员"));
    return v;
}

TReportView WithdrawPrintView()
{
    TReportView v;
    v.Select = QStringLiteral(
                   "select WithdrawTableMain.wID, WithdrawTableMain.wInTime, WithdrawTableMain.wRoomID, RoomInfo.rName,"
                   " WithdrawTableMain.wTableID, TableInfo.tName, WithdrawTableMain.wManNum, WithdrawTableMain.wWaiter,"
                   " WithdrawTableMain.wUser as AddBillOperator, WithdrawTableMain.wPosID, WithdrawTableDetail.wGoodsID,"
                   " WithdrawTableDetail.wGoodsName, WithdrawTableDetail.wGoodsUnit, WithdrawTableDetail.wGoodsPrice,"
                   " WithdrawTableDetail.wGoodsNum, WithdrawTableDetail.wUser as wAddFoodOperator,"
                   " WithdrawTableDetail.wGoodsPrice * WithdrawTableDetail.wGoodsNum as wGoodsMoney,"
                   " WithdrawTableDetail.wAddMan from WithdrawTableMain"
                   " left join WithdrawTableDetail on WithdrawTableDetail.wBillID = WithdrawTableMain.wID")
               + kWithdrawJoins;
    v.DateColumn = QStringLiteral("WithdrawTableMain.wInTime");
    v.WholeDays = true;
    v.Filters = WithdrawFilters();
    v.Columns = QList<TGridColumn>{TextColumn(QStringLiteral("wID"), QStringLiteral("单据号"), 120),
                                   TextColumn(QStringLiteral("wInTime"), QStringLiteral("开台日期"), 130),
                                   TextColumn(QStringLiteral("rName"), QStringLiteral("餐厅")),
                                   TextColumn(QStringLiteral("tName"), QStringLiteral("餐台"))}
                + WithdrawLineColumns();
    v.Template = QStringLiteral("FrWithDrawTableQueryPrint");
    v.Title = QStringLiteral("退台查询");
    return v;
}

} // namespace

TAddedDishQuery::TAddedDishQuery(QWidget *parent) : TReportForm(QStringLiteral("加单查询"), parent)
{
    AddFilter(RoomFilter(kRoomFilter));
    AddFilter(TableFilter(kTableFilter, kRoomFilter, false, true));
    AddFilter({TReportFilter::fkCombo, kWaiterFilter, QStringLiteral("服务员："),
               QStringLiteral("select pName, pID from PersonnelInfo where pState = 1"), {}, {}, {}, 100, true});
    AddFilter({TReportFilter::fkText, kBillFilter, QStringLiteral("单据号："), {}, {}, {},
               QStringLiteral("可以输入单据号或POS机编号或餐厅或餐台或开单人或服务员"), 140, false});
    QWidget *lower = nullptr;
    cxGrid1 = AddGrid(OpenBillsView(), this);
    QSplitter *split = MasterDetail(this, cxGrid1, QStringLiteral("销售明细："), lower);
    cxGrid2 = AddGrid(OpenBillLinesView(), lower, true);
    lower->layout()->addWidget(cxGrid2);
    Body->addWidget(split);
    // The lines follow a click, not the moves of the current row.
    connect(cxGrid1->View(), &QAbstractItemView::clicked, this, [this] {
        m_clickedBill = cxGrid1->CurrentValue(QStringLiteral("bID")).toString();
        ReadLines();
    });
}

void TAddedDishQuery::RunQuery()
{
    TReportForm::RunQuery();
    // The last clicked bill's lines stay until another bill is clicked.
    ReadLines();
}

void TAddedDishQuery::ReadLines()
{
    cxGrid2->Close();
    if (m_clickedBill.isEmpty())
        return;
    try {
        OpenGrid(cxGrid2, {{QStringLiteral("bID"), m_clickedBill}});
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
}

TBoundSql TAddedDishQuery::PrintSql() const
{
    return BuildViewSql(OpenBillPrintView(), Filters, FilterValues(), BeginText(), EndText());
}

QString TAddedDishQuery::PrintTemplate() const
{
    return OpenBillPrintView().Template;
}

void TAddedDishQuery::DesignTemplate()
{
    try {
        EnsureReportFormTemplate(PrintTemplate());
    } catch (const EReportError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    DesignReport(ReportTemplatePath(PrintTemplate()));
}

TItemReverseQuery::TItemReverseQuery(QWidget *parent) : TReportForm(QStringLiteral("项目反查"), parent)
{
    AddFilter({TReportFilter::fkText, kGoodsFilter, QStringLiteral("商品编号："), {}, {}, {},
               QStringLiteral("可以输入项目编号或项目名称或餐厅或餐台"), 140, false});
    QWidget *lower = nullptr;
    cxGrid1 = AddGrid(GoodsView(), this);
    QSplitter *split = MasterDetail(this, cxGrid1, QString(), lower);
    cxGrid2 = AddGrid(SalesView(), lower, true);
    lower->layout()->addWidget(cxGrid2);
    Body->addWidget(split);
    LinkDetail(cxGrid1, cxGrid2, {QStringLiteral("gID")});
    ReplacePreview(PrintMenu, QStringLiteral("打印报表"), this, [this] {
        if (!cxGrid1->HasRows())
            return;
        try {
            PreviewRows(QStringLiteral("FrItemReversePrint"), PrintSql(), dtpBegin->Date().toString(QStringLiteral("yyyy-MM-dd")),
                        dtpEnd->Date().toString(QStringLiteral("yyyy-MM-dd")));
        } catch (const EHallError &e) {
            ShowErrorDlg(e.Text());
        }
    });
}

TBoundSql TItemReverseQuery::PrintSql() const
{
    TReportView v = SalesPrintView(PrintTemplate());
    const QString goods = FilterValues().value(kGoodsFilter);
    if (!goods.isEmpty())
        v.Where = QStringLiteral("ReckonDT.dGoodsID = :GoodsID");
    TBoundSql sql = BuildViewSql(v, Filters, {}, BeginText(), EndText());
    if (!goods.isEmpty())
        sql.Bind(QStringLiteral("GoodsID"), goods);
    return sql;
}

QString TItemReverseQuery::PrintTemplate() const
{
    return QStringLiteral("FrItemReverse");
}

TGiftedDishQuery::TGiftedDishQuery(QWidget *parent) : TReportForm(QStringLiteral("赠菜查询"), parent)
{
    AddFilter(RoomFilter(kRoomFilter, true));
    AddFilter(TableFilter(kTableFilter, kRoomFilter, true));
    QWidget *lower = nullptr;
    cxGrid1 = AddGrid(GiftPlacesView(), this);
    QSplitter *split = MasterDetail(this, cxGrid1, QString(), lower);
    cxGrid2 = AddGrid(GiftLinesView(), lower);
    lower->layout()->addWidget(cxGrid2);
    Body->addWidget(split);
    LinkDetail(cxGrid1, cxGrid2, {QStringLiteral("bRoomID"), QStringLiteral("bTableID")});
    ReplacePreview(PrintMenu, QStringLiteral("打印报表"), this, [this] {
        if (!cxGrid1->HasRows())
            return;
        try {
            PreviewRows(QStringLiteral("FrAddDishStatiPrint"), PrintSql());
        } catch (const EHallError &e) {
            ShowErrorDlg(e.Text());
        }
    });
}

TBoundSql TGiftedDishQuery::PrintSql() const
{
    return BuildViewSql(GiftPrintView(PrintTemplate()), Filters, FilterValues(), BeginText(), EndText());
}

QString TGiftedDishQuery::PrintTemplate() const
{
    return QStringLiteral("FrAddDishStati");
}

TReturnedDishQuery::TReturnedDishQuery(QWidget *parent) : TReportForm(QStringLiteral("退菜查询"), parent)
{
    AddFilter({TReportFilter::fkText, kGoodsFilter, QStringLiteral("项目编号："), {}, {}, {},
               QStringLiteral("可以输入项目编号或项目名称或加单人或退单人或原因"), 140, false});
    Body->addWidget(AddGrid(CancelView(), this));
}

TTableCancelQuery::TTableCancelQuery(QWidget *parent) : TReportForm(QStringLiteral("退台查询"), parent)
{
    AddFilter(RoomFilter(kRoomFilter));
    AddFilter(TableFilter(kTableFilter, kRoomFilter));
    QWidget *lower = nullptr;
    cxGrid1 = AddGrid(WithdrawalsView(), this);
    QSplitter *split = MasterDetail(this, cxGrid1, QString(), lower);
    cxGrid2 = AddGrid(WithdrawLinesView(), lower, true);
    lower->layout()->addWidget(cxGrid2);
    Body->addWidget(split);
    LinkDetail(cxGrid1, cxGrid2, {QStringLiteral("wID")});
}

TBoundSql TTableCancelQuery::PrintSql() const
{
    return BuildViewSql(WithdrawPrintView(), Filters, FilterValues(), BeginText(), EndText());
}

QString TTableCancelQuery::PrintTemplate() const
{
    return WithdrawPrintView().Template;
}

void RegisterBillQueries()
{
    RegisterFormClass(QStringLiteral("TF_OpenTableBillQuery"), [] { return new TAddedDishQuery; });
    RegisterFormClass(QStringLiteral("TF_ItemReverse"), [] { return new TItemReverseQuery; });
    RegisterFormClass(QStringLiteral("TF_AddDishStati"), [] { return new TGiftedDishQuery; });
    RegisterFormClass(QStringLiteral("TF_CancelFormStati"), [] { return new TReturnedDishQuery; });
    RegisterFormClass(QStringLiteral("TF_WithDrawTableQuery"), [] { return new TTableCancelQuery; });
}

QList<TReportView> BillQueryPrints()
{
    return {OpenBillPrintView(),          SalesPrintView(QStringLiteral("FrItemReverse")),
            SalesPrintView(QStringLiteral("FrItemReversePrint")), GiftPrintView(QStringLiteral("FrAddDishStati")),
            GiftPrintView(QStringLiteral("FrAddDishStatiPrint")), CancelView(),
            WithdrawPrintView()};
}
