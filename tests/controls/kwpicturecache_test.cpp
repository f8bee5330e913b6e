#include "controls/kwpicturecache.h"
#include "controls/kwroomview.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

struct TTile : TRoomItem {
    QColor Face;
    QString Caption;
};

// A room view whose items are drawn through a picture cache, as the table map draws its tiles:
// four tiles 60 x 40 in a row with gaps, a face, a frame when selected and a caption in the
// canvas font.
class CachedRoomView : public FormTest {
protected:
    CachedRoomView()
    {
        view->setGeometry(10, 10, 300, 80);
        for (int i = 0; i < 4; ++i) {
            auto tile = std::make_unique<TTile>();
            tile->Rect = QRect(4 + i * 70, 4, 60, 40);
            tile->Face = QColor(200, 220, 240);
            tile->Caption = QStringLiteral("A%1 桌").arg(i + 1);
            view->Items().append(tile.get());
            tiles.push_back(std::move(tile));
        }
        view->SetViewHeight(50);
        view->GetCanvas()->setFont(KWFont());
        QObject::connect(view, &TKWRoomView::OnDrawItem, [this](int index, bool selected) {
            const TTile &tile = *tiles[index];
            QPainter *canvas = view->GetCanvas();
            const QString key =
                QStringLiteral("%1|%2|%3|%4").arg(tile.Face.name(), tile.Caption, canvas->font().key()).arg(selected);
            pictures.Draw(*canvas, tile.Rect, key.toUtf8(), [&](QPainter &p, QPoint at) {
                return Paint(p, QRect(at, tile.Rect.size()), tile, selected);
            });
        });
    }

    ~CachedRoomView() override { delete view; }

    static QRect Paint(QPainter &p, const QRect &r, const TTile &tile, bool selected)
    {
        p.fillRect(r, tile.Face);
        if (selected) {
            p.setPen(Qt::red);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, tile.Caption);
        return r;
    }

    // The tile as it looks painted straight onto a fresh picture, with no cache.
    QImage Expected(int index, bool selected)
    {
        QImage picture(tiles[index]->Rect.size(), view->Bitmap().format());
        QPainter p(&picture);
        p.setFont(view->GetCanvas()->font());
        Paint(p, picture.rect(), *tiles[index], selected);
        return picture;
    }

    QImage Shown(int index) const { return view->Image()->Picture().copy(tiles[index]->Rect); }

    TKWRoomView *view = new TKWRoomView(form.get());
    std::vector<std::unique_ptr<TTile>> tiles;
    TKWPictureCache pictures{1024 * 1024};
};

TEST_F(CachedRoomView, AChangedTileIsPaintedAnewTheOthersAreCopied)
{
    struct Case {
        const char *change;
        std::function<void()> apply;
        QList<int> changed;
        int selected;
    };
    const Case cases[] = {
        {"caption", [this] { tiles[1]->Caption = QStringLiteral("A2 8人"); }, {1}, -1},
        {"face", [this] { tiles[2]->Face = QColor(240, 200, 120); }, {2}, -1},
        {"selection", [] {}, {3}, 3},
        {"font size",
         [this] {
             QFont font = view->GetCanvas()->font();
             font.setPointSize(14);
             view->GetCanvas()->setFont(font);
         },
         {0, 1, 2, 3},
         -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        view->SelectItem(-1);
        view->RedrawItems(); // a look is kept once it has been painted twice
        view->RedrawItems();
        QList<QImage> before;
        for (int i = 0; i < 4; ++i)
            before << Shown(i);
        const int painted = pictures.Painted();

        c.apply();
        view->RedrawItems();
        if (c.selected >= 0)
            view->SelectItem(c.selected);

        EXPECT_EQ(pictures.Painted() - painted, c.changed.size());
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            if (c.changed.contains(i)) {
                EXPECT_FALSE(Shown(i) == before[i]);
                EXPECT_TRUE(Shown(i) == Expected(i, i == c.selected));
            } else {
                EXPECT_TRUE(Shown(i) == before[i]);
            }
        }
    }
    // Back to an earlier look: the copy is that look, pixel for pixel.
    view->SelectItem(-1);
    tiles[1]->Caption = QStringLiteral("A2 桌");
    QFont font = view->GetCanvas()->font();
    font.setPointSize(9);
    view->GetCanvas()->setFont(font);
    const int painted = pictures.Painted();
    view->RedrawItems();
    EXPECT_EQ(pictures.Painted(), painted);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Shown(i) == Expected(i, false)) << i;
}

TEST(PictureCache, AnItemPaintingOutsideItsRectangleIsPaintedEachTime)
{
    TKWPictureCache pictures(1024 * 1024);
    QImage target(100, 40, QImage::Format_RGB32);
    const QRect item(10, 10, 20, 20);
    auto draw = [&](bool spills) {
        target.fill(Qt::white);
        pictures.Draw(target, item, spills ? "spills" : "stays", [&](QPainter &p, QPoint at) {
            const QRect r(at, item.size());
            p.fillRect(r, Qt::blue);
            if (!spills)
                return r;
            p.fillRect(r.right() + 5, r.top(), 4, 4, Qt::red); // a mark on the neighbour's side
            return r | QRect(r.right() + 5, r.top(), 4, 4);
        });
    };
    for (int round = 0; round < 3; ++round) {
        draw(true);
        EXPECT_EQ(target.pixelColor(36, 11), QColor(Qt::red)) << round;
        EXPECT_EQ(target.pixelColor(15, 15), QColor(Qt::blue));
        draw(false);
        EXPECT_EQ(target.pixelColor(36, 11), QColor(Qt::white));
        EXPECT_EQ(target.pixelColor(15, 15), QColor(Qt::blue));
    }
    // The spilling item every time, the other until its look had been painted twice.
    EXPECT_EQ(pictures.Painted(), 5);
}

TEST(PictureCache, KeepsTheRecentlyUsedWithinItsCapacity)
{
    // Room for about three pictures of 10 x 10.
    TKWPictureCache pictures(3 * 420);
    QImage target(200, 20, QImage::Format_RGB32);
    auto draw = [&](const char *key) {
        pictures.Draw(target, QRect(0, 0, 10, 10), key, [](QPainter &p, QPoint at) {
            p.fillRect(QRect(at, QSize(10, 10)), Qt::green);
            return QRect(at, QSize(10, 10));
        });
    };
    // Each look painted twice is kept.
    for (const char *key : {"a", "a", "b", "b", "c", "c", "a", "d", "d", "e", "e"})
        draw(key);
    EXPECT_LE(pictures.Count(), 3);
    const int painted = pictures.Painted();
    draw("e");
    draw("a");
    EXPECT_EQ(pictures.Painted(), painted); // the last used stay
    draw("b");
    draw("b");
    EXPECT_EQ(pictures.Painted(), painted + 2); // the least recently used went first
}

} // namespace
