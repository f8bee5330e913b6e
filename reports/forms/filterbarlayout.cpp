/*
 * Lays out filter controls in wrapping rows. Arrange does the work for both measuring and placing:
 * heightForWidth and sizeHint call it without placing, setGeometry with it, so the measured height
 * and the real layout cannot drift apart. Widths come from the size hints, and UnitWidth joins a
 * caption to its control for the wrapping test.
 */
#include "reports/forms/filterbarlayout.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <utility>

TFilterBarLayout::TFilterBarLayout(QWidget *parent, int rowHeight) : QLayout(parent), m_rowHeight(rowHeight) {}

TFilterBarLayout::~TFilterBarLayout()
{
    // takeAt returns null once the list is empty, which ends the loop. The layout owns its items
    // but not the widgets in them.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TFilterBarLayout::insertWidget(int index, QWidget *widget)
{
    // Gives the widget its parent, which inserting directly into the list would not do.
    addChildWidget(widget);
    if (index < 0 || index > m_items.size())
        index = m_items.size();
    m_items.insert(index, new QWidgetItem(widget));
    invalidate();
}

void TFilterBarLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int TFilterBarLayout::count() const
{
    return m_items.size();
}

QLayoutItem *TFilterBarLayout::itemAt(int index) const
{
    // Null past the end, as code that walks a layout expects.
    return m_items.value(index);
}

QLayoutItem *TFilterBarLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations TFilterBarLayout::expandingDirections() const
{
    return {};
}

bool TFilterBarLayout::hasHeightForWidth() const
{
    return true;
}

int TFilterBarLayout::heightForWidth(int width) const
{
    // The height of 0 does no harm, because Arrange uses only the width and the top left corner.
    return Arrange(QRect(0, 0, width, 0), false);
}

QSize TFilterBarLayout::minimumSize() const
{
    // The widest caption with its control on a row of its own.
    int width = 0;
    for (int i = 0; i < m_items.size(); ++i)
        if (!m_items[i]->isEmpty())
            width = std::max(width, UnitWidth(i));
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), m_rowHeight + margins.top() + margins.bottom());
}

QSize TFilterBarLayout::sizeHint() const
{
    // Every control on one row.
    int width = 0;
    for (QLayoutItem *item : m_items)
        if (!item->isEmpty())
            width += (width > 0 ? std::max(0, spacing()) : 0) + item->sizeHint().width();
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), Arrange(QRect(0, 0, QWIDGETSIZE_MAX, 0), false));
}

void TFilterBarLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int TFilterBarLayout::NextShown(int index) const
{
    for (int i = index + 1; i < m_items.size(); ++i)
        if (!m_items[i]->isEmpty())
            return i;
    return -1;
}

int TFilterBarLayout::UnitWidth(int index) const
{
    int width = m_items[index]->sizeHint().width();
    const int next = NextShown(index);
    // The next shown item counts, so hidden controls in between are skipped.
    if (qobject_cast<QLabel *>(m_items[index]->widget()) && next >= 0)
        width += std::max(0, spacing()) + m_items[next]->sizeHint().width();
    return width;
}

int TFilterBarLayout::Arrange(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = std::max(0, spacing());
    QList<std::pair<QLayoutItem *, int>> row; // the row's items with their left edges
    int top = area.top();
    int x = area.left();
    // Ends the row: each of its items given the row's height, which centres one of a fixed
    // height as a box layout does; the next row's top.
    auto endRow = [&] {
        int height = m_rowHeight;
        for (const auto &[item, left] : row)
            height = std::max(height, item->sizeHint().height());
        if (place)
            for (const auto &[item, left] : row)
                item->setGeometry(QRect(left, top, item->sizeHint().width(), height));
        row.clear();
        top += height;
        x = area.left();
    };
    for (int i = 0; i < m_items.size(); ++i) {
        QLayoutItem *item = m_items[i];
        if (item->isEmpty())
            continue;
        // right() is the last pixel inside, hence the + 1. In a bar 200 wide with x at 110, a
        // caption of 40, a gap of 6 and a control of 50 would reach 206, so the caption already
        // starts the new row. The test for an empty row keeps an overwide item from leaving a
        // blank row above it.
        if (!row.isEmpty() && x + UnitWidth(i) > area.right() + 1)
            endRow();
        row.append({item, x});
        x += item->sizeHint().width() + gap;
    }
    // Closes the last row; with nothing shown the bar still takes the height of one row.
    if (!row.isEmpty() || top == area.top())
        endRow();
    const QMargins margins = contentsMargins();
    return top - area.top() + margins.top() + margins.bottom();
}
