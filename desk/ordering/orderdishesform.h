#pragma once

// The ordering form "加单" on one open bill: the goods search, the bill's lines and returned
// lines, the operations on the current line, and confirming. The work itself is in
// service/orderops.h and service/orderlines.h.

#include "service/orderlines.h"
#include "service/orderops.h"
#include "service/orderlinesunsent.h"
#include "foundation/baseform.h"
#include "core/latestread.h"
#include "core/hallerror.h"
#include "core/prompts.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class QLabel;
class QMenu;
class QAction;
class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class THouseGrid;
class TKWEdit;
class TKWFloatEdit;
class TKWPNGButton;
class TKWTreeView;

class TOrderDishesForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TOrderDishesForm(QWidget *parent = nullptr);
    ~TOrderDishesForm() override;

    // Reads the bill and fills the lists; false, after saying so, when the bill is no longer
    // open (the tile it came from was read earlier).
    bool Prepare(const QString &billId);

    bool CheckoutAfterOrder = false;
    QString TablesToRefresh;

    QTabWidget *pc_Goods;
    THouseGrid *grd_Goods;
    THouseGrid *grd_Meal;
    TKWEdit *ed_Find;
    TKWFloatEdit *ed_Count; // a quantity only: the rest of a quick code typed on is refused
    QPushButton *AddGoodsButton;
    QPushButton *AllTypesButton;
    QWidget *pl_Type;
    TKWTreeView *tv_Type;
    QLabel *lb_Goods;
    QMenu *pop_Goods;
    QTabWidget *pc_Bill;
    THouseGrid *grd_Bill;
    THouseGrid *grd_Cancel;
    QLabel *lb_Sum;
    QLabel *lb_Unsent; // shown when the bill held dishes never sent when the form opened
    QPushButton *bt_Modify;
    QPushButton *bt_Delete;
    QPushButton *bt_Gift;
    QPushButton *bt_Turn;
    QPushButton *bt_Memo;
    QPushButton *bt_Kitchen;
    QPushButton *bt_Reprint;
    QMenu *pop_Bill;
    QMenu *pop_Kitchen;
    TKWPNGButton *KWPNGButton_OK;
    TKWPNGButton *KWPNGButton_Jz;
    TKWPNGButton *CancelButton;
    TKWPNGButton *CustomDishButton;
    TKWPNGButton *CopyDishesButton;

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void done(int result) override;

private:
    // Runs one action of the person; a failure is shown and the form stays as it is.
    template <typename F>
    static void Guarded(F &&action)
    {
        try {
            action();
        } catch (const EHallError &e) {
            ShowErrorDlg(e.Text());
        }
    }
    // The constructor's parts, in the order it runs them.
    QHBoxLayout *BuildSearchRow();
    void BuildTypePanel();
    void BuildGoodsLists();
    void BuildBillLists();
    QVBoxLayout *BuildBillSide();
    void BuildCommandBar(QVBoxLayout *layout);
    void BuildBillMenus();
    void ConnectControls();

    void SearchGoodsList();
    void RefreshBillLines();
    void RefreshReturnedLines();
    void UpdateLineButtons();
    bool CurrentLine(TOrderLine &line) const;
    int CurrentGoodsRow() const;

    void AddCurrentGoods();
    void AddWithCount(int count);
    void AddWithTypedCount();
    void FindReturnPressed();
    void ChooseType();

    void DeleteLine();
    void ChangeQuantity();
    void StepQuantity(int step);
    // Whether the line's quantity may change as it is stored now; the refusal is shown (and the
    // lines read again) before anything is asked.
    bool QuantityMayChange(const TOrderLine &line);
    void ServingMode(int mode);
    void HurryDish();
    void KitchenReprint();
    void CopyDishes();
    void WeighLine();
    // Returns, gifts, custom dishes, notes and set meals (orderdishesform_extras.cpp).
    void ReturnDish(const TOrderLine &line);
    void GiftDish();
    void AddCustomDish();
    void EditLineNote();
    void OrderSetMeal();

    void MoveDishes();
    void Confirm(bool checkout);
    // The pending lines the form shows that the bill no longer holds (a restore put back an
    // older database meanwhile), as "宫保鸡丁 2份".
    QStringList VanishedLines() const;

    TOrderBill m_bill;
    QString m_typeId;
    TQuery m_goods;
    // The goods found are shown: the first current, its name told, one alone taken to the quantity.
    void ShowFoundGoods();
    // True when `text`, typed into the quantity that one match found for a part of its code took
    // the focus to, goes on with that code: the person was still typing the code.
    bool GoesOnWithTheCode(const QString &text) const;
    // The text of 编号 whose one match took the focus to the quantity while it was only a part of
    // that goods' code, and the goods' number and quick code; empty once the person typed a
    // quantity, left the quantity or searched again.
    QString m_partOfCode;
    QStringList m_foundCodes;
    TQuery m_meals;
    // The goods and set meals searched for as the key is typed, read aside.
    TLatestRead m_search;
    TQuery m_lines;
    TQuery m_returned;
    std::unique_ptr<TOrderConfirmation> m_confirmation;
    QAction *act_Delete = nullptr;
    QAction *act_Gift = nullptr;
    QAction *act_Turn = nullptr;
    QAction *act_Modify = nullptr;
    QAction *act_Plus = nullptr;
    QAction *act_Minus = nullptr;
    QAction *act_Memo = nullptr;
    QAction *act_Weigh = nullptr;
    QList<QAction *> m_kitchenActions;
    QString m_copySource;                                                    // the bill dishes were copied from
    QPushButton *m_chooseTypeButton = nullptr, *m_leaveTypeButton = nullptr; // "选中", "退出" of the type tree
};

// Makes the add-dishes command open this form.
void RegisterOrderingForm();
