// The touch screens repaint a whole page of tiles or rows on every page turn and selection:
// the cost of painting one 6 × 7 page of the button view and one 30-row page of the grid on a
// 1920 × 1080 screen (each drawn into an image of the control's size, as the screen's backing
// store receives it). The aim is 8 ms or less each.
#include "touchcontrols/kwtouchview.h"
#include "touch/kwtouchgrid.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

const char *const kDishes[] = {"宫保鸡丁",   "鱼香肉丝", "麻婆豆腐",   "水煮牛肉",   "回锅肉",    "清炒时蔬",
                               "酸辣土豆丝", "糖醋里脊", "蒜蓉西兰花", "干煸四季豆", "红烧狮子头"};

void PaintViewPage(benchmark::State &state)
{
    TKWTouchView view;
    view.resize(1920, 1080);
    view.SetColCount(6);
    view.SetRowCount(7);
    view.SetHorizonButtonSpace(2);
    view.SetVerticalButtonSpace(2);
    view.BeginUpdate();
    for (int i = 0; i < 120; ++i)
        view.Items().Add(QString::fromUtf8(kDishes[i % 11]) + QStringLiteral("\n¥%1.00").arg(12 + i));
    view.EndUpdate();
    view.SetPageIndex(1); // a middle page: both paging bars and 42 items
    view.SetItemIndex(view.TopIndex() + 3);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void PaintGridPage(benchmark::State &state)
{
    TKWTouchGrid grid;
    grid.resize(1920, 1080);
    grid.SetItemHeight(35); // (1080 - 2 - 24) div 35 = 30 rows
    for (const char *caption : {"菜品", "规格", "数量", "单价", "金额", "状态"}) {
        TKWListColumn *column = grid.Columns().Add();
        column->SetCaption(QString::fromUtf8(caption));
        column->SetWidth(300);
    }
    grid.Items().BeginUpdate();
    for (int i = 0; i < 90; ++i)
        grid.Items().Add()->SetSubItems({QString::fromUtf8(kDishes[i % 11]), QStringLiteral("例"),
                                         QString::number(1 + i % 4), QStringLiteral("%1.00").arg(12 + i),
                                         QStringLiteral("%1.00").arg((12 + i) * (1 + i % 4)),
                                         QStringLiteral("已下单")});
    grid.Items().EndUpdate();
    grid.SetPageIndex(1);
    grid.SelectItem(grid.TopIndex() + 3);
    if (grid.RowsPerPage() != 30)
        state.SkipWithError("the grid does not show 30 rows");
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        grid.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(PaintViewPage)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintGridPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallKWFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
