#include "controls/kwmemo.h"

#include "controls/kwcommon.h"

#include <QPainter>

TKWCustomMemo::TKWCustomMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_caption(new TKWCaptionLabel(this, 4))
{
    resize(336, 60);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, &TKWCustomMemo::OnChange);
    updateLook();
}

void TKWCustomMemo::SetFlat(bool flat)
{
    m_flat = flat;
    updateLook();
}

QStringList TKWCustomMemo::Lines() const
{
    return toPlainText().split(QLatin1Char('\n'));
}

void TKWCustomMemo::SetLines(const QStringList &lines)
{
    setPlainText(lines.join(QLatin1Char('\n')));
}

void TKWCustomMemo::updateLook()
{
    setFrameShape(m_flat ? QFrame::NoFrame : QFrame::StyledPanel);
    const int ring = m_flat ? 3 : 0;
    setViewportMargins(ring, ring, ring, ring);
    QColor base = KWColor(clWindow);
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
    updateLook();
    emit OnEnter();
}

void TKWCustomMemo::focusOutEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusOutEvent(e);
    updateLook();
    emit OnExit();
}
