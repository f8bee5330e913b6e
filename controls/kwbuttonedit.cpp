/*
 * Builds line edits that carry a strip of buttons at their right end: one extra button, a spin
 * pair, or both. TKWCustomButtonPair holds the buttons and passes their clicks to
 * TKWCustomButtonEdit, which emits its own signals unless it is read-only. A change of button
 * width, visibility or edit size must end in LayOutButtons, which places the strip and keeps the
 * text clear of it. TFirstButton and TSecondButton are property views on the edit's buttons 1 and
 * 2. TKWPopupEdit adds a popup window that borrows a panel from its parent while the panel is
 * attached.
 */
#include "controls/kwbuttonedit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QShortcut>

#include <algorithm>

// ---------------------------------------------------------------- TKWCustomButtonPair

TKWCustomButtonPair::TKWCustomButtonPair(TKWCustomEdit *edit, bool extraVisible, bool spinVisible)
    : QWidget(edit), m_extra(new TKWSpeedButton(this)), m_spin(new TKWSpinButtons(this)), m_extraVisible(extraVisible),
      m_spinVisible(spinVisible)
{
    // A child without a cursor of its own takes its parent's, and a line edit's is the text beam.
    setCursor(Qt::ArrowCursor);
    m_extra->resize(17, m_extra->height());
    m_extra->SetBorderStyle(bsNone);
    m_spin->resize(17, m_spin->height());
    m_spin->SetFocusControl(edit);
    m_spin->UpRightButton()->SetHoverTracking(false);
    m_spin->DownLeftButton()->SetHoverTracking(false);
    connect(m_extra, &QAbstractButton::clicked, this, &TKWCustomButtonPair::ExtraClick);
    // pressed comes before clicked, so the focus has been asked for by the time ExtraClick is
    // handled.
    connect(m_extra, &QAbstractButton::pressed, edit, [edit] {
        if (!edit->hasFocus())
            edit->setFocus(Qt::MouseFocusReason);
    });
    connect(m_spin, &TKWSpinButtons::OnUpLeftClick, this, &TKWCustomButtonPair::UpLeftClick);
    connect(m_spin, &TKWSpinButtons::OnDownRightClick, this, &TKWCustomButtonPair::DownRightClick);
    layOut();
}

void TKWCustomButtonPair::SetExtraVisible(bool visible)
{
    m_extraVisible = visible;
    layOut();
}

void TKWCustomButtonPair::SetSpinVisible(bool visible)
{
    m_spinVisible = visible;
    layOut();
}

int TKWCustomButtonPair::ButtonsWidth() const
{
    // Reads the flags and not isVisible(), which is false for both buttons until the window is
    // shown.
    return (m_spinVisible ? m_spin->width() : 0) + (m_extraVisible ? m_extra->width() : 0);
}

void TKWCustomButtonPair::SetFlat(bool flat)
{
    m_extra->SetFlat(flat);
    m_spin->SetFlat(flat);
}

void TKWCustomButtonPair::layOut()
{
    const int h = std::max(height() - 1, 0);
    m_spin->setVisible(m_spinVisible);
    m_extra->setVisible(m_extraVisible);
    // The spin buttons stand at the left and the extra button follows them: with both 17 wide it
    // starts at 17, or at 0 when the spin buttons are off.
    m_spin->setGeometry(0, 0, m_spin->width(), h);
    m_extra->setGeometry(m_spinVisible ? m_spin->width() : 0, 0, m_extra->width(), h);
}

void TKWCustomButtonPair::resizeEvent(QResizeEvent *e)
{
    layOut();
    QWidget::resizeEvent(e);
}

// ---------------------------------------------------------------- TFirstButton, TSecondButton

