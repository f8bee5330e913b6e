#pragma once

// Painting of map tiles, strip tiles and group headers on the map's off-screen pictures.

#include "tablemap/tableinfo.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>

// The 48-pixel state pictures: index = state for a normal tile, state + 6 highlighted.
const QPixmap &StatePicture(int index);
// The small shared-table icon.
const QPixmap &SharedTableIcon();

// How one tile is painted.
struct TTileLook {
    bool Highlighted = false;
    bool Bold = false;
    QColor TextColor = Qt::black;
    int Picture = 0;          // index of StatePicture
    bool SharedMarks = false; // the shared-table marks of the plain view
};

// The look of a map tile; `inSelectedGroup` marks the selected tile or its link group.
TTileLook MapTileLook(const TTableInfo &tile, bool highlighted, bool isSelected, bool plainView);
// The look of a sub-bill strip tile.
TTileLook StripTileLook(const TTableInfo &tile, bool highlighted, bool isSelected);

// Paints a tile on its rectangle of `image`. A tile is painted once per look and copied while
// its look stays the same.
void PaintTile(QImage &image, const TTableInfo &tile, const TTileLook &look);
// How many tiles were painted so far; the others were copied.
int TilePicturesPainted();
// Forgets every tile's picture: each tile is painted anew the next time.
void ClearTilePictures();

// A new picture of the map's colour and font, `width` × `height`.
QImage NewMapImage(int width, int height);
