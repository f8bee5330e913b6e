#include "reports/forms/periodsummary.h"

#include "foundation/formregistry.h"
#include "core/prompts.h"
#include "reports/dmreports.h"
#include "reports/forms/reporttemplates.h"
#include "reports/frxreport.h"
#include "reports/reportdata.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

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
    v.MoreSummaries << TReportView::TSummaryRead{QStringLiteral("settled"), QStringLiteral("SumDayMinute"),
                                                 {QStringLiteral("sDay")}};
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

QPushButton *Button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

TPeriodDialog::TPeriodDialog(const TPeriod &period, QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_AppendPeriod"));
    setWindowTitle(QStringLiteral("新增时段"));
    auto *grid = new QGridLayout(this);
    EdtPeriodName = new QLineEdit(period.Name, this);
    EdtPeriodName->setObjectName(QStringLiteral("EdtPeriodName"));
    MskEdtPeriodFrom = new QLineEdit(this);
    MskEdtPeriodFrom->setObjectName(QStringLiteral("MskEdtPeriodFrom"));
    MskEdtPeriodTo = new QLineEdit(this);
    MskEdtPeriodTo->setObjectName(QStringLiteral("MskEdtPeriodTo"));
    for (QLineEdit *time : {MskEdtPeriodFrom, MskEdtPeriodTo})
        time->setInputMask(QStringLiteral("90:00;_"));
    MskEdtPeriodFrom->setText(period.From);
    MskEdtPeriodTo->setText(period.To);
    grid->addWidget(new QLabel(QStringLiteral("时段名称"), this), 0, 0);
    grid->addWidget(EdtPeriodName, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("从"), this), 1, 0);
    grid->addWidget(MskEdtPeriodFrom, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("到"), this), 1, 2);
    grid->addWidget(MskEdtPeriodTo, 1, 3);
    BtnOk = Button(QStringLiteral("确定"), QStringLiteral("BtnOk"), this);
    QPushButton *cancel = Button(QStringLiteral("取消"), QStringLiteral("BtnCancel"), this);
    BtnOk->setDefault(true);
    grid->addWidget(BtnOk, 2, 1);
    grid->addWidget(cancel, 2, 3);
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    setFixedSize(300, 130);
}

TPeriod TPeriodDialog::Period() const
{
    return TPeriod{EdtPeriodName->text().trimmed(), NormalisedTime(MskEdtPeriodFrom->text()),
                   NormalisedTime(MskEdtPeriodTo->text())};
}

void TPeriodDialog::BtnOkClick()
{
    if (EdtPeriodName->text().trimmed().isEmpty()) {
        ShowInfoDlg(QStringLiteral("请输入餐段名称"));
        EdtPeriodName->setFocus();
        return;
    }
    accept();
}

TPeriodSettingsForm::TPeriodSettingsForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_PeriodSetting"));
    setWindowTitle(QStringLiteral("时段设置"));
    auto *layout = new QHBoxLayout(this);
    LstVwPeriodSetting = new QTreeWidget(this);
    LstVwPeriodSetting->setObjectName(QStringLiteral("LstVwPeriodSetting"));
    LstVwPeriodSetting->setHeaderLabels({QStringLiteral("时段名称"), QStringLiteral("时段")});
    LstVwPeriodSetting->setRootIsDecorated(false);
    LstVwPeriodSetting->setSelectionBehavior(QAbstractItemView::SelectRows);
    LstVwPeriodSetting->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LstVwPeriodSetting->header()->resizeSection(0, 120);
    layout->addWidget(LstVwPeriodSetting, 1);
    auto *buttons = new QVBoxLayout;
    BtnAppend = Button(QStringLiteral("增加"), QStringLiteral("BtnAppend"), this);
    BtnDelete = Button(QStringLiteral("删除"), QStringLiteral("BtnDelete"), this);
    BtnSave = Button(QStringLiteral("保存"), QStringLiteral("BtnSave"), this);
    BtnClose = Button(QStringLiteral("关闭"), QStringLiteral("BtnClose"), this);
    for (QPushButton *b : {BtnAppend, BtnDelete, BtnSave, BtnClose})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(BtnAppend, &QPushButton::clicked, this, [this] { BtnAppendClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { accept(); });
    connect(LstVwPeriodSetting, &QTreeWidget::itemDoubleClicked, this, [this] { LstVwPeriodSettingDblClick(); });
    for (const TPeriod &p : ReadPeriods())
        AddItem(p);
    setFixedSize(400, 260);
}

