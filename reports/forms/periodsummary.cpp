/*
 * Shows business per day and per period on two tabs and prints either one. The current tab decides
 * the path: the day tab runs and prints through the general report code with DayView, while the
 * period tab runs PeriodSummarySql itself and prints from a table in memory. RunQuery reads the
 * periods afresh each time, so a change made in the settings form counts from the next summary on.
 * The tab order and the column order of PeriodView are relied on by index elsewhere in the code.
 */
#include "reports/forms/periodsummary.h"

#include "core/prompts.h"
#include "foundation/formregistry.h"
#include "reports/dmreports.h"
#include "reports/forms/periodsettingsform.h"
#include "reports/forms/reporttemplates.h"
#include "reports/frxreport.h"

#include <QTabWidget>

namespace {

// Builds a column with a sum in its footer; a money column is also set to a width of 110.
TGridColumn Summed(const QString &field, const QString &caption, bool money = false)
{
    TGridColumn c = money ? MoneyColumn(field, caption) : TextColumn(field, caption, 80);
    if (money)
        c.Width = 110;
    c.Footer = TGridColumn::fkSum;
    return c;
}

// Per day: dishes settled (whole past days from the goods summary) and still open, bills
// opened, bills settled with their turnover and takings (whole past days from the minute
// summary).
TReportView DayView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.SummaryTable = QStringLiteral("SumDayGoods");
    v.SummaryKeys = QStringList{QStringLiteral("sDay")};
    // Adds a second summary under the name "settled", which the select below reads beside
    // "summed".
    v.MoreSummaries << TReportView::TSummaryRead{
        QStringLiteral("settled"), QStringLiteral("SumDayMinute"), {QStringLiteral("sDay")}};
    // Each branch of the union fills its own figures and puts 0 in the others, so summing per day
    // can't multiply rows as a join of the three sources could. A day with 12 dishes in the goods
    // summary, 2 bills in the settled summary and one BillInfo bill holding 3 dishes gives 15
    // dishes, 1 opened and 2 settled. The left join keeps a bill without dishes, which still
    // counts as opened.
    v.Select = QStringLiteral(
        "select day.BillDate, sum(day.AddFoodNum) as AddFoodNum, sum(day.OpenBillNum) as OpenBillNum,"
        " sum(day.ReckonBillNum) as ReckonBillNum, sum(day.ConsumeMoney) as ConsumeMoney,"
        " sum(day.IncomeMoney) as IncomeMoney from ("
        "select g.sDay as BillDate, g.sQty as AddFoodNum, 0 as OpenBillNum, 0 as ReckonBillNum, 0 as ConsumeMoney,"
        " 0 as IncomeMoney from summed as g"
        " union all select s.sDay, 0, 0, s.sCount, s.sConsume, s.sIncome from settled as s"
        " union all select left(BillInfo.bInTime, 10), coalesce(open.Num, 0), 1, 0, 0, 0 from BillInfo"
        " left join (select dBillID, sum(dGoodsNum) as Num from BillDetail group by dBillID) as open"
        " on open.dBillID = BillInfo.bID where BillInfo.bInTime between :BeginDate and :EndDate) as day");
    v.GroupBy = QStringLiteral("day.BillDate");
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("BillDate"), QStringLiteral("时间"), 90),
                 Summed(QStringLiteral("AddFoodNum"), QStringLiteral("点菜数量")),
                 Summed(QStringLiteral("OpenBillNum"), QStringLiteral("开台单数")),
                 Summed(QStringLiteral("ReckonBillNum"), QStringLiteral("结算单数")),
                 MoneyColumn(QStringLiteral("ConsumeMoney"), QStringLiteral("营业额")),
                 MoneyColumn(QStringLiteral("IncomeMoney"), QStringLiteral("实收额"))};
    v.Template = QStringLiteral("FrRunningPeriodSellStandard");
    v.Title = QStringLiteral("按日期汇总");
    return v;
}

