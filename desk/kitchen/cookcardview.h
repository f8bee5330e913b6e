#pragma once

// The pass screen's card view ("大图显示"): one card 300 pixels wide per dish, row by row, with
// the dish's name, quantity and hurries large on the screen's teal (light blue once done) and
// the card's place in the list in its lower right corner.

#include "service/kitchenstates.h"

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QStyledItemDelegate>

class TCookCardModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void SetDishes(QList<TKitchenDish> dishes);
    const QList<TKitchenDish> &Dishes() const { return m_dishes; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<TKitchenDish> m_dishes;
};

// Paints one card.
class TCookCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QSize CardSize();
    // The rows of a card: caption and the dish's text, the large rows marked.
    struct TCardRow {
        QString Caption;
        QString Text;
        bool Large = false;
    };
    static QList<TCardRow> CardRows(const TKitchenDish &dish);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class TCookCardView : public QListView {
    Q_OBJECT
public:
    explicit TCookCardView(QWidget *parent = nullptr);

    TCookCardModel *Model() const { return m_model; }
    // The current card's row, -1 when there is none.
    int CurrentRow() const;
    void SetCurrentRow(int row);

private:
    TCookCardModel *m_model;
};
