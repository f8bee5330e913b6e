// The table map redraws every tile after each table command and every 30 seconds: the cost of
// a full redraw of 500 tiles (drawing each on the off-screen bitmap and showing the copy), and
// of moving the selection, which redraws two tiles.
#include "controls/kwroomview.h"

#include <QApplication>
#include <qdrawutil.h>
#include <QStaticText>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct TTile : TRoomItem {
    QStaticText name;
    QStaticText guests;
    int state = 0;
};

// A map of `count` tiles 90 x 70 in rows across a 1000-pixel view, drawn like the table map:
// a state-coloured face, a frame, the table's name and its guests.
class TileMap {
public:
    explicit TileMap(int count)
    {
        view.resize(1000, 700);
        const int columns = (view.viewport()->width() - 8) / 98;
        for (int i = 0; i < count; ++i) {
            auto tile = std::make_unique<TTile>();
            tile->Rect = QRect(8 + (i % columns) * 98, 8 + (i / columns) * 78, 90, 70);
            tile->name.setText(QStringLiteral("大厅%1号台").arg(i + 1));
            tile->guests.setText(QStringLiteral("%1人 ￥%2.00").arg(i % 12).arg(i * 37 % 1000));
            tile->state = i % 4;
            view.Items().append(tile.get());
            tiles.push_back(std::move(tile));
        }
        view.SetViewHeight(tiles.back()->Rect.bottom() + 9);
        view.GetCanvas()->setFont(KWFont()); // the forms' font, as the map's users set it
        QObject::connect(&view, &TKWRoomView::OnDrawItem, [this](int index, bool selected) {
            draw(index, selected);
        });
    }

    void draw(int index, bool selected)
    {
        static const QColor faces[] = {QColor(255, 255, 255), QColor(255, 200, 120),
                                       QColor(140, 200, 255), QColor(200, 200, 200)};
        const TTile &tile = *tiles[index];
        QPainter *canvas = view.GetCanvas();
        canvas->fillRect(tile.Rect, faces[tile.state]);
        qDrawPlainRect(canvas, tile.Rect, selected ? Qt::red : QColor(82, 138, 198));
        canvas->setPen(Qt::black);
        centred(*canvas, tile.Rect.center().x(), tile.Rect.top() + 12, tile.name);
        centred(*canvas, tile.Rect.center().x(), tile.Rect.top() + 40, tile.guests);
    }

    // The tiles' texts keep their layout between redraws, so a redraw only paints glyphs.
    static void centred(QPainter &canvas, int x, int top, const QStaticText &text)
    {
        canvas.drawStaticText(x - int(text.size().width()) / 2, top, text);
    }

    TKWRoomView view;
    std::vector<std::unique_ptr<TTile>> tiles;
};

void FullRedraw(benchmark::State &state)
{
    TileMap map(int(state.range(0)));
    for (auto _ : state)
        map.view.RedrawItems();
}
BENCHMARK(FullRedraw)->Arg(500)->Unit(benchmark::kMillisecond);

void MoveSelection(benchmark::State &state)
{
    TileMap map(500);
    map.view.RedrawItems();
    int index = 0;
    for (auto _ : state)
        map.view.SelectItem(index++ % 500);
}
BENCHMARK(MoveSelection)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
