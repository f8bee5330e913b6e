/*
 * Declares a widget base that decides when to repaint and what counts as a click, and a container
 * that adds the look and the room for children. Subclasses of the base tune it in two ways: by the
 * bits they put in the repaint mask, and by overriding TakesFocusOnPress. The container's
 * properties feed one private rectangle, from which both its margins and its painting are derived.
 */
#pragma once

// The light container with bound lines and a glyph, on the base of the light controls. Its
// client rectangle (contentsRect) is where aligned children go.
#include "controls/kwalign.h"
#include "controls/kwcommon.h"
#include "controls/kwmnemonic.h"

#include <QWidget>

#include <functional>

// The base of the light controls: repaints on the events its RepaintMask names, can hold its
// repaints between BeginUpdate and EndUpdate, and hands its ModalResult to its dialog on a click.
class TKWCustomControl : public QWidget {
    Q_OBJECT
public:
    // One bit for each kind of change, so that a mask can name several. Changed takes a single bit
    // and tests it against the mask; a subclass should OR its additions into RepaintMask() to keep
    // the inherited ones.
    enum RepaintBit {
        rbText = 1 << 0,
        rbBorder = 1 << 1,
        rbEnabled = 1 << 2,
        rbFocus = 1 << 3,
        rbMousePressed = 1 << 4,
        rbMouseEntered = 1 << 5,
        rbMouseLeft = 1 << 6,
        rbMouseMoved = 1 << 7,
        rbMouseReleased = 1 << 8,
        rbParentColor = 1 << 9,
        rbParentFont = 1 << 10,
        rbPosition = 1 << 11,
        rbSize = 1 << 12
    };
    explicit TKWCustomControl(QWidget *parent = nullptr);

    unsigned RepaintMask() const { return m_repaintMask; }
    void SetRepaintMask(unsigned mask) { m_repaintMask = mask; }
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result) { m_modalResult = result; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    // Each call needs its own EndUpdate, since the lock is a count and repaints stay held until it
    // is back to 0.
    void BeginUpdate() { ++m_updateLock; }
    void EndUpdate();

signals:
    void OnClick();
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    // Repaints when `bit` is in the mask and no update is held.
    void Changed(RepaintBit bit);
    void RepaintRequest();
    // Asked on a left press, and only matters while the focus policy is not NoFocus.
    virtual bool TakesFocusOnPress() const { return true; }

    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool event(QEvent *e) override;

private:
    void click();

    // 893 = 1 + 4 + 8 + 16 + 32 + 64 + 256 + 512: text, enabled, focus, pressed, entered, left,
    // released and parent colour. Border, mouse moves, parent font, position and size start
    // outside the mask.
    unsigned m_repaintMask = 893;
    int m_updateLock = 0;
    // 0 means that a click gives the dialog no answer.
    int m_modalResult = 0;
    QString m_caption;
    TKWMnemonic m_mnemonic;
    // True from a left press on the control until the left release, wherever that happens.
    bool m_pressed = false;
};

enum TKWGlyphLayout { glBottom, glCenter, glTop };
// Powers of two, to be combined in TKWBoundLines: left and bottom together are 1 + 8 = 9.
enum TKWBoundLine { blLeft = 1, blTop = 2, blRight = 4, blBottom = 8 };
using TKWBoundLines = unsigned;

// Paints a fill, optional edge lines, a glyph in a strip at the left and an optional caption. It
// starts without focus and with the caption hidden.
class TKWCustomContainer : public TKWCustomControl {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color)
public:
    explicit TKWCustomContainer(QWidget *parent = nullptr);

    QColor Color() const { return m_color; }
    void SetColor(QColor color);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int width);
    QColor BoundColor() const { return m_boundColor; }
    void SetBoundColor(QColor color);
    TKWBoundLines BoundLines() const { return m_boundLines; }
    void SetBoundLines(TKWBoundLines lines);
    bool ShowBoundLines() const { return m_showBoundLines; }
    void SetShowBoundLines(bool show);
    bool Focusable() const { return m_focusable; }
    void SetFocusable(bool focusable);
    QPixmap Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap &glyph);
    TKWGlyphLayout GlyphLayout() const { return m_glyphLayout; }
    void SetGlyphLayout(TKWGlyphLayout layout);
    TTextLayout Layout() const { return m_layout; }
    void SetLayout(TTextLayout layout);
    bool ShowCaption() const { return m_showCaption; }
    void SetShowCaption(bool show);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool wrap);

    // Draws inside the inner rectangle before the glyph and the caption.
    std::function<void(QRect rect, QPainter &painter, QFont &font)> OnPaint;

    // The constructor's starting size; the caption, the glyph and the children have no influence
    // on it.
    QSize sizeHint() const override { return QSize(185, 41); }

protected:
    bool TakesFocusOnPress() const override { return m_focusable; }
    void paintEvent(QPaintEvent *) override;

private:
    QRect innerRect() const;
    // Must run after any change to a value that innerRect reads: the border width, the bound
    // lines, their visibility or the glyph.
    void realign();

    QColor m_color;
    TAlignment m_alignment = taCenter;
    int m_borderWidth = 5;
    QColor m_boundColor;
    // A line needs both its bit here and m_showBoundLines; with the defaults none is drawn.
    TKWBoundLines m_boundLines = 0;
    bool m_showBoundLines = true;
    bool m_focusable = false;
    QPixmap m_glyph;
    TKWGlyphLayout m_glyphLayout = glCenter;
    TTextLayout m_layout = tlCenter;
    bool m_showCaption = false;
    int m_spacing = 5;
    bool m_wordWrap = false;
};

class TKWContainer : public TKWCustomContainer {
    Q_OBJECT
public:
    using TKWCustomContainer::TKWCustomContainer;
};
