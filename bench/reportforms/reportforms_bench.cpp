// The report forms on a year of business: 366 days, 500,000 settlements with 5,000,000 lines,
// 600 goods, 500 tables, 50 staff, 50,000 members, gifts, returns, credits, signed bills and
// commissions. The year is built once into the database "hall_bench_year" on the server named
// by PGHOST/PGPORT/PGUSER/PGPASSWORD and kept for the next run ("--rebuild" builds it again).
// "--screenshots DIR" saves the centre and the settled-bill query of December as PNGs instead.
// Prints the build time, the day summaries' build time, then for every form and view the time
// from "所有" or "上月" (December) to its first rows and footers, and every summary-backed
// figure beside the same figure summed raw. "--only TEXT" times only the forms whose name holds
// TEXT ("收银查询/收银明细"). "--busy" reads a busy restaurant's year instead (109,800
// settlements with 8 lines each, database "hall_bench_busy"), "--month" that year's December
// alone ("hall_bench_month"), "--busy3" three such years (2022 to 2024, "hall_bench_busy3").
// "--warm" reads each range once before timing it. Beside each time: the longest the window's
// event loop was blocked meanwhile ("blocked s"). "--trend-stalls N [DIR]" instead opens each
// trend chart N times on the year by day and prints the longest stall of the window (min, median,
// max) while it opens and draws, is read again and goes from months back to days; the charts are
// saved into DIR when given. "--sweep N" opens every form of the report centre N times and prints
// the longest stall of the window while it opens and while each of its pages reads "所有" and
// "上月".
#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "core/datamodule.h"
#include "core/globals.h"
#include "core/textutil.h"
#include "reports/forms/daysummaries.h"
#include "reports/forms/addeddishquery.h"
#include "reports/forms/cashiertakingsquery.h"
#include "reports/forms/creditsummary.h"
#include "reports/forms/customerspendquery.h"
#include "reports/forms/discountsummary.h"
#include "reports/forms/gifteddishquery.h"
#include "reports/forms/giftsummary.h"
#include "reports/forms/groupedusagesummary.h"
#include "reports/forms/itemreversequery.h"
#include "reports/forms/perguestspendquery.h"
#include "reports/forms/periods.h"
#include "reports/forms/periodsummary.h"
#include "reports/forms/reservationquery.h"
#include "reports/forms/returneddishquery.h"
#include "reports/forms/returnsummary.h"
#include "reports/forms/roombusinessreport.h"
#include "reports/forms/signedbillquery.h"
#include "reports/forms/staffsalessummary.h"
#include "reports/forms/tablebusinessreport.h"
#include "reports/forms/tablecancelquery.h"
#include "reports/forms/tableturnoverreport.h"
#include "reports/forms/takingsbybillquery.h"
#include "reports/forms/takingsbydayquery.h"
#include "reports/forms/waiterservicereport.h"
#include "reports/forms/waiterspendsummary.h"
#include "reports/forms/goodssalesranking.h"
#include "reports/forms/goodssoldquery.h"
#include "reports/forms/goodssalestrendchart.h"
#include "reports/forms/guesttrendchart.h"
#include "reports/forms/settledbillquery.h"
#include "reports/forms/reportcentre.h"
#include "reports/forms/livetakingsform.h"
#include "foundation/formtabs.h"
#include "bench/support/benchyear.h"
#include "bench/support/windowstall.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QElapsedTimer>
#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

struct TTimed {
    QString what;
    double seconds;
    int total;
    double blocked = -1; // the longest the window's events waited meanwhile, in seconds
};

// The longest the window's events waited, in seconds: a 5 ms timer's longest gap.
class TBlockMeter : public TWindowStall {
public:
    TBlockMeter() : TWindowStall(5) {}
    double Longest() { return WorstSeconds(); }
};

// "--only TEXT": only the forms whose name holds TEXT are timed.
QString gOnly;
// "--warm": each range is read once before it is timed, so its pages are in the server's buffers.
bool gWarm = false;

