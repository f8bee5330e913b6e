/*
 * Docks a container's children against its edges as their kwAlign property says. SetAlign stores
 * the property, creates the layout on first use and calls Arrange, which cuts strips for top,
 * bottom, left and right, in that order, from the contents rectangle and gives the rest to
 * alClient. The layout also filters its children's events, so a resize, show or hide leads back to
 * Arrange.
 */
#include "controls/kwalign.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

const char *const alignProperty = "kwAlign";

} // namespace

TKWAlignLayout::TKWAlignLayout(QWidget *container) : QLayout(container)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

TKWAlignLayout::~TKWAlignLayout()
{
    qDeleteAll(m_items);
}

void TKWAlignLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    if (QWidget *w = item->widget())
        w->installEventFilter(this);
}

QLayoutItem *TKWAlignLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    if (QWidget *w = item->widget())
        w->removeEventFilter(this);
    return item;
}

void TKWAlignLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    Arrange();
}

void TKWAlignLayout::Arrange()
{
    QWidget *container = parentWidget();
    if (!container || m_arranging)
        return;
    // Setting a child's geometry can send it a resize event, which the filter turns into another
    // Arrange; the flag stops that recursion.
    m_arranging = true;
    QRect area = container->contentsRect();

    auto aligned = [this](TAlign align) {
        QList<QWidget *> widgets;
        for (QLayoutItem *item : m_items) {
            QWidget *w = item->widget();
            // isHidden and not isVisible, so children of a container that is not on screen yet are
            // arranged too.
            if (w && !w->isHidden() && AlignOf(w) == align)
                widgets.append(w);
        }
        return widgets;
    };
    // Children of one alignment keep their order from the edge inwards.
    auto byEdge = [&](TAlign align, auto edge) {
        QList<QWidget *> widgets = aligned(align);
        // The sorted list is complete before the loops move anything, so new positions cannot
        // disturb the order. The stable sort leaves equal edges in the order the children were
        // added.
        std::stable_sort(widgets.begin(), widgets.end(), [&edge](QWidget *a, QWidget *b) { return edge(a) < edge(b); });
        return widgets;
    };
    // Ties (a control collapsed to nothing) go by the other edge, so it stays on its side.
    for (QWidget *w : byEdge(alTop, [](QWidget *w) { return std::pair(w->y(), w->y() + w->height()); })) {
        w->setGeometry(area.left(), area.top(), area.width(), w->height());
        area.setTop(area.top() + w->height());
    }
    for (QWidget *w : byEdge(alBottom, [](QWidget *w) { return std::pair(-(w->y() + w->height()), -w->y()); })) {
        // QRect's bottom is top + height - 1, hence the + 1: with rows 0 to 199 left, a child 50
        // high lands at y = 150 and the area then ends at 149.
        w->setGeometry(area.left(), area.bottom() + 1 - w->height(), area.width(), w->height());
        area.setBottom(area.bottom() - w->height());
    }
    for (QWidget *w : byEdge(alLeft, [](QWidget *w) { return std::pair(w->x(), w->x() + w->width()); })) {
        // The top and bottom strips may have used up more than the whole height, so it is held at
        // 0.
        w->setGeometry(area.left(), area.top(), w->width(), std::max(area.height(), 0));
        area.setLeft(area.left() + w->width());
    }
    for (QWidget *w : byEdge(alRight, [](QWidget *w) { return std::pair(-(w->x() + w->width()), -w->x()); })) {
        w->setGeometry(area.right() + 1 - w->width(), area.top(), w->width(), std::max(area.height(), 0));
        area.setRight(area.right() - w->width());
    }
    for (QWidget *w : aligned(alClient))
        w->setGeometry(area.left(), area.top(), std::max(area.width(), 0), std::max(area.height(), 0));
    m_arranging = false;
}

bool TKWAlignLayout::eventFilter(QObject *, QEvent *event)
{
    // A child resized, shown or hidden by code moves its neighbours at once.
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent: Arrange(); break;
    default: break;
    }
    return false;
}

void SetAlign(QWidget *control, TAlign align)
{
    control->setProperty(alignProperty, int(align));
    QWidget *container = control->parentWidget();
    if (!container)
        return;
    auto *layout = qobject_cast<TKWAlignLayout *>(container->layout());
    if (!layout && align == alNone)
        return;
    if (!layout)
        layout = new TKWAlignLayout(container);
    if (align == alNone)
        layout->removeWidget(control);
    else if (layout->indexOf(control) < 0)
        layout->addWidget(control);
    layout->Arrange();
}

TAlign AlignOf(const QWidget *control)
{
    // A widget without the property gives an invalid QVariant, whose toInt is 0, that is alNone.
    return TAlign(control->property(alignProperty).toInt());
}

void Realign(QWidget *container)
{
    if (auto *layout = qobject_cast<TKWAlignLayout *>(container->layout()))
        layout->Arrange();
}
