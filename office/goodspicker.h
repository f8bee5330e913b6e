#pragma once

// The goods picker of the back office's dialogs: the goods types that hold goods for sale, each
// with its goods as "name    ￥price", a hidden list of the type or goods id of every node in
// tree order, a search by number, name or quick code, and the goods a node stands for.

#include "core/money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;
class TKWButton;
class TKWEdit;

struct TPickedGoods {
    QString Id, Name, TypeName;
    Money Price;
};

class TGoodsPicker : public QWidget {
    Q_OBJECT
public:
    explicit TGoodsPicker(QWidget *parent = nullptr);

    QTreeWidget *tvGoods = nullptr;
    TKWEdit *KWEdit1 = nullptr;    // 商品编号
    TKWButton *btnQuery = nullptr; // 查询
    // For each node in tree order: the type's id (type node) or the goods id (goods node).
    QStringList Ids;

    // Reads the tree again.
    void Fill();
    // "查询": selects and focuses the node of the first goods matching the text; "此商品不存在"
    // when none matches or it is not in the tree.
    void Search();
    // The goods of the current node: all of a type node's goods for sale (by id), or the one
    // goods of a goods node (name and price from its text).
    QList<TPickedGoods> CurrentGoods() const;
    // The node of a hidden-list entry; null when there is none.
    QTreeWidgetItem *NodeOf(const QString &id) const;

signals:
    // A double-click on a node asks the dialog to add its goods.
    void AddRequested();

private:
    QList<QTreeWidgetItem *> NodesInOrder() const;
};

// The goods of `picked` to add to a selection holding `selected` ids: those before the first
// one already selected, which stops the adding with "所选商品已经添加".
QList<TPickedGoods> GoodsToAdd(const QList<TPickedGoods> &picked, const QStringList &selected);

class QTableWidget;

// The selection beside a goods picker: one row per chosen goods (its id in column 0), only the
// last column (a quantity or an amount) editable.
class TGoodsSelection : public QWidget {
    Q_OBJECT
public:
    TGoodsSelection(const QStringList &captions, QWidget *parent = nullptr);
    QTableWidget *Grid = nullptr;

    QStringList Ids() const;
    // Appends the rows and opens the last one's editable cell.
    void Append(const QList<QStringList> &rows);
    // The texts of a row.
    QStringList Row(int row) const;
    int RowCount() const;
    // Every row's editable cell (or the cell of `column`) := text.
    void SetAll(const QString &text, int column = -1);
    void RemoveCurrent();
};