bool Skipped(const QString &what)
{
    return !gOnly.isEmpty() && !what.contains(gOnly);
}

// Chooses the quick range "range", which runs the form's query.
void TriggerQuick(TReportForm &form, const QString &range)
{
    for (QAction *a : form.QuickMenu->actions())
        if (a->text() == range)
            a->trigger();
}

// Picks the quick range and times the query it runs; returns the rows and the time.
TTimed Run(TReportForm &form, const QString &what, const QString &range, std::function<TReportGrid *()> grid)
{
    if (Skipped(what))
        return {what + " " + range, -1, 0};
    if (gWarm)
        TriggerQuick(form, range);
    QElapsedTimer t;
    t.start();
    TBlockMeter meter;
    TriggerQuick(form, range);
    const double seconds = Seconds(t);
    return {what + " " + range, seconds, grid()->Model()->TotalCount(), meter.Longest()};
}

// The quick range chosen and what it shows drawn.
void PickQuick(TReportForm &form, const QString &range)
{
    TriggerQuick(form, range);
    QApplication::processEvents();
}

// A chart form's time from the range to its drawn points.
TTimed RunChart(TReportForm &form, const QString &what, const QString &range, std::function<int()> points)
{
    if (Skipped(what))
        return {what + " " + range, -1, 0};
    if (gWarm)
        PickQuick(form, range);
    QElapsedTimer t;
    t.start();
    TBlockMeter meter;
    PickQuick(form, range);
    return {what + " " + range, Seconds(t), points(), meter.Longest()};
}

// The goods sales, business periods, usage summaries and trend charts at "所有" and "上月".
QList<TTimed> SalesTimes()
{
    WritePeriods(ParsePeriods(QStringLiteral("[午市|从11:00到14:00][晚市|从17:00到21:00]")));
    QList<TTimed> times;
    for (const QString &range : {QStringLiteral("所有"), QStringLiteral("上月")}) {
        {
            TGoodsSoldQuery form;
            form.show();
            for (int tab = 0; tab < 6; ++tab) {
                form.KWPageControl1->setCurrentIndex(tab);
                const QList<TReportGrid *> grids{form.BillMainGrid, form.LinesGrid, form.GoodsGrid,
                                                 form.GoodsGrid,    form.TypeGrid,  form.TypeGrid};
                times << Run(form, "销售商品查询/" + form.KWPageControl1->tabText(tab).trimmed(), range,
                             [&] { return grids[tab]; });
            }
        }
        {
            TGoodsSalesRanking form;
            form.show();
            times << Run(form, "商品销售排行", range, [&] { return form.GoodsGrid; });
            QElapsedTimer t;
            t.start();
            TBlockMeter meter;
            form.ReadType();
            form.ReadTrend();
            form.ReadClients();
            times << TTimed{"商品销售排行/本类、走势、客户 " + range, Seconds(t),
                            form.ClientGrid->Model()->TotalCount(), meter.Longest()};
        }
        {
            TPeriodSummary form;
            form.show();
            for (int tab = 0; tab < 2; ++tab) {
                form.PageControl1->setCurrentIndex(tab);
                times << Run(form, "营业时段汇总/" + form.PageControl1->tabText(tab), range,
                             [&] { return tab == 0 ? form.DayGrid : form.PeriodGrid; });
            }
        }
        for (TGroupedUsageSummary *form :
             std::initializer_list<TGroupedUsageSummary *>{new TReturnSummary, new TGiftSummary}) {
            form->show();
            times << Run(*form, form->windowTitle(), range,
                         [&] { return static_cast<TReportGrid *>(form->Groupings->currentWidget()); });
            delete form;
        }
        for (TReportForm *form : std::initializer_list<TReportForm *>{new TDiscountSummary, new TCreditSummary}) {
            form->show();
            times << Run(*form, form->windowTitle(), range, [&] { return form->findChild<TReportGrid *>(); });
            delete form;
        }
        {
            TWaiterSpendSummary form;
            form.show();
            for (int tab = 0; tab < 3; ++tab) {
                form.PageControl1->setCurrentIndex(tab);
                times << Run(form, "消费明细汇总/" + form.PageControl1->tabText(tab), range,
                             [&] { return static_cast<TReportGrid *>(form.PageControl1->widget(tab)); });
            }
        }
        {
            TGuestTrendChart form;
            form.show();
            for (int tab = 0; tab < 3; ++tab) {
                form.PageControl1->setCurrentIndex(tab);
                times << RunChart(form, "走势图分析/" + form.PageControl1->tabText(tab), range,
                                  [&] { return int(ChartPoints(form.Charts[tab]).size()); });
            }
        }
        {
            TGoodsSalesTrendChart form;
            form.show();
            times << RunChart(form, "销售出品走势图", range, [&] { return int(ChartPoints(form.DBChart1).size()); });
        }
    }
    return times;
}

