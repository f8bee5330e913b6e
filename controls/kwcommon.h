#pragma once

// The control library's shared look: its colours and font, the painting helpers that several
// controls use, the glyphs of its buttons and the beep that answers refused input.
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>

class QFontMetrics;
class QFrame;
class QMenu;
class QMouseEvent;
class QPainter;
class QWidget;

// A colour value as the library writes it: $00BBGGRR, or $FF0000nn for a system colour.
using TColor = std::uint32_t;

constexpr TColor clKWBorder = 0xC68A52; // the one-pixel frame of flat controls
constexpr TColor clKWFocus = 0xFFF6EC;  // the face of a focused edit or a hot button
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clWindow = 0xFF000005;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clBtnShadow = 0xFF000010;
constexpr TColor clBtnText = 0xFF000012;
constexpr TColor clBtnHighlight = 0xFF000014;

// The one conversion of a colour value: blue-green-red bytes, system colours from the palette.
QColor KWColor(TColor value);

// The library font: 宋体, 9 points (GB2312). KWFont() also maps 宋体 to Noto CJK once.
QFont KWFont();
// Maps the Windows font names of forms and settings (宋体, 黑体, 微软雅黑 ...) to Noto CJK.
void InstallKWFontSubstitutions();
bool IsKWFont(const QFont &font);

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TBorderStyle { bsNone, bsSingle };

enum TSide { sdLeft, sdTop, sdRight, sdBottom };
using TSides = unsigned; // bit set: bit 0 left, 1 top, 2 right, 3 bottom
constexpr TSides sideBit(TSide side)
{
    return 1u << side;
}
constexpr TSides AllSides = 15;

enum TGradientDirection {
    gdHorizontalEnd,
    gdHorizontalCenter,
    gdVerticalEnd,
    gdVerticalCenter,
    gdDiagonalUp,
    gdDiagonalDown
};

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

enum TButtonKind {
    bkCustom,
    bkLookup,
    bkDropDown,
    bkCalendar,
    bkAccept,
    bkReject,
    bkFolder,
    bkFind,
    bkSearch,
    bkDirectory,
    bkFileName
};

enum TArrowKind { KW_UPARROW, KW_DOWNARROW, KW_LEFTARROW, KW_RIGHTARROW };

// Banded colour ramp: Bands strips from StartColor to EndColor.
void DrawGradient(QPainter &painter, const QRect &rect, QColor startColor, int bands, bool horizontal, QColor endColor);

// Smooth ramp in one of six directions; a new band starts where the colour changes.
void GradientFill(QPainter &painter, const QRect &rect, TGradientDirection direction, QColor startColor,
                  QColor stopColor, int step = 1);

// Draws Count rings of the chosen sides and returns the rectangle inside them.
QRect DrawSideFrame(QPainter &painter, const QRect &rect, QColor topLeftColor, TSides sides, int count,
                    QColor bottomRightColor);

// The flat frame of edits and memos: a ring in Fill with the chosen sides in clKWBorder.
void DrawKWFlatFrame(QPainter &painter, const QRect &rect, TSides sides, QColor fill);

// Draws a view's frame: flat (one pixel of clKWBorder) or the platform's sunken 3-D border;
// no frame at all without a border.
void ApplyKWViewFrame(QFrame *view, bool flat, bool bordered);

// The horizontal text flag of an alignment: Qt::AlignLeft, AlignRight or AlignHCenter.
int HorizontalTextFlags(TAlignment alignment);

// The parent's "Color" property when it has one, else Default.
QColor ParentColorOf(const QWidget *control, QColor defaultColor);

struct TGlyphTextLayout {
    QPoint glyphPos;
    QRect textBounds;
};

// Places a glyph (one cell of NumGlyphs side by side) and a one-line caption in a button.
// Margin and Spacing -1 mean "centre it".
TGlyphTextLayout LayoutGlyphAndText(const QFontMetrics &metrics, const QRect &client, QPoint offset,
                                    const QString &caption, int numGlyphs, QSize glyphSize, int margin, int spacing,
                                    TButtonLayout layout);

// The embossed picture of a disabled glyph: the pixels of OutlineColor drawn in ShadowColor
// (and first in HighlightColor one pixel lower right) on BackColor.
QPixmap MakeDisabledGlyph(const QPixmap &glyph, QColor outlineColor, QColor backColor, QColor highlightColor,
                          QColor shadowColor, bool drawHighlight);

int FontRowHeight(const QFont &font);

// The date of a date edit's text; an empty mask ("-  -", "/  /") or an unreadable text
// gives today.
QDateTime MaskTextToDate(const QString &text);

// The cached glyph of a button kind (empty for bkCustom) and the spin buttons' arrows.
const QPixmap &ButtonKindGlyph(TButtonKind kind);
const QPixmap &ArrowGlyph(TArrowKind kind);

// Text drawn twice: in `shifted` one pixel right and down, then in `inPlace` (the disabled,
// embossed look of captions).
void DrawEmbossedText(QPainter &painter, const QRect &rect, int flags, const QString &text, QColor shifted,
                      QColor inPlace);

// Shows a button's menu under it. The menu takes the mouse release, so the press is finished
// by `release` with a release at the press's place, and the button comes back up.
void PopupMenuUnderButton(QWidget *button, QMenu *menu, const QMouseEvent *press,
                          const std::function<void(QMouseEvent *)> &release);

// Refused input is answered with a beep; tests replace the sound with a counter.
void KWBeep();
void SetKWBeepHandler(std::function<void()> handler);
