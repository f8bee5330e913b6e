/*
 * Paints and runs the touch programs' push button, its small key mark in a corner, and a plain
 * bevelled panel. Setters store a value and call changed(), which repaints; a key mark passes its
 * changes to the button that owns it. A tap, an accelerator and the dialog keys all end in
 * Click(), which tells the listeners first and then closes the dialog around the button when a
 * modal result is set. The button takes no focus, so a form hands its Enter and Escape to
 * TouchDialogKey, which offers them to the buttons beneath it.
 */
#include "touchcontrols/kwtouchbutton.h"

#include <QBitmap>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// The button passes itself here while its own members are still being built, so the owner is only
// stored: the font is set directly, since changed() would call into a half-built button.
THotKey::THotKey(TKWTouchButton *owner)
    : m_owner(owner), m_font(QStringLiteral("Courier")), m_fontColor(KWColor(clBlack))
{
    m_font.setPointSize(10);
}

void THotKey::changed()
{
    if (m_owner)
        m_owner->changed();
}

void THotKey::SetPosition(TPosition position)
{
    if (position == m_position)
        return;
    m_position = position;
    changed();
}

void THotKey::SetKey(QChar key)
{
    if (key == m_key)
        return;
    m_key = key;
    changed();
}

void THotKey::SetFont(const QFont &font)
{
    m_font = font;
    changed();
}

void THotKey::SetFontColor(QColor color)
{
    m_fontColor = color;
    changed();
}

void THotKey::SetPen(const QPen &pen)
{
    m_pen = pen;
    changed();
}

void THotKey::SetBrush(const QBrush &brush)
{
    m_brush = brush;
    changed();
}

void THotKey::SetStyle(THotKeyStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    changed();
}

void THotKey::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    changed();
}

// Copies the whole look but not the owner, so the mark goes on repainting its own button, and once
// instead of once for each field.
void THotKey::Assign(const THotKey &other)
{
    m_position = other.m_position;
    m_key = other.m_key;
    m_font = other.m_font;
    m_fontColor = other.m_fontColor;
    m_pen = other.m_pen;
    m_brush = other.m_brush;
    m_style = other.m_style;
    m_visible = other.m_visible;
    changed();
}

void THotKey::Paint(QPainter &canvas, const QRect &client) const
{
    if (!m_visible || m_key.isNull())
        return;
    const int inset = 3;
    canvas.save();
    canvas.setFont(m_font);
    // The side of the square follows the font. With a line height of 16 it is 18, and at the right
    // bottom of a 100 by 60 button the square starts at 79, 39, which leaves the inset of 3 on
    // both sides.
    const int s = canvas.fontMetrics().height() + 2;
    const bool right = m_position == pRightTop || m_position == pRightBottom;
    const bool bottom = m_position == pLeftBottom || m_position == pRightBottom;
    QRect square(right ? client.left() + client.width() - inset - s : client.left() + inset,
                 bottom ? client.top() + client.height() - inset - s : client.top() + inset, s, s);
    if (m_style != hksNone) {
        canvas.setPen(m_pen);
        canvas.setBrush(m_brush);
        // A pen one pixel wide draws its right and bottom edges one pixel beyond the rectangle;
        // the smaller outline keeps them inside the square.
        const QRect outline = square.adjusted(0, 0, -1, -1);
        if (m_style == hksRectangle)
            canvas.drawRect(outline);
        else if (m_style == hksRoundRect)
            canvas.drawRoundedRect(QRectF(outline), 2.5, 2.5);
        else
            canvas.drawEllipse(outline);
    }
    canvas.setBrush(Qt::NoBrush);
    // The glyphs of "-" and "." sit off the centre of their cell; these moves centre them.
    if (m_key != QLatin1Char('-'))
        square.translate(1, 0);
    // A "." takes both moves, 4 to the right and 8 up in all.
    if (m_key == QLatin1Char('.'))
        square.translate(3, -8);
    canvas.setPen(m_fontColor);
    DrawCenteredText(canvas, QString(m_key), square, Qt::AlignHCenter | Qt::TextSingleLine);
    canvas.restore();
}

TKWTouchButton::TKWTouchButton(QWidget *parent)
    : QWidget(parent), m_fontColor(KWColor(clWindowText)), m_titleFontColor(KWColor(clWindowText)), m_hotKey(this),
      m_color(KWColor(clGray)), m_lightColor(KWColor(clWhite)), m_shadowColor(KWColor(clBlack))
{
    KWFont(); // the Windows font names of forms map to this platform's fonts
    setFocusPolicy(Qt::NoFocus);
    // A copy taken now: a later setFont changes the caption's font and leaves the title's alone.
    m_titleFont = font();
    resize(100, 60);
}