// The goods pie, the period view and every trend chart over the year, by month.
void SalesScreenshots(const QString &dir)
{
    WritePeriods(ParsePeriods(QStringLiteral("[早茶|从10:00到11:00][午市|从11:00到14:00][下午茶|从14:00到17:00]"
                                             "[晚市|从17:00到21:00][夜宵|从21:00到23:59]")));
    {
        TGoodsSoldQuery form;
        form.resize(1000, 620);
        form.show();
        form.KWPageControl1->setCurrentIndex(5);
        PickQuick(form, QStringLiteral("上月"));
        form.KWPageControl1->setCurrentIndex(3);
        form.grab().save(dir + QStringLiteral("/report-goods-pie.png"));
    }
    {
        // The ranking's charts over the year, and those of its best seller.
        TGoodsSalesRanking form;
        form.resize(1000, 620);
        form.show();
        PickQuick(form, QStringLiteral("所有"));
        const QModelIndex last = form.GoodsGrid->Proxy()->index(form.GoodsGrid->Proxy()->rowCount() - 1, 0);
        form.GoodsGrid->View()->setCurrentIndex(last);
        form.ReadType();
        form.ReadTrend();
        form.ReadClients();
        const struct {
            int page;
            const char *file;
        } shots[] = {{1, "pie"}, {1, "bar"}, {2, "type"}, {3, "trend"}, {5, "members"}};
        for (const auto &shot : shots) {
            form.PageControl1->setCurrentIndex(shot.page);
            if (QLatin1String(shot.file) == QLatin1String("bar"))
                form.GoodsChart.Second->setChecked(true);
            QApplication::processEvents();
            form.grab().save(dir + QStringLiteral("/report-ranking-%1.png").arg(QString::fromLatin1(shot.file)));
        }
    }
    {
        TPeriodSummary form;
        form.show();
        form.PageControl1->setCurrentIndex(1);
        PickQuick(form, QStringLiteral("上月"));
        form.grab().save(dir + QStringLiteral("/report-periods.png"));
    }
    {
        TGuestTrendChart form;
        form.show();
        form.cmbGroupStyle->setCurrentIndex(1);
        const char *const names[] = {"guests", "turns", "takings"};
        for (int tab = 0; tab < 3; ++tab) {
            form.PageControl1->setCurrentIndex(tab);
            PickQuick(form, QStringLiteral("所有"));
            form.grab().save(dir + QStringLiteral("/report-trend-%1.png").arg(QString::fromLatin1(names[tab])));
        }
    }
    {
        TGoodsSalesTrendChart form;
        form.show();
        form.cmbGroupStyle->setCurrentIndex(1);
        PickQuick(form, QStringLiteral("所有"));
        form.grab().save(dir + QStringLiteral("/report-trend-goods.png"));
    }
}