int TFirstButton::NumGlyphs() const
{
    // Nothing is kept here: the properties live in the edit, where number 1 is the extra button.
    return m_edit->NumGlyphs();
}
void TFirstButton::SetNumGlyphs(int count)
{
    m_edit->SetNumGlyphs(count);
}
QString TFirstButton::Hint() const
{
    return m_edit->ButtonHint(1);
}
void TFirstButton::SetHint(const QString &hint)
{
    m_edit->SetButtonHint(1, hint);
}
TButtonKind TFirstButton::Kind() const
{
    return m_edit->GlyphKind();
}
void TFirstButton::SetKind(TButtonKind kind)
{
    m_edit->SetGlyphKind(kind);
}
bool TFirstButton::Visible() const
{
    return m_edit->ButtonVisible(1);
}
void TFirstButton::SetVisible(bool visible)
{
    m_edit->SetButtonVisible(1, visible);
}
int TFirstButton::Width() const
{
    return m_edit->ButtonWidth(1);
}
void TFirstButton::SetWidth(int width)
{
    m_edit->SetButtonWidth(1, width);
}
QPixmap TFirstButton::Glyph() const
{
    return m_edit->Glyph();
}
void TFirstButton::SetGlyph(const QPixmap &glyph)
{
    m_edit->SetGlyph(glyph);
}

// Number 2 is the spin pair in the edit's button methods.
QString TSecondButton::Hint() const
{
    return m_edit->ButtonHint(2);
}
void TSecondButton::SetHint(const QString &hint)
{
    m_edit->SetButtonHint(2, hint);
}
bool TSecondButton::Visible() const
{
    return m_edit->ButtonVisible(2);
}
void TSecondButton::SetVisible(bool visible)
{
    m_edit->SetButtonVisible(2, visible);
}
int TSecondButton::Width() const
{
    return m_edit->ButtonWidth(2);
}
void TSecondButton::SetWidth(int width)
{
    m_edit->SetButtonWidth(2, width);
}

// ---------------------------------------------------------------- TKWCustomButtonEdit

TKWCustomButtonEdit::TKWCustomButtonEdit(QWidget *parent, bool extraVisible, bool spinVisible)
    : TKWCustomEdit(parent), m_pair(new TKWCustomButtonPair(this, extraVisible, spinVisible))
{
    connect(m_pair, &TKWCustomButtonPair::ExtraClick, this, [this] { ExtraButtonClick(); });
    connect(m_pair, &TKWCustomButtonPair::UpLeftClick, this, [this] { UpLeftClick(); });
    connect(m_pair, &TKWCustomButtonPair::DownRightClick, this, [this] { DownRightClick(); });
    LayOutButtons();
}

namespace {

QWidget *buttonOf(const TKWCustomButtonPair *pair, int k)
{
    return k == 1 ? static_cast<QWidget *>(pair->ExtraButton()) : pair->SpinButtons();
}

} // namespace

bool TKWCustomButtonEdit::ButtonVisible(int k) const
{
    return k == 1 ? m_pair->ExtraVisible() : m_pair->SpinVisible();
}

void TKWCustomButtonEdit::SetButtonVisible(int k, bool visible)
{
    if (k == 1) {
        m_pair->SetExtraVisible(visible);
        // SetQueryHighlight passes over a button that is off, so the present state is handed on
        // when the visibility is set.
        ExtraButton()->SetInUQuery(QueryHighlight());
    } else {
        m_pair->SetSpinVisible(visible);
        SpinButtons()->UpRightButton()->SetInUQuery(QueryHighlight());
        SpinButtons()->DownLeftButton()->SetInUQuery(QueryHighlight());
    }
    LayOutButtons();
}

int TKWCustomButtonEdit::ButtonWidth(int k) const
{
    return buttonOf(m_pair, k)->width();
}

void TKWCustomButtonEdit::SetButtonWidth(int k, int width)
{
    QWidget *button = buttonOf(m_pair, k);
    button->resize(width, button->height());
    LayOutButtons();
}

QString TKWCustomButtonEdit::ButtonHint(int k) const
{
    return buttonOf(m_pair, k)->toolTip();
}

void TKWCustomButtonEdit::SetButtonHint(int k, const QString &hint)
{
    buttonOf(m_pair, k)->setToolTip(hint);
    if (k != 1) {
        SpinButtons()->UpRightButton()->setToolTip(hint);
        SpinButtons()->DownLeftButton()->setToolTip(hint);
    }
}

void TKWCustomButtonEdit::SetGlyph(const QPixmap &glyph)
{
    ExtraButton()->SetGlyph(glyph);
    // A picture set by hand turns the kind to bkCustom, so the kind does not name a built-in
    // picture that is no longer shown.
    m_glyphKind = bkCustom;
}

