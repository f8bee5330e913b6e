/*
 * Paints a rounded white box with its caption set into the top border, and keeps the content
 * margins in step with the caption. Caption and font changes go through updateClientRect, which
 * sets the margins, realigns the children and repaints.
 */
#include "controls/kwgroupbox.h"

#include <QPainter>

TKWCustomGroupBox::TKWCustomGroupBox(QWidget *parent) : QWidget(parent), m_color(KWColor(clWhite))
{
    resize(185, 105);
    updateClientRect();
}

void TKWCustomGroupBox::SetCaption(const QString &caption)
{
    m_caption = caption;
    m_mnemonic.Set(this, caption);
    updateClientRect();
}

void TKWCustomGroupBox::SetColor(QColor color)
{
    m_color = color;
    update();
}

void TKWCustomGroupBox::SetFlated(bool flated)
{
    m_flated = flated;
    // Overwrites the caption's background, and turning flat off does not bring it back; a colour
    // of one's own must be set afterwards.
    if (flated)
        m_color = KWColor(clWhite);
    update();
}

void TKWCustomGroupBox::updateClientRect()
{
    const int captionHeight = m_caption.isEmpty() ? 0 : fontMetrics().height();
    setContentsMargins(3, captionHeight + 2, 2, 2);
    // Comes after the margins, which decide where the children go.
    Realign(this);
    update();
}

void TKWCustomGroupBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ParentColorOf(this, KWColor(clWhite)));
    // Half the text height: at 16 pixels the border starts at 7 and runs behind the caption's
    // middle.
    const int top = m_caption.isEmpty() ? 0 : fontMetrics().height() / 2 - 1;
    p.setPen(KWColor(clKWBorder));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRect(0, top, width() - 1, height() - 1 - top), 2.5, 2.5);
    if (m_caption.isEmpty())
        return;
    const int flags = Qt::TextSingleLine | Qt::TextShowMnemonic;
    const QSize text = fontMetrics().size(flags, m_caption);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect area(rtl ? width() - 8 - text.width() : 8, 0, text.width(), text.height());
    // Hides the border behind the caption.
    p.fillRect(area, m_color);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(area, flags, m_caption);
}

void TKWCustomGroupBox::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        updateClientRect();
}

bool TKWCustomGroupBox::event(QEvent *e)
{
    if (m_mnemonic.Matches(e)) {
        // The caption's key focuses the first control inside.
        for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
            if (isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::ShortcutFocusReason);
                break;
            }
        return true;
    }
    return QWidget::event(e);
}
