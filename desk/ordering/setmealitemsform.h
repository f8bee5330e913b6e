/*
 * Declares the dialogs that ask for a meal count, show the items of a set meal for editing, and
 * pick one item to add or to put in place of another. The items form takes a whole order through
 * Setup and offers the edited list through Items, with Modified telling whether it was changed.
 * The two pickers take their input through a Setup of their own and hand back a single TMealItem
 * through Chosen. A caller therefore runs Setup first, shows the dialog and reads the result
 * afterwards.
 */
#pragma once

// The set-meal dialogs of the ordering form over service/setmealorder.h.

#include "service/setmealorder.h"
#include "foundation/baseform.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;
class THouseGrid;
class TKWEdit;
class TKWFloatEdit;
class TKWIntEdit;

// "设置套餐数量": 1 to 99 (Enter and PgDn confirm, PgUp cancels).
class TSetMealCountDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TSetMealCountDialog(QWidget *parent = nullptr);
    TKWIntEdit *ed_Num;

protected:
    void FormKeyDown(QKeyEvent *event) override;
};

// The meal count asked with TSetMealCountDialog; 1 when cancelled.
int AskSetMealCount(QWidget *parent);

// "所点套餐项目信息".
class TSetMealItemsForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TSetMealItemsForm(QWidget *parent = nullptr);

    void Setup(const TSetMealOrder &order);
    // Hands out a reference to the form's own list, so it is valid only as long as the form lives;
    // copy the list to keep it longer.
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
class TSetMealItemEditor : public TBaseForm {
    Q_OBJECT
public:
    explicit TSetMealItemEditor(QWidget *parent = nullptr);

    // The pointer also carries the mode: null stands for adding, so no separate flag is passed.
    void Setup(const TMealItem *replaced);
    // Returned by value, unlike the list of TSetMealItemsForm, so the choice may outlive the
    // dialog.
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
class TSetMealReplaceDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TSetMealReplaceDialog(QWidget *parent = nullptr);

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
