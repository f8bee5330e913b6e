/*
 * Sums consumption lines on three tabs: per waiter, per goods type and per goods. The tab index
 * drives everything: ConsumeView picks keys, grouping, summary table, filter, template and title
 * by it, ShowTabFilter shows the filter control at that position, and ActiveGrid returns the grid
 * at it. ConsumeSources supplies the rows as one union, which the outer select of ConsumeView
 * joins, where needed, and groups. A change in the order of tabs therefore has to be made in all
 * of these places together.
 */
#include "reports/forms/waiterspendsummary.h"

#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "core/staffnames.h"
#include "foundation/formregistry.h"
#include "reports/forms/typedcombofilters.h"

#include <QLayout>
#include <QTabWidget>

namespace {

const QString kWaiterFilter = QStringLiteral("cmbWaiter");
const QString kGoodsFilter = QStringLiteral("edtGoodId");

// Consumed lines summed per waiter or goods (whole past days from the summary), returned and
// withdrawn lines raw, gifts by their own line time (whole past days from the gift summary).
// Per waiter, a line's waiter text reads as "[number]name" whichever program wrote it, so the
// touch terminal's lines (the bare number) are the same waiter's.
QString ConsumeSources(bool perWaiter)
{
    // When the view is not per waiter, a constant stands in for the waiter, so the union keeps its
    // column count and the sums are not split by waiter. The goods column is treated the same way
    // on the waiter tab.
    const auto waiter = [perWaiter](const QString &column) {
        return perWaiter ? StaffTextSql(column) : QStringLiteral("''");
    };
    // The branches of the union are matched by position, and only the first one names the columns,
    // so a new column has to go into all four at the same place. Deduct is the price sum less the
    // money sum: 100 and 80 give 20. Each returned or withdrawn row counts as one line. The
    // placeholders are filled in one call, and %5 and %6 belong to the two middle branches
    // although they stand before %3 and %4.
    return QStringLiteral(
               "select %1 as Waiter, %2 as GoodsID, g.sLines as Lines, g.sQty as ConsumeNum,"
               " g.sPriceMoney as ConsumeMoney, g.sPriceMoney - g.sMoney as Deduct, 0 as CancelNum, 0 as PresentNum"
               " from summed as g where g.sState <> 2"
               " union all select %5, cGoodsID, 1, 0, 0, 0, cGoodsNum, 0 from BillCancel"
               " where cDate between :BeginDate and :EndDate"
               " union all select %6, wGoodsID, 1, 0, 0, 0, wGoodsNum, 0 from WithdrawTableDetail"
               " where wBeginTime between :BeginDate and :EndDate"
               " union all select %3, %4, gift.sLines, 0, 0, 0, 0, gift.sQty from gifts as gift")
        .arg(waiter(QStringLiteral("g.sWaiter")), perWaiter ? QStringLiteral("''") : QStringLiteral("g.sGoodsID"),
             waiter(QStringLiteral("gift.sWaiter")), perWaiter ? QStringLiteral("''") : QStringLiteral("gift.sGoodsID"),
             waiter(QStringLiteral("cWaiter")), waiter(QStringLiteral("wWaiter")));
}

QList<TGridColumn> ConsumeColumns()
{
    return {SummedColumn(QStringLiteral("AddBillTimeSum"), QStringLiteral("笔数"), 70),
            SummedColumn(QStringLiteral("AddFoodNumSum"), QStringLiteral("点菜数"), 70),
            SummedColumn(QStringLiteral("CancelGoodNumSum"), QStringLiteral("退菜数"), 70),
            SummedColumn(QStringLiteral("PresentGoodNumSum"), QStringLiteral("赠菜数"), 70),
            SummedColumn(QStringLiteral("ConsumeGoodNumSum"), QStringLiteral("消费数"), 70),
            MoneyColumn(QStringLiteral("ConsumeMoneySum"), QStringLiteral("消费总额")),
            MoneyColumn(QStringLiteral("DeductMoneySum"), QStringLiteral("折扣金额"))};
}

// The index must be 0, 1 or 2; it goes into the arrays below unchecked.
TReportView ConsumeView(int tab)
{
    static const char *const kKeys[] = {"src.Waiter as dWaiter", "GType.tName",
                                        "src.GoodsID as dGoodsID, GoodsInfo.gName, GType.tName"};
    // Each entry has to cover the plain columns of the kKeys entry at the same index. Grouping by
    // gTypeID as well keeps two types with the same name on separate rows.
    static const char *const kGroups[] = {"src.Waiter", "GoodsInfo.gTypeID, GType.tName",
                                          "src.GoodsID, GoodsInfo.gName, GoodsInfo.gTypeID, GType.tName"};
    static const char *const kTemplates[] = {"FrConsumeDetailStatiAccorToWaiter", "FrConsumeDetailStatiAccorToType",
                                             "FrConsumeDetailStatiAccorToGood"};
    static const char *const kTitles[] = {"消费明细按服务员汇总", "消费明细按菜类汇总", "消费明细按菜品汇总"};
    TReportView v;
    v.Name = QStringLiteral("cxGrid%1DBTableView1").arg(tab + 1);
    // The ordered number is not stored but added up from the three others: 2 returned, 7 consumed
    // and 1 given make 10 ordered.
    v.Select = QStringLiteral("select %1, sum(src.Lines) as AddBillTimeSum,"
                              " sum(src.CancelNum + src.ConsumeNum + src.PresentNum) as AddFoodNumSum,"
                              " sum(src.CancelNum) as CancelGoodNumSum, sum(src.PresentNum) as PresentGoodNumSum,"
                              " sum(src.ConsumeNum) as ConsumeGoodNumSum, sum(src.ConsumeMoney) as ConsumeMoneySum,"
                              " sum(src.Deduct) as DeductMoneySum from (")
                   .arg(QString::fromUtf8(kKeys[tab]))
               + ConsumeSources(tab == 0) + QStringLiteral(") as src");
    // The type tab also reads the sums per goods, and gets the type through the join to GoodsInfo
    // below.
    v.SummaryTable = tab == 0 ? QStringLiteral("SumDayWaiter") : QStringLiteral("SumDayGoods");
    // sState has to be among the keys because ConsumeSources filters on g.sState.
    v.SummaryKeys =
        QStringList{tab == 0 ? QStringLiteral("sWaiter") : QStringLiteral("sGoodsID"), QStringLiteral("sState")};
    // The name "gifts" is the one the last branch of ConsumeSources reads from.
    v.MoreSummaries << TReportView::TSummaryRead{QStringLiteral("gifts"),
                                                 QStringLiteral("SumDayGift"),
                                                 {tab == 0 ? QStringLiteral("sWaiter") : QStringLiteral("sGoodsID")}};
    // These are inner joins: a line whose goods number has no GoodsInfo record, or whose type has
    // no GType record, is left out of the type and goods tabs but still counted on the waiter tab,
    // so the totals can differ.
    if (tab > 0)
        v.Select += QStringLiteral(
            " join GoodsInfo on GoodsInfo.gID = src.GoodsID join GType on GType.tID = GoodsInfo.gTypeID");
    v.GroupBy = QString::fromUtf8(kGroups[tab]);
    v.Few = true;
    // Each tab applies just its own filter, whatever the hidden controls hold, and puts its key
    // columns before the common sums.
    if (tab == 0) {
        v.Filters << TFilterUse{kWaiterFilter, {QStringLiteral("src.Waiter")}};
        v.Columns << TextColumn(QStringLiteral("dWaiter"), QStringLiteral("服务员"), 120);
    } else if (tab == 1) {
        v.Filters << TypeUse();
        v.Columns << TextColumn(QStringLiteral("tName"), QStringLiteral("菜品类别"), 120);
    } else {
        v.Filters << TFilterUse{
            kGoodsFilter,
            {QStringLiteral("src.GoodsID"), QStringLiteral("GoodsInfo.gName"), QStringLiteral("GoodsInfo.gJM")}};
        v.Columns << TextColumn(QStringLiteral("dGoodsID"), QStringLiteral("菜品编号"))
                  << TextColumn(QStringLiteral("gName"), QStringLiteral("菜品名称"), 140)
                  << TextColumn(QStringLiteral("tName"), QStringLiteral("菜品类别"));
    }
    v.Columns << ConsumeColumns();
    v.Template = QString::fromUtf8(kTemplates[tab]);
    v.Title = QString::fromUtf8(kTitles[tab]);
    return v;
}

} // namespace

