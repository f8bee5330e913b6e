#include "reports/forms/goodssoldquery.h"

#include "controls/kwcombobox.h"
#include "foundation/formregistry.h"
#include "core/prompts.h"
#include "reports/forms/reportcharts.h"
#include "core/settlementfigures.h"
#include "core/settlementjoins.h"
#include "core/staffnames.h"

#include <QChartView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kCondition = QStringLiteral("KWEdtBillId");

// Selling money at list price, and the profit over the unit cost, of lines or summed lines. A
// gift (state 2) sold nothing and earned nothing: both are 0 for it, as the sales ranking counts
// it, whatever its list price.
const QString kMoney =
    QStringLiteral("case when ReckonDT.dState = 2 then 0 else ReckonDT.dGoodsPrice * ReckonDT.dGoodsNum end");
const QString kProfit = QStringLiteral(
    "case when ReckonDT.dState = 2 then 0 else (ReckonDT.dGoodsPrice - ReckonDT.dCostPrice) * ReckonDT.dGoodsNum end");

// The margin in per cent of `profit` over `money`, 0 where the money is 0. Both are
// expressions: a product divides as a whole.
QString Margin(const QString &profit, const QString &money)
{
    return QStringLiteral("case when (%2) = 0 then 0 else round((%1) * 100 / (%2), 2) end").arg(profit, money);
}

TGridColumn NumberColumn(const QString &field, const QString &caption, bool sum = true)
{
    TGridColumn c = TextColumn(field, caption, 70);
    c.Footer = sum ? TGridColumn::fkSum : TGridColumn::fkNone;
    return c;
}

QList<TGridColumn> LineColumns()
{
    return {TextColumn(QStringLiteral("dGoodsID"), QStringLiteral("商品编号")),
            TextColumn(QStringLiteral("dGoodsName"), QStringLiteral("商品名称"), 140),
            TextColumn(QStringLiteral("dGoodsUnit"), QStringLiteral("单位"), 50),
            MoneyColumn(QStringLiteral("dGoodsPrice"), QStringLiteral("销售单价"), false),
            NumberColumn(QStringLiteral("dGoodsNum"), QStringLiteral("销售数量")),
            MoneyColumn(QStringLiteral("dSumMoney"), QStringLiteral("总金额")),
            MoneyColumn(QStringLiteral("dProfit"), QStringLiteral("利润")),
            NumberColumn(QStringLiteral("dInterestRate"), QStringLiteral("毛利率(%)"), false)};
}

const QString kLineFields =
    QStringLiteral(
        "ReckonDT.dGoodsID, ReckonDT.dGoodsName, ReckonDT.dGoodsUnit, ReckonDT.dGoodsPrice, ReckonDT.dGoodsNum, %1 as dSumMoney,"
        " %2 as dProfit, %3 as dInterestRate, ReckonDT.dUser, ReckonDT.dWaiter")
        .arg(kMoney, kProfit, Margin(kProfit, kMoney));
const QString kLines = QStringLiteral(" from ReckonBF join ReckonDT on ReckonDT.dDocNo = ReckonBF.bDocNo");
const QString kPlaces = QStringLiteral(
    " left join RoomInfo on RoomInfo.rID = BillInfo.bRoomID left join TableInfo on TableInfo.tID = BillInfo.bTableID");
// A settlement's bills with their places; a sale without a bill (the fast-food counter's) is
// listed under its own number.
const QString kBills = QStringLiteral(" left join BillInfo on BillInfo.bDocNo = ReckonBF.bDocNo") + kPlaces;
// Each line under the bill it was ordered on: a linked group's lines once, not under every bill.
const QString kLineJoins = kLines + LineBillJoin() + kPlaces;
const QString kBillNo = QStringLiteral("coalesce(BillInfo.bID, ReckonBF.bDocNo)");
// The bill's waiter as "[number]name", whichever program opened the bill.
const QString kBillWaiter = StaffTextSql(QStringLiteral("BillInfo.bWaiter"));
// The bill's columns, or the settlement's own for a sale without a bill; the station that took
// the money, as the takings list it; a linked group's consumption on its master bill, so the
// bills' footer counts it once; the member of the settlement that was paid.
const QString kBillFields =
    QStringLiteral("%2 as bPosID, RoomInfo.rName, TableInfo.tName,"
                   " coalesce(BillInfo.bManNum, 0) as bManNum, coalesce(BillInfo.bUser, ReckonBF.bUser) as bUser,"
                   " coalesce(%3, '') as bWaiter, %1 as bConsumeM,"
                   " ReckonBF.bMebID")
        .arg(OnFirstBill(SettlementConsumeSql()), TakingStation(QStringLiteral("BillInfo.bPosID")), kBillWaiter);