void TPeriodSettingsForm::AddItem(const TPeriod &period)
{
    LstVwPeriodSetting->addTopLevelItem(new QTreeWidgetItem({period.Name, period.Range()}));
}

void TPeriodSettingsForm::BtnAppendClick()
{
    TPeriodDialog dialog(TPeriod{QString(), QStringLiteral("00:00"), QStringLiteral("00:00")}, this);
    if (dialog.exec() == QDialog::Accepted)
        AddItem(dialog.Period());
}

void TPeriodSettingsForm::LstVwPeriodSettingDblClick()
{
    QTreeWidgetItem *item = LstVwPeriodSetting->currentItem();
    if (!item)
        return;
    const QList<TPeriod> parsed = ParsePeriods(QStringLiteral("[|") + item->text(1) + QStringLiteral("]"));
    TPeriod current = parsed.value(0);
    current.Name = item->text(0);
    TPeriodDialog dialog(current, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    item->setText(0, dialog.Period().Name);
    item->setText(1, dialog.Period().Range());
}

void TPeriodSettingsForm::BtnDeleteClick()
{
    QTreeWidgetItem *item = LstVwPeriodSetting->currentItem();
    if (item && ShowConfirmDlg(QStringLiteral("确定要删除吗？")) == 1)
        delete item;
}

void TPeriodSettingsForm::BtnSaveClick()
{
    QString text;
    for (int i = 0; i < LstVwPeriodSetting->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = LstVwPeriodSetting->topLevelItem(i);
        text += QLatin1Char('[') + item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char(']');
    }
    if (!WritePeriods(ParsePeriods(text)))
        ShowErrorDlg(QStringLiteral("时段保存失败"));
    accept();
}

TPeriodSummary::TPeriodSummary(QWidget *parent) : TReportForm(QStringLiteral("营业时段汇总"), parent)
{
    BitBtn1->setText(QStringLiteral("汇总"));
    BtnPeriodSetting = AddToolButton(QStringLiteral("时段设置"), QStringLiteral("BtnPeriodSetting"), [this] {
        TPeriodSettingsForm setting(this);
        setting.exec();
    });
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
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
    if (periods.isEmpty()) {
        ShowInfoDlg(QStringLiteral("请设置时段"));
        TPeriodSettingsForm setting(this);
        setting.exec();
        return;
    }
    PeriodGrid->Open(Connection(), PeriodSummarySql(periods, BeginText().left(10), EndText().left(10)));
}

TMemTable TPeriodSummary::PeriodTable() const
{
    TMemTable table;
    table.AddField(QStringLiteral("Period"), TFieldKind::Text);
    for (const char *field : {"SellNum", "SellMoney", "AfterAgioMon"})
        table.AddField(QString::fromLatin1(field), TFieldKind::Float);
    TReportModel *model = PeriodGrid->ReportModel();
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
    TMemTable table = PeriodTable();
    if (table.RecordCount() == 0)
        return;
    try {
        EnsureReportFormTemplate(PeriodView().Template);
    } catch (const EReportError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    RunMemReport(ReportTemplatePath(PeriodView().Template), BeginText(), EndText(), table, true);
}

void RegisterPeriodStati()
{
    RegisterFormClass(QStringLiteral("TF_PeriodStati"), [] { return new TPeriodSummary; });
}

QList<TReportView> PeriodStatiPrints()
{
    return {DayView(), PeriodView()};
}
