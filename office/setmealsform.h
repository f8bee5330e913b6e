#pragma once

// Set meals in the back office: the list "套餐设置" (meals above, the clicked meal's items
// below), the editor "增加套餐" whose item prices follow the meal's total, and its two small
// dialogs, "选择商品" and "修改项目价格和数量".

#include "foundation/baseform.h"
#include "office/core/setmeals.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class THouseGrid;
class TPicturePanel;

class TSetMealsForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TSetMealsForm(QWidget *parent = nullptr);

    QLineEdit *edtSearch = nullptr;
    QPushButton *BitBtn1 = nullptr; // 查询
    QPushButton *btnAdd = nullptr, *btnEdit = nullptr, *btnDelete = nullptr, *btnClose = nullptr;
    THouseGrid *grdMeals = nullptr, *grdItems = nullptr;

    void Query(const QString &positionOn = QString());
    void ShowItems();
    void AddMeal();
    void EditMeal();
    void DeleteMeal();
    QString CurrentMealId() const;

protected:
    void closeEvent(QCloseEvent *event) override;
};

class TSetMealDialog : public TBaseForm {
    Q_OBJECT
public:
    // Empty `id`: a new meal with a proposed id; else the meal's row, its id read-only.
    explicit TSetMealDialog(const QString &id = QString(), QWidget *parent = nullptr);

    QLineEdit *edtID = nullptr, *edtName = nullptr, *edtPerNum = nullptr, *edtPrice = nullptr;
    QPlainTextEdit *edtMemo = nullptr, *edtMobileXxsm = nullptr;
    QCheckBox *chkLimited = nullptr, *chkMobile = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QTableWidget *grdItems = nullptr;
    QLabel *lblSums = nullptr;
    QPushButton *btnItemAdd = nullptr, *btnItemEdit = nullptr, *btnItemDelete = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;
    TPicturePanel *pnlPicture = nullptr;

    const QList<TMealPart> &Items() const { return m_items; }
    void AddItem(const TMealPart &goods);
    void ItemAddClick();
    void ItemEditClick();
    void ItemDeleteClick();
    void btnOKClick();

private:
    Money Total() const;
    void TotalLeft();
    void ShowItems(int current = 0);
    TSetMeal Meal() const;

    bool m_adding;
    QList<TMealPart> m_items;
};

class TSetMealGoodsPicker : public TBaseForm {
    Q_OBJECT
public:
    explicit TSetMealGoodsPicker(QWidget *parent = nullptr);
    QComboBox *cbbType = nullptr;
    QLineEdit *edtGoods = nullptr;
    THouseGrid *grdGoods = nullptr;
    QPushButton *btnOK = nullptr, *btnExit = nullptr;
    // The grid's current goods as an item (quantity 1 at its sale price).
    bool Chosen(TMealPart &item) const;

private:
    void ListGoods();
};

class TSetMealItemDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TSetMealItemDialog(const TMealPart &item, QWidget *parent = nullptr);
    QLineEdit *edtNum = nullptr, *edtPrice = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;
    Money Num() const;
    Money Price() const;
};
