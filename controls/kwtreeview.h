#pragma once

// The flat list view and tree view of the library: the platform's views with a one-pixel
// frame in clKWBorder instead of the 3-D border. The items are drawn by the platform.
#include <QHeaderView>
#include <QTreeWidget>

// Draws a view's frame: flat (one pixel of clKWBorder) or the platform's sunken 3-D border;
// no frame at all without a border.
void ApplyKWViewFrame(QFrame *view, bool flat, bool bordered);

// The list view in its report style: columns with a header, one row per item.
class TKWListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TKWListView(QWidget *parent = nullptr);

    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    // Clicking a column's header raises the platform's click; off in a new list view.
    bool ColumnClick() const { return header()->sectionsClickable(); }
    void SetColumnClick(bool on) { header()->setSectionsClickable(on); }

private:
    bool m_flat = true;
};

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

    bool Flat() const { return m_flat; }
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