// The filter text equal to one of `columns`.
TFilterUse Whole(const QStringList &columns)
{
    TFilterUse use{kCondition, columns};
    use.Exact = true;
    return use;
}

// Whole values on the lines: bill number (`bill`), goods code, short code or name.
TFilterUse ExactOnLines(const QString &bill, bool shortCode)
{
    QStringList columns{bill, QStringLiteral("ReckonDT.dGoodsID")};
    if (shortCode)
        columns << QStringLiteral("ReckonDT.dGoodsJM");
    columns << QStringLiteral("ReckonDT.dGoodsName");
    return Whole(columns);
}

TReportView BillsView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.Select = QStringLiteral("select %1 as bID, ReckonBF.bDate, %2 from ReckonBF").arg(kBillNo, kBillFields) + kBills;
    v.DateColumn = QStringLiteral("ReckonBF.bDate");
    v.Filters << TFilterUse{kCondition,
                            {kBillNo, TakingStation(QStringLiteral("BillInfo.bPosID")),
                             QStringLiteral("RoomInfo.rName"), QStringLiteral("TableInfo.tName"), kBillWaiter}};
    TGridColumn guests = NumberColumn(QStringLiteral("bManNum"), QStringLiteral("人数"));
    v.Columns = {TextColumn(QStringLiteral("bID"), QStringLiteral("单据号"), 120),
                 TextColumn(QStringLiteral("bDate"), QStringLiteral("结账日期"), 130),
                 TextColumn(QStringLiteral("bPosID"), QStringLiteral("POS机编号")),
                 TextColumn(QStringLiteral("rName"), QStringLiteral("餐厅")),
                 TextColumn(QStringLiteral("tName"), QStringLiteral("餐台")),
                 guests,
                 TextColumn(QStringLiteral("bWaiter"), QStringLiteral("服务员")),
                 MoneyColumn(QStringLiteral("bConsumeM"), QStringLiteral("消费金额")),
                 TextColumn(QStringLiteral("bMebID"), QStringLiteral("会员编号"))};
    v.Template = QStringLiteral("FrSellBillMain");
    v.Title = QStringLiteral("销售单据表");
    v.WideRows = true;
    return v;
}

// The lines of one bill over whole days of the range.
TReportView BillLinesView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid2DBTableView1");
    v.Select = QStringLiteral("select %1 as bID, ReckonBF.bDate, ").arg(kBillNo) + kLineFields + kLineJoins;
    // The bill's settlement (a sale without a bill's is the number itself) is looked up first: its
    // lines are then read by their settlement, where otherwise every line of the days would be
    // joined to its own bill before the bill's were picked.
    v.Where = QStringLiteral("ReckonBF.bDate between :DayBegin and :DayEnd and %1 = :bID and ReckonBF.bDocNo in"
                             " (select b.bDocNo from BillInfo b where b.bID = :bID union all select :bID)")
                  .arg(kBillNo);
    v.Few = true;
    v.Columns = LineColumns();
    return v;
}

// The summed goods figures of the range (whole past days from the goods summary), per line
// state so that a gift's list price is no sale.
const QStringList kGoodsKeys{QStringLiteral("sGoodsID"), QStringLiteral("sGoodsName"), QStringLiteral("sGoodsUnit"),
                             QStringLiteral("sState")};
const QString kSummedGoods = QStringLiteral("summed as g");
const QString kSummedMoney = QStringLiteral("sum(case when g.sState = 2 then 0 else g.sPriceMoney end)");
const QString kSummedProfit =
    QStringLiteral("sum(case when g.sState = 2 then 0 else g.sPriceMoney - g.sCostMoney end)");

