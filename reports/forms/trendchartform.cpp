#include "reports/forms/trendchartform.h"

#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwpngbutton.h"
#include "foundation/formregistry.h"
#include "reports/forms/daysummaries.h"
#include "reports/forms/goodssalestrendchart.h"
#include "reports/forms/guesttrendchart.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace {

// The whole days between the two dates as range texts.
void BindDays(TBoundSql &sql, const QDate &first, const QDate &last)
{
    sql.Bind(QStringLiteral("BeginDate"), first.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00"));
    sql.Bind(QStringLiteral("EndDate"), last.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59"));
}

// `values` (expressions over the rows of `from`) summed per period of `column`, in time order.
TBoundSql Trend(const QString &column, const QString &values, const QString &from, const QString &where,
                TTrendGrouping grouping, const QDate &first, const QDate &last)
{
    TBoundSql sql;
    const QString key = TrendKey(column, grouping);
    sql.Text = QStringLiteral("select %1 as bDate, %2 from %3 where %4 between :BeginDate and :EndDate%5"
                              " group by %6 order by %6")
                   .arg(TrendLabel(key, grouping), values, from, column,
                        where.isEmpty() ? QString() : QStringLiteral(" and ") + where, key);
    BindDays(sql, first, last);
    return sql;
}

// The `sums` of day summary `table` per day and `keys` over the whole days between the dates
// (past days from the summary).
TBoundSql DailySums(const QString &table, const QStringList &keys, const QStringList &sums, const QDate &first,
                    const QDate &last, const QDate &today)
{
    return SummedSql(DaySummaryBy(table, QStringList{QStringLiteral("sDay")} + keys, sums),
                     first.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00"),
                     last.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59"), today);
}

// `values` over the daily sums `days` (as "days") per period, in time order.
TBoundSql DailyTrend(TBoundSql days, const QString &values, const QString &where, TTrendGrouping grouping)
{
    const QString key = TrendKey(QStringLiteral("days.sDay"), grouping);
    days.Text = QStringLiteral("select %1 as bDate, %2 from (").arg(TrendLabel(key, grouping), values) + days.Text
                + QStringLiteral(") as days") + where + QStringLiteral(" group by %1 order by %1").arg(key);
    return days;
}

} // namespace

QString TrendKey(const QString &column, TTrendGrouping grouping)
{
    const int length = grouping == TTrendGrouping::Day ? 10 : grouping == TTrendGrouping::Month ? 7 : 4;
    return QStringLiteral("left(%1, %2)").arg(column).arg(length);
}

QString TrendLabel(const QString &key, TTrendGrouping grouping)
{
    switch (grouping) {
    case TTrendGrouping::Day: return key;
    case TTrendGrouping::Month:
        return QStringLiteral("left(%1, 4) || '年' || cast(substring(%1, 6, 2) as integer) || '月'").arg(key);
    case TTrendGrouping::Year: break;
    }
    return key + QStringLiteral(" || '年'");
}

TBoundSql GuestTrendSql(TTrendGrouping grouping, const QDate &first, const QDate &last, const QDate &today)
{
    // The guests of the bills of the settlements, as the bill summary counts them.
    return DailyTrend(DailySums(QStringLiteral("SumDayBill"), {}, {QStringLiteral("sGuests")}, first, last, today),
                      QStringLiteral("sum(days.sGuests) as bSumNum"), {}, grouping);
}

TBoundSql TurnTrendSql(TTrendGrouping grouping, const QDate &first, const QDate &last)
{
    // Withdrawn openings and opened bills, each counted in the period of its opening.
    return Trend(QStringLiteral("opened.At"), QStringLiteral("count(*) as RollbackTableNum"),
                 QStringLiteral("(select wInTime as At from WithdrawTableMain"
                                " union all select bInTime from BillInfo) as opened"),
                 {}, grouping, first, last);
}

TBoundSql TakingsTrendSql(TTrendGrouping grouping, const QDate &first, const QDate &last)
{
    return Trend(QStringLiteral("ReckonBF.bDate"), QStringLiteral("sum(ReckonBF.bIncomeM) as TurnOverSum"),
                 QStringLiteral("ReckonBF"), {}, grouping, first, last);
}

TBoundSql GoodsTrendSql(bool byType, const QString &id, TTrendGrouping grouping, const QDate &first, const QDate &last,
                        const QDate &today)
{
    // The type's goods as one array, so the condition reaches into the daily sums; as an
    // expression, so the few raw lines are found by their date, not by a year of the goods.
    TBoundSql sql =
        DailyTrend(DailySums(QStringLiteral("SumDayGoods"), {QStringLiteral("sGoodsID")},
                             {QStringLiteral("sQty"), QStringLiteral("sPriceMoney")}, first, last, today),
                   QStringLiteral("sum(days.sQty) as NumSum, sum(days.sPriceMoney) as MonSum"),
                   byType ? QStringLiteral(" where days.sGoodsID || '' = any(array(select gID from GoodsInfo"
                                           " where gTypeID = cast(:TrendID as integer)))")
                          : QStringLiteral(" where days.sGoodsID = :TrendID"),
                   grouping);
    sql.Bind(QStringLiteral("TrendID"), id);
    return sql;
}

TTrendChartForm::TTrendChartForm(const QString &caption, const QString &groupCaption, QWidget *parent)
    : TReportForm(caption, parent)
{
    BitBtn1->setText(QStringLiteral("统计"));
    for (QWidget *w : std::initializer_list<QWidget *>{btnPrint, btnExport, dtpBeginTime, dtpEndTime})
        w->hide();
    cmbGroupStyle = new TKWComboBox(BitBtn1->parentWidget());
    cmbGroupStyle->setObjectName(QStringLiteral("cmbGroupStyle"));
    cmbGroupStyle->SetStyle(csDropDownList);
    cmbGroupStyle->addItems({QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("年")});
    {
        // Days to begin with, without running the query before the form shows.
        const QSignalBlocker quiet(cmbGroupStyle);
        cmbGroupStyle->SetItemIndex(0);
    }
    FilterLayout->insertWidget(FilterLayout->indexOf(BitBtn1), new QLabel(groupCaption, BitBtn1->parentWidget()));
    FilterLayout->insertWidget(FilterLayout->indexOf(BitBtn1), cmbGroupStyle);
    connect(cmbGroupStyle, &TKWCustomComboBox::OnChange, this, [this] { BitBtn1->click(); });
}

TTrendGrouping TTrendChartForm::Grouping() const
{
    return static_cast<TTrendGrouping>(std::clamp(cmbGroupStyle->ItemIndex(), 0, 2));
}

QDate TTrendChartForm::FirstDay() const
{
    return dtpBegin->Date().date();
}

QDate TTrendChartForm::LastDay() const
{
    return dtpEnd->Date().date();
}

void TTrendChartForm::ShowTrend(QChartView *chart, const TBoundSql &sql)
{
    // A year of days is read and made into points on the form's worker; only the drawing is
    // left to the window.
    TChartPoints points;
    Connection().Run([&points, &sql](TReportSession &session) {
        TQuery rows;
        session.Open(rows, sql);
        for (rows.First(); !rows.Eof(); rows.Next())
            points.append({rows.Fields(0).AsString(), rows.Fields(1).AsFloat()});
    });
    ShowLine(chart, points);
}

void RegisterTrendCharts()
{
    RegisterFormClass(QStringLiteral("TF_ClientFluxStati"), [] { return new TGuestTrendChart; });
    RegisterFormClass(QStringLiteral("TF_SellGoodsTrendChart"), [] { return new TGoodsSalesTrendChart; });
}
