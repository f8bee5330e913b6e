// The table map redraws every tile after each table command and every 30 seconds: the cost of
// a full redraw of 500 tiles (drawing each on the off-screen bitmap and showing the copy), of a
// full redraw after every tile changed, and of moving the selection, which redraws two tiles.
#include "controls/kwpicturecache.h"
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
// a state-coloured face, a frame, the table's name and its guests, each tile painted once per
// look and copied while its look stays.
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
        QObject::connect(&view, &TKWRoomView::OnDrawItem, [this](int index, bool selected) { draw(index, selected); });
    }

    void draw(int index, bool selected)
    {
        const TTile &tile = *tiles[index];
        QPainter *canvas = view.GetCanvas();
        const QFont &font = canvas->font();
        const qint32 looks[] = {
            tile.state,    selected,     tile.Rect.width(), tile.Rect.height(), qRound(font.pointSizeF() * 100),
            font.weight(), font.italic()};
        QByteArray key(reinterpret_cast<const char *>(looks), sizeof looks);
        for (const QString &text : {tile.name.text(), tile.guests.text(), font.family()})
            key.append(reinterpret_cast<const char *>(text.constData()), text.size() * 2).append('\0');
        pictures.Draw(*canvas, tile.Rect, key,
                      [&](QPainter &p, QPoint at) { return paint(p, QRect(at, tile.Rect.size()), tile, selected); });
    }

    static QRect paint(QPainter &p, const QRect &r, const TTile &tile, bool selected)
    {
        static const QColor faces[] = {QColor(255, 255, 255), QColor(255, 200, 120), QColor(140, 200, 255),
                                       QColor(200, 200, 200)};
        p.fillRect(r, faces[tile.state]);
        qDrawPlainRect(&p, r, selected ? Qt::red : QColor(82, 138, 198));
        p.setPen(Qt::black);
        return r | centred(p, r.center().x(), r.top() + 12, tile.name)
               | centred(p, r.center().x(), r.top() + 40, tile.guests);
    }

    static QRect centred(QPainter &canvas, int x, int top, const QStaticText &text)
    {
        const QSize size = text.size().toSize();
        canvas.drawStaticText(x - size.width() / 2, top, text);
        return QRect(QPoint(x - size.width() / 2, top), size).adjusted(-1, -1, 1, 1);
    }

    TKWRoomView view;
    std::vector<std::unique_ptr<TTile>> tiles;
    TKWPictureCache pictures{32 * 1024 * 1024};
};

void FullRedraw(benchmark::State &state)
{
    TileMap map(int(state.range(0)));
    for (auto _ : state)
        map.view.RedrawItems();
}
BENCHMARK(FullRedraw)->Arg(500)->Unit(benchmark::kMillisecond);

void FullRedrawAllChanged(benchmark::State &state)
{
    TileMap map(500);
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (auto &tile : map.tiles)
            tile->guests.setText(QStringLiteral("%1人").arg(round));
        map.view.RedrawItems();
    }
}
BENCHMARK(FullRedrawAllChanged)->Unit(benchmark::kMillisecond);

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
