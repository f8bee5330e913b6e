/*
 * Ranks goods by sales over whole days and follows the selected goods into its type, its trend and
 * its customers. RunQuery fills the first grid; the other pages depend on that grid's current row
 * and are read when first opened, or together on a double click. A change of row clears what was
 * read for the previous goods, through two flags for the type and trend results and by closing the
 * customer grid. DrawChart then plots from the stored rows without querying again, so a page must
 * be read before its chart has points.
 */
#include "reports/forms/goodssalesranking.h"

#include "controls/kwcombobox.h"
#include "foundation/formregistry.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "reports/forms/daysummaries.h"
#include "reports/forms/reportcharts.h"

#include <QChartView>
#include <QDate>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const QString kCondition = QStringLiteral("KWEdtBillId");

// The ranking's measures over the sums of quantity, takings and cost: profit is takings less
// cost, the margin its share of the takings in per cent (0 without takings).
QString Measures(const QString &qty, const QString &money, const QString &cost)
{
    // Profit is built from sums, so the margin is that of the whole group and not an average of
    // line margins. With takings of 200 and cost of 150 the profit is 50 and the margin 50 * 100 /
    // 200 = 25. The parentheses around %3 below are needed: without them only the cost would be
    // multiplied by 100.
    const QString profit = QStringLiteral("sum(%1) - sum(%2)").arg(money, cost);
    return QStringLiteral("sum(%1) as SNum, sum(%2) as SMoney, %3 as Sprofit,"
                          " case when sum(%2) = 0 then 0 else round((%3) * 100 / sum(%2), 2) end as SIntRate")
        .arg(qty, money, profit);
}

const QString kSummedMeasures =
    Measures(QStringLiteral("g.sQty"), QStringLiteral("g.sMoney"), QStringLiteral("g.sCostMoney"));
// A settled line holds a price, not a total, so the takings are multiplied out per line before
// summing: 2 at 10 and 1 at 30 give 50. The summary's columns above are summed as they are.
const QString kLineMeasures =
    Measures(QStringLiteral("ReckonDT.dGoodsNum"), QStringLiteral("ReckonDT.dAgioPrice * ReckonDT.dGoodsNum"),
             QStringLiteral("ReckonDT.dCostMoney * ReckonDT.dGoodsNum"));

TGridColumn SumColumn(const QString &field, const QString &caption)
{
    TGridColumn c = TextColumn(field, caption, 70);
    c.Footer = TGridColumn::fkSum;
    return c;
}

// The captions of takings and profit vary by view, the field names do not, so charts can use the
// same fields for each grid. The margin gets no footer sum, because percentages of different rows
// do not add up.
QList<TGridColumn> MeasureColumns(const QString &money, const QString &profit)
{
    return {SumColumn(QStringLiteral("SNum"), QStringLiteral("销售数量")), MoneyColumn(QStringLiteral("SMoney"), money),
            MoneyColumn(QStringLiteral("Sprofit"), profit),
            TextColumn(QStringLiteral("SIntRate"), QStringLiteral("毛利率(%)"), 70)};
}

const QStringList kGoodsKeys{QStringLiteral("sGoodsID"), QStringLiteral("sGoodsName"), QStringLiteral("sGoodsUnit")};

// The goods ranking over the summed days; the filter text matches the goods number, name or
// the goods item's quick code (the summary keeps no quick code of the line).
TReportView GoodsView()
{
    // The left join keeps goods that have sales but no GoodsInfo row; they can still be found by
    // number or name, though not by quick code. An inner join would drop their sales from the
    // ranking.
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.SummaryTable = QStringLiteral("SumDayGoods");
    v.SummaryKeys = kGoodsKeys;
    v.Select = QStringLiteral("select g.sGoodsID as dGoodsID, g.sGoodsName as dGoodsName, g.sGoodsUnit as dGoodsUnit, ")
               + kSummedMeasures
               + QStringLiteral(" from summed as g left join GoodsInfo on GoodsInfo.gID = g.sGoodsID");
    v.Filters << TFilterUse{
        kCondition, {QStringLiteral("g.sGoodsID"), QStringLiteral("g.sGoodsName"), QStringLiteral("GoodsInfo.gJM")}};
    v.GroupBy = QStringLiteral("g.sGoodsID, g.sGoodsName, g.sGoodsUnit");
    v.OrderBy = QStringLiteral("SNum, SMoney desc");
    v.Few = true;
    v.Columns = QList<TGridColumn>{TextColumn(QStringLiteral("dGoodsID"), QStringLiteral("商品编号")),
                                   TextColumn(QStringLiteral("dGoodsName"), QStringLiteral("商品名称"), 140)}
                + MeasureColumns(QStringLiteral("总销售额"), QStringLiteral("利润"));
    v.Template = QStringLiteral("FrSellGoodsSort");
    v.Title = QStringLiteral("商品销售排行");
    return v;
}

