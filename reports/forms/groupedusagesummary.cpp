#include "reports/forms/groupedusagesummary.h"

#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "foundation/formregistry.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

const QString kTypeFilter = QStringLiteral("cmbGoodType");
const QString kCompanyFilter = QStringLiteral("cmbCompany");
const QString kWaiterFilter = QStringLiteral("cmbWaiter");
const QString kGoodsFilter = QStringLiteral("edtGoodId");
const QString kTopTypes = QStringLiteral("select tName, tID from GType where tParentID = 0");
const QStringList kGroupings{QStringLiteral("菜品明细"), QStringLiteral("菜品类别"), QStringLiteral("原因描述")};

// A chosen type is its id; a typed text is an id or a name.
TFilterUse TypeUse()
{
    return {kTypeFilter, {QStringLiteral("cast(GoodsInfo.gTypeID as varchar)"), QStringLiteral("GType.tName")}};
}

TGridColumn Summed(const QString &field, const QString &caption, bool money = false)
{
    TGridColumn c = money ? MoneyColumn(field, caption) : TextColumn(field, caption, 70);
    c.Footer = TGridColumn::fkSum;
    return c;
}

// The rows of a grouped summary: per source the goods code and name, the reason, the quantity,
// the money and the time the range applies to.
struct TUsageSource {
    QString Name;       // "Cancel", "Present"
    QString Rows;       // select ID, Name, Why, Num, Money, At from ...
    QString Template;   // "FrCancelGoodstati"
    QString Reason;     // the reason column's field: cWhys or dWhys
    QString SummedRows; // ID, Name, Num, Money from the goods summary; empty: none
};

TReportView GroupedView(const TUsageSource &source, int grouping)
{
    TReportView v;
    v.Name = source.Name + QStringLiteral("Grid%1").arg(grouping);
    const bool summed = grouping < 2 && !source.SummedRows.isEmpty();
    const QString from = QStringLiteral(" from (") + (summed ? source.SummedRows : source.Rows) + QStringLiteral(") as used");
    if (summed) {
        v.SummaryTable = QStringLiteral("SumDayGoods");
        v.SummaryKeys = QStringList{QStringLiteral("sGoodsID"), QStringLiteral("sGoodsName"), QStringLiteral("sState")};
    }
    if (grouping == 0) {
        v.Select = QStringLiteral("select used.ID, used.Name, sum(used.Num) as NumSum, sum(used.Money) as MonSum")
                   + from;
        v.GroupBy = QStringLiteral("used.ID, used.Name");
        v.Columns = {TextColumn(QStringLiteral("ID"), QStringLiteral("菜品编号")),
                     TextColumn(QStringLiteral("Name"), QStringLiteral("菜品名称"), 140)};
        v.Template = source.Template + QStringLiteral("AccorToGood");
    } else if (grouping == 1) {
        v.Select = QStringLiteral("select GoodsInfo.gTypeID as ID, GType.tName as Name, sum(used.Num) as NumSum,"
                                  " sum(used.Money) as MonSum")
                   + from
                   + QStringLiteral(" join GoodsInfo on GoodsInfo.gID = used.ID join GType on GType.tID = GoodsInfo.gTypeID");
        v.GroupBy = QStringLiteral("GoodsInfo.gTypeID, GType.tName");
        v.Columns = {TextColumn(QStringLiteral("ID"), QStringLiteral("类型编号")),
                     TextColumn(QStringLiteral("Name"), QStringLiteral("类型名称"), 140)};
        v.Template = source.Template + QStringLiteral("AccorToType");
    } else {
        v.Select = QStringLiteral("select used.Why as %1, sum(used.Num) as NumSum, sum(used.Money) as MonSum")
                       .arg(source.Reason)
                   + from;
        v.GroupBy = QStringLiteral("used.Why");
        v.Columns = {TextColumn(source.Reason, QStringLiteral("原因"), 200)};
        v.Template = source.Template + QStringLiteral("AccorToReason");
    }
    if (!summed)
        v.DateColumn = QStringLiteral("used.At");
    v.Few = true;
    v.Columns << Summed(QStringLiteral("NumSum"), QStringLiteral("数量"))
              << Summed(QStringLiteral("MonSum"), QStringLiteral("金额"), true);
    v.Title = kGroupings[grouping];
    return v;
}