void TKWCustomButtonEdit::SetGlyphKind(TButtonKind kind)
{
    m_glyphKind = kind;
    if (kind == bkCustom)
        return;
    ExtraButton()->SetGlyph(ButtonKindGlyph(kind));
    // A count set for an earlier custom picture would otherwise stay in force.
    ExtraButton()->SetNumGlyphs(1);
}

void TKWCustomButtonEdit::SetFlated(bool flated)
{
    TKWCustomEdit::SetFlated(flated);
    m_pair->SetFlat(flated);
    LayOutButtons();
}

void TKWCustomButtonEdit::SetQueryHighlight(bool on)
{
    TKWCustomEdit::SetQueryHighlight(on);
    if (m_pair->ExtraVisible())
        ExtraButton()->SetInUQuery(on);
    if (m_pair->SpinVisible()) {
        SpinButtons()->UpRightButton()->SetInUQuery(on);
        SpinButtons()->DownLeftButton()->SetInUQuery(on);
    }
}

void TKWCustomButtonEdit::SetRightAlignment(bool on)
{
    TKWCustomEdit::SetRightAlignment(on);
    LayOutButtons();
}

void TKWCustomButtonEdit::LayOutButtons()
{
    // In an edit of 180 × 20 with one 17-pixel button the strip goes to x = 180 - 2 - 17 = 161, y
    // = 2, 17 pixels high, and 19 pixels are kept from the text. With no button w is 0: the strip
    // is hidden and 2 pixels stay reserved.
    const int w = m_pair->ButtonsWidth();
    // Inside the flat ring: one border pixel and one pixel of face around the strip.
    m_pair->setGeometry(width() - 2 - w, 2, w, std::max(height() - 3, 0));
    m_pair->setVisible(w > 0);
    applyTextMargins(w + 2);
    update();
}

QRect TKWCustomButtonEdit::TextAreaRect() const
{
    return rect().adjusted(0, 0, -(m_pair->ButtonsWidth() + 2), 0);
}

void TKWCustomButtonEdit::ExtraButtonClick()
{
    // A click on a read-only edit's button ends here without a signal.
    if (!isReadOnly())
        emit OnBtnClick();
}

void TKWCustomButtonEdit::UpLeftClick()
{
    if (!isReadOnly())
        emit OnUpLeftClick();
}

void TKWCustomButtonEdit::DownRightClick()
{
    if (!isReadOnly())
        emit OnDownRightClick();
}

bool TKWCustomButtonEdit::KeyDown(QKeyEvent *e)
{
    // With m_typing off, refused keys return false before the base class sees them: Delete with a
    // beep, paste and cut silently. Characters are refused in KeyPress.
    if (!m_typing && e->key() == Qt::Key_Delete) {
        KWBeep();
        return false;
    }
    if (!m_typing && (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut)))
        return false;
    // The shortcut presses the button but is not swallowed: the key still goes on to the base
    // class.
    if (!m_shortCut.isEmpty() && QKeySequence(e->keyCombination()) == m_shortCut && m_pair->ExtraVisible()
        && ExtraButton()->isEnabled())
        ExtraButton()->click();
    return TKWCustomEdit::KeyDown(e);
}

bool TKWCustomButtonEdit::KeyPress(QChar &key)
{
    // Other codes below 32 pass, so Enter (13) still reaches the base class; backspace (8) is
    // refused because it would change the text.
    if (!m_typing && (key.unicode() >= 32 || key == QLatin1Char('\b'))) {
        KWBeep();
        return false;
    }
    return TKWCustomEdit::KeyPress(key);
}

void TKWCustomButtonEdit::resizeEvent(QResizeEvent *e)
{
    TKWCustomEdit::resizeEvent(e);
    LayOutButtons();
}

void TKWCustomButtonEdit::repaintButtons()
{
    for (QWidget *button : m_pair->findChildren<QWidget *>())
        button->update();
}

void TKWCustomButtonEdit::focusInEvent(QFocusEvent *e)
{
    TKWCustomEdit::focusInEvent(e);
    repaintButtons();
}

void TKWCustomButtonEdit::focusOutEvent(QFocusEvent *e)
{
    TKWCustomEdit::focusOutEvent(e);
    repaintButtons();
}