// The goods of the type of goods :GoodsID.
TReportView TypeView()
{
    TReportView v;
    v.SummaryTable = QStringLiteral("SumDayGoods");
    v.SummaryKeys = kGoodsKeys;
    v.Select = QStringLiteral("select g.sGoodsID as dGoodsID, g.sGoodsName as dGoodsName, GType.tID, GType.tName, ")
               + kSummedMeasures
               + QStringLiteral(" from summed as g join GoodsInfo on GoodsInfo.gID = g.sGoodsID"
                                " join GType on GType.tID = GoodsInfo.gTypeID");
    // The type is looked up from the goods itself, so the caller binds just a goods number. A
    // goods without a GoodsInfo row has no type to compare with, and the result is empty.
    v.Where = QStringLiteral("GoodsInfo.gTypeID = (select t.gTypeID from GoodsInfo t where t.gID = :GoodsID)");
    v.GroupBy = QStringLiteral("g.sGoodsID, g.sGoodsName, GType.tID, GType.tName");
    v.OrderBy = QStringLiteral("SNum, SMoney");
    return v;
}

TReportView ClientView()
{
    // No date column is set, so this view is not limited to the form's range.
    TReportView v;
    v.Name = QStringLiteral("cxGrid2DBTableView1");
    v.Select = QStringLiteral("select ReckonBF.bMebID, Custom.cName, ReckonDT.dGoodsID, ReckonDT.dGoodsName, ")
               + kLineMeasures
               + QStringLiteral(" from ReckonDT join ReckonBF on ReckonBF.bDocNo = ReckonDT.dDocNo"
                                " join Custom on Custom.cId = ReckonBF.bMebID");
    // Settlements without a member join no customer; said here, the settlements with one are
    // read from their own index rather than every settlement kept.
    v.Where = QStringLiteral("ReckonDT.dGoodsID = :GoodsID and ReckonBF.bMebID <> ''");
    v.GroupBy = QStringLiteral("ReckonBF.bMebID, Custom.cName, ReckonDT.dGoodsID, ReckonDT.dGoodsName");
    v.OrderBy = QStringLiteral("SNum desc, SMoney desc");
    v.Few = true;
    v.Columns = QList<TGridColumn>{TextColumn(QStringLiteral("bMebID"), QStringLiteral("客户编号")),
                                   TextColumn(QStringLiteral("cName"), QStringLiteral("客户名称")),
                                   TextColumn(QStringLiteral("dGoodsID"), QStringLiteral("商品编号")),
                                   TextColumn(QStringLiteral("dGoodsName"), QStringLiteral("商品名称"), 140)}
                + MeasureColumns(QStringLiteral("销售金额"), QStringLiteral("销售利润"));
    v.Template = QStringLiteral("FrSellSinglelGoodClientSort");
    v.Title = QStringLiteral("单品客户销售排行");
    return v;
}

// The whole days as range texts: from the first day's start to the start of the day after
// the last, so that every settlement of the last day is in.
QString BeginOf(const QString &firstDay)
{
    return firstDay + QStringLiteral(" 00:00");
}

QString EndOf(const QString &lastDay)
{
    // A last day of January 31 gives February 1 at 00:00. Adding the day through QDate carries it
    // over the ends of months and years.
    return QDate::fromString(lastDay, QStringLiteral("yyyy-MM-dd")).addDays(1).toString(QStringLiteral("yyyy-MM-dd"))
           + QStringLiteral(" 00:00");
}

const QList<TReportFilter> kFilters{{TReportFilter::fkText,
                                     kCondition,
                                     QStringLiteral("查询条件："),
                                     {},
                                     {},
                                     {},
                                     QStringLiteral("可以输入商品编号、名称或简码"),
                                     140,
                                     false}};

// The next two lists belong together by position: the index picked in the combo box selects the
// field to plot. An entry added to one needs its partner at the same place in the other.
const QStringList kContents{QStringLiteral("销售数量"), QStringLiteral("销售金额"), QStringLiteral("销售利润")};
const QStringList kMeasureFields{QStringLiteral("SNum"), QStringLiteral("SMoney"), QStringLiteral("Sprofit")};

TChartPoints RowPoints(TQuery &rows, const QString &label, const QString &value)
{
    // First() rewinds the rows, because the same result is walked again on each redraw. The query
    // must have been opened; DrawChart checks the read flags before calling this.
    TChartPoints points;
    for (rows.First(); !rows.Eof(); rows.Next())
        points.append({rows.FieldByName(label).AsString().trimmed(), rows.FieldByName(value).AsFloat()});
    return points;
}

