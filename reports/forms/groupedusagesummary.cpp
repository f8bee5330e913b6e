/*
 * Turns one source of used rows into three report views and shows each in its own grid on a
 * stacked page. The number 0, 1 or 2 ties everything together: it picks the branch in GroupedView,
 * the entry of the combo box, the page of the stack and the grid that ActiveGrid returns. A change
 * in the combo box turns the page and then clicks the query button.
 */
#include "reports/forms/groupedusagesummary.h"

#include "controls/kwcombobox.h"

#include <QLabel>
#include <QStackedWidget>

namespace {

// The position is the grouping number, so a reordering here must be matched in the branches of
// GroupedView.
const QStringList kGroupings{QStringLiteral("菜品明细"), QStringLiteral("菜品类别"), QStringLiteral("原因描述")};

TReportView GroupedView(const TUsageSource &source, int grouping)
{
    TReportView v;
    v.Name = source.Name + QStringLiteral("Grid%1").arg(grouping);
    // The reason grouping (2) reads the detail rows even when the source has summed rows, because
    // those carry no Why.
    const bool summed = grouping < 2 && !source.SummedRows.isEmpty();
    const QString from =
        QStringLiteral(" from (") + (summed ? source.SummedRows : source.Rows) + QStringLiteral(") as used");
    if (summed) {
        v.SummaryTable = QStringLiteral("SumDayGoods");
        v.SummaryKeys = QStringList{QStringLiteral("sGoodsID"), QStringLiteral("sGoodsName"), QStringLiteral("sState")};
    }
    // The first two groupings give their key the names ID and Name, and all three name their
    // totals NumSum and MonSum, so the two total columns appended at the end fit each of them.
    if (grouping == 0) {
        v.Select =
            QStringLiteral("select used.ID, used.Name, sum(used.Num) as NumSum, sum(used.Money) as MonSum") + from;
        v.GroupBy = QStringLiteral("used.ID, used.Name");
        v.Columns = {TextColumn(QStringLiteral("ID"), QStringLiteral("菜品编号")),
                     TextColumn(QStringLiteral("Name"), QStringLiteral("菜品名称"), 140)};
        v.Template = source.Template + QStringLiteral("AccorToGood");
    } else if (grouping == 1) {
        v.Select =
            QStringLiteral("select GoodsInfo.gTypeID as ID, GType.tName as Name, sum(used.Num) as NumSum,"
                           " sum(used.Money) as MonSum")
            + from
            + QStringLiteral(" join GoodsInfo on GoodsInfo.gID = used.ID join GType on GType.tID = GoodsInfo.gTypeID");
        v.GroupBy = QStringLiteral("GoodsInfo.gTypeID, GType.tName");
        v.Columns = {TextColumn(QStringLiteral("ID"), QStringLiteral("类型编号")),
                     TextColumn(QStringLiteral("Name"), QStringLiteral("类型名称"), 140)};
        v.Template = source.Template + QStringLiteral("AccorToType");
    } else {
        // arg() fills in the literal before `from` is appended, so a percent mark in the source's
        // own SQL stays untouched. With cWhys as the reason the field reads "used.Why as cWhys".
        v.Select = QStringLiteral("select used.Why as %1, sum(used.Num) as NumSum, sum(used.Money) as MonSum")
                       .arg(source.Reason)
                   + from;
        v.GroupBy = QStringLiteral("used.Why");
        v.Columns = {TextColumn(source.Reason, QStringLiteral("原因"), 200)};
        v.Template = source.Template + QStringLiteral("AccorToReason");
    }
    // Only the detail rows have At; on summed rows this column would not exist.
    if (!summed)
        v.DateColumn = QStringLiteral("used.At");
    v.Few = true;
    v.Columns << SummedColumn(QStringLiteral("NumSum"), QStringLiteral("数量"), 70)
              << MoneyColumn(QStringLiteral("MonSum"), QStringLiteral("金额"));
    v.Title = kGroupings[grouping];
    return v;
}

} // namespace

QList<TReportView> GroupedViews(const TUsageSource &source)
{
    return {GroupedView(source, 0), GroupedView(source, 1), GroupedView(source, 2)};
}

TGroupedUsageSummary::TGroupedUsageSummary(const QString &caption, const QList<TReportView> &groupings, QWidget *parent)
    : TReportForm(caption, parent)
{
    auto *label = new QLabel(QStringLiteral("分组方式："), BitBtn1->parentWidget());
    cmbGroupStyle = new TKWComboBox(BitBtn1->parentWidget());
    cmbGroupStyle->setObjectName(QStringLiteral("cmbGroupStyle"));
    cmbGroupStyle->SetStyle(csDropDownList);
    cmbGroupStyle->addItems(kGroupings);
    // The button's index is looked up twice because the label moves it: from position 4 the label
    // takes 4, the combo box 5, and the button ends at 6.
    FilterLayout->insertWidget(FilterLayout->indexOf(BitBtn1), label);
    FilterLayout->insertWidget(FilterLayout->indexOf(BitBtn1), cmbGroupStyle);
    Groupings = new QStackedWidget(this);
    for (const TReportView &view : groupings)
        Groupings->addWidget(AddGrid(view, Groupings));
    Body->addWidget(Groupings);
    // Connected after the items are added, so filling the box runs no query. The page must turn
    // before the click, so that ActiveGrid already names the new grid. An ItemIndex of -1, nothing
    // chosen, falls back to page 0.
    connect(cmbGroupStyle, &TKWCustomComboBox::OnChange, this, [this] {
        Groupings->setCurrentIndex(std::max(0, cmbGroupStyle->ItemIndex()));
        BitBtn1->click();
    });
}

TReportGrid *TGroupedUsageSummary::ActiveGrid() const
{
    // Relies on Grids having the order of the pages. An index out of range gives a null pointer.
    return Grids.value(Groupings->currentIndex());
}
