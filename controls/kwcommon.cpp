/*
 * Converts the library's colour values and supplies the font, painting, layout, date and beep
 * helpers that its controls share. The painting functions draw directly on the caller's painter,
 * in its coordinates, and mostly reduce a shape to filled rectangles counted with Edges;
 * GradientFill instead builds an image from a ramp of colours and draws it in one go. Two things
 * are shared by the whole program: the font substitutions, which KWFont installs before it hands
 * out its first font, and the beep handler, which KWBeep consults on each call.
 */
#include "controls/kwcommon.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

QColor KWColor(TColor value)
{
    // A top byte of FF marks a system colour, whose low byte picks a palette role; an index not
    // listed gets the Window colour. The palette is read on each call, so a stored result does not
    // follow a later palette change.
    if ((value & 0xFF000000u) == 0xFF000000u) {
        const QPalette palette = QApplication::palette();
        auto role = QPalette::Window;
        switch (value & 0xFF) {
        case 0x05: role = QPalette::Base; break;
        case 0x08: role = QPalette::Text; break;
        case 0x0F: role = QPalette::Button; break;
        case 0x10: role = QPalette::Dark; break;
        case 0x12: role = QPalette::ButtonText; break;
        case 0x14: role = QPalette::Light; break;
        default: break;
        }
        return QColor(palette.color(role).rgb());
    }
    // Red is the lowest byte: 0xC68A52 becomes red 0x52, green 0x8A, blue 0xC6.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void InstallKWFontSubstitutions()
{
    // Forms and settings name Windows fonts; Noto CJK is what this platform has for them.
    const QStringList noto{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK")};
    for (const char *name :
         {"宋体", "新宋体", "黑体", "微软雅黑", "楷体", "仿宋", "SimSun", "SimHei", "Microsoft YaHei"})
        QFont::insertSubstitutions(QString::fromUtf8(name), noto);
}

QFont KWFont()
{
    // A static initialiser runs once, on the first call, so the substitutions are in place before
    // the first font is returned.
    static const bool substituted = [] {
        InstallKWFontSubstitutions();
        return true;
    }();
    (void)substituted;
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    return font;
}

bool IsKWFont(const QFont &font)
{
    // family() gives the requested name, not the substitute actually used, so the test still holds
    // after substitution. A font sized in pixels has a pointSize of -1 and fails it.
    return font.family() == QStringLiteral("宋体") && font.pointSize() == 9;
}

namespace {

// The painting rules count a rectangle's right and bottom edges as outside it; Edges keeps
// that arithmetic.
struct Edges {
    // QRect::right() is the last column inside, one less than the right kept here: a QRect at 0 of
    // width 10 has right() 9 but gives right 10. rect() turns the edges back into the same QRect.
    int left, top, right, bottom;
    explicit Edges(const QRect &r)
        : left(r.left()), top(r.top()), right(r.left() + r.width()), bottom(r.top() + r.height())
    {}
    QRect rect() const { return QRect(left, top, right - left, bottom - top); }
};

int channel(QColor c, int index)
{
    return index == 0 ? c.red() : index == 1 ? c.green() : c.blue();
}

// Colours of a ramp of `length` pixels from `from` to `to`, stepped in 16.16 fixed point and
// held in bands: a band ends only where the colour changes after at least minBand pixels.
std::vector<QRgb> ramp(int length, QColor from, QColor to, int minBand)
{
    std::vector<QRgb> colours(std::max(length, 0));
    if (length <= 0)
        return colours;
    std::int64_t acc[3], delta[3];
    for (int k = 0; k < 3; ++k) {
        acc[k] = std::int64_t(channel(from, k)) << 16;
        // Dividing by length - 1 puts the last pixel on the target colour: from 0 to 100 over 5
        // pixels the step is 25, giving 0, 25, 50, 75, 100. A single pixel has no step and keeps
        // the start colour.
        delta[k] = length > 1 ? ((std::int64_t(channel(to, k) - channel(from, k))) << 16) / (length - 1) : 0;
    }
    QRgb band = from.rgb();
    int bandLength = 0;
    for (int i = 0; i < length; ++i) {
        // Adding 0x8000, half of one unit in 16.16, rounds to the nearest value instead of cutting
        // the fraction off.
        const QRgb computed =
            qRgb(int((acc[0] + 0x8000) >> 16), int((acc[1] + 0x8000) >> 16), int((acc[2] + 0x8000) >> 16));
        // A band that ends jumps to the colour computed for this pixel, skipping those in between.
        // With minBand 2 the values 0, 25, 50, 75, 100 come out as 0, 0, 50, 50, 100; with minBand
        // 3 as 0, 0, 0, 75, 75, so a wide band can stop short of the target colour.
        if (computed != band && bandLength >= minBand) {
            band = computed;
            bandLength = 0;
        }
        colours[i] = band;
        ++bandLength;
        for (int k = 0; k < 3; ++k)
            acc[k] += delta[k];
    }
    return colours;
}

// Start colour at both ends, stop colour at the middle.
std::vector<QRgb> mirroredRamp(int length, QColor from, QColor to, int minBand)
{
    // The half ramp includes the middle pixel. Length 5 reads it at 0, 1, 2, 1, 0 and length 6 at
    // 0, 1, 2, 2, 1, 0, so both ends match.
    const int middle = (length - 1) / 2;
    const std::vector<QRgb> half = ramp(middle + 1, from, to, minBand);
    std::vector<QRgb> colours(length);
    for (int i = 0; i < length; ++i)
        colours[i] = half[std::min(i, length - 1 - i)];
    return colours;
}

std::function<void()> &beepHandler()
{
    // Returned by reference, so SetKWBeepHandler assigns the very object that KWBeep calls. As a
    // local static it exists from the first use, whatever the order of start-up.
    static std::function<void()> handler;
    return handler;
}

} // namespace

void DrawGradient(QPainter &painter, const QRect &rect, QColor startColor, int bands, bool horizontal, QColor endColor)
{
    if (bands <= 0)
        bands = 1;
    const Edges r(rect);
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    const double bandSize = (horizontal ? r.right - r.left : r.bottom - r.top) / double(bands);
    for (int n = 0; n < bands; ++n) {
        QColor colour = startColor;
        // The first strip gets the start colour and the last the end colour: three strips from 0
        // to 100 are 0, 50, 100. A single strip is left in the start colour, which also avoids
        // dividing by zero.
        if (bands > 1) {
            auto step = [&](int from, int to) {
                return from + int(std::nearbyint(n * double(to - from) / (bands - 1)));
            };
            colour = QColor(step(startColor.red(), endColor.red()), step(startColor.green(), endColor.green()),
                            step(startColor.blue(), endColor.blue()));
        }
        Edges band = r;
        const int begin = int(std::nearbyint(n * bandSize));
        // One pixel more than the whole part, so that rounded starts leave no gap; the next strip
        // paints over any overlap and the last is cut at the edge. Ten pixels in three strips
        // start at 0, 3 and 7 and end at 4, 7 and 10.
        const int extent = int(bandSize) + 1;
        if (horizontal) {
            band.left = r.left + begin;
            band.right = std::min(band.left + extent, r.right);
        } else {
            band.top = r.top + begin;
            band.bottom = std::min(band.top + extent, r.bottom);
        }
        painter.fillRect(band.rect(), colour);
    }
}

void GradientFill(QPainter &painter, const QRect &rect, TGradientDirection direction, QColor startColor,
                  QColor stopColor, int step)
{
    // A rectangle with negative width or height is turned the right way round first, so only a
    // zero size is left to reject.
    const QRect area = rect.normalized();
    const int w = area.width(), h = area.height();
    if (w == 0 || h == 0)
        return;
    // Steps up to 8 are the least band width in pixels, with zero and below counting as 1. Above 8
    // the meaning is reversed and a larger step gives narrower bands: 10 gives 25 pixels, 51 gives
    // 5.
    const int minBand = step > 8 ? 255 / step : std::max(step, 1);
    QImage image(w, h, QImage::Format_RGB32);
    auto fillRows = [&](const std::vector<QRgb> &colours) {
        for (int y = 0; y < h; ++y)
            std::fill_n(reinterpret_cast<QRgb *>(image.scanLine(y)), w, colours[y]);
    };
    auto fillColumns = [&](const std::vector<QRgb> &colours) {
        for (int y = 0; y < h; ++y)
            std::copy(colours.begin(), colours.end(), reinterpret_cast<QRgb *>(image.scanLine(y)));
    };
    // "Horizontal" here names the direction of the bands, so the colour changes from top to bottom
    // and the ramp needs h entries; vertical bands need w. In DrawGradient, horizontal means the
    // strips follow one another from left to right.
    switch (direction) {
    case gdHorizontalEnd: fillRows(ramp(h, startColor, stopColor, minBand)); break;
    case gdHorizontalCenter: fillRows(mirroredRamp(h, startColor, stopColor, minBand)); break;
    case gdVerticalEnd: fillColumns(ramp(w, startColor, stopColor, minBand)); break;
    case gdVerticalCenter: fillColumns(mirroredRamp(w, startColor, stopColor, minBand)); break;
    case gdDiagonalUp:
    case gdDiagonalDown: {
        if (startColor.rgb() == stopColor.rgb()) {
            image.fill(startColor);
            break;
        }
        // Bands run across the diagonal from the top-left corner (down) or the top-right
        // corner (up) to the opposite one.
        // The far corner takes the stop colour.
        const double diagonal = std::sqrt(double(w) * w + double(h) * h);
        const int length = int(diagonal) + 1;
        const std::vector<QRgb> colours = ramp(length, startColor, stopColor, minBand);
        // The value of the expression below at the corner opposite the start, so share runs from 0
        // to 1. In a 3 by 4 area it is 2*3 + 3*4 = 18 and the ramp has 6 colours: the start corner
        // takes index 0, the far one index 5. The lower bound of 1 keeps a single pixel from
        // dividing by zero.
        const double farCorner = std::max((w - 1.0) * w + (h - 1.0) * h, 1.0);
        for (int y = 0; y < h; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < w; ++x) {
                // Counting x from the right edge mirrors the picture, which is the only difference
                // between the two diagonals.
                const int along = direction == gdDiagonalDown ? x : w - 1 - x;
                const double share = (along * double(w) + y * double(h)) / farCorner;
                line[x] = colours[std::min(int(share * (length - 1) + 0.5), length - 1)];
            }
        }
        break;
    }
    }
    painter.drawImage(area.topLeft(), image);
}

QRect DrawSideFrame(QPainter &painter, const QRect &rect, QColor topLeftColor, TSides sides, int count,
                    QColor bottomRightColor)
{
    Edges r(rect);
    for (int i = 0; i < count; ++i) {
        // The order settles the corners: right is painted after top and bottom after left, so with
        // all sides chosen the top-right and bottom-left pixels take bottomRightColor.
        if (sides & sideBit(sdLeft))
            painter.fillRect(QRect(r.left, r.top, 1, r.bottom - r.top), topLeftColor);
        if (sides & sideBit(sdTop))
            painter.fillRect(QRect(r.left, r.top, r.right - r.left, 1), topLeftColor);
        if (sides & sideBit(sdRight))
            painter.fillRect(QRect(r.right - 1, r.top, 1, r.bottom - r.top), bottomRightColor);
        if (sides & sideBit(sdBottom))
            painter.fillRect(QRect(r.left, r.bottom - 1, r.right - r.left, 1), bottomRightColor);
        // Only the sides drawn move inwards. Two rings of left and top on a 10 by 10 rectangle at
        // the origin return an 8 by 8 one at (2, 2).
        r.left += (sides & sideBit(sdLeft)) ? 1 : 0;
        r.top += (sides & sideBit(sdTop)) ? 1 : 0;
        r.right -= (sides & sideBit(sdRight)) ? 1 : 0;
        r.bottom -= (sides & sideBit(sdBottom)) ? 1 : 0;
    }
    return r.rect();
}

void DrawKWFlatFrame(QPainter &painter, const QRect &rect, TSides sides, QColor fill)
{
    const QColor border = KWColor(clKWBorder);
    // The full ring in fill goes first, so that a side left out of the border shows the fill
    // colour. With the two inner rings the frame is three pixels deep; whatever lies inside it is
    // left unpainted.
    DrawSideFrame(painter, rect, fill, AllSides, 1, fill);
    DrawSideFrame(painter, rect, border, sides, 1, border);
    DrawSideFrame(painter, rect.adjusted(1, 1, -1, -1), fill, AllSides, 2, fill);
}

void ApplyKWViewFrame(QFrame *view, bool flat, bool bordered)
{
    if (!bordered) {
        view->setFrameStyle(QFrame::NoFrame);
        return;
    }
    if (!flat) {
        view->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        return;
    }
    // A plain box is drawn in the frame's foreground colour.
    QPalette colours = view->palette();
    // QFrame draws a plain box with the WindowText role, hence the change of palette; it applies
    // to that role in the whole view.
    colours.setColor(QPalette::WindowText, KWColor(clKWBorder));
    view->setPalette(colours);
    view->setFrameStyle(QFrame::Box | QFrame::Plain);
    view->setLineWidth(1);
}

int HorizontalTextFlags(TAlignment alignment)
{
    return alignment == taRightJustify ? Qt::AlignRight : alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}

QColor ParentColorOf(const QWidget *control, QColor defaultColor)
{
    const QWidget *parent = control ? control->parentWidget() : nullptr;
    if (!parent)
        return defaultColor;
    const QVariant colour = parent->property("Color");
    // The property must hold a QColor itself: a missing property, or a colour given as a string,
    // yields the default.
    return colour.metaType().id() == QMetaType::QColor ? colour.value<QColor>() : defaultColor;
}

TGlyphTextLayout LayoutGlyphAndText(const QFontMetrics &metrics, const QRect &client, QPoint offset,
                                    const QString &caption, int numGlyphs, QSize glyphSize, int margin, int spacing,
                                    TButtonLayout layout)
{
    const QSize clientSize = client.size();
    // The picture holds numGlyphs cells side by side, so a 32 by 16 picture with two glyphs counts
    // as 16 by 16. An empty picture takes no room.
    const QSize glyph =
        glyphSize.isEmpty() ? QSize(0, 0) : QSize(glyphSize.width() / std::max(numGlyphs, 1), glyphSize.height());
    QRect textBounds;
    QSize text(0, 0);
    if (!caption.isEmpty()) {
        textBounds = metrics.boundingRect(QRect(0, 0, clientSize.width(), 0), Qt::TextSingleLine, caption);
        textBounds.moveTopLeft(QPoint(0, 0));
        text = textBounds.size();
    }

    // Glyph and caption follow one another along one axis, where margin and spacing apply; on the
    // other axis each is centred by itself.
    const bool across = layout == blGlyphLeft || layout == blGlyphRight;
    QPoint glyphPos, textPos;
    if (across) {
        glyphPos.setY((clientSize.height() - glyph.height() + 1) / 2);
        textPos.setY((clientSize.height() - text.height() + 1) / 2);
    } else {
        glyphPos.setX((clientSize.width() - glyph.width() + 1) / 2);
        textPos.setX((clientSize.width() - text.width() + 1) / 2);
    }
    // With only one of the two present there is nothing to separate. This also turns a spacing of
    // -1 into 0, so a lone glyph or caption is centred and not placed at a third.
    if (text.width() == 0 || glyph.width() == 0)
        spacing = 0;

    auto along = [across](QSize s) { return across ? s.width() : s.height(); };
    const int clientAlong = along(clientSize);
    // Take 100 pixels, a glyph of 16 and a caption of 40. Both at -1 share the free 44 as three
    // gaps, so margin and spacing are 14. Spacing 4 centres the pair with margin (100 - 60 + 1) /
    // 2 = 20. Margin 10 with spacing -1 centres the caption in the rest, with spacing (100 - 26 -
    // 40) / 2 = 17.
    if (margin == -1) {
        if (spacing == -1) {
            margin = (clientAlong - (along(glyph) + along(text))) / 3;
            spacing = margin;
        } else {
            margin = (clientAlong - (along(glyph) + spacing + along(text)) + 1) / 2;
        }
    } else if (spacing == -1) {
        spacing = (clientAlong - (margin + along(glyph)) - along(text)) / 2;
    }

    switch (layout) {
    case blGlyphLeft:
        glyphPos.setX(margin);
        textPos.setX(glyphPos.x() + glyph.width() + spacing);
        break;
    case blGlyphRight:
        glyphPos.setX(clientSize.width() - margin - glyph.width());
        textPos.setX(glyphPos.x() - spacing - text.width());
        break;
    case blGlyphTop:
        glyphPos.setY(margin);
        textPos.setY(glyphPos.y() + glyph.height() + spacing);
        break;
    case blGlyphBottom:
        glyphPos.setY(clientSize.height() - margin - glyph.height());
        textPos.setY(glyphPos.y() - spacing - text.height());
        break;
    }
    const QPoint shift = client.topLeft() + offset;
    // Without a caption the bounds stay a null rectangle, not an empty one moved into the button.
    if (!textBounds.isNull())
        textBounds.moveTopLeft(textPos + shift);
    return {glyphPos + shift, textBounds};
}

QPixmap MakeDisabledGlyph(const QPixmap &glyph, QColor outlineColor, QColor backColor, QColor highlightColor,
                          QColor shadowColor, bool drawHighlight)
{
    // Not premultiplied, so the colour of a partly transparent pixel can be compared as it is.
    const QImage source = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage result(source.size(), QImage::Format_RGB32);
    result.fill(backColor);
    auto drawMask = [&](QColor colour, int shift) {
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x) {
                const QRgb pixel = source.pixel(x, y);
                // Only an exact match of the outline colour counts, whatever the alpha above zero;
                // other pixels leave the background showing.
                const bool drawn = qAlpha(pixel) > 0 && (pixel & 0xFFFFFF) == (outlineColor.rgb() & 0xFFFFFF);
                if (drawn && result.valid(x + shift, y + shift))
                    result.setPixel(x + shift, y + shift, colour.rgb());
            }
    };
    // The highlight has to come first, so that the shadow covers it where the two overlap. Shifted
    // pixels that fall outside the picture are dropped.
    if (drawHighlight)
        drawMask(highlightColor, 1);
    drawMask(shadowColor, 0);
    return QPixmap::fromImage(result);
}

