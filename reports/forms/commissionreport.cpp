/*
 * Builds a tabbed report over the commission lines in ReckonDM: a detail list, then totals per
 * employee, per goods type, per goods, and per employee and goods. DeductViews describes the five
 * statements with their columns and print templates; the constructor makes a grid and a tab of
 * each, and CommissionReportPrints returns the same descriptions, so screen and print share one
 * definition. A view is filtered either by the employee text or by the type combo, and
 * ShowTabFilter shows the control that fits the current tab. Tabs, grids and captions are matched
 * by position, so their orders must stay in step.
 */
#include "reports/forms/commissionreport.h"

#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "foundation/formregistry.h"

#include <QLabel>
#include <QLayout>
#include <QTabWidget>

namespace {

// The two names tie views to controls: DeductView puts them into the filter uses, the constructor
// adds the controls under them and ShowTabFilter looks the controls up by them.
const QString kEmployeeFilter = QStringLiteral("KWEdtEmployeeId");
const QString kGoodsTypeFilter = QStringLiteral("cmbGoodsType");

// The commission views over ReckonDM in the range.
TReportView DeductView(const QString &name, const QString &select, const QString &groupBy,
                       const QStringList &filterColumns, QList<TGridColumn> columns, const QString &templ,
                       const QString &title)
{
    TReportView v;
    v.Name = name;
    v.Select = select;
    v.DateColumn = QStringLiteral("ReckonDM.mDateTime");
    // May carry an "order by" after the grouping columns, as the per-employee and per-item views
    // do.
    v.GroupBy = groupBy;
    // The detail list passes no grouping and so is not marked as having few rows; the four totals
    // are.
    v.Few = !groupBy.isEmpty();
    // An empty column list is the switch to the type combo. A view that passes one must join
    // GoodsInfo and GType, since the two columns named here come from them.
    v.Filters << TFilterUse{filterColumns.isEmpty() ? kGoodsTypeFilter : kEmployeeFilter,
                            // A chosen type by its id; a typed text equal to the id or the name.
                            filterColumns.isEmpty()
                                ? QStringList{QStringLiteral("GoodsInfo.gTypeID::text"), QStringLiteral("GType.tName")}
                                : filterColumns};
    v.Columns = std::move(columns);
    v.Template = templ;
    v.Title = title;
    return v;
}

// The amount is quantity times price per line, then added up: 2 at 10 and 1 at 5 give a quantity
// of 3 and an amount of 25. The aliases are the field names in SumColumns and must change together
// with it.
const QString kDeductSums = QStringLiteral(
    "sum(ReckonDM.mGoodsNum) as mGoodsNumSum, sum(ReckonDM.mGoodsNum * ReckonDM.mGoodsPrice) as mGoodsMonSum,"
    " sum(ReckonDM.mDeductSum) as mDeductMonSum");
// Inner joins, so a line whose goods or goods type has no row is left out of the totals per type
// and per goods. The leading space matters, as the text is appended straight to kDeductSums.
const QString kDeductGoods = QStringLiteral(
    " from ReckonDM join GoodsInfo on GoodsInfo.gID = ReckonDM.mGoodsID join GType on GType.tID = GoodsInfo.gTypeID");

// Appended after the key columns of the three views that select kDeductSums.
QList<TGridColumn> SumColumns()
{
    return {SummedColumn(QStringLiteral("mGoodsNumSum"), QStringLiteral("销售数量"), 70),
            MoneyColumn(QStringLiteral("mGoodsMonSum"), QStringLiteral("销售金额")),
            MoneyColumn(QStringLiteral("mDeductMonSum"), QStringLiteral("销售提成"))};
}

// Position in the returned list is the tab index, which ShowTabFilter and ActiveGrid rely on.
QList<TReportView> DeductViews()
{
    // One typed text is looked for in these three columns, so a view that uses them has to join
    // PersonnelInfo.
    const QStringList staff{QStringLiteral("ReckonDM.mWaiter"), QStringLiteral("PersonnelInfo.pName"),
                            QStringLiteral("PersonnelInfo.pJM")};
    // The bill is matched by settlement number and table together, because one settlement can
    // cover several bills. The left joins keep a commission line that has no bill, room or table,
    // with those cells empty. The personnel join asks for pState = 1 here, a condition the
    // per-employee totals do not have.
    TReportView detail = DeductView(
        QStringLiteral("cxGrid1DBTableView1"),
        QStringLiteral(
            "select PersonnelInfo.pID, PersonnelInfo.pName, RoomInfo.rName, TableInfo.tName, ReckonDM.mGoodsName,"
            " ReckonDM.mDeduct, ReckonDM.mGoodsNum, ReckonDM.mGoodsSum, ReckonDM.mDeductSum, ReckonDM.mDocNo,"
            " ReckonDM.mDateTime"
            " from ReckonDM join PersonnelInfo on PersonnelInfo.pID = ReckonDM.mWaiter and PersonnelInfo.pState = 1"
            " left join BillInfo on BillInfo.bDocNo = ReckonDM.mDocNo and BillInfo.bTableID = ReckonDM.mTableID"
            " left join RoomInfo on RoomInfo.rID = BillInfo.bRoomID"
            " left join TableInfo on TableInfo.tID = ReckonDM.mTableID"),
        {}, staff,
        {TextColumn(QStringLiteral("pID"), QStringLiteral("员工编号")),
         TextColumn(QStringLiteral("pName"), QStringLiteral("员工姓名")),
         TextColumn(QStringLiteral("rName"), QStringLiteral("餐厅")),
         TextColumn(QStringLiteral("tName"), QStringLiteral("餐台")),
         TextColumn(QStringLiteral("mGoodsName"), QStringLiteral("商品名称"), 120),
         MoneyColumn(QStringLiteral("mDeduct"), QStringLiteral("单次提成"), false),
         SummedColumn(QStringLiteral("mGoodsNum"), QStringLiteral("服务次数"), 70),
         MoneyColumn(QStringLiteral("mGoodsSum"), QStringLiteral("销售金额")),
         MoneyColumn(QStringLiteral("mDeductSum"), QStringLiteral("提成金额")),
         TextColumn(QStringLiteral("mDocNo"), QStringLiteral("结账单号"), 120),
         TextColumn(QStringLiteral("mDateTime"), QStringLiteral("服务时间"), 130)},
        QStringLiteral("FrEmployeeDeductList"), QStringLiteral("员工提成明细"));
    // Grouping by number as well as name keeps two employees of the same name on separate rows.
    // The order uses the alias of the sum, so the highest commission comes first.
    TReportView perStaff =
        DeductView(QStringLiteral("cxGrid2DBTableView1"),
                   QStringLiteral("select ReckonDM.mWaiter, PersonnelInfo.pName, ") + kDeductSums
                       + QStringLiteral(" from ReckonDM join PersonnelInfo on PersonnelInfo.pID = ReckonDM.mWaiter"),
                   QStringLiteral("ReckonDM.mWaiter, PersonnelInfo.pName order by mDeductMonSum desc"), staff,
                   QList<TGridColumn>{TextColumn(QStringLiteral("mWaiter"), QStringLiteral("员工编号")),
                                      TextColumn(QStringLiteral("pName"), QStringLiteral("员工名称"))}
                       + SumColumns(),
                   QStringLiteral("FrSellDeductStatiAccorToStaff"), QStringLiteral("员工提成汇总"));
    // The empty filter list selects the type combo. gTypeID is grouped but not shown, which keeps
    // two types of equal name apart.
    TReportView perType =
        DeductView(QStringLiteral("cxGrid3DBTableView1"),
                   QStringLiteral("select GoodsInfo.gTypeID, GType.tName, ") + kDeductSums + kDeductGoods,
                   QStringLiteral("GoodsInfo.gTypeID, GType.tName"), {},
                   QList<TGridColumn>{TextColumn(QStringLiteral("tName"), QStringLiteral("菜品类别"))} + SumColumns(),
                   QStringLiteral("FrSellDeductStatiAccorToGoodsType"), QStringLiteral("菜品类别汇总"));
    // The name comes from the sold line and is part of the key, so goods sold under two names get
    // two rows. The filter on GoodsInfo.gJM works because kDeductGoods joins that table.
    TReportView perGoods = DeductView(
        QStringLiteral("cxGrid4DBTableView1"),
        QStringLiteral("select ReckonDM.mGoodsID, ReckonDM.mGoodsName, GoodsInfo.gTypeID, GType.tName, ") + kDeductSums
            + kDeductGoods,
        QStringLiteral("ReckonDM.mGoodsID, ReckonDM.mGoodsName, GoodsInfo.gTypeID, GType.tName"),
        {QStringLiteral("ReckonDM.mGoodsID"), QStringLiteral("ReckonDM.mGoodsName"), QStringLiteral("GoodsInfo.gJM")},
        QList<TGridColumn>{TextColumn(QStringLiteral("mGoodsID"), QStringLiteral("菜品编号")),
                           TextColumn(QStringLiteral("mGoodsName"), QStringLiteral("菜品名称"), 120),
                           TextColumn(QStringLiteral("tName"), QStringLiteral("菜品类别"))}
            + SumColumns(),
        QStringLiteral("FrSellDeductStatiAccorToGoods"), QStringLiteral("菜品单品汇总"));
    // The rank is the row's place in the statement's own order.
    TReportView perItem = DeductView(
        QStringLiteral("cxGrid5DBTableView1"),
        QStringLiteral("select row_number() over (order by ReckonDM.mGoodsID, sum(ReckonDM.mDeductSum) desc) as mId,"
                       " ReckonDM.mWaiter, PersonnelInfo.pName as mPersonName, ReckonDM.mGoodsID, ReckonDM.mGoodsName,"
                       " case when sum(ReckonDM.mGoodsNum) = 0 then 0"
                       "      else sum(ReckonDM.mDeductSum) / sum(ReckonDM.mGoodsNum) end as mDeduct,"
                       " sum(ReckonDM.mGoodsNum) as mSumNum, sum(ReckonDM.mDeductSum) as mSumDeduct"
                       " from ReckonDM join PersonnelInfo on PersonnelInfo.pID = ReckonDM.mWaiter"),
        QStringLiteral("ReckonDM.mWaiter, PersonnelInfo.pName, ReckonDM.mGoodsID, ReckonDM.mGoodsName order by mId"),
        staff + QStringList{QStringLiteral("ReckonDM.mGoodsID"), QStringLiteral("ReckonDM.mGoodsName")},
        {TextColumn(QStringLiteral("mId"), QStringLiteral("名次"), 50),
         TextColumn(QStringLiteral("mWaiter"), QStringLiteral("员工编号")),
         TextColumn(QStringLiteral("mPersonName"), QStringLiteral("员工姓名")),
         TextColumn(QStringLiteral("mGoodsName"), QStringLiteral("服务项目"), 120),
         MoneyColumn(QStringLiteral("mDeduct"), QStringLiteral("单次提成"), false),
         SummedColumn(QStringLiteral("mSumNum"), QStringLiteral("服务次数"), 70),
         MoneyColumn(QStringLiteral("mSumDeduct"), QStringLiteral("提成金额"))},
        QStringLiteral("FrEmployeeDeductStatisort"), QStringLiteral("员工单项提成汇总"));
    // In perItem the numbering runs on through the whole result and does not restart per goods:
    // with commissions of 30 and 20 on the first goods and 50 on the second, the rows are 1, 2 and
    // 3. Its mDeduct is an average, 30 over 6 services giving 5, and a quantity of zero gives 0
    // instead of a division error.
    return {detail, perStaff, perType, perGoods, perItem};
}

// The label a filter control was added with.
QLabel *FilterLabel(QLayout *layout, QWidget *control)
{
    const int at = layout->indexOf(control);
    // The label is taken to be the item directly before the control. The test covers both a
    // control that is not in the layout (-1) and one with nothing before it (0); an item that is
    // no label also gives null.
    return at > 0 ? qobject_cast<QLabel *>(layout->itemAt(at - 1)->widget()) : nullptr;
}

} // namespace

