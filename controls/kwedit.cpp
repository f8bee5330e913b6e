/*
 * Implements the line edit with its flat look, edit mask, letter case, password character and key
 * filter. A key passes OnKeyDown, KeyDown and KeyPress, in that order, and reaches QLineEdit only
 * if no stage has dealt with it; text committed by an input method passes KeyPress too. Focus
 * changes recolour the edit, and a real move to another control also checks the mask and emits
 * OnExit. The flat switch governs margins, height, colours and frame together, so these are
 * recomputed as a group.
 */
#include "controls/kwedit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QTimer>

namespace {

// Qt draws a password with the style's character: each edit with its own character gets a
// style that answers with it.
class TPasswordCharStyle : public QProxyStyle {
public:
    // Built from the application style's name, not its pointer, because QProxyStyle takes
    // ownership of a style passed to it. setStyle does not take ownership, so the edit becomes the
    // parent and frees this style.
    TPasswordCharStyle(QChar c, QObject *owner) : QProxyStyle(QApplication::style()->name()), m_char(c)
    {
        setParent(owner);
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return m_char.unicode();
        // No delay: the last typed character is masked at once instead of showing briefly.
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar m_char;
};

// The character a key types, as the edits filter it: Enter, Backspace and Esc as control
// characters; nothing for keys that type nothing or are held with Ctrl or Alt.
QChar typedChar(const QKeyEvent *e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QLatin1Char('\r');
    case Qt::Key_Backspace: return QLatin1Char('\b');
    case Qt::Key_Escape: return QChar(0x1B);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return {};
    // Keys with no text, or with more than one UTF-16 unit, give a null character and so skip
    // KeyPress.
    default: return e->text().size() == 1 ? e->text().at(0) : QChar();
    }
}

} // namespace

TKWCustomEdit::TKWCustomEdit(QWidget *parent) : QLineEdit(parent), m_caption(new TKWCaptionLabel(this))
{
    setFrame(false);
    connect(this, &QLineEdit::textChanged, this, &TKWCustomEdit::OnChange);
    // Converts after each user edit. setText puts the cursor at the end and clears the modified
    // flag, so both are restored: typing b into "AC" at 1 gives "AbC", which becomes "ABC" with
    // the cursor back at 2. setText does not emit textEdited, so this does not call itself.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &typed) {
        if (m_charCase == ecNormal)
            return;
        const QString converted = m_charCase == ecUpperCase ? typed.toUpper() : typed.toLower();
        if (converted == typed)
            return;
        const int at = cursorPosition();
        setText(converted);
        setCursorPosition(at);
        setModified(true);
    });
    applyTextMargins(0);
    applyHeightRule();
    updateColours();
}

void TKWCustomEdit::SetFlated(bool flated)
{
    if (flated == m_flated)
        return;
    m_flated = flated;
    setFrame(!flated);
    // Drops any extra room on the right; a subclass that reserved some has to apply it again after
    // this call.
    applyTextMargins(0);
    applyHeightRule();
    updateColours();
}

void TKWCustomEdit::SetBorderSides(TSides sides)
{
    m_borderSides = sides;
    update();
}

void TKWCustomEdit::SetParentColor(bool parentColor)
{
    m_parentColor = parentColor;
    updateColours();
}

void TKWCustomEdit::SetPasswordChar(QChar c)
{
    if (c == m_passwordChar)
        return;
    m_passwordChar = c;
    // Read before setStyle replaces it, so that the edit's own earlier style can be released at
    // the end. The cast and the parent test keep the shared application style from being deleted.
    QStyle *previous = style();
    if (c.isNull()) {
        setStyle(nullptr);
        setEchoMode(Normal);
    } else {
        setStyle(new TPasswordCharStyle(c, this)); // the edit reads the character on the change
        setEchoMode(Password);
    }
    if (dynamic_cast<TPasswordCharStyle *>(previous) && previous->parent() == this)
        previous->deleteLater();
}

void TKWCustomEdit::SetEditMask(const QString &mask)
{
    m_editMask = mask;
    m_mask = TKWEditMask(mask);
    setInputMask(m_mask.InputMask());
}

QString TKWCustomEdit::Text() const
{
    // With a mask the displayed text is used, since QLineEdit's text() leaves out the blanks that
    // TextOf needs to see.
    return m_mask.IsEmpty() ? text() : m_mask.TextOf(displayText());
}

void TKWCustomEdit::SetCharCase(TEditCharCase charCase)
{
    m_charCase = charCase;
    // Converts the text already there; later typing is handled by the textEdited connection.
    if (charCase != ecNormal)
        setText(charCase == ecUpperCase ? text().toUpper() : text().toLower());
}

