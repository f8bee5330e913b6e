#pragma once

// The tile panels of the link and send dialogs: open bills as tiles on a room view's picture,
// laid out in rows (or in link groups under their headers), painted plain, selected or on a
// highlighted group, and hit-tested.

#include "controls/lookups/lookupfillers.h"
#include "tablemap/tableinfo.h"

#include <QColor>
#include <QList>
#include <QPoint>

class TKWRoomView;

class TTilePanel {
public:
    explicit TTilePanel(TKWRoomView *view) : View(view) {}

    // Lays the tiles out, in rows, or by link group (bMDocNo in MasterBillNo) under a header
    // each when `grouped`, and paints them. Selection and highlight are cleared.
    void Fill(const QList<TTableInfo> &tiles, bool grouped);
    // Paints every tile again: selected (or ticked) ones as selected, those of the
    // highlighted group on its colour.
    void Repaint();

    // The tile or group under a point of the picture; -1 for none.
    int TileAt(QPoint point) const;
    int GroupAt(QPoint point) const;

    TKWRoomView *View;
    QList<TTableInfo> Tiles;
    QList<TGroupInfo> Groups;
    int SelectedTile = -1;
    int HighlightedTile = -1;
    int HighlightedGroup = -1;

private:
    void PaintTile(int index, const QColor &back);
    bool m_grouped = false;
};