TWaiterSpendSummary::TWaiterSpendSummary(QWidget *parent) : TReportForm(QStringLiteral("消费明细汇总"), parent)
{
    // The waiter's value is the waiter text the lines read as: "[" + id + "]" + name.
    AddFilter(
        ComboFilter(kWaiterFilter, QStringLiteral("服务员："),
                    QStringLiteral("select pName, '[' || pID || ']' || pName from PersonnelInfo where pState = 1")));
    AddFilter(ComboFilter(kTypeFilter, QStringLiteral("菜品类别："), kTopTypes));
    AddFilter({TReportFilter::fkText, kGoodsFilter, QStringLiteral("菜品编号："), {}, {}, {}, {}, 120, false});
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The pages are added in index order, so a page's position equals the tab number given to
    // ConsumeView.
    for (int tab = 0; tab < 3; ++tab) {
        const TReportView view = ConsumeView(tab);
        PageControl1->addTab(AddGrid(view, PageControl1), view.Title);
    }
    Body->addWidget(PageControl1);
    // Connected after the pages are in, because adding the first page already emits
    // currentChanged. The direct call below then sets the first state.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { ShowTabFilter(); });
    ShowTabFilter();
}

TReportGrid *TWaiterSpendSummary::ActiveGrid() const
{
    // An index outside the list, such as -1 for no current page, gives null instead of failing.
    return Grids.value(PageControl1->currentIndex());
}

void TWaiterSpendSummary::ShowTabFilter()
{
    // The order here must follow the tabs: waiter, type, goods.
    const QList<QWidget *> controls{Combo(kWaiterFilter), Combo(kTypeFilter), TextFilter(kGoodsFilter)};
    for (int i = 0; i < controls.size(); ++i) {
        const bool shown = i == PageControl1->currentIndex();
        // The caption is found by place, one before the control in the layout: a control at 3 has
        // its caption at 2. A widget put between the two would be hidden and shown in the
        // caption's stead.
        controls[i]->setVisible(shown);
        // The filter's caption stands just before it.
        if (QLayoutItem *caption = FilterLayout->itemAt(FilterLayout->indexOf(controls[i]) - 1);
            caption && caption->widget())
            caption->widget()->setVisible(shown);
    }
}

void RegisterWaiterSpendSummary()
{
    RegisterFormClass(QStringLiteral("TF_ConsumeDetailStatiAccordToWaiter"), [] { return new TWaiterSpendSummary; });
}

QList<TReportView> WaiterSpendSummaryPrints()
{
    // The same function builds the views of the tabs, so a change to a tab's statement changes
    // what prints too.
    return {ConsumeView(0), ConsumeView(1), ConsumeView(2)};
}
