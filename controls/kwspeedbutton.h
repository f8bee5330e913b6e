#pragma once

// The small buttons that the button edits embed: a flat speed button with a hover look, an
// auto-repeating button, and a pair of them as spin buttons.
#include "controls/kwcommon.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>

class QTimer;

class TKWSpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TKWSpeedButton(QWidget *parent = nullptr);

    QPixmap Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap &glyph);
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int count);
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout layout);
    int Margin() const { return m_margin; }
    void SetMargin(int margin);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing);

    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    bool InUQuery() const { return m_inUQuery; }
    void SetInUQuery(bool on);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style);
    bool HideBorder() const { return m_hideBorder; }
    void SetHideBorder(bool hide);
    bool HoverTracking() const { return m_hoverTracking; }
    void SetHoverTracking(bool on) { m_hoverTracking = on; }
    QMenu *PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu *menu) { m_popupMenu = menu; }

    bool Hot() const { return m_hot; }
    // Looks hot while the edit that holds this button (through its button strip) has the focus.
    bool FocusHot() const;

    QSize sizeHint() const override { return QSize(23, 22); }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    QPixmap glyphCell() const;

    QPixmap m_glyph;
    int m_numGlyphs = 1;
    TButtonLayout m_layout = blGlyphLeft;
    int m_margin = -1;
    int m_spacing = 4;
    bool m_flat = true;
    bool m_inUQuery = false;
    TBorderStyle m_borderStyle = bsSingle;
    bool m_hideBorder = true;
    bool m_hoverTracking = true;
    bool m_hot = false;
    QPointer<QMenu> m_popupMenu;
};

// Repeats its click while the mouse button is held on it: first after InitialDelay, then
// every Delay milliseconds, also while the mouse is outside the button.
class TKWRapidFireButton : public TKWSpeedButton {
    Q_OBJECT
public:
    explicit TKWRapidFireButton(QWidget *parent = nullptr);

    int InitialDelay() const { return m_initialDelay; }
    void SetInitialDelay(int ms) { m_initialDelay = ms; }
    int Delay() const { return m_delay; }
    void SetDelay(int ms) { m_delay = ms; }
    bool Repeating() const { return m_repeating; }
    void SetRepeating(bool on) { m_repeating = on; }
    void SetFocusRectShown(bool shown);
    bool FocusRectShown() const { return m_focusRect; }

    // The repetition timer; null until the first press.
    const QTimer *RepeatTimer() const { return m_timer; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void timerTick();

    int m_initialDelay = 400;
    int m_delay = 100;
    bool m_repeating = true;
    bool m_focusRect = false;
    bool m_captured = false;
    QTimer *m_timer = nullptr;
};

enum TSpinDirection { sdUpDown, sdLeftRight };
enum TOrientation { orHorizontal, orVertical };

class TKWSpinButtons : public QWidget {
    Q_OBJECT
public:
    explicit TKWSpinButtons(QWidget *parent = nullptr);

    TKWRapidFireButton *UpRightButton() const { return m_upButton; }
    TKWRapidFireButton *DownLeftButton() const { return m_downButton; }
    TKWRapidFireButton *FocusedButton() const { return m_focusedButton; }

    QWidget *FocusControl() const { return m_focusControl; }
    void SetFocusControl(QWidget *control) { m_focusControl = control; }
    TSpinDirection Direction() const { return m_direction; }
    void SetDirection(TSpinDirection direction);
    TOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TOrientation orientation);
    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    bool TabStop() const { return focusPolicy() & Qt::TabFocus; }
    void SetTabStop(bool tabStop) { setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus); }

    // A null glyph brings back the arrow of the direction.
    QPixmap GlyphUpRight() const { return m_upButton->Glyph(); }
    void SetGlyphUpRight(const QPixmap &glyph);
    QPixmap GlyphDownLeft() const { return m_downButton->Glyph(); }
    void SetGlyphDownLeft(const QPixmap &glyph);
    bool HasOwnGlyph(const TKWRapidFireButton *button) const;
    int NumGlyphsUpRight() const { return m_upButton->NumGlyphs(); }
    void SetNumGlyphsUpRight(int count) { m_upButton->SetNumGlyphs(count); }
    int NumGlyphsDownLeft() const { return m_downButton->NumGlyphs(); }
    void SetNumGlyphsDownLeft(int count) { m_downButton->SetNumGlyphs(count); }

    QSize sizeHint() const override { return QSize(17, 25); }

signals:
    void OnUpLeftClick();
    void OnDownRightClick();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    TKWRapidFireButton *createButton();
    void buttonClicked(TKWRapidFireButton *button);
    void buttonPressed(TKWRapidFireButton *button);
    void setFocusedButton(TKWRapidFireButton *button);
    void placeButtons(int w, int h);
    void setDefaultGlyph(TKWRapidFireButton *button);

    TKWRapidFireButton *m_upButton = nullptr;
    TKWRapidFireButton *m_downButton = nullptr;
    TKWRapidFireButton *m_focusedButton = nullptr;
    QPointer<QWidget> m_focusControl;
    TSpinDirection m_direction = sdUpDown;
    TOrientation m_orientation = orVertical;
    bool m_flat = true;
    bool m_ownGlyphUp = false;
    bool m_ownGlyphDown = false;
};