// Builds one chart page. With `trend` set it gets a second chart for the days, and the two radio
// buttons choose between the charts instead of between pie and bar. `name` prefixes the object
// names, so it must differ per page.
TRankingChart ChartPage(QWidget *parent, const QString &name, const QString &first, const QString &second, bool trend)
{
    TRankingChart c;
    c.Page = new QWidget(parent);
    auto *layout = new QVBoxLayout(c.Page);
    auto *bar = new QHBoxLayout;
    c.Content = new TKWComboBox(c.Page);
    c.Content->setObjectName(name + QStringLiteral("Content"));
    for (const QString &item : kContents)
        c.Content->addItem(item);
    c.Content->SetText(kContents.first());
    // Both buttons share the page as parent, which makes them exclusive: checking one unchecks the
    // other.
    c.First = new QRadioButton(first, c.Page);
    c.First->setObjectName(name + QStringLiteral("First"));
    c.First->setChecked(true);
    c.Second = new QRadioButton(second, c.Page);
    c.Second->setObjectName(name + QStringLiteral("Second"));
    bar->addWidget(new QLabel(QStringLiteral("分析内容"), c.Page));
    bar->addWidget(c.Content);
    bar->addSpacing(20);
    bar->addWidget(c.First);
    bar->addWidget(c.Second);
    bar->addStretch();
    layout->addLayout(bar);
    c.Chart = NewChartView(trend ? QStringLiteral("商品销售走势--月报") : QString(), c.Page);
    c.Chart->setObjectName(name);
    layout->addWidget(c.Chart, 1);
    if (trend) {
        c.SecondChart = NewChartView(QStringLiteral("商品销售走势--日报"), c.Page);
        c.SecondChart->setObjectName(name + QStringLiteral("Day"));
        // The month button starts out checked, so the day chart starts hidden; DrawChart swaps
        // them later.
        c.SecondChart->hide();
        layout->addWidget(c.SecondChart, 1);
    }
    return c;
}

} // namespace

TBoundSql GoodsRankingSql(const QString &firstDay, const QString &lastDay, const QString &filter)
{
    TFilterValues values;
    // A blank text is left out of the values entirely, so the ranking is not narrowed.
    if (!filter.trimmed().isEmpty())
        values.insert(kCondition, filter.trimmed());
    return BuildViewSql(GoodsView(), kFilters, values, BeginOf(firstDay), EndOf(lastDay));
}

TBoundSql TypeRankingSql(const QString &firstDay, const QString &lastDay, const QString &goodsId)
{
    TBoundSql sql = BuildViewSql(TypeView(), kFilters, {}, BeginOf(firstDay), EndOf(lastDay));
    // The view's Where names :GoodsID, which is no filter of the form, so it is bound here after
    // the statement is built.
    sql.Bind(QStringLiteral("GoodsID"), goodsId);
    return sql;
}

TBoundSql GoodsSellTrendSql(const QString &firstDay, const QString &lastDay, const QString &goodsId, bool byMonth)
{
    // The inner statement must keep both the day and the goods number as keys: the outer one
    // groups by the first and filters on the second.
    TBoundSql sql =
        SummedSql(DaySummaryBy(QStringLiteral("SumDayGoods"), {QStringLiteral("sDay"), QStringLiteral("sGoodsID")},
                               {QStringLiteral("sQty"), QStringLiteral("sMoney"), QStringLiteral("sCostMoney")}),
                  BeginOf(firstDay), EndOf(lastDay), CurrentDateTime().date());
    // A day is text such as yyyy-MM-dd, so its first 7 characters are the month and all 10 the
    // day. Text in this form sorts in time order, which lets the first output column serve for
    // both grouping and ordering. The inner statement is appended after arg() has run, so its text
    // is not searched for place markers, and its own bound values stay in `sql`.
    sql.Text = QStringLiteral("select left(g.sDay, %1) as sPeriod, ").arg(byMonth ? 7 : 10) + kSummedMeasures
               + QStringLiteral(" from (") + sql.Text
               + QStringLiteral(") as g where g.sGoodsID = :GoodsID group by 1 order by 1");
    sql.Bind(QStringLiteral("GoodsID"), goodsId);
    return sql;
}

TBoundSql GoodsCustomersSql(const QString &goodsId)
{
    // Empty range texts go with a view that has no date column.
    TBoundSql sql = BuildViewSql(ClientView(), kFilters, {}, QString(), QString());
    sql.Bind(QStringLiteral("GoodsID"), goodsId);
    return sql;
}