// Returned lines and the lines of withdrawn tables, each counted.
const TUsageSource kReturns{
    QStringLiteral("Cancel"),
    QStringLiteral("select cGoodsID as ID, cGoodsName as Name, cWhys as Why, cGoodsNum as Num,"
                   " cGoodsNum * cGoodsPrice as Money, cDate as At from BillCancel"
                   " union all"
                   " select d.wGoodsID, d.wGoodsName, m.wWhys, d.wGoodsNum, d.wGoodsNum * d.wGoodsPrice, d.wBeginTime"
                   " from WithdrawTableDetail d join WithdrawTableMain m on m.wID = d.wBillID"),
    QStringLiteral("FrCancelGoodstati"), QStringLiteral("cWhys"), {}};

// Complimentary settled lines, by their settlement.
const TUsageSource kGifts{
    QStringLiteral("Present"),
    QStringLiteral("select ReckonDT.dGoodsID as ID, ReckonDT.dGoodsName as Name, ReckonDT.dWhys as Why,"
                   " ReckonDT.dGoodsNum as Num, ReckonDT.dGoodsNum * ReckonDT.dGoodsPrice as Money, ReckonBF.bDate as At"
                   " from ReckonBF join ReckonDT on ReckonDT.dDocNo = ReckonBF.bDocNo where ReckonDT.dState = 2"),
    QStringLiteral("FrPresentGoodstati"), QStringLiteral("dWhys"),
    QStringLiteral("select g.sGoodsID as ID, g.sGoodsName as Name, g.sQty as Num, g.sPriceMoney as Money"
                   " from summed as g where g.sState = 2")};

QList<TReportView> GroupedViews(const TUsageSource &source)
{
    return {GroupedView(source, 0), GroupedView(source, 1), GroupedView(source, 2)};
}

// The averages per line come from the summed prices and rates over the summed lines.
TReportView AgioView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.SummaryTable = QStringLiteral("SumDayGoods");
    v.SummaryKeys = QStringList{QStringLiteral("sGoodsID"), QStringLiteral("sGoodsName"), QStringLiteral("sState")};
    v.Select = QStringLiteral(
        "select GType.tName as dTypeName, g.sGoodsID as dGoodsID, g.sGoodsName as dGoodsName,"
        " sum(g.sPrice) / sum(g.sLines) as dGoodsPrice, sum(g.sAgioPrice) / sum(g.sLines) as dGoodsAgioPrice,"
        " sum(g.sQty) as dGoodsNum, sum(g.sPriceMoney - g.sMoney) as dAgioMoney,"
        " sum(g.sRateAgio) / sum(g.sLines) as dGoodsAgioRate"
        " from summed as g join GoodsInfo on GoodsInfo.gID = g.sGoodsID join GType on GType.tID = GoodsInfo.gTypeID");
    v.Where = QStringLiteral("g.sState <> 2");
    v.Filters << TypeUse();
    v.GroupBy = QStringLiteral("GType.tName, g.sGoodsID, g.sGoodsName");
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("dGoodsID"), QStringLiteral("菜品编号")),
                 TextColumn(QStringLiteral("dGoodsName"), QStringLiteral("菜品名称"), 140),
                 TextColumn(QStringLiteral("dTypeName"), QStringLiteral("菜品类别")),
                 MoneyColumn(QStringLiteral("dGoodsPrice"), QStringLiteral("原单价"), false),
                 MoneyColumn(QStringLiteral("dGoodsAgioPrice"), QStringLiteral("售单价"), false),
                 Summed(QStringLiteral("dGoodsNum"), QStringLiteral("销售数量")),
                 MoneyColumn(QStringLiteral("dAgioMoney"), QStringLiteral("折扣金额")),
                 TextColumn(QStringLiteral("dGoodsAgioRate"), QStringLiteral("折扣率"))};
    v.Template = QStringLiteral("FrMemAgioStati");
    v.Title = QStringLiteral("折扣汇总");
    return v;
}

