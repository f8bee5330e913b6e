/*
 * Extends the plain text editor with a length limit, a flat frame and focus colours. Each text
 * change is first trimmed by keepMaxLength and then announced by OnChange. updateLook derives the
 * frame, margins and background from m_flat and the focus, so it runs again whenever either
 * changes; event paints the flat frame after the base class is done.
 */
#include "controls/kwmemo.h"

#include "controls/kwcommon.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

#include <algorithm>

TKWCustomMemo::TKWCustomMemo(QWidget *parent) : QPlainTextEdit(parent), m_caption(new TKWCaptionLabel(this, 4))
{
    resize(336, 60);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Trims first, so slots of OnChange see text within the limit.
        keepMaxLength();
        emit OnChange();
    });
    updateLook();
}

void TKWCustomMemo::SetMaxLength(int length)
{
    m_maxLength = std::max(length, 0);
    keepMaxLength();
}

void TKWCustomMemo::keepMaxLength()
{
    // characterCount includes the closing paragraph mark, hence the - 1.
    if (m_maxLength == 0 || document()->characterCount() - 1 <= m_maxLength)
        return;
    // What goes past the limit (typed or pasted) is cut off where it was added.
    QTextCursor cursor = textCursor();
    const int excess = document()->characterCount() - 1 - m_maxLength;
    const int end = cursor.position();
    // With a limit of 10, 12 characters and the cursor at 7, the two characters from 5 to 7 go.
    cursor.setPosition(std::max(end - excess, 0));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // Too few characters stand before the cursor, as when it is at the start; the excess is then
    // taken from the end of the text.
    if (cursor.selectedText().size() < excess) {
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, excess);
    }
    // Removing text would raise textChanged and enter this method again. It also means that a cut
    // made by SetMaxLength raises no OnChange.
    const QSignalBlocker quiet(this);
    cursor.removeSelectedText();
}

void TKWCustomMemo::SetScrollBars(TScrollStyle bars)
{
    setHorizontalScrollBarPolicy(bars == ssHorizontal || bars == ssBoth ? Qt::ScrollBarAsNeeded
                                                                        : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(bars == ssVertical || bars == ssBoth ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TKWCustomMemo::keyPressEvent(QKeyEvent *e)
{
    // With Ctrl held, the key still reaches the editor.
    if (!m_wantReturns && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && !(e->modifiers() & Qt::ControlModifier)) {
        e->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TKWCustomMemo::SetFlat(bool flat)
{
    m_flat = flat;
    updateLook();
}

QStringList TKWCustomMemo::Lines() const
{
    // An empty memo gives one empty line, not an empty list.
    return toPlainText().split(QLatin1Char('\n'));
}

void TKWCustomMemo::SetLines(const QStringList &lines)
{
    setPlainText(lines.join(QLatin1Char('\n')));
}

void TKWCustomMemo::updateLook()
{
    setFrameShape(m_flat ? QFrame::NoFrame : QFrame::StyledPanel);
    // Keeps the viewport clear of the frame that event paints around it.
    const int ring = m_flat ? 3 : 0;
    setViewportMargins(ring, ring, ring, ring);
    QColor base = KWColor(clWindow);
    // The focus colour applies to the flat look only.
    if (m_flat)
        base = hasFocus() ? KWColor(clKWFocus) : KWColor(clWhite);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, base);
    setPalette(colours);
    update();
}

bool TKWCustomMemo::event(QEvent *e)
{
    const bool result = QPlainTextEdit::event(e);
    switch (e->type()) {
    case QEvent::Paint:
        if (m_flat) {
            QPainter p(this);
            DrawKWFlatFrame(p, rect(), AllSides, Color());
        }
        break;
    case QEvent::Enter: emit OnMouseEnter(); break;
    case QEvent::Leave: emit OnMouseLeave(); break;
    default: break;
    }
    return result;
}

void TKWCustomMemo::focusInEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusInEvent(e);
    // The colours are switched before the signal, so a slot sees the memo in its focused look.
    updateLook();
    emit OnEnter();
}

void TKWCustomMemo::focusOutEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusOutEvent(e);
    updateLook();
    emit OnExit();
}