TGoodsSalesRanking::TGoodsSalesRanking(QWidget *parent) : TReportForm(QStringLiteral("商品销售排行"), parent)
{
    // Whole days: the times make way.
    dtpBeginTime->hide();
    dtpEndTime->hide();
    BitBtn1->setText(QStringLiteral("统计"));
    // The same filter definition is used by GoodsRankingSql, so the key under which the text is
    // stored matches the one the statement looks up.
    AddFilter(kFilters.first());

    // The order of the tabs is fixed by their numbers: RunPageQuery, RunQuery, ActiveGrid and the
    // double click refer to pages 0 to 5 by index. Inserting or moving a tab means changing them
    // too.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    GoodsGrid = AddGrid(GoodsView(), PageControl1);
    GoodsGrid->View()->setToolTip(QStringLiteral("双击查询本类排行、销售走势、客户排行"));
    PageControl1->addTab(GoodsGrid, QStringLiteral(" 销售商品排行 "));
    GoodsChart =
        ChartPage(PageControl1, QStringLiteral("DBChart1"), QStringLiteral("饼状图"), QStringLiteral("柱状图"), false);
    PageControl1->addTab(GoodsChart.Page, QStringLiteral(" 销售商品排行图 "));
    TypeChart =
        ChartPage(PageControl1, QStringLiteral("DBChart2"), QStringLiteral("饼状图"), QStringLiteral("柱状图"), false);
    PageControl1->addTab(TypeChart.Page, QStringLiteral(" 单品本类销售排行图 "));
    TrendChart =
        ChartPage(PageControl1, QStringLiteral("DBChart3"), QStringLiteral("月走势"), QStringLiteral("日走势"), true);
    PageControl1->addTab(TrendChart.Page, QStringLiteral(" 单品销售走势图 "));
    ClientGrid = AddGrid(ClientView(), PageControl1);
    PageControl1->addTab(ClientGrid, QStringLiteral(" 单品客户销售排行 "));
    ClientChart =
        ChartPage(PageControl1, QStringLiteral("DBChart4"), QStringLiteral("饼状图"), QStringLiteral("柱状图"), false);
    PageControl1->addTab(ClientChart.Page, QStringLiteral(" 单品客户销售排行图 "));
    Body->addWidget(PageControl1);

    // Connected after the tabs are added, because QTabWidget reports a change of page when it
    // receives its first tab, and that would start a query from within the constructor.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) { RunPageQuery(page); });
    // The slot closes the customer grid and redraws three charts, so these must exist by now.
    connect(GoodsGrid->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { CloseGoodsQueries(); });
    // Reads the three results for the row regardless of the flags, then opens the type page. The
    // change of page calls RunPageQuery, which finds the type already marked as read and does not
    // query twice.
    connect(GoodsGrid->View(), &QAbstractItemView::doubleClicked, this, [this] {
        ReadType();
        ReadTrend();
        ReadClients();
        PageControl1->setCurrentIndex(2);
    });
    // The lambdas keep the address of the member itself, since DrawChart tells the pages apart by
    // address. The toggled signal of the first button is enough: it fires when that button is
    // checked and when the second one unchecks it.
    for (const TRankingChart *chart : {&GoodsChart, &TypeChart, &TrendChart, &ClientChart}) {
        connect(chart->Content, &QComboBox::currentIndexChanged, this, [this, chart] { DrawChart(*chart); });
        connect(chart->First, &QRadioButton::toggled, this, [this, chart] { DrawChart(*chart); });
    }
}

QString TGoodsSalesRanking::FirstDay() const
{
    return BeginText().left(10);
}

QString TGoodsSalesRanking::LastDay() const
{
    // Drops the time of day, which is hidden on this form; EndOf later turns the day into the
    // start of the next one.
    return EndText().left(10);
}

QString TGoodsSalesRanking::CurrentGoods() const
{
    // An empty result means that there is no open ranking or no selected row; ReadForGoods then
    // does nothing.
    if (!GoodsGrid->ReportModel()->Active() || GoodsGrid->CurrentRow() < 0)
        return {};
    return GoodsGrid->CurrentValue(QStringLiteral("dGoodsID")).toString();
}

void TGoodsSalesRanking::RunQuery()
{
    GoodsGrid->Open(Connection(), GoodsRankingSql(FirstDay(), LastDay(), FilterValues().value(kCondition)));
    DrawChart(GoodsChart);
    // A page that depends on the goods may be showing while the query runs, so it is brought up to
    // date here. RunPageQuery skips what is still marked as read.
    if (PageControl1->currentIndex() >= 2)
        RunPageQuery(PageControl1->currentIndex());
}

