#pragma once

// The painting helpers that the touch buttons, the touch button view and the touch grid share:
// text centred in a rectangle, the five colour schemes, the 32-band gradient and the button
// face.
#include "controls/kwcommon.h"

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

constexpr TColor clGray = 0x808080;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clNone = 0x1FFFFFFF;

enum TColorStyle { csCustom, csGold, csChrome, csBlue, csRed, csAqua };

// Draws `text` with a clear background, vertically centred in `rect`: the text is measured
// with `flags` in the rectangle and the rectangle moves down by half of the room left.
// `flags` are Qt text flags (horizontal alignment, word wrap, mnemonic); the vertical
// placement is this helper's.
void DrawCenteredText(QPainter &canvas, const QString &text, const QRect &rect, int flags);

// The face, light and shadow colours of a scheme; csCustom (and any other value) leaves the
// three unchanged.
void GetTouchColorStyle(TColorStyle style, QColor &color, QColor &lightColor, QColor &shadowColor);

// One band of the gradient: its rows [top, bottom) and its colour.
struct TTouchGradientBand {
    int top;
    int bottom;
    QColor color;
};
// Band `i` (0 … 31) of the gradient from `startColor` to `endColor` over the rows [top, bottom).
TTouchGradientBand TouchGradientBand(int i, QColor startColor, QColor endColor, int top, int bottom);
// 32 horizontal bands over the rectangle (left, top) – (right, bottom), right and bottom
// outside it.
void DrawTouchGradient(QPainter &canvas, QColor startColor, QColor endColor, int left, int top, int right, int bottom);

// The face of a touch button of width × height: the two gradients, the frame and the rounded
// outline; a pressed enabled button shows a triple red frame.
void PaintTouchButtonFace(QPainter &canvas, int width, int height, bool down, bool transparent, bool enabled,
                          QColor faceColor, QColor lightColor, QColor shadowColor);

// The outline of the rectangle (left, top) – (right, bottom), right and bottom outside it, in
// the painter's pen.
void DrawFrameRect(QPainter &canvas, int left, int top, int right, int bottom);
