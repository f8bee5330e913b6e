#pragma once

// The list view of the library: the platform's view with a one-pixel frame in clKWBorder
// instead of the 3-D border. The items are drawn by the platform.
#include <QHeaderView>
#include <QTreeWidget>

// The list view in its report style: columns with a header, one row per item.
class TKWListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TKWListView(QWidget *parent = nullptr);

    // Clicking a column's header raises the platform's click; off in a new list view.
    bool ColumnClick() const { return header()->sectionsClickable(); }
    void SetColumnClick(bool on) { header()->setSectionsClickable(on); }
};