void TGoodsSalesRanking::CloseGoodsQueries()
{
    // The flags are cleared before redrawing, so the type and trend charts are drawn empty and not
    // with the previous goods' points.
    m_typeRead = m_trendRead = false;
    ClientGrid->Close();
    for (const TRankingChart *chart : {&TypeChart, &TrendChart, &ClientChart})
        DrawChart(*chart);
}

void TGoodsSalesRanking::RunPageQuery(int page)
{
    // The ranking and its chart need the main query, which is started through the button as if the
    // user had pressed it. With the ranking already open, these pages cause no read.
    if (page <= 1 && !GoodsGrid->ReportModel()->Active()) {
        BitBtn1->click();
        return;
    }
    if (page == 2 && !m_typeRead)
        ReadType();
    else if (page == 3 && !m_trendRead)
        ReadTrend();
    else if (page >= 4 && !ClientGrid->ReportModel()->Active())
        ReadClients();
}

void TGoodsSalesRanking::ReadForGoods(const std::function<void(const QString &goods)> &read, const TRankingChart &chart)
{
    const QString goods = CurrentGoods();
    if (goods.isEmpty())
        return;
    // `read` sets its flag as its last step, so a first read that fails is not marked as done and
    // is tried again when the page is next opened. The chart is redrawn in either case.
    try {
        read(goods);
    } catch (const EHallError &e) {
        ClientGrid->Close();
        ShowErrorDlg(e.Text());
    }
    DrawChart(chart);
}

void TGoodsSalesRanking::ReadType()
{
    ReadForGoods(
        [this](const QString &goods) {
            Connection().Open(m_type, TypeRankingSql(FirstDay(), LastDay(), goods));
            m_typeRead = true;
        },
        TypeChart);
}

void TGoodsSalesRanking::ReadTrend()
{
    ReadForGoods(
        [this](const QString &goods) {
            Connection().Open(m_months, GoodsSellTrendSql(FirstDay(), LastDay(), goods, true));
            Connection().Open(m_days, GoodsSellTrendSql(FirstDay(), LastDay(), goods, false));
            // Reached only when months and days have both been read, as one flag stands for the
            // two.
            m_trendRead = true;
        },
        TrendChart);
}

void TGoodsSalesRanking::ReadClients()
{
    ReadForGoods([this](const QString &goods) { ClientGrid->Open(Connection(), GoodsCustomersSql(goods)); },
                 ClientChart);
}

void TGoodsSalesRanking::DrawChart(const TRankingChart &chart)
{
    // An index of -1, when nothing is picked, falls back to the quantity.
    const QString value = kMeasureFields.value(chart.Content->currentIndex(), kMeasureFields.first());
    // Compares addresses, so callers must pass the member and not a copy of it. Both trend charts
    // are refilled on each call and only their visibility follows the radio button.
    if (&chart == &TrendChart) {
        chart.Chart->setVisible(chart.First->isChecked());
        chart.SecondChart->setVisible(!chart.First->isChecked());
        ShowLine(chart.Chart, m_trendRead ? RowPoints(m_months, QStringLiteral("sPeriod"), value) : TChartPoints());
        ShowLine(chart.SecondChart, m_trendRead ? RowPoints(m_days, QStringLiteral("sPeriod"), value) : TChartPoints());
        return;
    }
    TChartPoints points;
    // The goods and customer charts take their points from the grids, the type chart from its own
    // query because it has no grid. An unread type leaves the points empty.
    if (&chart == &GoodsChart)
        points = GridPoints(GoodsGrid, QStringLiteral("dGoodsName"), value);
    else if (&chart == &TypeChart && m_typeRead)
        points = RowPoints(m_type, QStringLiteral("dGoodsName"), value);
    else if (&chart == &ClientChart)
        points = GridPoints(ClientGrid, QStringLiteral("cName"), value);
    chart.First->isChecked() ? ShowPie(chart.Chart, points) : ShowBar(chart.Chart, points);
}

TReportGrid *TGoodsSalesRanking::ActiveGrid() const
{
    const int page = PageControl1->currentIndex();
    // The chart pages have no grid of their own to act on and give null.
    return page == 0 ? GoodsGrid : page == 4 ? ClientGrid : nullptr;
}

void RegisterGoodsSellSort()
{
    RegisterFormClass(QStringLiteral("TF_GoodsSellSort"), [] { return new TGoodsSalesRanking; });
}

QList<TReportView> GoodsSellSortPrints()
{
    // The type view is not listed: it has neither template nor title and serves only a chart.
    return {GoodsView(), ClientView()};
}
