/*
 * Draws three trend charts, one per tab, and runs just the statement of the tab in front. The tab
 * index picks the chart, the statement and whether day summaries are read, so the titles, the
 * cases in RunQuery and the test in ReadsDaySummaries must keep the same order.
 */
#include "reports/forms/guesttrendchart.h"

#include "core/textutil.h"

#include <QChartView>
#include <QTabWidget>
#include <QVBoxLayout>

TGuestTrendChart::TGuestTrendChart(QWidget *parent)
    : TTrendChartForm(QStringLiteral("走势图分析"), QStringLiteral("分组方式"), parent)
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const QStringList titles{QStringLiteral("客流量走势图"), QStringLiteral("翻台率走势图"),
                             QStringLiteral("营业额走势图")};
    for (int tab = 0; tab < 3; ++tab) {
        Charts[tab] = NewChartView(titles[tab], PageControl1);
        PageControl1->addTab(Charts[tab], titles[tab]);
    }
    Body->addWidget(PageControl1);
}

// The guests come from the bill summary; turns and takings from the bills themselves.
bool TGuestTrendChart::ReadsDaySummaries() const
{
    return PageControl1->currentIndex() == 0;
}

void TGuestTrendChart::RunQuery()
{
    const int tab = PageControl1->currentIndex();
    const QDate today = CurrentDateTime().date();
    // Only the guests' statement, the one built on day summaries, is also given today's date.
    const TBoundSql sql = tab == 0   ? GuestTrendSql(Grouping(), FirstDay(), LastDay(), today)
                          : tab == 1 ? TurnTrendSql(Grouping(), FirstDay(), LastDay())
                                     : TakingsTrendSql(Grouping(), FirstDay(), LastDay());
    ShowTrend(Charts[tab], sql);
}