// Every line once, under the bill it was ordered on; the footer from the goods summary.
TReportView LinesView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid3DBTableView1");
    v.Select = QStringLiteral("select ReckonDT.dBillID as bID, ReckonBF.bDate, ") + kLineFields + kLines;
    v.DateColumn = QStringLiteral("ReckonBF.bDate");
    v.Filters << ExactOnLines(QStringLiteral("ReckonDT.dBillID"), true);
    v.TotalsTable = QStringLiteral("SumDayGoods");
    v.TotalsKeys = {QStringLiteral("sState")};
    v.Totals =
        QStringLiteral("select sum(g.sLines), sum(g.sQty), %1, %2 from summed as g").arg(kSummedMoney, kSummedProfit);
    v.Columns = QList<TGridColumn>{TextColumn(QStringLiteral("bID"), QStringLiteral("单据号"), 120),
                                   TextColumn(QStringLiteral("bDate"), QStringLiteral("结账日期"), 130)}
                + LineColumns();
    v.Template = QStringLiteral("FrSellBillDetail");
    v.Title = QStringLiteral("销售商品明细表");
    return v;
}

TReportView GoodsView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid4DBTableView1");
    v.SummaryTable = QStringLiteral("SumDayGoods");
    v.SummaryKeys = kGoodsKeys;
    // The short code is the goods item's: the summary keeps no short code of the line.
    v.Select = QStringLiteral("select g.sGoodsID as dGoodsID, g.sGoodsName as dGoodsName, g.sGoodsUnit as dGoodsUnit,"
                              " sum(g.sQty) as dSunNum, %4 as dSumMoney, %1 as dSumProfit,"
                              " %2 as dInterestRate from %3 left join GoodsInfo on GoodsInfo.gID = g.sGoodsID")
                   .arg(kSummedProfit, Margin(kSummedProfit, kSummedMoney), kSummedGoods, kSummedMoney);
    v.Filters << Whole({QStringLiteral("g.sGoodsID"), QStringLiteral("GoodsInfo.gJM"), QStringLiteral("g.sGoodsName")});
    v.GroupBy = QStringLiteral("g.sGoodsID, g.sGoodsName, g.sGoodsUnit");
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("dGoodsID"), QStringLiteral("商品编号")),
                 TextColumn(QStringLiteral("dGoodsName"), QStringLiteral("商品名称"), 140),
                 TextColumn(QStringLiteral("dGoodsUnit"), QStringLiteral("单位"), 50),
                 NumberColumn(QStringLiteral("dSunNum"), QStringLiteral("销售数量")),
                 MoneyColumn(QStringLiteral("dSumMoney"), QStringLiteral("总销售额")),
                 MoneyColumn(QStringLiteral("dSumProfit"), QStringLiteral("利润")),
                 NumberColumn(QStringLiteral("dInterestRate"), QStringLiteral("毛利率(%)"), false)};
    v.Template = QStringLiteral("FrSellGoodGather");
    v.Title = QStringLiteral("销售商品汇总表");
    return v;
}

TReportView TypeView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid5DBTableView1");
    v.SummaryTable = QStringLiteral("SumDayGoods");
    v.SummaryKeys = kGoodsKeys;
    v.Select =
        QStringLiteral("select GType.tID as bGoodTypeId, GType.tName as bGoodTypeName,"
                       " sum(g.sQty) as bSumNum, %4 as bSumMoney, %1 as bProfit,"
                       " %2 as bInterestRate from %3"
                       " join GoodsInfo on GoodsInfo.gID = g.sGoodsID join GType on GType.tID = GoodsInfo.gTypeID")
            .arg(kSummedProfit, Margin(kSummedProfit, kSummedMoney), kSummedGoods, kSummedMoney);
    v.GroupBy = QStringLiteral("GType.tID, GType.tName");
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("bGoodTypeName"), QStringLiteral("类别名称"), 120),
                 NumberColumn(QStringLiteral("bSumNum"), QStringLiteral("销售数量")),
                 MoneyColumn(QStringLiteral("bSumMoney"), QStringLiteral("总销售额")),
                 MoneyColumn(QStringLiteral("bProfit"), QStringLiteral("利润")),
                 NumberColumn(QStringLiteral("bInterestRate"), QStringLiteral("毛利率(%)"), false)};
    v.Template = QStringLiteral("FrSellGoodType");
    v.Title = QStringLiteral("销售商品分类表");
    return v;
}

