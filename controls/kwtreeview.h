#pragma once

// The tree view of the library: the platform's view with a one-pixel frame in clKWBorder
// instead of the 3-D border. The items are drawn by the platform.
#include <QTreeWidget>

// A node's numbers as forms keep them: the state index (a goods type's id in the type tree)
// and the image shown while the node is selected.
int NodeStateIndex(const QTreeWidgetItem *node);
void SetNodeStateIndex(QTreeWidgetItem *node, int index);
int NodeSelectedIndex(const QTreeWidgetItem *node);
void SetNodeSelectedIndex(QTreeWidgetItem *node, int index);

class TKWCustomTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TKWCustomTreeView(QWidget *parent = nullptr);

    void SetFlat(bool flat);
    bool Bordered() const { return m_bordered; }
    void SetBordered(bool bordered);

    // Adds a node as the last child of `parent`, or as a new top node when `parent` is null.
    QTreeWidgetItem *AddChild(QTreeWidgetItem *parent, const QString &caption);
    // Every node in the tree's flat order: each node before its children, top to bottom.
    QList<QTreeWidgetItem *> FlatNodes() const;

private:
    bool m_flat = true;
    bool m_bordered = true;
};

// The first node, in the tree's flat order, whose state index is `value`; the tree's first
// node when none is (null in an empty tree).
QTreeWidgetItem *FindTreeNodeByStateIndex(const TKWCustomTreeView *tree, int value);

class TKWTreeView : public TKWCustomTreeView {
    Q_OBJECT
public:
    using TKWCustomTreeView::TKWCustomTreeView;
};
