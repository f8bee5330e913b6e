#pragma once

// Copying another table's sent dishes onto a bill ("复制餐台中的菜品") as pending lines, at
// today's price and promotions. The work on the database runs without a window, on the
// connection given (invalid: con_Global).

#include "foundation/baseform.h"
#include "core/money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
struct TOrderBill;

// One dish of the copy list.
struct TCopyItem {
    QString GoodsId;
    QString Name;
    QString Unit;
    Money Quantity; // a whole number
    Money Price;
    QString Memo;
    bool Selected = true;
    bool UseMemo = true;
};

// The sent lines of the bill not added automatically, by goods id and name, each quantity
// rounded to a whole number (a half to the even one).
QList<TCopyItem> LoadCopyItems(const QString &sourceBillId, const QSqlDatabase &db = QSqlDatabase());
// The open bills of a table (bID), by id.
QStringList OpenBillsOfTable(const QString &tableId, const QSqlDatabase &db = QSqlDatabase());
// Adds the selected items to the bill in list order through AddGoodsToBill with the bill's
// waiter and today's price, the note only where it is in use. An error stops at that item;
// the items added before it stay pending.
void CopyItemsToBill(const QList<TCopyItem> &items, const QString &billId, const QString &waiter,
                     const QSqlDatabase &db = QSqlDatabase());

// "复制餐台中的菜品": the dishes of the source bill, ticked to copy.
class TF_SelectFood : public TF_BaseForm {
    Q_OBJECT
public:
    TF_SelectFood(const QString &sourceBillId, QWidget *parent = nullptr);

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

// True when both bills are open in one link group.
bool InOneLinkGroup(const QString &billId, const QString &otherBillId, const QSqlDatabase &db = QSqlDatabase());
// The confirmation's part for copied dishes: offers to link the source bill to the bill
// (this one the master) unless they are one group already. Returns the source table for the
// refresh, as "'" + table id + "',".
QString OfferCopySourceLink(const QString &billId, const QString &sourceBillId);