// The longest stall of the window, in milliseconds, while each trend chart opens on a year of
// days and draws it ("open": the form made and shown, "所有" picked, its points drawn), while
// "所有" is picked again ("again"), while the months are picked ("months") and the days again
// ("days"):
// `rounds` times, the charts in turn; min, median and max of each. With `shots` (a folder), the
// last round's charts by day and by month are saved there as PNGs.
void TrendStalls(int rounds, const QString &shots)
{
    struct TChart {
        TChart(const QString &name, std::function<std::unique_ptr<TTrendChartForm>()> make = {})
            : what(name), open(std::move(make))
        {}
        QString what;
        std::function<std::unique_ptr<TTrendChartForm>()> open;
        QList<double> stalls[4];
        int points = 0;
    };
    auto guestTab = [](int tab) {
        return [tab]() -> std::unique_ptr<TTrendChartForm> {
            auto form = std::make_unique<TGuestTrendChart>();
            form->PageControl1->setCurrentIndex(tab);
            return form;
        };
    };
    QList<TChart> charts{{QStringLiteral("走势图分析/客流量"), guestTab(0)},
                         {QStringLiteral("走势图分析/翻台率"), guestTab(1)},
                         {QStringLiteral("走势图分析/营业额"), guestTab(2)},
                         {QStringLiteral("销售出品走势图"), [] { return std::make_unique<TGoodsSalesTrendChart>(); }}};
    // The longest stall while `step` runs and what it leaves to the event loop is done.
    auto stallOf = [](const std::function<void()> &step) {
        TWindowStall stall;
        step();
        QTest::qWait(50);
        return double(stall.WorstMs());
    };
    // The grouping picked as a person picks it, which reads the chart again.
    auto group = [](TTrendChartForm &form, int grouping) {
        form.cmbGroupStyle->setCurrentIndex(grouping);
        emit form.cmbGroupStyle->activated(grouping);
    };
    for (int round = 0; round < rounds; ++round)
        for (TChart &chart : charts) {
            std::unique_ptr<TTrendChartForm> form;
            chart.stalls[0] << stallOf([&] {
                form = chart.open();
                form->resize(1000, 620);
                form->show();
                PickQuick(*form, QStringLiteral("所有"));
            });
            chart.stalls[1] << stallOf([&] { PickQuick(*form, QStringLiteral("所有")); });
            chart.stalls[2] << stallOf([&] { group(*form, 1); });
            chart.stalls[3] << stallOf([&] { group(*form, 0); });
            QChartView *view = form->findChild<QChartView *>();
            if (auto *guests = dynamic_cast<TGuestTrendChart *>(form.get()))
                view = guests->Charts[guests->PageControl1->currentIndex()];
            chart.points = int(ChartPoints(view).size());
            if (!shots.isEmpty() && round == rounds - 1) {
                const int at = &chart - charts.data();
                for (int grouping : {0, 1}) {
                    group(*form, grouping);
                    QTest::qWait(50);
                    form->grab().save(shots + QStringLiteral("/trend-%1-%2.png").arg(at).arg(grouping));
                }
                // The months of another goods type, then those of the first again.
                if (auto *goods = dynamic_cast<TGoodsSalesTrendChart *>(form.get())) {
                    goods->CmbGoodsType->SetItemIndex(1);
                    goods->BitBtn1->click();
                    goods->CmbGoodsType->SetItemIndex(0);
                    goods->BitBtn1->click();
                    QTest::qWait(50);
                    form->grab().save(shots + QStringLiteral("/trend-%1-1-again.png").arg(at));
                }
            }
        }
    std::printf("\n%-28s %7s  %-17s %-17s %-17s %-17s\n", "trend chart (所有, by day)", "points", "open min/med/max",
                "again", "months", "days");
    // The four charts together in the last row.
    TChart all(QStringLiteral("all four"));
    for (TChart &chart : charts)
        for (int step = 0; step < 4; ++step)
            all.stalls[step] << chart.stalls[step];
    charts << all;
    for (TChart &chart : charts) {
        std::printf("%-28s %7d", qPrintable(chart.what), chart.points);
        for (QList<double> &stalls : chart.stalls) {
            std::sort(stalls.begin(), stalls.end());
            std::printf("  %4.0f %4.0f %4.0f   ", stalls.first(), stalls[stalls.size() / 2], stalls.last());
        }
        std::printf("\n");
    }
}

