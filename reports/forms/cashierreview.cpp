/*
 * Compares cashiers over one month: the money and the number of settlements for days 1 to 10, 11
 * to 20, 21 to the end, and the whole month. The form replaces the base class's date range with a
 * year and a month field, which MonthThirds turns into four bounds. RunQuery binds these and the
 * cashier filter to the statement of CashierView, which serves the grid and the print alike.
 */
#include "reports/forms/cashierreview.h"

#include "controls/kwnumericedit.h"
#include "core/textutil.h"
#include "foundation/formregistry.h"

#include <QDate>
#include <QLabel>
#include <QMenu>

namespace {

const QString kCashierFilter = QStringLiteral("KWEdtItemId");

// Per cashier the takings and settlements of each third; :M01, :M11, :M21 and :Next are the
// bounds of MonthThirds.
TReportView CashierView()
{
    // Writes the two columns of one third, ending in a comma so that the calls can be strung
    // together. The range includes its start and leaves out its end: a settlement at 00:00 on the
    // 11th counts in Middle, not in First. The sum needs its else 0 to give 0 instead of null for
    // a third without settlements; count skips nulls, so its case has no else.
    auto third = [](const QString &from, const QString &to, const QString &name) {
        const QString in = QStringLiteral("ReckonBF.bDate >= :%1 and ReckonBF.bDate < :%2").arg(from, to);
        return QStringLiteral("sum(case when %1 then ReckonBF.bIncomeM else 0 end) as %2GatherMoneyTotal,"
                              " count(case when %1 then 1 end) as %2GatherBillTotal, ")
            .arg(in, name);
    };
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.Select = QStringLiteral("select ReckonBF.bUser as bCashierId, PersonnelInfo.pName as bCashierName, ")
               + third(QStringLiteral("M01"), QStringLiteral("M11"), QStringLiteral("First"))
               + third(QStringLiteral("M11"), QStringLiteral("M21"), QStringLiteral("Middle"))
               + third(QStringLiteral("M21"), QStringLiteral("Next"), QStringLiteral("Last"))
               + QStringLiteral("sum(ReckonBF.bIncomeM) as MonthGatherMoney, count(*) as MonthGatherBill"
                                " from ReckonBF join PersonnelInfo on PersonnelInfo.pID = ReckonBF.bUser");
    // These are the outer bounds of the thirds, so the month's totals equal the three thirds added
    // up. A blank cashier lets everyone through; otherwise the number or the whole name must
    // match.
    v.Where = QStringLiteral("ReckonBF.bDate >= :M01 and ReckonBF.bDate < :Next and"
                             " (:cashier = '' or ReckonBF.bUser = :cashier or PersonnelInfo.pName = :cashier)");
    v.GroupBy = QStringLiteral("ReckonBF.bUser, PersonnelInfo.pName order by ReckonBF.bUser");
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("bCashierId"), QStringLiteral("编号")),
                 TextColumn(QStringLiteral("bCashierName"), QStringLiteral("姓名")),
                 MoneyColumn(QStringLiteral("FirstGatherMoneyTotal"), QStringLiteral("上旬金额")),
                 SummedColumn(QStringLiteral("FirstGatherBillTotal"), QStringLiteral("上旬单据数"), 70),
                 MoneyColumn(QStringLiteral("MiddleGatherMoneyTotal"), QStringLiteral("中旬金额 ")),
                 SummedColumn(QStringLiteral("MiddleGatherBillTotal"), QStringLiteral("中旬单据数"), 70),
                 MoneyColumn(QStringLiteral("LastGatherMoneyTotal"), QStringLiteral("下旬金额")),
                 SummedColumn(QStringLiteral("LastGatherBillTotal"), QStringLiteral("下旬单据数"), 70),
                 MoneyColumn(QStringLiteral("MonthGatherMoney"), QStringLiteral("月合计金额")),
                 SummedColumn(QStringLiteral("MonthGatherBill"), QStringLiteral("月合计单据数"), 70)};
    v.Template = QStringLiteral("FrCashierAsses");
    v.Title = QStringLiteral("收银员考核");
    return v;
}

} // namespace