// One row per sold line of the bills of the range, for the templates that group by bill.
TReportView BillsPrintView(const QString &templ)
{
    TReportView v;
    v.Select = QStringLiteral("select %1 as bID, ReckonBF.bDate, %2, ReckonDT.dAgioPrice, ").arg(kBillNo, kBillFields)
               + kLineFields + kLineJoins;
    v.DateColumn = QStringLiteral("ReckonBF.bDate");
    v.Filters << ExactOnLines(kBillNo, false);
    v.Columns = QList<TGridColumn>{TextColumn(QStringLiteral("bID"), QStringLiteral("单据号"), 120),
                                   TextColumn(QStringLiteral("bDate"), QStringLiteral("结账日期"), 130),
                                   TextColumn(QStringLiteral("tName"), QStringLiteral("餐台"))}
                + LineColumns();
    v.Template = templ;
    v.Title = QStringLiteral("销售单据表");
    return v;
}

// The pie's value field per selector item; the label field is the first.
struct TPieBinding {
    QString Label;
    QStringList Values; // "销售数量", "销售金额", "利润"
};
// The goods pie plots the quantity under "销售数量", as the type pie does.
const TPieBinding kGoodsPie{QStringLiteral("dGoodsName"),
                            {QStringLiteral("dSunNum"), QStringLiteral("dSumMoney"), QStringLiteral("dInterestRate")}};
const TPieBinding kTypePie{QStringLiteral("bGoodTypeName"),
                           {QStringLiteral("bSumNum"), QStringLiteral("bSumMoney"), QStringLiteral("bInterestRate")}};
const QStringList kAnalyses{QStringLiteral("销售数量"), QStringLiteral("销售金额"), QStringLiteral("利润")};

QWidget *ChartPage(QChartView *chart, TKWComboBox *selector, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("分析内容"), page));
    bar->addWidget(selector);
    bar->addStretch();
    layout->addLayout(bar);
    layout->addWidget(chart, 1);
    for (const QString &item : kAnalyses)
        selector->addItem(item);
    selector->SetText(kAnalyses.first());
    return page;
}

} // namespace

TGoodsSoldQuery::TGoodsSoldQuery(QWidget *parent) : TReportForm(QStringLiteral("销售商品查询"), parent)
{
    AddFilter({TReportFilter::fkText,
               kCondition,
               QStringLiteral("查询条件："),
               {},
               {},
               {},
               QStringLiteral("可以输入单据号或POS机编号或餐厅或餐台或开单人或服务员"),
               140,
               false});
    KWPageControl1 = new QTabWidget(this);
    KWPageControl1->setObjectName(QStringLiteral("KWPageControl1"));

    auto *split = new QSplitter(Qt::Vertical, KWPageControl1);
    BillMainGrid = AddGrid(BillsView(), split);
    auto *lower = new QWidget(split);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    KWLblSellBill = new QLabel(QStringLiteral("销售单据："), lower);
    KWLblSellBill->setObjectName(QStringLiteral("KWLblSellBill"));
    lowerLayout->addWidget(KWLblSellBill);
    BillDetailGrid = AddGrid(BillLinesView(), lower, true);
    lowerLayout->addWidget(BillDetailGrid);
    KWPageControl1->addTab(split, QStringLiteral(" 销售单据表 "));
    LinesGrid = AddGrid(LinesView(), KWPageControl1);
    KWPageControl1->addTab(LinesGrid, QStringLiteral(" 销售商品明细表 "));
    GoodsGrid = AddGrid(GoodsView(), KWPageControl1);
    KWPageControl1->addTab(GoodsGrid, QStringLiteral(" 销售商品汇总表 "));
    DBChart1 = NewChartView(QString(), KWPageControl1);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    KWCmbAnalyseGoods = new TKWComboBox(KWPageControl1);
    KWCmbAnalyseGoods->setObjectName(QStringLiteral("KWCmbAnalyseGoods"));
    KWPageControl1->addTab(ChartPage(DBChart1, KWCmbAnalyseGoods, KWPageControl1),
                           QStringLiteral(" 销售商品汇总图表 "));
    TypeGrid = AddGrid(TypeView(), KWPageControl1);
    KWPageControl1->addTab(TypeGrid, QStringLiteral(" 销售商品分类表 "));
    DBChart2 = NewChartView(QString(), KWPageControl1);
    DBChart2->setObjectName(QStringLiteral("DBChart2"));
    KWCmbAnalyseType = new TKWComboBox(KWPageControl1);
    KWCmbAnalyseType->setObjectName(QStringLiteral("KWCmbAnalyseType"));
    KWPageControl1->addTab(ChartPage(DBChart2, KWCmbAnalyseType, KWPageControl1), QStringLiteral(" 销售商品分类图表 "));
    Body->addWidget(KWPageControl1);

    PrintMenu->addAction(QStringLiteral("打印报表"), this, [this] {
        if (TReportGrid *grid = ActiveGrid(); grid && grid->HasRows())
            PreviewRows(KWPageControl1->currentIndex() == 0 ? QStringLiteral("FrSellBillMainPrint") : PrintTemplate(),
                        PrintSql());
    });
    connect(KWPageControl1, &QTabWidget::currentChanged, this, [this] { BitBtn1->click(); });
    connect(BillMainGrid->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ReadBillLines(); });
    connect(KWCmbAnalyseGoods, &QComboBox::currentTextChanged, this,
            [this] { RebindPie(DBChart1, KWCmbAnalyseGoods); });
    connect(KWCmbAnalyseType, &QComboBox::currentTextChanged, this, [this] { RebindPie(DBChart2, KWCmbAnalyseType); });
}

