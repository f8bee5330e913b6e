// Report layout and PDF output at the sizes the statistics forms reach: 100,000 rows laid out
// in both passes (goal: at most 1 s), a 100-page PDF (goal: at most 2 s), and the preview
// window of a 2,000-page report showing its first page (goal: at most 0.5 s); the rows name a
// menu's 300 dishes, and again one dish of its own per row ("names:100000").
#include "reports/frxreport.h"
#include "reports/reportdata.h"
#include "reports/reportpreviewform.h"
#include "reports/templates.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// `names` different dish names: the few hundred of a menu, or one per row as remarks or
// members' names would be, each of which a stretching row measures on its own.
void FillSales(TMemTable &table, int rows, int names = 300)
{
    table.AddField(QStringLiteral("bdocno"), TFieldKind::Text);
    table.AddField(QStringLiteral("dgoodsname"), TFieldKind::Text);
    table.AddField(QStringLiteral("dgoodsnum"), TFieldKind::Money);
    table.AddField(QStringLiteral("dgoodsmoney"), TFieldKind::Money);
    for (int k = 0; k < rows; ++k) {
        table.Append();
        table.SetValue(QStringLiteral("bDocNo"), QStringLiteral("ZD01240501%1").arg(k % 1000, 3, 10, QLatin1Char('0')));
        table.SetValue(QStringLiteral("dGoodsName"), QStringLiteral("菜品%1").arg(k % names));
        table.SetValue(QStringLiteral("dGoodsNum"), QString::number(1 + k % 5));
        table.SetValue(QStringLiteral("dGoodsMoney"), QStringLiteral("%1.35").arg(10 + k % 90));
    }
}

QString SalesTemplate()
{
    return MakeListTemplate(
        QStringLiteral("销售明细"),
        {{QStringLiteral("账单号"), QStringLiteral("bDocNo"), 40, false, QString()},
         {QStringLiteral("菜品名称"), QStringLiteral("dGoodsName"), 60, false, QString()},
         {QStringLiteral("数量"), QStringLiteral("dGoodsNum"), 25, true, QString()},
         {QStringLiteral("金额"), QStringLiteral("dGoodsMoney"), 30, true, QStringLiteral("0.00")}});
}

void Prepare(TReport &report, TReportDataSource &source)
{
    report.DataSets = {&source};
    report.LoadFromText(SalesTemplate(), QStringLiteral("FrSellBillDetail.fr3"));
    report.SetVariable(QStringLiteral("BeginDate"), QuotedStr(QStringLiteral("2024-05-01 00:00")));
    report.SetVariable(QStringLiteral("EndDate"), QuotedStr(QStringLiteral("2024-05-31 23:59")));
}

void BM_Layout100000Rows(benchmark::State &state)
{
    TMemTable sales;
    FillSales(sales, 100000, static_cast<int>(state.range(0)));
    TReportDataSource source;
    source.Bind(sales);
    TReport report;
    Prepare(report, source);
    for (auto _ : state) {
        report.PrepareReport();
        benchmark::DoNotOptimize(report.PreparedPages().pages.size());
    }
    state.counters["pages"] = static_cast<double>(report.PreparedPages().pages.size());
}
BENCHMARK(BM_Layout100000Rows)->ArgName("names")->Arg(300)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Pdf100Pages(benchmark::State &state)
{
    TMemTable sales;
    FillSales(sales, 5000); // about 50 rows a page: 100 pages
    TReportDataSource source;
    source.Bind(sales);
    TReport report;
    Prepare(report, source);
    QTemporaryDir dir;
    for (auto _ : state) {
        report.PrepareReport();
        report.ExportToPdf(dir.filePath(QStringLiteral("sales.pdf")));
    }
    state.counters["pages"] = static_cast<double>(report.PreparedPages().pages.size());
}
BENCHMARK(BM_Pdf100Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the call to the first page drawn in the preview window: the pages are counted, the
// first one filled and painted; the rest wait until the person pages on.
void BM_PreviewFirstPageOf2000Pages(benchmark::State &state)
{
    TMemTable sales;
    FillSales(sales, 100000, static_cast<int>(state.range(0))); // about 50 rows a page: 2,000 pages
    TReportDataSource source;
    source.Bind(sales);
    TReport report;
    Prepare(report, source);
    for (auto _ : state) {
        report.StartReport();
        TReportPreviewForm preview(report);
        benchmark::DoNotOptimize(preview.PageView()->grab());
    }
    state.counters["pages"] = report.PageCount();
}
BENCHMARK(BM_PreviewFirstPageOf2000Pages)
    ->ArgName("names")
    ->Arg(300)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