// December 2024 gives 2024-12-01, 2024-12-11, 2024-12-21 and 2025-01-01. The month must be 1 to
// 12: with any other the QDate is invalid and formats to an empty text.
QStringList MonthThirds(int year, int month)
{
    const QDate first(year, month, 1);
    const QString ym = first.toString(QStringLiteral("yyyy-MM-"));
    return {ym + QStringLiteral("01"), ym + QStringLiteral("11"), ym + QStringLiteral("21"),
            first.addMonths(1).toString(QStringLiteral("yyyy-MM-dd"))};
}

TCashierReview::TCashierReview(QWidget *parent) : TReportForm(QStringLiteral("收银员考核"), parent)
{
    // The period is a month: the range and its quick button make way for the year and month.
    const int rangeWidgets = FilterLayout->indexOf(BitBtn1);
    // Hiding leaves the widgets in the layout, so BitBtn1 keeps its index for the inserts below.
    // The items before it must all be widgets, since a spacer's widget() is null.
    for (int i = 0; i < rangeWidgets; ++i)
        FilterLayout->itemAt(i)->widget()->hide();
    QWidget *bar = BitBtn1->parentWidget();
    KWIntEdtYear = new TKWIntEdit(bar);
    KWIntEdtYear->setObjectName(QStringLiteral("KWIntEdtYear"));
    KWIntEdtYear->SetMinValue(2000);
    KWIntEdtYear->SetMaxValue(3000);
    KWIntEdtMonth = new TKWIntEdit(bar);
    KWIntEdtMonth->setObjectName(QStringLiteral("KWIntEdtMonth"));
    KWIntEdtMonth->SetMinValue(1);
    KWIntEdtMonth->SetMaxValue(12);
    // If BitBtn1 stood at index 4, the labels and fields would go to 4, 5, 6 and 7, and the button
    // would move to 8.
    int at = rangeWidgets;
    for (QWidget *w : std::initializer_list<QWidget *>{new QLabel(QStringLiteral("年份："), bar), KWIntEdtYear,
                                                       new QLabel(QStringLiteral("月份："), bar), KWIntEdtMonth})
        FilterLayout->insertWidget(at++, w);
    AddFilter({TReportFilter::fkText,
               kCashierFilter,
               QStringLiteral("收银员编号(或名称)："),
               {},
               {},
               {},
               QStringLiteral("可以输入姓名"),
               120,
               false});
    TReportGrid *grid = AddGrid(CashierView(), this);
    Body->addWidget(grid);
    PrintMenu->clear();
    PrintMenu->addAction(QStringLiteral("打印预览"), this, [this] { PrintPreview(); });
    PrintMenu->addAction(QStringLiteral("模板设置"), this, [this] { DesignTemplate(); });
}

void TCashierReview::FirstShown()
{
    // Read once, so that year and month come from the same moment even at the turn of a year.
    const QDate today = CurrentDateTime().date();
    KWIntEdtYear->SetValue(today.year());
    KWIntEdtMonth->SetValue(today.month());
}

void TCashierReview::RunQuery()
{
    // The base RunQuery is not called, as its date range is hidden here. The names bound must
    // match the placeholders in CashierView, and the indexes follow the order of MonthThirds.
    const QStringList thirds = MonthThirds(KWIntEdtYear->Value(), KWIntEdtMonth->Value());
    OpenGrid(Grids.first(), {{QStringLiteral("M01"), thirds[0]},
                             {QStringLiteral("M11"), thirds[1]},
                             {QStringLiteral("M21"), thirds[2]},
                             {QStringLiteral("Next"), thirds[3]},
                             {QStringLiteral("cashier"), FilterValues().value(kCashierFilter)}});
}

void RegisterCashierReview()
{
    RegisterFormClass(QStringLiteral("TF_CashierAssess"), [] { return new TCashierReview; });
}

QList<TReportView> CashierReviewPrints()
{
    return {CashierView()};
}
