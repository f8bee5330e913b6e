#pragma once

// The tile views of the temporary sold-out form: goods types (TGoodsSort) or goods
// (TGoodsItem) as 80 x 76 tiles laid out left to right on a room view, a picture band over the
// name; the arrow keys move the selection, Enter acts as a double-click. The room view passes
// on no drag events, so a drag is made here from the press, the moves and the release.

#include "controls/kwroomview.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

struct TGoodsSort : TRoomItem {
    int TypeId = 0;
    QString Name;
};
struct TGoodsItem : TRoomItem {
    int TypeId = 0;
    QString GoodsId;
    QString Name;
};

namespace SaleOutTile {
constexpr int Width = 80;
constexpr int Height = 76;
constexpr int PictureBand = 58;
constexpr int Gap = 6;
constexpr TColor Background = 0xFFFBF7;
} // namespace SaleOutTile

// The tiles' rectangles for a view of `clientWidth`: rows from (6, 6), a new row when the next
// tile's right edge plus 6 would pass the width; `viewHeight` is the last row's bottom + 6.
QList<QRect> LayoutSaleOutTiles(int count, int clientWidth, int &viewHeight);
// Tiles in one row of the layout (at least 1).
int SaleOutTilesPerRow(int clientWidth);

class TGoodsTileView : public TKWRoomView {
    Q_OBJECT
public:
    enum TTileKind { tkCategory, tkAvailable, tkSoldOut };

    explicit TGoodsTileView(TTileKind kind, QWidget *parent = nullptr);
    ~TGoodsTileView() override;

    TTileKind Kind() const { return m_kind; }
    // Replaces the tiles (the view owns them) and lays them out; the selection is cleared.
    void SetTiles(const QList<TRoomItem *> &tiles);
    // Lays the tiles out again for the current width.
    void Relayout();
    // The tile under a point of the content, -1 when none.
    int TileAt(QPoint point);
    // Selects a tile (-1: none) and scrolls it into view with a margin of 20 pixels.
    void SelectTile(int index);
    QString GoodsIdAt(int index);
    QStringList GoodsIds();
    int TypeIdAt(int index);

signals:
    // A click selected a tile (or none).
    void TileClicked(int index);
    // A double-click, or Enter on the selected tile.
    void TileActivated(int index);
    // The left button went up at `globalPos` after dragging tile `index`.
    void TileDropped(int index, QPoint globalPos);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void DrawTile(int index, bool selected);
    void MouseDown(Qt::MouseButton button, QPoint point);
    void MouseMove(Qt::MouseButtons buttons, QPoint point);
    void MouseUp(Qt::MouseButton button, QPoint point);
    void ScrollIntoView(int index);

    TTileKind m_kind;
    int m_dragIndex = -1;
    QPoint m_dragStart;
    bool m_dragging = false;
};
