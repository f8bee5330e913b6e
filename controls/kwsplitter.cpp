/*
 * Lets a drag on the bar resize the aligned widget next to it. A left press finds that widget,
 * works out its largest size and installs an event filter on the application. Each move turns the
 * mouse position into a clamped size, lets OnCanResize change or refuse it, and then resizes at
 * once or moves a drag line, depending on the style. The release applies the last accepted size,
 * and stopSizing() clears up after both a release and Esc.
 */
#include "controls/kwsplitter.h"

#include "controls/kwcommon.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The drag line: the splitter's shape in a black and white pattern.
class SplitLine : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
    }
};

} // namespace

TKWSplitter::TKWSplitter(QWidget *parent) : QWidget(parent)
{
    resize(width(), 5);
    SetAlign(alBottom);
}

void TKWSplitter::SetAlign(TAlign align)
{
    m_align = align;
    setCursor(align == alTop || align == alBottom ? Qt::SplitVCursor : Qt::SplitHCursor);
    ::SetAlign(this, align);
}

void TKWSplitter::SetBeveled(bool on)
{
    m_beveled = on;
    update();
}

bool TKWSplitter::event(QEvent *e)
{
    if (e->type() == QEvent::ParentChange)
        ::SetAlign(this, m_align);
    return QWidget::event(e);
}

void TKWSplitter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ParentColorOf(this, palette().color(QPalette::Window)));
    if (m_beveled) {
        // The rectangle is pushed past both ends of the bar, so the short sides of each frame are
        // clipped away and only lines along the bar remain.
        QRect r = vertical() ? rect().adjusted(1, -2, -1, 2) : rect().adjusted(-2, 1, 2, -1);
        DrawSideFrame(p, r.translated(1, 1), KWColor(clBtnHighlight), AllSides, 1, KWColor(clBtnHighlight));
        DrawSideFrame(p, r.translated(-1, -1), KWColor(clBtnShadow), AllSides, 1, KWColor(clBtnShadow));
    }
    emit OnPaint();
}

QWidget *TKWSplitter::findControl() const
{
    QWidget *parent = parentWidget();
    if (!parent)
        return nullptr;
    // Probes one pixel beyond the bar on the side it is aligned to. For a bar 5 high at y 100,
    // alTop looks at y 99 and alBottom at y 105.
    QPoint beside = pos();
    switch (m_align) {
    case alTop: beside.ry() -= 1; break;
    case alBottom: beside.ry() += height(); break;
    case alLeft: beside.rx() -= 1; break;
    case alRight: beside.rx() += width(); break;
    default: return nullptr;
    }
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w == this || w == m_line || w->isWindow() || w->isHidden() || !w->isEnabled())
            continue;
        QRect bounds = w->geometry();
        // A control collapsed to 0 contains no point. Widening it by a pixel on each side lets the
        // bar find it again and drag it back open.
        if (bounds.width() == 0)
            bounds.adjust(-1, 0, 1, 0);
        if (bounds.height() == 0)
            bounds.adjust(0, -1, 0, 1);
        if (bounds.contains(beside))
            return w;
    }
    return nullptr;
}

int TKWSplitter::controlSize() const
{
    return vertical() ? m_control->width() : m_control->height();
}

void TKWSplitter::calcSplitSize(QPoint at, int &newSize, int &split) const
{
    split = vertical() ? at.x() - m_downPos.x() : at.y() - m_downPos.y();
    const bool growsWithSplit = m_align == alLeft || m_align == alTop;
    int size = controlSize() + (growsWithSplit ? split : -split);
    // std::clamp needs its upper bound to be no lower than the lower one, which the inner std::max
    // ensures when there is little room.
    newSize = std::clamp(size, m_minSize, std::max(m_minSize, m_maxSize));
    // Cuts the split back by what the clamp took away, so the line stops with the size. With
    // alBottom, a height of 100, a minimum of 30 and a split of 80, the size 20 becomes 30 and the
    // split 70.
    if (size != newSize)
        split += growsWithSplit ? newSize - size : size - newSize;
}

bool TKWSplitter::canResize(int &newSize)
{
    bool accept = true;
    if (OnCanResize)
        OnCanResize(newSize, accept);
    // Checked after OnCanResize, so a size that the callback lowers can snap as well. The clamp
    // already stops at MinSize, so reaching exactly that size is what collapses the control.
    if (accept && m_autoSnap && newSize <= m_minSize)
        newSize = 0;
    return accept;
}

void TKWSplitter::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_control = findControl();
    m_downPos = e->position().toPoint();
    if (!m_control)
        return;
    // The largest size leaves MinSize to the rest after the other aligned controls.
    QWidget *parent = parentWidget();
    m_maxSize = (vertical() ? parent->contentsRect().width() : parent->contentsRect().height()) - m_minSize;
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow())
            continue;
        const TAlign align = AlignOf(w);
        if (vertical() && !w->isHidden() && (align == alLeft || align == alRight))
            m_maxSize -= w->width();
        else if (!vertical() && (align == alTop || align == alBottom))
            m_maxSize -= w->height();
    }
    // The loop also took off the control's own size, which is given back here. With 400 of room, a
    // minimum of 30, a bar of 5, a control of 100 and another of 50, the result is 315, leaving 30
    // free.
    m_maxSize += controlSize();
    m_oldSize = controlSize();
    calcSplitSize(m_downPos, m_newSize, m_split);
    // The keyboard focus may be in any widget during a drag, so Esc has to be caught at the
    // application.
    qApp->installEventFilter(this);
    if (m_resizeStyle == rsLine || m_resizeStyle == rsPattern)
        showLine();
}

void TKWSplitter::mouseMoveEvent(QMouseEvent *e)
{
    if (!(e->buttons() & Qt::LeftButton) || !m_control)
        return;
    int newSize, split;
    calcSplitSize(e->position().toPoint(), newSize, split);
    // A refused size leaves m_newSize and m_split at the last accepted values, which are what a
    // release applies.
    if (!canResize(newSize))
        return;
    m_newSize = newSize;
    m_split = split;
    if (m_resizeStyle == rsUpdate)
        applySize();
    else if (m_resizeStyle == rsLine || m_resizeStyle == rsPattern)
        showLine();
}

void TKWSplitter::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !m_control)
        return;
    applySize();
    stopSizing();
}

void TKWSplitter::showLine()
{
    if (!m_line) {
        // A child of the bar's parent, not of the bar, because it has to be drawn outside the
        // bar's own rectangle.
        m_line = new SplitLine(parentWidget());
        m_line->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_line->setGeometry(geometry().translated(vertical() ? m_split : 0, vertical() ? 0 : m_split));
    m_line->raise();
    m_line->show();
}

void TKWSplitter::applySize()
{
    // With rsUpdate the moves have already applied the size, so the release normally ends here.
    if (m_newSize == m_oldSize)
        return;
    if (vertical())
        m_control->resize(m_newSize, m_control->height());
    else
        m_control->resize(m_control->width(), m_newSize);
    Realign(parentWidget());
    m_oldSize = m_newSize;
    emit OnMoved();
}

void TKWSplitter::stopSizing()
{
    if (m_line) {
        delete m_line;
        m_line = nullptr;
    }
    m_control = nullptr;
    qApp->removeEventFilter(this);
    // Also reached after Esc or a click without a move, so the signal alone does not show that a
    // size changed.
    emit OnMoved();
}

bool TKWSplitter::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_control && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        stopSizing();
        // Swallows the key, so that Esc ends the drag without also closing a dialog around it.
        return true;
    }
    return false;
}
