/*
 * Adds mouse signals and a hover look to a plain label. Entering a hot link saves the text colour
 * and applies the hot one with an underline; leaving puts both back. m_savedColor is valid only
 * between the two, which tells leaveEvent whether there is anything to undo.
 */
#include "controls/kwlabel.h"

#include <QMouseEvent>

TKWLabel::TKWLabel(QWidget *parent) : QLabel(parent) {}

void TKWLabel::SetCaption(const QString &caption)
{
    if (caption == text())
        return;
    setText(caption);
    // The label takes its new size before OnChange, so slots can rely on it.
    adjustSize();
    emit OnChange();
}

void TKWLabel::SetHotLink(bool on)
{
    m_hotLink = on;
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TKWLabel::enterEvent(QEnterEvent *e)
{
    QLabel::enterEvent(e);
    if (m_hotLink) {
        m_savedColor = palette().color(QPalette::WindowText);
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, m_hotColor);
        setPalette(colours);
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
    }
    emit OnMouseEnter();
}

void TKWLabel::leaveEvent(QEvent *e)
{
    QLabel::leaveEvent(e);
    // Turning the link on while the mouse is already inside saves no colour, so nothing is
    // restored.
    if (m_hotLink && m_savedColor.isValid()) {
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, m_savedColor);
        setPalette(colours);
        QFont plain = font();
        plain.setUnderline(false);
        setFont(plain);
        m_savedColor = QColor();
    }
    emit OnMouseLeave();
}

void TKWLabel::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    // A button released outside the label is no click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit OnClick();
}

void TKWLabel::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLabel::mouseDoubleClickEvent(e);
    emit OnDblClick();
}
