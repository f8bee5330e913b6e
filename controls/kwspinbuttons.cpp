/*
 * Runs two rapid-fire buttons as one spin control: it places them, gives them arrows and turns
 * their clicks into the two spin signals. The keys call click() on a button, so mouse and keyboard
 * both end in buttonClicked(). A press is handled earlier, in buttonPressed(), which decides who
 * gets the keyboard focus. m_focusedButton is the button that Space clicks.
 */
#include "controls/kwspinbuttons.h"

#include "controls/kwedit.h"

#include <QKeyEvent>

TKWSpinButtons::TKWSpinButtons(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    m_upButton = createButton();
    m_downButton = createButton();
    // m_upButton must be assigned before this call, because setDefaultGlyph() tells the two
    // buttons apart by comparing with it.
    setDefaultGlyph(m_upButton);
    setDefaultGlyph(m_downButton);
    resize(17, 25);
    // Qt holds back the resize event of a hidden widget until it is shown, so the buttons are
    // placed directly here.
    placeButtons(17, 25);
    m_focusedButton = m_upButton;
}

TKWRapidFireButton *TKWSpinButtons::createButton()
{
    auto *button = new TKWRapidFireButton(this);
    button->SetLayout(blGlyphBottom);
    connect(button, &QAbstractButton::clicked, this, [this, button] { buttonClicked(button); });
    connect(button, &QAbstractButton::pressed, this, [this, button] { buttonPressed(button); });
    return button;
}

void TKWSpinButtons::setDefaultGlyph(TKWRapidFireButton *button)
{
    const bool up = button == m_upButton;
    // The arrow follows the direction, not the orientation: with sdLeftRight the up button points
    // right and the down button left.
    const TArrowKind kind =
        m_direction == sdUpDown ? (up ? KW_UPARROW : KW_DOWNARROW) : (up ? KW_RIGHTARROW : KW_LEFTARROW);
    button->SetGlyph(ArrowGlyph(kind));
    button->SetNumGlyphs(1);
    (up ? m_ownGlyphUp : m_ownGlyphDown) = false;
}

void TKWSpinButtons::SetGlyphUpRight(const QPixmap &glyph)
{
    if (glyph.isNull()) {
        setDefaultGlyph(m_upButton);
        return;
    }
    m_upButton->SetGlyph(glyph);
    m_ownGlyphUp = true;
}

void TKWSpinButtons::SetGlyphDownLeft(const QPixmap &glyph)
{
    if (glyph.isNull()) {
        setDefaultGlyph(m_downButton);
        return;
    }
    m_downButton->SetGlyph(glyph);
    m_ownGlyphDown = true;
}

bool TKWSpinButtons::HasOwnGlyph(const TKWRapidFireButton *button) const
{
    return button == m_upButton ? m_ownGlyphUp : m_ownGlyphDown;
}

void TKWSpinButtons::SetDirection(TSpinDirection direction)
{
    if (direction == m_direction)
        return;
    m_direction = direction;
    // Both buttons go back to arrows, so a caller's own glyphs have to be set again after a change
    // of direction.
    setDefaultGlyph(m_upButton);
    setDefaultGlyph(m_downButton);
}

void TKWSpinButtons::SetOrientation(TOrientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    // Stacked buttons need half the width of a row: 17 becomes 34 when turned horizontal, and 17
    // again when turned back.
    resize(orientation == orVertical ? width() / 2 : width() * 2, height());
    placeButtons(width(), height());
    update();
}

void TKWSpinButtons::SetFlat(bool flat)
{
    m_upButton->SetFlat(flat);
    m_downButton->SetFlat(flat);
}

void TKWSpinButtons::placeButtons(int w, int h)
{
    if (m_orientation == orVertical) {
        m_upButton->setGeometry(0, 0, w, h / 2);
        // The lower button takes the odd pixel: a height of 25 gives 12 above and 13 below.
        m_downButton->setGeometry(0, h / 2, w, h - h / 2);
    } else {
        // In a row the up button is the right one and takes the odd pixel: a width of 35 gives 17
        // left and 18 right.
        m_upButton->setGeometry(w / 2, 0, w - w / 2, h - 1);
        m_downButton->setGeometry(0, 0, w / 2, h - 1);
    }
}

void TKWSpinButtons::resizeEvent(QResizeEvent *e)
{
    placeButtons(width(), height());
    QWidget::resizeEvent(e);
}

void TKWSpinButtons::buttonClicked(TKWRapidFireButton *button)
{
    if (button == m_upButton)
        emit OnUpLeftClick();
    else
        emit OnDownRightClick();
    // The edit is looked for exactly two levels up, with a strip in between. Under any other
    // parent the click only emits its signal.
    QWidget *strip = parentWidget();
    auto *edit = strip ? qobject_cast<TKWCustomEdit *>(strip->parentWidget()) : nullptr;
    if (edit && !edit->hasFocus())
        edit->setFocus(Qt::MouseFocusReason);
}

void TKWSpinButtons::buttonPressed(TKWRapidFireButton *button)
{
    setFocusedButton(button);
    // An enabled focus control that accepts Tab focus is preferred; this widget takes the focus
    // itself only with TabStop on.
    if (m_focusControl && (m_focusControl->focusPolicy() & Qt::TabFocus) && m_focusControl->isEnabled()
        && !m_focusControl->hasFocus())
        m_focusControl->setFocus(Qt::MouseFocusReason);
    else if (TabStop() && isEnabled() && !hasFocus())
        setFocus(Qt::MouseFocusReason);
}

void TKWSpinButtons::setFocusedButton(TKWRapidFireButton *button)
{
    if (!TabStop() || !isEnabled() || button == m_focusedButton)
        return;
    m_focusedButton->SetFocusRectShown(false);
    m_focusedButton = button;
    if (hasFocus())
        button->SetFocusRectShown(true);
}

void TKWSpinButtons::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Space: m_focusedButton->click(); break;
    case Qt::Key_Up:
        setFocusedButton(m_upButton);
        m_upButton->click();
        break;
    case Qt::Key_Down:
        setFocusedButton(m_downButton);
        m_downButton->click();
        break;
    // Returns before accept(), so that keys not used here can travel on to the parent widget.
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
}

void TKWSpinButtons::focusInEvent(QFocusEvent *e)
{
    m_focusedButton->SetFocusRectShown(true);
    QWidget::focusInEvent(e);
}

void TKWSpinButtons::focusOutEvent(QFocusEvent *e)
{
    m_focusedButton->SetFocusRectShown(false);
    QWidget::focusOutEvent(e);
}
