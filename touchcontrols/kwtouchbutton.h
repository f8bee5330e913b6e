#pragma once

// The gradient push button of the touch screens with its corner hot-key mark, and the plain
// touch panel.
#include "controls/kwcommon.h"
#include "controls/kwmnemonic.h"
#include "controls/kwpanel.h"
#include "touchcontrols/kwtouchcommon.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QPixmap>
#include <QWidget>

class QKeyEvent;
class TKWTouchButton;

enum THotKeyStyle { hksNone, hksRectangle, hksRoundRect, hksCircle };
enum TPosition { pLeftTop, pRightTop, pLeftBottom, pRightBottom };

// The mark of a button's hot key in one corner; owned by its button, every change repaints it.
class THotKey {
public:
    explicit THotKey(TKWTouchButton *owner);
    THotKey(const THotKey &) = delete;
    THotKey &operator=(const THotKey &) = delete;

    TPosition Position() const { return m_position; }
    void SetPosition(TPosition position);
    // The key's character; QChar() (code 0) shows no mark.
    QChar Key() const { return m_key; }
    void SetKey(QChar key);
    const QFont &Font() const { return m_font; }
    void SetFont(const QFont &font);
    QColor FontColor() const { return m_fontColor; }
    void SetFontColor(QColor color);
    const QPen &Pen() const { return m_pen; }
    void SetPen(const QPen &pen);
    const QBrush &Brush() const { return m_brush; }
    void SetBrush(const QBrush &brush);
    THotKeyStyle Style() const { return m_style; }
    void SetStyle(THotKeyStyle style);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    // Copies the settings of `other` (the owner stays).
    void Assign(const THotKey &other);

    // The mark in the corner of `client`.
    void Paint(QPainter &canvas, const QRect &client) const;

private:
    void changed();

    TKWTouchButton *m_owner;
    TPosition m_position = pLeftTop;
    QChar m_key;
    QFont m_font;
    QColor m_fontColor;
    QPen m_pen;
    QBrush m_brush;
    THotKeyStyle m_style = hksCircle;
    bool m_visible = true;
};

// A windowless gradient button: never takes the focus; the parent shows through where the face
// is not painted. Enter and Esc reach Default and Cancel buttons through the form's key
// handling (TouchDialogKey), the caption's accelerator through Alt and the letter.
class TKWTouchButton : public QWidget {
    Q_OBJECT
public:
    explicit TKWTouchButton(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    QString Title() const { return m_title; }
    void SetTitle(const QString &title);
    const QFont &TitleFont() const { return m_titleFont; }
    void SetTitleFont(const QFont &font);
    // The text colours of Font and TitleFont.
    QColor FontColor() const { return m_fontColor; }
    void SetFontColor(QColor color);
    QColor TitleFontColor() const { return m_titleFontColor; }
    void SetTitleFontColor(QColor color);
    THotKey &HotKey() { return m_hotKey; }
    const THotKey &HotKey() const { return m_hotKey; }
    void SetHotKey(const THotKey &hotKey) { m_hotKey.Assign(hotKey); }
    // Stored only; the caption is always centred.
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    QColor Color() const { return m_color; }
    void SetColor(QColor color);
    QColor LightColor() const { return m_lightColor; }
    void SetLightColor(QColor color);
    QColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(QColor color);
    // A scheme other than csCustom sets Color, LightColor and ShadowColor; the scheme itself is
    // not kept, so ColorStyle always reads csCustom.
    TColorStyle ColorStyle() const { return csCustom; }
    void SetColorStyle(TColorStyle style);
    const QPixmap &Glyph() const { return m_glyph; }
    // Copies the picture; NumGlyphs becomes its width divided by its height.
    void SetGlyph(const QPixmap &glyph);
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int count);
    // blGlyphLeft, or blGlyphTop (any other layout is drawn as blGlyphTop).
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout layout);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);
    bool Default() const { return m_default; }
    void SetDefault(bool value) { m_default = value; }
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool value) { m_cancel = value; }
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result) { m_modalResult = result; }
    bool Down() const { return m_down; }

    // Raises OnClick when visible and enabled, then gives the parent dialog ModalResult.
    virtual void Click();
    // The form's dialog key (Enter, Esc, Tab, arrows): true when this button took it.
    bool DialogKey(int key, Qt::KeyboardModifiers modifiers);

    QSize sizeHint() const override { return QSize(100, 60); }

signals:
    void OnClick();

protected:
    void paintEvent(QPaintEvent *) override;
    // Glyph, title and caption.
    virtual void DrawContent(QPainter &canvas);
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    bool event(QEvent *e) override;

private:
    friend class THotKey;
    void setDown(bool down);
    void changed();
    void accelerate();

    QString m_caption;
    QString m_title;
    QFont m_titleFont;
    QColor m_fontColor;
    QColor m_titleFontColor;
    THotKey m_hotKey;
    TAlignment m_alignment = taCenter;
    QColor m_color;
    QColor m_lightColor;
    QColor m_shadowColor;
    QPixmap m_glyph;
    int m_numGlyphs = 0;
    TButtonLayout m_layout = blGlyphTop;
    bool m_transparent = false;
    bool m_default = false;
    bool m_cancel = false;
    int m_modalResult = 0;
    bool m_down = false;
    TKWMnemonic m_mnemonic;
};

// Offers a key of `form`'s key handling to the touch buttons on it, as the dialog key goes to
// every control of a form: true when a button took it (the form then drops the key).
bool TouchDialogKey(QWidget *form, const QKeyEvent *event);

// A panel with its bevels and a border of BorderWidth in its colour; it never draws a caption.
class TKWTouchPanel : public TKWCustomPanel {
    Q_OBJECT
public:
    explicit TKWTouchPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};
