/*
 * Declares the spin pair. Flatness, glyphs and glyph counts are passed through to the two child
 * buttons; direction, orientation, focus target and the own-glyph marks are kept here. No number
 * is held: callers connect to the two click signals and change their value themselves. Direction
 * picks the default arrows and orientation the placement, and each can be set without the other.
 */
#pragma once

// A pair of auto-repeating buttons as spin buttons.
#include "controls/kwrapidfirebutton.h"

#include <QPointer>
#include <QWidget>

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
    // Held in a QPointer, so a control that has been deleted reads as null and a press then
    // considers this widget's own focus instead.
    void SetFocusControl(QWidget *control) { m_focusControl = control; }
    TSpinDirection Direction() const { return m_direction; }
    void SetDirection(TSpinDirection direction);
    TOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TOrientation orientation);
    void SetFlat(bool flat);
    // Derived from the focus policy, not stored, so a direct setFocusPolicy() call changes it too.
    // The constructor sets Qt::NoFocus, which makes it false at first.
    bool TabStop() const { return focusPolicy() & Qt::TabFocus; }
    void SetTabStop(bool tabStop) { setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus); }

    // A null glyph brings back the arrow of the direction.
    QPixmap GlyphUpRight() const { return m_upButton->Glyph(); }
    void SetGlyphUpRight(const QPixmap &glyph);
    QPixmap GlyphDownLeft() const { return m_downButton->Glyph(); }
    void SetGlyphDownLeft(const QPixmap &glyph);
    // Any pointer other than the up button, null included, is answered with the down button's
    // mark.
    bool HasOwnGlyph(const TKWRapidFireButton *button) const;
    int NumGlyphsUpRight() const { return m_upButton->NumGlyphs(); }
    void SetNumGlyphsUpRight(int count) { m_upButton->SetNumGlyphs(count); }
    int NumGlyphsDownLeft() const { return m_downButton->NumGlyphs(); }
    void SetNumGlyphsDownLeft(int count) { m_downButton->SetNumGlyphs(count); }

    QSize sizeHint() const override { return QSize(17, 25); }

signals:
    // Sent for the up button, the same one that GlyphUpRight() describes and that sits on the
    // right in a row.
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
    // Set to the up button in the constructor and only ever swapped for the other one, so the
    // focus and key handlers use it without a null check.
    TKWRapidFireButton *m_focusedButton = nullptr;
    QPointer<QWidget> m_focusControl;
    TSpinDirection m_direction = sdUpDown;
    TOrientation m_orientation = orVertical;
    bool m_ownGlyphUp = false;
    bool m_ownGlyphDown = false;
};