TReportGrid *TGoodsSoldQuery::QueryGrid() const
{
    static const int kGridOfTab[] = {0, 1, 2, 2, 3, 3};
    const QList<TReportGrid *> grids{BillMainGrid, LinesGrid, GoodsGrid, TypeGrid};
    return grids.value(kGridOfTab[std::clamp(KWPageControl1->currentIndex(), 0, 5)]);
}

TReportGrid *TGoodsSoldQuery::ActiveGrid() const
{
    const int tab = KWPageControl1->currentIndex();
    return tab == 3 || tab == 5 ? nullptr : QueryGrid();
}

void TGoodsSoldQuery::RunQuery()
{
    TReportGrid *grid = QueryGrid();
    OpenGrid(grid); // the bill lines follow the first bill
    if (KWPageControl1->currentIndex() == 3)
        RebindPie(DBChart1, KWCmbAnalyseGoods);
    else if (KWPageControl1->currentIndex() == 5)
        RebindPie(DBChart2, KWCmbAnalyseType);
}

void TGoodsSoldQuery::ReadBillLines()
{
    BillDetailGrid->Close();
    if (!BillMainGrid->ReportModel()->Active() || BillMainGrid->CurrentRow() < 0)
        return;
    const QString bill = BillMainGrid->CurrentValue(QStringLiteral("bID")).toString().trimmed();
    KWLblSellBill->setText(QStringLiteral("销售单据:") + bill + QStringLiteral("的销售商品明细"));
    try {
        OpenGrid(BillDetailGrid, {{QStringLiteral("DayBegin"), BeginText().left(10) + QStringLiteral(" 00:00")},
                                  {QStringLiteral("DayEnd"), EndText().left(10) + QStringLiteral(" 23:59")},
                                  {QStringLiteral("bID"), bill}});
    } catch (const EHallError &e) {
        BillDetailGrid->Close();
        ShowErrorDlg(e.Text());
    }
}

void TGoodsSoldQuery::RebindPie(QChartView *chart, TKWComboBox *selector)
{
    const TPieBinding &binding = chart == DBChart1 ? kGoodsPie : kTypePie;
    const int item = kAnalyses.indexOf(selector->Text());
    if (item < 0)
        return;
    ShowPie(chart, GridPoints(chart == DBChart1 ? GoodsGrid : TypeGrid, binding.Label, binding.Values[item]));
}

TBoundSql TGoodsSoldQuery::PrintSql() const
{
    if (KWPageControl1->currentIndex() == 0)
        return BuildViewSql(BillsPrintView(QString()), Filters, FilterValues(), BeginText(), EndText());
    return TReportForm::PrintSql();
}

void RegisterGoodsSellStati()
{
    RegisterFormClass(QStringLiteral("TF_GoodsSellStati"), [] { return new TGoodsSoldQuery; });
}

QList<TReportView> GoodsSellStatiPrints()
{
    return {BillsPrintView(QStringLiteral("FrSellBillMain")), BillsPrintView(QStringLiteral("FrSellBillMainPrint")),
            LinesView(), GoodsView(), TypeView()};
}