int FontRowHeight(const QFont &font)
{
    return QFontMetrics(font).height() + 2;
}

QDateTime MaskTextToDate(const QString &text)
{
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    const QString trimmed = text.trimmed();
    // Trimming removes the blanks around an unfilled mask but not those between its separators,
    // which is why these still hold two spaces.
    if (trimmed == QStringLiteral("-  -") || trimmed == QStringLiteral("/  /"))
        return today;
    // The system's date format is yyyy-MM-dd with HH:mm:ss times.
    static const char *const formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "yyyy-M-d H:m:s",
                                          "yyyy-M-d"};
    // The whole text must fit a format and name a real date, so 2024-02-30 gives today. A format
    // without a time yields midnight.
    for (const char *format : formats) {
        const QDateTime parsed = QDateTime::fromString(trimmed, QString::fromLatin1(format));
        if (parsed.isValid())
            return parsed;
    }
    return today;
}

void DrawEmbossedText(QPainter &painter, const QRect &rect, int flags, const QString &text, QColor shifted,
                      QColor inPlace)
{
    // The shifted copy goes first so that the text in place stays on top. The painter keeps
    // inPlace as its pen afterwards.
    painter.setPen(shifted);
    painter.drawText(rect.translated(1, 1), flags, text);
    painter.setPen(inPlace);
    painter.drawText(rect, flags, text);
}

void PopupMenuUnderButton(QWidget *button, QMenu *menu, const QMouseEvent *press,
                          const std::function<void(QMouseEvent *)> &release)
{
    // exec runs its own event loop and returns only when the menu has closed, so the release below
    // follows the user's choice.
    menu->exec(button->mapToGlobal(QPoint(0, button->height())));
    // Built from the press, with no buttons held, as a real release of a single button would
    // report. It lives on the stack, so release must finish with it before returning.
    QMouseEvent up(QEvent::MouseButtonRelease, press->position(), press->scenePosition(), press->globalPosition(),
                   press->button(), Qt::NoButton, press->modifiers());
    release(&up);
}

void KWBeep()
{
    // An installed handler replaces the platform's sound completely; setting an empty one brings
    // the sound back.
    if (beepHandler())
        beepHandler()();
    else
        QApplication::beep();
}

void SetKWBeepHandler(std::function<void()> handler)
{
    beepHandler() = std::move(handler);
}
