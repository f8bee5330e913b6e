#pragma once

// The ordering form's copy of another table's dishes: the list "复制餐台中的菜品" and the
// confirmation's offer to link, over service/copydishes.h.

#include "service/copydishes.h"
#include "foundation/baseform.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
struct TOrderBill;

// "复制餐台中的菜品": the dishes of the source bill, ticked to copy.
class TCopyDishesForm : public TBaseForm {
    Q_OBJECT
public:
    TCopyDishesForm(const QString &sourceBillId, QWidget *parent = nullptr);

    QList<TCopyItem> Items;

    QLabel *pl_Title;
    QListWidget *lv_Items;
    QCheckBox *cb_AllMemo;
    QCheckBox *cb_ToggleMemo;
    QCheckBox *cb_All;
    QPushButton *bt_Invert;
    QPushButton *bt_OK;
    QPushButton *bt_Cancel;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    void ShowItems();
    void SelectAll();
    void Invert();
    void Toggle(int row);
};

// The copy button of the ordering form: picks the source table and bill, shows the list and
// copies. True when dishes were copied; `sourceBillId` is then the bill they came from.
bool CopyDishesFromTable(const TOrderBill &bill, QString &sourceBillId, QWidget *parent = nullptr);

// The confirmation's part for copied dishes: offers to link the source bill to the bill
// (this one the master) unless they are one group already. Returns the source table for the
// refresh, as "'" + table id + "',".
QString OfferCopySourceLink(const QString &billId, const QString &sourceBillId);