void TKWTouchButton::changed()
{
    // A transparent button lets its parent repaint beneath it; an opaque one repaints itself.
    if (m_transparent || !isVisible())
        update();
    else
        repaint();
}

void TKWTouchButton::SetCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    // The accelerator is read from the caption, so the two must change together; event() asks
    // m_mnemonic about each event.
    m_mnemonic.Set(this, caption);
    changed();
}

void TKWTouchButton::SetTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    changed();
}

void TKWTouchButton::SetTitleFont(const QFont &font)
{
    m_titleFont = font;
    changed();
}

void TKWTouchButton::SetFontColor(QColor color)
{
    m_fontColor = color;
    changed();
}

void TKWTouchButton::SetTitleFontColor(QColor color)
{
    m_titleFontColor = color;
    changed();
}

void TKWTouchButton::SetAlignment(TAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    changed();
}

void TKWTouchButton::SetColor(QColor color)
{
    m_color = color;
    changed();
}

void TKWTouchButton::SetLightColor(QColor color)
{
    if (color == m_lightColor)
        return;
    m_lightColor = color;
    changed();
}

void TKWTouchButton::SetShadowColor(QColor color)
{
    if (color == m_shadowColor)
        return;
    m_shadowColor = color;
    changed();
}

void TKWTouchButton::SetColorStyle(TColorStyle style)
{
    // A custom style has no colours of its own to bring, so those already set stay.
    if (style == csCustom)
        return;
    GetTouchColorStyle(style, m_color, m_lightColor, m_shadowColor);
    changed();
}

void TKWTouchButton::SetGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    // Cells are taken to be square: a strip of 96 by 32 counts as 3, and one narrower than its
    // height as 0, which is drawn whole. Since this overwrites the count, SetNumGlyphs has to come
    // after SetGlyph.
    m_numGlyphs = glyph.height() > 0 ? glyph.width() / glyph.height() : 0;
    changed();
}

void TKWTouchButton::SetNumGlyphs(int count)
{
    if (count == m_numGlyphs)
        return;
    m_numGlyphs = count;
    changed();
}

void TKWTouchButton::SetLayout(TButtonLayout layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    changed();
}

void TKWTouchButton::SetTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    changed();
}

void TKWTouchButton::setDown(bool down)
{
    if (down == m_down)
        return;
    m_down = down;
    changed();
}

void TKWTouchButton::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    canvas.setFont(font());
    PaintTouchButtonFace(canvas, width(), height(), m_down, m_transparent, isEnabled(), m_color, m_lightColor,
                         m_shadowColor);
    DrawContent(canvas);
    m_hotKey.Paint(canvas, rect());
}

namespace {

// One cell of a strip of pictures, its bottom-left pixel's colour transparent when the picture
// has no transparency of its own (the bitmap convention of glyphs).
QPixmap GlyphCell(const QPixmap &glyph, int cell, int cellWidth)
{
    QPixmap picture = glyph.copy(cell * cellWidth, 0, cellWidth, glyph.height());
    if (!picture.hasAlphaChannel() && !picture.isNull()) {
        // The colour is read from the cut cell and not from the strip, so cells may differ in
        // background. An empty cell has no pixel to read, hence the null check above.
        const QImage image = picture.toImage();
        picture.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, image.height() - 1))));
    }
    return picture;
}

} // namespace