void TKWCustomEdit::SetRightAlignment(bool on)
{
    m_rightAlignment = on;
    setAlignment((on ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void TKWCustomEdit::applyTextMargins(int right)
{
    const int ring = m_flated ? 2 : 0;
    // The flat frame's ring is kept free on both sides: right = 17 gives margins of 2 and 19.
    setTextMargins(ring, 0, ring + right, 0);
}

// A flat edit is fixed at one text line plus 8, so a 16 pixel font gives 24. The other branch must
// lift both limits, because setFixedHeight sets the minimum and the maximum.
void TKWCustomEdit::applyHeightRule()
{
    if (m_flated) {
        setFixedHeight(QFontMetrics(font()).height() + 8);
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void TKWCustomEdit::updateColours()
{
    // A flat edit is white (or its parent's colour) and turns the focus colour while focused;
    // an edit with the platform's frame always shows the focus colour.
    QColor base = KWColor(clKWFocus);
    if (m_flated && !hasFocus())
        base = m_parentColor ? ParentColorOf(this, KWColor(clWhite)) : KWColor(clWhite);
    // Setting an equal palette would only cause a needless change event and repaint.
    if (palette().color(QPalette::Base) == base)
        return;
    QPalette colours = palette();
    colours.setColor(QPalette::Base, base);
    setPalette(colours);
}

bool TKWCustomEdit::KeyDown(QKeyEvent *)
{
    return true;
}

bool TKWCustomEdit::KeyPress(QChar &key)
{
    // Enter is spent on moving the focus, so neither OnKeyPress nor QLineEdit sees it while
    // m_tabOnEnter is set.
    if (m_tabOnEnter && key == QLatin1Char('\r')) {
        focusNextPrevChild(true);
        return false;
    }
    if (OnKeyPress) {
        OnKeyPress(key);
        if (key.isNull())
            return false;
    }
    return true;
}

void TKWCustomEdit::keyPressEvent(QKeyEvent *e)
{
    if (OnKeyDown) {
        int key = e->key();
        OnKeyDown(key, e->modifiers());
        if (key == 0) {
            e->accept();
            return;
        }
    }
    if (!KeyDown(e)) {
        e->accept();
        return;
    }
    const QChar typed = typedChar(e);
    if (!typed.isNull()) {
        QChar key = typed;
        if (!KeyPress(key)) {
            e->accept();
            return;
        }
        // A handler has swapped the character, for example ',' for '.'. The event still carries
        // the old one, so the new one is inserted here and QLineEdit is not given the event.
        if (key != typed) {
            insert(QString(key));
            e->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TKWCustomEdit::inputMethodEvent(QInputMethodEvent *e)
{
    // What an input method commits is typed text too and passes the same filter.
    if (e->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    QString kept;
    for (QChar typed : e->commitString()) {
        QChar key = typed;
        if (KeyPress(key))
            kept += key;
    }
    // Sent even when nothing was kept, so that QLineEdit still takes over the new preedit text and
    // the replacement range. If letters are refused, a commit of "12a" arrives as "12".
    QInputMethodEvent filtered(e->preeditString(), e->attributes());
    filtered.setCommitString(kept, e->replacementStart(), e->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
}

void TKWCustomEdit::paintEvent(QPaintEvent *e)
{
    QLineEdit::paintEvent(e);
    if (!m_flated)
        return;
    QPainter p(this);
    DrawKWFlatFrame(p, rect(), m_borderSides, hasFocus() ? KWColor(clKWFocus) : KWColor(clWhite));
}

namespace {

// Another window or a pop-up taking the focus for a while is no entering or leaving.
bool movesWithinTheForm(const QFocusEvent *e)
{
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

} // namespace

void TKWCustomEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // A mouse click places the cursor itself, so selecting everything is left to the other ways
    // in.
    if (m_autoSelect && e->reason() != Qt::MouseFocusReason)
        selectAll();
    updateColours();
    if (movesWithinTheForm(e))
        emit OnEnter();
}

void TKWCustomEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // Comes before the early return because the colour follows hasFocus, which changes for pop-ups
    // and window switches too.
    updateColours();
    if (!movesWithinTheForm(e))
        return;
    validateMask();
    emit OnExit();
}

void TKWCustomEdit::validateMask()
{
    // Only a text the user has changed is checked, so an untouched empty field never traps.
    if (m_mask.IsEmpty() || !isModified())
        return;
    const int missing = m_mask.FirstMissing(displayText());
    if (missing < 0)
        return;
    KWBeep();
    // Waits for the event loop so that the current focus change can finish first; with this as
    // context the call is cancelled if the edit is destroyed. The cursor is set after the focus
    // because focusInEvent may select the whole text.
    QTimer::singleShot(0, this, [this, missing] {
        setFocus(Qt::OtherFocusReason);
        setCursorPosition(missing);
    });
}

void TKWCustomEdit::changeEvent(QEvent *e)
{
    // The fixed height comes from the font's metrics and would otherwise keep the old font's size.
    if (e->type() == QEvent::FontChange)
        applyHeightRule();
    QLineEdit::changeEvent(e);
}

void TKWCustomEdit::enterEvent(QEnterEvent *e)
{
    QLineEdit::enterEvent(e);
    emit OnMouseEnter();
}

void TKWCustomEdit::leaveEvent(QEvent *e)
{
    QLineEdit::leaveEvent(e);
    emit OnMouseLeave();
}

void TKWCustomEdit::mouseReleaseEvent(QMouseEvent *e)
{
    QLineEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit OnClick();
}

void TKWCustomEdit::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    emit OnDblClick();
}