// Credits by their credit date; a repayment counts with its credit, whenever it was repaid.
TReportView ArrearView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.Select = QStringLiteral(
        "select oClientID, oClientName, count(*) as ArrearNum, sum(oMoney) as ArrearSum,"
        " coalesce(sum(oMoney) filter (where oIsBack = 1), 0) as RepaySum,"
        " sum(oMoney) - coalesce(sum(oMoney) filter (where oIsBack = 1), 0) as Nonpayment from ReckonArrear");
    v.DateColumn = QStringLiteral("oDate");
    v.Filters << TFilterUse{kCompanyFilter, {QStringLiteral("oClientID"), QStringLiteral("oClientName")}};
    v.GroupBy = QStringLiteral("oClientID, oClientName");
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("oClientID"), QStringLiteral("编号")),
                 TextColumn(QStringLiteral("oClientName"), QStringLiteral("名称"), 140),
                 Summed(QStringLiteral("ArrearNum"), QStringLiteral("笔数")),
                 MoneyColumn(QStringLiteral("ArrearSum"), QStringLiteral("挂帐总金额")),
                 MoneyColumn(QStringLiteral("RepaySum"), QStringLiteral("已还款金额")),
                 MoneyColumn(QStringLiteral("Nonpayment"), QStringLiteral("未还款金额"))};
    v.Template = QStringLiteral("FrCompanyArrearStati");
    v.Title = QStringLiteral("挂帐汇总");
    return v;
}

// Consumed lines summed per waiter or goods (whole past days from the summary), returned and
// withdrawn lines raw, gifts by their own line time (whole past days from the gift summary).
QString ConsumeSources(bool perWaiter)
{
    return QStringLiteral(
               "select %1 as Waiter, %2 as GoodsID, g.sLines as Lines, g.sQty as ConsumeNum,"
               " g.sPriceMoney as ConsumeMoney, g.sPriceMoney - g.sMoney as Deduct, 0 as CancelNum, 0 as PresentNum"
               " from summed as g where g.sState <> 2"
               " union all select cWaiter, cGoodsID, 1, 0, 0, 0, cGoodsNum, 0 from BillCancel"
               " where cDate between :BeginDate and :EndDate"
               " union all select wWaiter, wGoodsID, 1, 0, 0, 0, wGoodsNum, 0 from WithdrawTableDetail"
               " where wBeginTime between :BeginDate and :EndDate"
               " union all select %3, %4, gift.sLines, 0, 0, 0, 0, gift.sQty from gifts as gift")
        .arg(perWaiter ? QStringLiteral("g.sWaiter") : QStringLiteral("''"),
             perWaiter ? QStringLiteral("''") : QStringLiteral("g.sGoodsID"),
             perWaiter ? QStringLiteral("gift.sWaiter") : QStringLiteral("''"),
             perWaiter ? QStringLiteral("''") : QStringLiteral("gift.sGoodsID"));
}

QList<TGridColumn> ConsumeColumns()
{
    return {Summed(QStringLiteral("AddBillTimeSum"), QStringLiteral("笔数")),
            Summed(QStringLiteral("AddFoodNumSum"), QStringLiteral("点菜数")),
            Summed(QStringLiteral("CancelGoodNumSum"), QStringLiteral("退菜数")),
            Summed(QStringLiteral("PresentGoodNumSum"), QStringLiteral("赠菜数")),
            Summed(QStringLiteral("ConsumeGoodNumSum"), QStringLiteral("消费数")),
            MoneyColumn(QStringLiteral("ConsumeMoneySum"), QStringLiteral("消费总额")),
            MoneyColumn(QStringLiteral("DeductMoneySum"), QStringLiteral("折扣金额"))};
}

