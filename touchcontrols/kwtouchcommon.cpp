/*
 * Paints the shared look of the touch controls with plain QPainter calls and keeps no state
 * between them. A button face is two runs of the 32-band gradient with outlines laid over their
 * edges, so the gradients have to be painted first.
 */
#include "touchcontrols/kwtouchcommon.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

void DrawCenteredText(QPainter &canvas, const QString &text, const QRect &rect, int flags)
{
    canvas.setBackgroundMode(Qt::TransparentMode);
    // Vertical flags are removed because the offset below is worked out from a top-aligned
    // measurement; a centre or bottom flag would shift the text a second time. 17 pixels of text
    // in a 40-pixel rectangle move down by 23 / 2 = 11.
    const int horizontal = flags & ~Qt::AlignVertical_Mask;
    const QRect measured =
        canvas.fontMetrics().boundingRect(rect, horizontal | Qt::AlignTop | Qt::TextExpandTabs, text);
    const int bottom = rect.top() + rect.height();
    const int measuredBottom = rect.top() + measured.height();
    // An odd spare pixel stays below, as integer halving of the room does.
    const int down = (bottom - measuredBottom) / 2;
    canvas.drawText(rect.translated(0, down), horizontal | Qt::AlignTop | Qt::TextExpandTabs, text);
}

void GetTouchColorStyle(TColorStyle style, QColor &color, QColor &lightColor, QColor &shadowColor)
{
    struct Scheme {
        TColor face, light, shadow;
    };
    static const Scheme schemes[] = {{0x00C0C0, 0x00FFFF, 0x008080},
                                     {0xC0C0C0, 0xFFFFFF, 0x808080},
                                     {0xFF8000, 0xFFFF00, 0xFF0000},
                                     {0x0000FF, 0xC0C0FF, 0x0000C0},
                                     {0xECCE94, 0xFCE6D4, 0x000000}};
    if (style < csGold || style > csAqua)
        return;
    // csCustom has no row in the table, so the rows must follow the order of the enum from csGold
    // on.
    const Scheme &s = schemes[style - csGold];
    color = KWColor(s.face);
    lightColor = KWColor(s.light);
    shadowColor = KWColor(s.shadow);
}

TTouchGradientBand TouchGradientBand(int i, QColor startColor, QColor endColor, int top, int bottom)
{
    const int h = bottom - top;
    // Neighbouring bands may overlap by a row, so integer division leaves no gaps, and the later
    // band wins. With 62 rows band 1 covers rows 2 to 4 and band 2 starts at row 4; band 31 starts
    // at the bottom edge and comes out empty.
    const int bandTop = top + i * h / 31;
    auto channel = [i](int from, int to) { return int(from + i * double(to - from) / 31.0); };
    return {bandTop, std::min(bandTop + h / 31 + 1, bottom),
            QColor(channel(startColor.red(), endColor.red()), channel(startColor.green(), endColor.green()),
                   channel(startColor.blue(), endColor.blue()))};
}

void DrawTouchGradient(QPainter &canvas, QColor startColor, QColor endColor, int left, int top, int right, int bottom)
{
    const QPen pen = canvas.pen();
    canvas.setPen(Qt::NoPen);
    for (int i = 0; i < 32; ++i) {
        const TTouchGradientBand band = TouchGradientBand(i, startColor, endColor, top, bottom);
        if (band.bottom > band.top && right > left)
            canvas.fillRect(QRect(left, band.top, right - left, band.bottom - band.top), band.color);
    }
    canvas.setPen(pen);
}

void DrawFrameRect(QPainter &canvas, int left, int top, int right, int bottom)
{
    if (right - left < 1 || bottom - top < 1)
        return;
    // drawRect with a one-pixel pen covers one column and one row more than its rectangle, hence
    // the further 1 taken off.
    canvas.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void PaintTouchButtonFace(QPainter &canvas, int width, int height, bool down, bool transparent, bool enabled,
                          QColor faceColor, QColor lightColor, QColor shadowColor)
{
    down = down && enabled;
    const QColor face(faceColor.rgb());
    const QColor red = KWColor(clRed);
    if (!transparent) {
        // At height 60 the light colour runs into the face colour over rows 2 to 14 and back again
        // over rows 15 to 58.
        DrawTouchGradient(canvas, lightColor, face, 2, 2, width - 2, height / 4);
        DrawTouchGradient(canvas, face, lightColor, 2, height / 4, width - 2, height - 1);
    }
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(down ? red : face);
    DrawFrameRect(canvas, 1, 1, width - 1, height - 1);
    canvas.setPen(down ? red : shadowColor);
    canvas.drawRoundedRect(QRectF(0, 0, width - 1, height - 1), 2.5, 2.5);
    if (down) {
        canvas.setPen(red);
        DrawFrameRect(canvas, 2, 2, width - 2, height - 2);
    }
    canvas.restore();
}