TCommissionReport::TCommissionReport(QWidget *parent) : TReportForm(QStringLiteral("提成统计"), parent)
{
    AddFilter({TReportFilter::fkText, kEmployeeFilter, QStringLiteral("员工信息："), {}, {}, {}, {}, 140, false});
    AddFilter({TReportFilter::fkCombo,
               kGoodsTypeFilter,
               QStringLiteral("菜品类别："),
               QStringLiteral("select tName, tID from GType where tParentID = 0"),
               {},
               {},
               {},
               110,
               true,
               true});
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    // Grids are created in tab order, since ActiveGrid finds them by the tab's index.
    for (const TReportView &view : DeductViews())
        cxPageControl1->addTab(AddGrid(view, cxPageControl1), view.Title);
    Body->addWidget(cxPageControl1);
    // Connected after the tabs are in, because adding the first tab already changes the current
    // index. The call below then sets the filters once for the opening tab.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] { ShowTabFilter(); });
    ShowTabFilter();
}

void TCommissionReport::ShowTabFilter()
{
    // Indexed by tab. The third is empty because the text filter is hidden there; the last is
    // worded generally because that tab searches employees and goods with one text.
    static const QString captions[] = {QStringLiteral("员工信息："), QStringLiteral("员工信息："), QString(),
                                       QStringLiteral("菜品信息："), QStringLiteral("查询条件：")};
    // Needs at least one tab: an empty tab widget reports -1, and the value indexes the captions.
    const int tab = cxPageControl1->currentIndex();
    TKWEdit *text = TextFilter(kEmployeeFilter);
    TKWComboBox *types = Combo(kGoodsTypeFilter);
    // Tab 2 is perType, the one view filtered by the combo.
    const bool byType = tab == 2;
    text->setVisible(!byType);
    FilterLabel(FilterLayout, text)->setVisible(!byType);
    FilterLabel(FilterLayout, text)->setText(captions[tab]);
    types->setVisible(byType);
    FilterLabel(FilterLayout, types)->setVisible(byType);
}

TReportGrid *TCommissionReport::ActiveGrid() const
{
    // With no current tab the index is -1 and the lookup yields null.
    return Grids.value(cxPageControl1->currentIndex());
}

void RegisterCommissionReport()
{
    RegisterFormClass(QStringLiteral("TF_EmployeeDeductList"), [] { return new TCommissionReport; });
}

QList<TReportView> CommissionReportPrints()
{
    // Built afresh, so the statements are available without creating a form.
    return DeductViews();
}