void TKWTouchButton::DrawContent(QPainter &canvas)
{
    const bool enabled = isEnabled();
    const QColor grey = KWColor(clGray);
    // A title takes the picture's place, even a title of one space. The message box relies on
    // that: the button that does not count gets " ", so its caption moves down level with the
    // counting one's.
    const bool drawGlyph = !m_glyph.isNull() && m_title.isEmpty();
    // A picture that names no cells is drawn whole.
    const int cells = m_numGlyphs > 0 ? m_numGlyphs : 1;
    const int cellWidth = drawGlyph ? m_glyph.width() / cells : 0;
    const int cellHeight = drawGlyph ? m_glyph.height() : 0;
    const int d = m_down ? 1 : 0;
    const bool hasCaption = !m_caption.isEmpty();
    const int captionWidth = hasCaption ? QFontMetrics(font()).horizontalAdvance(m_caption) : 0;

    int areaLeft = 0;
    int areaTop = 0;
    if (drawGlyph) {
        int x, y;
        if (m_layout == blGlyphLeft) {
            // For a button 100 wide, a cell of 32 and a caption of 40, x is 28 / 2 - 4 = 10, and
            // the caption's area runs from 42 to the right edge.
            x = (width() - cellWidth - captionWidth) / 2 - (hasCaption ? 4 : 0);
            y = (height() - cellHeight) / 2;
            areaLeft = x + cellWidth;
        } else {
            x = (width() - cellWidth) / 2;
            y = hasCaption ? 4 : (height() - cellHeight) / 2;
            areaTop = y + cellHeight;
        }
        // Cell 0 is the normal look, 1 the disabled and 2 the pressed one; a strip without the
        // wanted cell shows cell 0.
        int cell = 0;
        if (!enabled)
            cell = 1;
        else if (m_down && m_numGlyphs > 2)
            cell = 2;
        if (cell >= cells)
            cell = 0;
        canvas.drawPixmap(x + d, y + d, GlyphCell(m_glyph, cell, cellWidth));
    }
    if (!m_title.isEmpty()) {
        canvas.setFont(m_titleFont);
        canvas.setPen(enabled ? m_titleFontColor : grey);
        const int h = canvas.fontMetrics().height();
        canvas.drawText(QRect(0, 4, width(), h), Qt::AlignCenter | Qt::TextSingleLine, m_title);
        // The caption's area starts halfway down the title's line, so that it loses less height: a
        // title 20 high fills 4 to 23, and the area begins at 14.
        areaTop = h / 2 + 4;
    }
    if (hasCaption) {
        canvas.setFont(font());
        canvas.setPen(enabled ? m_fontColor : grey);
        // The right and bottom edges stay put, so moving the left by 2 moves the centred caption
        // by 1, in step with the picture.
        const int left = (m_layout == blGlyphLeft ? areaLeft : 0) + 2 * d;
        const int top = areaTop + 2 * d;
        DrawCenteredText(canvas, m_caption, QRect(left, top, width() - left, height() - top),
                         Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextShowMnemonic);
    }
}

void TKWTouchButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        setDown(true);
}

void TKWTouchButton::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Quick taps each click: the second press of a double click is a press like the first.
    mousePressEvent(e);
}

void TKWTouchButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Read before setDown clears it. A release counts only when the button is still down and the
    // finger is still on it, so sliding off cancels the tap. The button is let up before Click, as
    // a listener may open a dialog and keep the call waiting.
    const bool wasDown = m_down;
    setDown(false);
    if (wasDown && rect().contains(e->position().toPoint()))
        Click();
}

void TKWTouchButton::Click()
{
    if (isHidden() || !isEnabled())
        return;
    // The result is read after the listeners have run, so one of them may still change it; none
    // may delete the button outright, because its members are used below.
    emit OnClick();
    if (m_modalResult != 0)
        if (auto *dialog = qobject_cast<QDialog *>(window()))
            dialog->done(m_modalResult);
}

bool TKWTouchButton::DialogKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Each button asked is let up, so a key pressed during a touch cancels that touch.
    setDown(false);
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && m_default) {
        // Taken even when the click is skipped because the button is hidden or disabled.
        Click();
        return true;
    }
    // Unlike Enter, Escape is passed on by a hidden or disabled button: a message box showing "√"
    // alone does not take it through its hidden "×".
    if (key == Qt::Key_Escape && m_cancel && !(modifiers & Qt::ShiftModifier) && !isHidden() && isEnabled()) {
        Click();
        return true;
    }
    return false;
}

void TKWTouchButton::accelerate()
{
    // isHidden() tells only of the button itself; the parent's visibility covers a button on a
    // page that is not showing.
    if (!isEnabled() || isHidden() || !parentWidget() || !parentWidget()->isVisible())
        return;
    const bool was = m_down;
    // Set directly and painted with repaint(), since setDown would only schedule the painting of a
    // transparent button and the pressed look could be missed before Click runs.
    m_down = true;
    repaint();
    Click();
    m_down = was;
    repaint();
}

bool TKWTouchButton::event(QEvent *e)
{
    if (m_mnemonic.Matches(e)) {
        accelerate();
        return true;
    }
    return QWidget::event(e);
}

bool TouchDialogKey(QWidget *form, const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: break;
    default: return false;
    }
    const QList<TKWTouchButton *> buttons = form->findChildren<TKWTouchButton *>();
    // Stops at the first button that takes the key, so of two default buttons the first found
    // wins, and the list is not walked further after a listener has run. Tab and the arrows are
    // taken by none: they only let the buttons up, and the answer is false.
    return std::any_of(buttons.begin(), buttons.end(),
                       [event](TKWTouchButton *button) { return button->DialogKey(event->key(), event->modifiers()); });
}

TKWTouchPanel::TKWTouchPanel(QWidget *parent) : TKWCustomPanel(parent)
{
    SetFlated(false);
    SetColor(KWColor(clBtnFace));
    resize(400, 300);
}

void TKWTouchPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    DrawPanelFace(p, rect(), Color(), BevelOuter(), BevelInner(), BevelWidth(), BorderWidth());
}
