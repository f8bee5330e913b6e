#pragma once

// "临时沽清": marks goods sold out until the next shift hand-over, by tiles. Categories on the
// left; the available goods of the chosen category (or those found by the search) above, every
// goods marked sold out below. A double-click, Enter or a drag onto the lower view marks a
// goods; a double-click or Enter on a lower tile makes it available again.

#include "foundation/baseform.h"

#include <QStringList>

class QLabel;
class TGoodsTileView;
class TKWButton;
class TKWEdit;

class TTempSoldOutForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TTempSoldOutForm(QWidget *parent = nullptr);

    TGoodsTileView *lv_Sort = nullptr;    // categories
    TGoodsTileView *lv_Goods = nullptr;   // available goods
    TGoodsTileView *lv_SaleOut = nullptr; // goods marked sold out
    QLabel *lb_Goods = nullptr;
    QLabel *lb_SaleOut = nullptr;
    QLabel *lb_Find = nullptr;
    TKWEdit *ed_Find = nullptr;
    TKWButton *bt_SaleOut = nullptr;
    TKWButton *bt_NoSaleOut = nullptr;
    TKWButton *bt_Clear = nullptr;

    // Marks the goods (or makes them available) and reloads both goods views.
    void SetTempSaleOut(const QStringList &goodsIds, bool saleOut);
    int SelectedTypeId() const { return m_typeId; }

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void LoadSorts();
    void LoadGoods();
    void LoadSaleOut();
    void LoadAll();
    void SortClicked(int index);
    void GoodsDropped(int index, QPoint globalPos);

    int m_typeId = 0;
    bool m_shown = false;
};