// Every form of the report centre, and those the back office opens besides: the longest stall
// of the window while it opens in the centre, and while each page of its tabs reads "所有" and
// "上月" (a form without a range: its "查询"), in milliseconds. A message a form shows is
// closed and printed. `rounds` times; the longest of each.
void SweepReports(int rounds)
{
    gOperatorName = QStringLiteral("admin");
    WritePeriods(ParsePeriods(QStringLiteral("[午市|从11:00到14:00][晚市|从17:00到21:00]")));
    RegisterReportForms();
    TReportCentre centre;
    centre.show();
    QApplication::processEvents();
    QStringList messages;
    QTimer closer;
    closer.setInterval(100);
    QObject::connect(&closer, &QTimer::timeout, [&messages, &centre] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == &centre)
            return;
        QStringList texts;
        for (const QLabel *label : modal->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                texts << label->text();
        messages << modal->windowTitle() + QStringLiteral(": ") + texts.join(QLatin1Char(' '));
        modal->close();
    });
    closer.start();
    // The longest stall while `step` runs and the form has read all it asked for.
    auto stallOf = [](TReportForm *form, const std::function<void()> &step) {
        TWindowStall stall;
        step();
        while (form && form->Connection().Busy())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QTest::qWait(50);
        return double(stall.WorstMs());
    };
    QList<QPair<QString, QString>> forms; // class, title
    for (const TReportButton &button : ReportCentreButtons())
        forms.append({button.ClassName, button.Title});
    forms.append({QStringLiteral("TF_GoodsSellSort"), QStringLiteral("商品销售排行")});
    forms.append({QStringLiteral("TF_RunningDataTimeLook"), QStringLiteral("当天营业数据实时查看")});
    QList<QPair<QString, double>> worst; // what, the longest stall
    auto note = [&worst](const QString &what, double ms) {
        for (auto &w : worst)
            if (w.first == what) {
                w.second = std::max(w.second, ms);
                return;
            }
        worst.append({what, ms});
    };
    for (int round = 0; round < rounds; ++round)
        for (const auto &entry : forms) {
            const QString className = entry.first;
            const QString title = entry.second;
            if (Skipped(title))
                continue;
            TBaseForm *opened = nullptr;
            note(title + QStringLiteral(" 打开"), stallOf(nullptr, [&] {
                     opened = OpenRegisteredFormInTab(*centre.Tabs, className, className.mid(1), title);
                 }));
            auto *form = qobject_cast<TReportForm *>(opened);
            if (!form) {
                // The running figures refresh by themselves: what three seconds of them cost.
                note(title + QStringLiteral(" 3 s"), stallOf(nullptr, [] { QTest::qWait(3000); }));
                if (opened)
                    opened->close();
                QApplication::processEvents();
                continue;
            }
            const QList<QTabWidget *> tabs = form->findChildren<QTabWidget *>();
            const int pages = tabs.isEmpty() ? 1 : tabs.first()->count();
            const bool ranged = !form->dtpBegin->isHidden();
            for (int page = 0; page < pages; ++page) {
                QString what = title;
                if (!tabs.isEmpty()) {
                    tabs.first()->setCurrentIndex(page);
                    what += QLatin1Char('/') + tabs.first()->tabText(page).trimmed();
                }
                if (!ranged) {
                    note(what + QStringLiteral(" 查询"), stallOf(form, [form] { form->BitBtn1->click(); }));
                    continue;
                }
                for (const QString &range : {QStringLiteral("所有"), QStringLiteral("上月")})
                    note(what + QLatin1Char(' ') + range, stallOf(form, [form, range] { TriggerQuick(*form, range); }));
            }
            form->close();
            QApplication::processEvents();
        }
    closer.stop();
    std::printf("\n%-44s %10s\n", "form, page and range", "stall ms");
    for (const auto &[what, ms] : worst)
        std::printf("%-44s %10.0f%s\n", qPrintable(what), ms, ms > 100 ? "  over 100 ms" : "");
    for (const QString &message : messages)
        std::printf("message: %s\n", qPrintable(message));
}