TReportView ConsumeView(int tab)
{
    static const char *const kKeys[] = {"src.Waiter as dWaiter", "GType.tName",
                                        "src.GoodsID as dGoodsID, GoodsInfo.gName, GType.tName"};
    static const char *const kGroups[] = {"src.Waiter", "GoodsInfo.gTypeID, GType.tName",
                                          "src.GoodsID, GoodsInfo.gName, GoodsInfo.gTypeID, GType.tName"};
    static const char *const kTemplates[] = {"FrConsumeDetailStatiAccorToWaiter", "FrConsumeDetailStatiAccorToType",
                                             "FrConsumeDetailStatiAccorToGood"};
    static const char *const kTitles[] = {"消费明细按服务员汇总", "消费明细按菜类汇总", "消费明细按菜品汇总"};
    TReportView v;
    v.Name = QStringLiteral("cxGrid%1DBTableView1").arg(tab + 1);
    v.Select = QStringLiteral("select %1, sum(src.Lines) as AddBillTimeSum,"
                              " sum(src.CancelNum + src.ConsumeNum + src.PresentNum) as AddFoodNumSum,"
                              " sum(src.CancelNum) as CancelGoodNumSum, sum(src.PresentNum) as PresentGoodNumSum,"
                              " sum(src.ConsumeNum) as ConsumeGoodNumSum, sum(src.ConsumeMoney) as ConsumeMoneySum,"
                              " sum(src.Deduct) as DeductMoneySum from (")
                   .arg(QString::fromUtf8(kKeys[tab]))
               + ConsumeSources(tab == 0) + QStringLiteral(") as src");
    v.SummaryTable = tab == 0 ? QStringLiteral("SumDayWaiter") : QStringLiteral("SumDayGoods");
    v.SummaryKeys = QStringList{tab == 0 ? QStringLiteral("sWaiter") : QStringLiteral("sGoodsID"), QStringLiteral("sState")};
    v.MoreSummaries << TReportView::TSummaryRead{QStringLiteral("gifts"), QStringLiteral("SumDayGift"),
                                                 {tab == 0 ? QStringLiteral("sWaiter") : QStringLiteral("sGoodsID")}};
    if (tab > 0)
        v.Select += QStringLiteral(" join GoodsInfo on GoodsInfo.gID = src.GoodsID join GType on GType.tID = GoodsInfo.gTypeID");
    v.GroupBy = QString::fromUtf8(kGroups[tab]);
    v.Few = true;
    if (tab == 0) {
        v.Filters << TFilterUse{kWaiterFilter, {QStringLiteral("src.Waiter")}};
        v.Columns << TextColumn(QStringLiteral("dWaiter"), QStringLiteral("服务员"), 120);
    } else if (tab == 1) {
        v.Filters << TypeUse();
        v.Columns << TextColumn(QStringLiteral("tName"), QStringLiteral("菜品类别"), 120);
    } else {
        v.Filters << TFilterUse{kGoodsFilter,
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

// A combo whose entry may be picked or its text typed.
TReportFilter ComboFilter(const QString &name, const QString &caption, const QString &list)
{
    TReportFilter f{TReportFilter::fkCombo, name, caption, list, {}, {}, {}, 120, true};
    f.Typed = true;
    return f;
}

} // namespace

TGroupedUsageSummary::TGroupedUsageSummary(const QString &caption, const QList<TReportView> &groupings, QWidget *parent)
    : TReportForm(caption, parent)
{
    auto *label = new QLabel(QStringLiteral("分组方式："), BitBtn1->parentWidget());
    cmbGroupStyle = new TKWComboBox(BitBtn1->parentWidget());
    cmbGroupStyle->setObjectName(QStringLiteral("cmbGroupStyle"));
    cmbGroupStyle->SetStyle(csDropDownList);
    cmbGroupStyle->addItems(kGroupings);
    FilterLayout->insertWidget(FilterLayout->indexOf(BitBtn1), label);
    FilterLayout->insertWidget(FilterLayout->indexOf(BitBtn1), cmbGroupStyle);
    Groupings = new QStackedWidget(this);
    for (const TReportView &view : groupings)
        Groupings->addWidget(AddGrid(view, Groupings));
    Body->addWidget(Groupings);
    connect(cmbGroupStyle, &TKWCustomComboBox::OnChange, this, [this] {
        Groupings->setCurrentIndex(std::max(0, cmbGroupStyle->ItemIndex()));
        BitBtn1->click();
    });
}

TReportGrid *TGroupedUsageSummary::ActiveGrid() const
{
    return Grids.value(Groupings->currentIndex());
}

TReturnSummary::TReturnSummary(QWidget *parent) : TGroupedUsageSummary(QStringLiteral("退菜汇总"), GroupedViews(kReturns), parent)
{
}

TGiftSummary::TGiftSummary(QWidget *parent)
    : TGroupedUsageSummary(QStringLiteral("赠菜汇总"), GroupedViews(kGifts), parent)
{
}

TDiscountSummary::TDiscountSummary(QWidget *parent) : TReportForm(QStringLiteral("折扣汇总"), parent)
{
    AddFilter(ComboFilter(kTypeFilter, QStringLiteral("菜品类别："), kTopTypes));
    Body->addWidget(AddGrid(AgioView(), this));
}

TCreditSummary::TCreditSummary(QWidget *parent) : TReportForm(QStringLiteral("挂帐汇总"), parent)
{
    AddFilter(ComboFilter(kCompanyFilter, QStringLiteral("往来单位："), QStringLiteral("select cName, cID from CompanyInfo")));
    Body->addWidget(AddGrid(ArrearView(), this));
}

TWaiterSpendSummary::TWaiterSpendSummary(QWidget *parent)
    : TReportForm(QStringLiteral("消费明细汇总"), parent)
{
    // The waiter's value is the waiter text the lines carry: "[" + id + "]" + name.
    AddFilter(ComboFilter(kWaiterFilter, QStringLiteral("服务员："),
                          QStringLiteral("select pName, '[' || pID || ']' || pName from PersonnelInfo where pState = 1")));
    AddFilter(ComboFilter(kTypeFilter, QStringLiteral("菜品类别："), kTopTypes));
    AddFilter({TReportFilter::fkText, kGoodsFilter, QStringLiteral("菜品编号："), {}, {}, {}, {}, 120, false});
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    for (int tab = 0; tab < 3; ++tab) {
        const TReportView view = ConsumeView(tab);
        PageControl1->addTab(AddGrid(view, PageControl1), view.Title);
    }
    Body->addWidget(PageControl1);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { ShowTabFilter(); });
    ShowTabFilter();
}

TReportGrid *TWaiterSpendSummary::ActiveGrid() const
{
    return Grids.value(PageControl1->currentIndex());
}

void TWaiterSpendSummary::ShowTabFilter()
{
    const QList<QWidget *> controls{Combo(kWaiterFilter), Combo(kTypeFilter), TextFilter(kGoodsFilter)};
    for (int i = 0; i < controls.size(); ++i) {
        const bool shown = i == PageControl1->currentIndex();
        controls[i]->setVisible(shown);
        // The filter's caption stands just before it.
        if (QLayoutItem *caption = FilterLayout->itemAt(FilterLayout->indexOf(controls[i]) - 1); caption && caption->widget())
            caption->widget()->setVisible(shown);
    }
}

void RegisterUsageSummaries()
{
    RegisterFormClass(QStringLiteral("TF_CancelStati"), [] { return new TReturnSummary; });
    RegisterFormClass(QStringLiteral("TF_PresentGoodsStati"), [] { return new TGiftSummary; });
    RegisterFormClass(QStringLiteral("TF_MemAgioStati"), [] { return new TDiscountSummary; });
    RegisterFormClass(QStringLiteral("TF_CompanyArrearStati"), [] { return new TCreditSummary; });
    RegisterFormClass(QStringLiteral("TF_ConsumeDetailStatiAccordToWaiter"),
                      [] { return new TWaiterSpendSummary; });
}

QList<TReportView> UsageSummaryPrints()
{
    return GroupedViews(kReturns) + GroupedViews(kGifts)
           + QList<TReportView>{AgioView(), ArrearView(), ConsumeView(0), ConsumeView(1), ConsumeView(2)};
}