void TKWCustomButtonEdit::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu *menu = createStandardContextMenu();
    if (!m_typing) {
        // Qt's standard actions are recognised by object name, since their texts are translated.
        // KeyDown refuses the same two commands from the keyboard.
        for (QAction *action : menu->actions())
            if (action->objectName() == QStringLiteral("edit-paste")
                || action->objectName() == QStringLiteral("edit-cut"))
                action->setEnabled(false);
    }
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

// ---------------------------------------------------------------- TKWButtonEdit

TKWButtonEdit::TKWButtonEdit(QWidget *parent) : TKWCustomButtonEdit(parent, true, false) {}

// ---------------------------------------------------------------- TKWPopForm, TKWPopupEdit

TKWPopForm::TKWPopForm(QWidget *owner) : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint)
{
    // Qt closes a popup window on a click outside it; Escape is added here. Both ways end in
    // hideEvent, which emits Hidden.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::hide);
}

void TKWPopForm::ShowAt(QPoint topLeft)
{
    move(topLeft);
    show();
}

void TKWPopForm::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    emit Hidden();
}

// Puts the panel under the edit, or above it when it would pass the screen's bottom, and lines up
// the right edges when it would pass the right side. An edit of 120 × 20 at (400, 700) with a 200
// × 150 panel on a 1024 × 768 screen: 720 + 150 is over 768, so y becomes 720 - 170 = 550, and the
// final shift gives (398, 548). At x = 900 the panel would start from 900 + 120 - 200 = 820 before
// the shift.
QPoint PopupPosition(QPoint editOrigin, QSize editSize, QSize panelSize, QSize screenSize)
{
    QPoint p = editOrigin + QPoint(0, editSize.height());
    if (p.y() + panelSize.height() > screenSize.height())
        p.ry() -= panelSize.height() + editSize.height();
    if (p.x() + panelSize.width() > screenSize.width())
        p.rx() += editSize.width() - panelSize.width();
    return p - QPoint(2, 2);
}

TKWPopupEdit::TKWPopupEdit(QWidget *parent) : TKWCustomButtonEdit(parent, true, false), m_popForm(new TKWPopForm(this))
{
    SetGlyphKind(bkFind);
    connect(m_popForm, &TKWPopForm::Hidden, this, &TKWPopupEdit::OnCloseUp);
}

void TKWPopupEdit::returnPopupControl()
{
    // The panel goes back only while it is still inside the popup form; a parent that other code
    // has given it since is left alone.
    if (m_popupControl && m_popupControl->parentWidget() == m_popForm) {
        m_popupControl->hide();
        m_popupControl->setParent(m_popupOwner);
    }
}

void TKWPopupEdit::SetPopupControl(QWidget *control)
{
    if (control == m_popupControl)
        return;
    // The old panel must go back first, while m_popupControl and m_popupOwner still describe it.
    // The new owner is then read before setParent replaces it.
    returnPopupControl();
    m_popupControl = control;
    m_popupOwner = control ? control->parentWidget() : nullptr;
    if (!control)
        return;
    control->setParent(m_popForm);
    control->move(0, 0);
    m_popForm->resize(control->size());
}

void TKWPopupEdit::DropDown()
{
    if (!m_popupControl)
        return;
    // setParent hides a widget, so the panel needs its own show. Its size may have changed since
    // it was attached, so the form is fitted again at each opening.
    m_popupControl->show();
    m_popForm->resize(m_popupControl->size());
    const QSize screenSize = screen() ? screen()->geometry().size() : QSize(800, 600);
    m_popForm->ShowAt(PopupPosition(mapToGlobal(QPoint(0, 0)), size(), m_popupControl->size(), screenSize));
    emit OnPopUp();
    // The panel's first control in tab order takes the focus, if it can.
    for (QWidget *w = m_popupControl->nextInFocusChain(); w && w != m_popupControl; w = w->nextInFocusChain()) {
        // The focus chain runs through the whole window, so widgets that are not direct children
        // of the panel are skipped. The first direct child ends the search even when it cannot
        // take the focus. The chain is a ring, so meeting the panel again stops the loop.
        if (w->parentWidget() != m_popupControl)
            continue;
        if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus))
            w->setFocus(Qt::PopupFocusReason);
        break;
    }
}