// A form's first grid (and the detail it reads) after a quick range.
template <class Form>
TTimed RunForm(const QString &what, const QString &range)
{
    Form form;
    form.show();
    return Run(form, what, range, [&] { return form.template findChild<TReportGrid *>(); });
}

// The form's refresh on the year's last day, twenty times: the median and the slowest time from
// the refresh to its figures shown, and the longest the window was blocked meanwhile.
QList<TTimed> RunningFiguresTimes()
{
    const QDateTime clock = CurrentDateTime();
    SetCurrentDateTimeForTests(QDateTime(QDate(2024, 12, 31), QTime(20, 0)));
    QList<TTimed> times;
    {
        TLiveTakingsForm form;
        bool shown = false;
        QObject::connect(&form, &TLiveTakingsForm::Refreshed, [&shown] { shown = true; });
        // Waits for the figures when the refresh hands them to the window later.
        auto await = [&shown] {
            while (!shown)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        };
        form.show();
        await();
        QList<double> seconds;
        double blocked = 0;
        for (int i = 0; i < 20; ++i) {
            shown = false;
            QElapsedTimer t;
            t.start();
            TBlockMeter meter;
            form.Refresh();
            await();
            seconds << Seconds(t);
            blocked = std::max(blocked, meter.Longest());
        }
        std::sort(seconds.begin(), seconds.end());
        times << TTimed{QStringLiteral("当天营业数据实时查看 刷新(中位)"), seconds[seconds.size() / 2], 13, blocked}
              << TTimed{QStringLiteral("当天营业数据实时查看 刷新(最慢)"), seconds.last(), 13, blocked};
    }
    SetCurrentDateTimeForTests(clock);
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool rebuild = app.arguments().contains(QStringLiteral("--rebuild"));
    if (const int only = app.arguments().indexOf(QStringLiteral("--only")); only > 0)
        gOnly = app.arguments().value(only + 1);
    gWarm = app.arguments().contains(QStringLiteral("--warm"));
    QTemporaryDir folder;
    InitGlobals(folder.path());

    const TBenchYear &year = app.arguments().contains(QStringLiteral("--busy"))    ? kBusyYear
                             : app.arguments().contains(QStringLiteral("--busy3")) ? kBusyThreeYears
                             : app.arguments().contains(QStringLiteral("--month")) ? kBusyDecember
                                                                                   : kYear;
    const TConnectionSettings settings = OpenBenchYear(rebuild, year);
    TDM dm;
    dm.ConnectGlobal(settings);
    DM = &dm;
    SetCurrentDateTimeForTests(QDateTime(QDate(2025, 1, 1), QTime(9, 0)));

    {
        QElapsedTimer t;
        t.start();
        const QStringList days = RefreshDaySummaries(dm.con_Global(), QDate(2025, 1, 1));
        std::printf("Day summaries: %lld days rebuilt in %.1f s\n", static_cast<long long>(days.size()), Seconds(t));
        t.restart();
        RefreshDaySummaries(dm.con_Global(), QDate(2025, 1, 1));
        std::printf("Day summaries with nothing marked: %.3f s\n", Seconds(t));
        std::fflush(stdout);
    }

    if (const int sweep = app.arguments().indexOf(QStringLiteral("--sweep")); sweep > 0) {
        SweepReports(std::max(1, app.arguments().value(sweep + 1).toInt()));
        DM = nullptr;
        return 0;
    }
    if (const int stalls = app.arguments().indexOf(QStringLiteral("--trend-stalls")); stalls > 0) {
        TrendStalls(app.arguments().value(stalls + 1).toInt(), app.arguments().value(stalls + 2));
        DM = nullptr;
        return 0;
    }

    const int shots = app.arguments().indexOf(QStringLiteral("--screenshots"));
    if (shots > 0) {
        const QString dir = app.arguments().value(shots + 1);
        gOperatorName = QStringLiteral("admin");
        RegisterReportForms();
        TReportCentre centre;
        centre.show();
        QApplication::processEvents();
        centre.grab().save(dir + QStringLiteral("/report-centre.png"));
        // A form of the centre on December, saved as `file`.
        auto shootLastMonth = [&](const QString &className, const QString &file) {
            centre.Button(className)->click();
            auto *form = qobject_cast<TReportForm *>(centre.Tabs->ActiveForm());
            for (QAction *a : form->QuickMenu->actions())
                if (a->text() == QStringLiteral("上月"))
                    a->trigger();
            QApplication::processEvents();
            centre.grab().save(dir + file);
        };
        shootLastMonth(QStringLiteral("TF_ReckonBillQuery"), QStringLiteral("/report-reckonbill.png"));
        shootLastMonth(QStringLiteral("TF_SellerWorkStati"), QStringLiteral("/report-sellerwork.png"));
        centre.Button(QStringLiteral("TF_OpenTableBillQuery"))->click();
        auto *bills = qobject_cast<TAddedDishQuery *>(centre.Tabs->ActiveForm());
        for (QAction *a : bills->QuickMenu->actions())
            if (a->text() == QStringLiteral("上月"))
                a->trigger();
        const QModelIndex first = bills->cxGrid1->Proxy()->index(0, 0);
        QTest::mouseClick(bills->cxGrid1->View()->viewport(), Qt::LeftButton, {},
                          bills->cxGrid1->View()->visualRect(first).center());
        QApplication::processEvents();
        centre.grab().save(dir + QStringLiteral("/report-opentablebill.png"));
        centre.Button(QStringLiteral("TF_DestineReport"))->click();
        auto *destine = qobject_cast<TReservationQuery *>(centre.Tabs->ActiveForm());
        destine->chkValid->setChecked(false);
        destine->BitBtn1->click();
        const QModelIndex reservation = destine->cxGrid1->Proxy()->index(0, 0);
        QTest::mouseClick(destine->cxGrid1->View()->viewport(), Qt::LeftButton, {},
                          destine->cxGrid1->View()->visualRect(reservation).center());
        QApplication::processEvents();
        centre.grab().save(dir + QStringLiteral("/report-destine.png"));
        SalesScreenshots(dir);
        TLiveTakingsForm figures;
        figures.show();
        QApplication::processEvents();
        figures.grab().save(dir + QStringLiteral("/office-running-figures.png"));
        DM = nullptr;
        return 0;
    }

    QList<TTimed> times;
    for (const QString &range : {QStringLiteral("所有"), QStringLiteral("上月")}) {
        {
            TSettledBillQuery form;
            form.show();
            times << Run(form, "结帐单查询", range, [&] { return form.cxGrid1; });
        }
        {
            TCashierTakingsQuery form;
            form.show();
            for (int tab = 0; tab < 3; ++tab) {
                form.cxPageControl1->setCurrentIndex(tab);
                times << Run(form, "收银查询/" + form.cxPageControl1->tabText(tab), range,
                             [&] { return static_cast<TReportGrid *>(form.cxPageControl1->widget(tab)); });
            }
        }
        {
            TSignedBillQuery form;
            form.show();
            times << Run(form, "签单查询", range, [&] { return form.findChild<TReportGrid *>(); });
        }
        {
            TTakingsByBillQuery form;
            form.show();
            times << Run(form, "收款查询-单据汇总", range, [&] { return form.cxGridRoom; });
        }
        {
            TStaffSalesSummary form;
            form.show();
            times << Run(form, "员工业绩汇总", range, [&] { return form.findChild<TReportGrid *>(); });
        }
        {
            // The machine's other work shows in one run: the best of three, too.
            TWaiterServiceReport form;
            form.show();
            TTimed best{QString(), 1e9, 0};
            for (int i = 0; i < 3; ++i) {
                const TTimed t = Run(form, "值台服务生服务情况", range, [&] { return form.cxGridWaiter; });
                if (i == 0)
                    times << t;
                if (t.seconds < best.seconds)
                    best = t;
            }
            best.what = best.what.replace(QStringLiteral("情况"), QStringLiteral("情况(三次最快)"));
            times << best;
        }
        {
            TTakingsByDayQuery form;
            form.show();
            times << Run(form, "收款查询-日汇总", range, [&] { return form.findChild<TReportGrid *>(); });
        }
        times << RunForm<TAddedDishQuery>("加单查询", range) << RunForm<TItemReverseQuery>("项目反查", range)
              << RunForm<TGiftedDishQuery>("赠菜查询", range) << RunForm<TReturnedDishQuery>("退菜查询", range)
              << RunForm<TTableCancelQuery>("退台查询", range) << RunForm<TReservationQuery>("预订查询", range)
              << RunForm<TPerGuestSpendQuery>("人均消费查询", range)
              << RunForm<TCustomerSpendQuery>("客户消费查询", range)
              << RunForm<TTableTurnoverReport>("翻台率统计", range)
              << RunForm<TTableBusinessReport>("餐台营业分析", range)
              << RunForm<TRoomBusinessReport>("餐厅营业分析", range);
    }
    times << SalesTimes();
    if (!Skipped(QStringLiteral("当天营业数据实时查看"))) {
        // The running figures refresh every second: the slowest of twenty reads of the year's last day.
        double slowest = 0;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer t;
            t.start();
            ReadRunningFigures(QDate(2024, 12, 31));
            slowest = std::max(slowest, Seconds(t));
        }
        std::printf("Running figures: slowest of 20 refreshes %.1f ms\n", slowest * 1000);
        times << RunningFiguresTimes();
    }
    std::printf("\n%-40s %8s %10s %10s\n", "form and range", "seconds", "rows", "blocked s");
    for (const TTimed &t : times)
        if (t.seconds >= 0 && !Skipped(t.what))
            std::printf("%-40s %8.3f %10d %10.3f\n", qPrintable(t.what), t.seconds, t.total, t.blocked);
    if (!gOnly.isEmpty()) {
        DM = nullptr;
        return 0;
    }

    std::printf("\n%-40s %10s %10s\n", "summary-backed figure", "summary s", "raw s");
    const QList<QPair<QString, QPair<QString, QString>>> ranges{{"所有", {"2000-01-01 00:00", "2025-01-01 23:59"}},
                                                                {"上月", {"2024-12-01 00:00", "2024-12-31 23:59"}}};
    for (const TDaySummary &s : DaySummaries())
        for (const auto &[name, range] : ranges) {
            auto time = [&](const TBoundSql &sql) {
                QElapsedTimer t;
                t.start();
                TQuery q(dm.con_Global());
                q.SQL << sql.Text;
                for (const auto &[key, value] : sql.Params)
                    if (TParam *p = q.Parameters().FindParam(key))
                        p->Value = value;
                q.Open();
                return Seconds(t);
            };
            const double summed = time(SummedSql(s, range.first, range.second, QDate(2025, 1, 1)));
            const double raw = time(RawSummedSql(s, range.first, range.second));
            std::printf("%-40s %10.3f %10.3f\n", qPrintable(s.Table + " " + name), summed, raw);
        }
    DM = nullptr;
    return 0;
}
