/*
 * Keeps two numbers per tree node in item data roles of column 0 and gives the tree widget its
 * frame. AddChild() creates the nodes, and FindTreeNodeByStateIndex() goes through the list from
 * FlatNodes() to find one by its number. The frame is applied anew from both flags whenever one is
 * set, so SetFlat() and SetBordered() may come in either order.
 */
#include "controls/kwtreeview.h"

#include "controls/kwcommon.h"

#include <QHeaderView>

namespace {

// Where a node keeps the numbers that forms give it.
constexpr int kStateIndexRole = Qt::UserRole + 1;
constexpr int kSelectedIndexRole = Qt::UserRole + 2;

// Gives -1 both for a null node and for a number that was never set. The setters have no such
// check and need a real node.
int NodeNumber(const QTreeWidgetItem *node, int role)
{
    const QVariant value = node ? node->data(0, role) : QVariant();
    return value.isValid() ? value.toInt() : -1;
}

} // namespace

// ---------------------------------------------------------------- tree nodes

int NodeStateIndex(const QTreeWidgetItem *node)
{
    return NodeNumber(node, kStateIndexRole);
}

void SetNodeStateIndex(QTreeWidgetItem *node, int index)
{
    node->setData(0, kStateIndexRole, index);
}

int NodeSelectedIndex(const QTreeWidgetItem *node)
{
    return NodeNumber(node, kSelectedIndexRole);
}

void SetNodeSelectedIndex(QTreeWidgetItem *node, int index)
{
    node->setData(0, kSelectedIndexRole, index);
}

// ---------------------------------------------------------------- TKWCustomTreeView

TKWCustomTreeView::TKWCustomTreeView(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    ApplyKWViewFrame(this, m_flat, m_bordered);
}

void TKWCustomTreeView::SetFlat(bool flat)
{
    m_flat = flat;
    ApplyKWViewFrame(this, m_flat, m_bordered);
}

void TKWCustomTreeView::SetBordered(bool bordered)
{
    m_bordered = bordered;
    ApplyKWViewFrame(this, m_flat, m_bordered);
}

QTreeWidgetItem *TKWCustomTreeView::AddChild(QTreeWidgetItem *parent, const QString &caption)
{
    auto *node = new QTreeWidgetItem(QStringList{caption});
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

QList<QTreeWidgetItem *> TKWCustomTreeView::FlatNodes() const
{
    QList<QTreeWidgetItem *> nodes;
    // QTreeWidgetItemIterator takes only a non-const tree, hence the cast; the loop itself just
    // reads.
    for (QTreeWidgetItemIterator it(const_cast<TKWCustomTreeView *>(this)); *it; ++it)
        nodes.append(*it);
    return nodes;
}

QTreeWidgetItem *FindTreeNodeByStateIndex(const TKWCustomTreeView *tree, int value)
{
    const QList<QTreeWidgetItem *> nodes = tree->FlatNodes();
    for (QTreeWidgetItem *node : nodes)
        if (NodeStateIndex(node) == value)
            return node;
    return nodes.value(0);
}
