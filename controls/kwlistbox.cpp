/*
 * Gives a list widget fixed rows and a painted ring. Both setters end in SetFlated, which derives
 * frame shape and margins from the two stored settings.
 */
#include "controls/kwlistbox.h"

#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class FixedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The height ignores the font; only the width is measured.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 14);
    }
};

} // namespace

TKWListBox::TKWListBox(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new FixedRowDelegate(this));
    setUniformItemSizes(true);
    SetFlated(true);
}

void TKWListBox::SetFlated(bool flated)
{
    m_flated = flated;
    const bool ring = flated && m_borderStyle != bsNone;
    setFrameShape(flated || m_borderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    // Keeps the viewport one pixel inside, so the rows do not cover the ring.
    setViewportMargins(ring ? 1 : 0, ring ? 1 : 0, ring ? 1 : 0, ring ? 1 : 0);
    update();
}

void TKWListBox::SetBorderStyle(TBorderStyle style)
{
    m_borderStyle = style;
    SetFlated(m_flated);
}

bool TKWListBox::event(QEvent *e)
{
    const bool result = QListWidget::event(e);
    // The viewport gets its own paint events; this one is for the area around it.
    if (e->type() == QEvent::Paint && m_flated && m_borderStyle != bsNone) {
        QPainter p(this);
        DrawSideFrame(p, rect(), KWColor(clKWBorder), AllSides, 1, KWColor(clKWBorder));
    }
    return result;
}
