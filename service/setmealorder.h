#pragma once

// Set meals at ordering: the meal's items, adjusted in "所点套餐项目信息" (added, deleted or
// replaced; a limited meal only by its own items), written as one group of pending lines that
// share a set-meal number. The work without a window and the dialogs.

#include "foundation/baseform.h"
#include "core/money.h"
#include "core/sqlhelper.h"

#include <QList>
#include <QSqlDatabase>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;
class THouseGrid;
class TKWEdit;
class TKWFloatEdit;
class TKWIntEdit;

struct TMealItem {
    QString GoodsId;
    QString Jm;
    QString Name;
    QString Unit;
    Money Price;
    Money Quantity;
};

// The set meal as the ordering form hands it over.
struct TSetMealOrder {
    QString BillId;
    QString Waiter;
    QString OperatorText;
    QString MealId;
    QString MealName;
    Money MealPrice;
    bool Limited = false;
};

// The meal's defined items whose goods still exist, in the order stored, texts trimmed.
QList<TMealItem> LoadMealItems(const QString &mealId, const QSqlDatabase &db = QSqlDatabase());

// Writes the items, each quantity times `count`, as pending lines of the open bill with the
// bill's next set-meal number (read under the bill's lock, so two stations never share one),
// raises SaleOut by the same quantities and writes the log row, all in one transaction.
// Returns the number used; throws EDatabaseError, and nothing is then written.
int AddSetMealToBill(const TSetMealOrder &order, const QList<TMealItem> &items, int count, bool modified,
                     const QSqlDatabase &db = QSqlDatabase());

// "设置套餐数量": 1 to 99 (Enter and PgDn confirm, PgUp cancels).
class TF_SetMealNum : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_SetMealNum(QWidget *parent = nullptr);
    TKWIntEdit *ed_Num;

protected:
    void FormKeyDown(QKeyEvent *event) override;
};

// The meal count asked with TF_SetMealNum; 1 when cancelled.
int AskSetMealCount(QWidget *parent);

// "所点套餐项目信息".
class TF_SelectedMealGoodsInfo : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_SelectedMealGoodsInfo(QWidget *parent = nullptr);

    void Setup(const TSetMealOrder &order);
    const QList<TMealItem> &Items() const { return m_items; }
    bool Modified() const { return m_modified; }

    QLabel *lb_MealID;
    QLabel *lb_MealName;
    QLabel *lb_Total;
    QTableWidget *lv_Goods;
    QPushButton *bt_Add;
    QPushButton *bt_Delete;
    QPushButton *bt_Replace;
    QPushButton *bt_OK;
    QPushButton *bt_Cancel;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    void ShowItems();
    void AddItem();
    void DeleteItem();
    void ReplaceItem();
    void Confirm();
    int SelectedRow() const;

    TSetMealOrder m_order;
    QList<TMealItem> m_items;
    QList<TMealItem> m_defined;
    Money m_total;
    bool m_modified = false;
};

// "编辑所点套餐项目": any goods with a quantity, for adding (no item given) or replacing.
class TF_EditSelectedMealGoods : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_EditSelectedMealGoods(QWidget *parent = nullptr);

    void Setup(const TMealItem *replaced);
    TMealItem Chosen() const { return m_chosen; }

    QWidget *pl_Info;
    QLabel *lb_Info;
    QComboBox *cb_Type;
    THouseGrid *grd_Goods;
    TKWEdit *ed_Find;
    QPushButton *bt_Find;
    TKWFloatEdit *ed_Num;
    QPushButton *bt_OK;
    QPushButton *bt_Cancel;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    void ListType();
    void Search();
    void Confirm();

    TQuery m_goods;
    TMealItem m_chosen;
};

// "更换限定性套餐项目": another defined item of the same meal.
class TF_ReplaceLimitedMealGoods : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_ReplaceLimitedMealGoods(QWidget *parent = nullptr);

    void Setup(const TMealItem &replaced, const QList<TMealItem> &defined);
    TMealItem Chosen() const { return m_chosen; }

    QLabel *lb_Replaced;
    QTableWidget *lv_Goods;
    QPushButton *bt_OK;
    QPushButton *bt_Cancel;

private:
    void Confirm();

    QList<TMealItem> m_choices;
    TMealItem m_chosen;
};