// Has no Select, because RunQuery hands the grid its statement. PeriodTable reads these columns by
// position, so their order must match there and in PeriodSummarySql.
TReportView PeriodView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid2DBTableView1");
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("Period"), QStringLiteral("时段"), 100),
                 Summed(QStringLiteral("SellNum"), QStringLiteral("点菜数量")),
                 Summed(QStringLiteral("SellMoney"), QStringLiteral("销售金额"), true),
                 Summed(QStringLiteral("AfterAgioMon"), QStringLiteral("折后金额"), true)};
    v.Template = QStringLiteral("FrPeriodStati");
    v.Title = QStringLiteral("按时段汇总");
    return v;
}

} // namespace

TPeriodSummary::TPeriodSummary(QWidget *parent) : TReportForm(QStringLiteral("营业时段汇总"), parent)
{
    BitBtn1->setText(QStringLiteral("汇总"));
    BtnPeriodSetting = AddToolButton(QStringLiteral("时段设置"), QStringLiteral("BtnPeriodSetting"), [this] {
        TPeriodSettingsForm setting(this);
        setting.exec();
    });
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The day tab must be added first: ActiveGrid, RunQuery and PrintPreview take index 0 as the
    // day and 1 as the period view.
    DayGrid = AddGrid(DayView(), PageControl1);
    PageControl1->addTab(DayGrid, QStringLiteral("按日期汇总"));
    PeriodGrid = AddGrid(PeriodView(), PageControl1);
    PageControl1->addTab(PeriodGrid, QStringLiteral("按时段汇总"));
    Body->addWidget(PageControl1);
}

TReportGrid *TPeriodSummary::ActiveGrid() const
{
    return PageControl1->currentIndex() == 1 ? PeriodGrid : DayGrid;
}

void TPeriodSummary::RunQuery()
{
    if (PageControl1->currentIndex() == 0) {
        OpenGrid(DayGrid);
        return;
    }
    const QList<TPeriod> periods = ReadPeriods();
    // Without periods there is nothing to group by: the user is sent to the settings form, and the
    // summary has to be started again afterwards.
    if (periods.isEmpty()) {
        ShowInfoDlg(QStringLiteral("请设置时段"));
        TPeriodSettingsForm setting(this);
        setting.exec();
        return;
    }
    // The first ten characters are the day, "yyyy-mm-dd"; PeriodSummarySql covers whole days and
    // adds its own end mark to the last one.
    PeriodGrid->Open(Connection(), PeriodSummarySql(periods, BeginText().left(10), EndText().left(10)));
}

TMemTable TPeriodSummary::PeriodTable() const
{
    TMemTable table;
    table.AddField(QStringLiteral("Period"), TFieldKind::Text);
    for (const char *field : {"SellNum", "SellMoney", "AfterAgioMon"})
        table.AddField(QString::fromLatin1(field), TFieldKind::Float);
    TReportModel *model = PeriodGrid->ReportModel();
    // Before the first summary the model isn't open, and the table comes back with its fields but
    // no rows.
    if (!model->Active())
        return table;
    for (int row = 0; row < model->rowCount(); ++row) {
        table.Append();
        table.SetValue(QStringLiteral("Period"), model->RawValue(row, 0).toString());
        table.SetValue(QStringLiteral("SellNum"), model->RawValue(row, 1).toDouble());
        table.SetValue(QStringLiteral("SellMoney"), model->RawValue(row, 2).toDouble());
        table.SetValue(QStringLiteral("AfterAgioMon"), model->RawValue(row, 3).toDouble());
    }
    return table;
}

void TPeriodSummary::PrintPreview()
{
    if (PageControl1->currentIndex() == 0) {
        TReportForm::PrintPreview();
        return;
    }
    // The period rows come from the grid and not from a new query, so the print shows what the
    // last summary found. With no rows there is no preview.
    TMemTable table = PeriodTable();
    if (table.RecordCount() == 0)
        return;
    // The template must be in place before the report runs; if that fails, the error is shown and
    // nothing is printed.
    try {
        EnsureReportFormTemplate(PeriodView().Template);
    } catch (const EReportError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    RunMemReport(ReportTemplatePath(PeriodView().Template), BeginText(), EndText(), table, true);
}

void RegisterPeriodSummary()
{
    RegisterFormClass(QStringLiteral("TF_PeriodStati"), [] { return new TPeriodSummary; });
}

// Both views are listed, though only DayView carries a statement in its Select.
QList<TReportView> PeriodSummaryPrints()
{
    return {DayView(), PeriodView()};
}
