#pragma once

// The dish ordering screen: dishes picked by type, tastes and requests, the keypad, and the
// sends that add the picks to the bill, print the kitchen tickets and make the lines final.

#include "core/money.h"
#include "touch/touchform.h"

#include <QList>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QVBoxLayout;
class QWidget;
class TDishOrder;
class TKWTouchButton;
class TKWTouchGrid;
class TKWTouchView;
struct TCookWay;
struct TMenuItem;

// Shows the dish ordering screen for the bill modally; nothing is written before a send.
void ShowFoodAdd(const QString &billId, int guestQty);

class TTouchDishOrderForm : public TTouchForm {
    Q_OBJECT
public:
    explicit TTouchDishOrderForm(QWidget *parent = nullptr);
    ~TTouchDishOrderForm() override;

    // Takes the bill's ordering session and loads the screen; false (the refusal shown) while
    // another station orders on the bill.
    bool Prepare(const QString &billId, int guestQty);

    TDishOrder &Order() { return *m_order; }
    // The selected picked row, -1 when none.
    int SelectedRow() const;

    bool FormKeyPress(QKeyEvent *event) override;
    void done(int result) override;
    void reject() override;

    TKWTouchView *tv_MenuType = nullptr;
    TKWTouchView *tv_MenuItem = nullptr;
    TKWTouchGrid *grd_DishList = nullptr;
    QWidget *pl_KeyBoard = nullptr;
    QLineEdit *ed_Input = nullptr;
    TKWTouchButton *bt_Add = nullptr; // "√"
    QLabel *lb_Table = nullptr;
    QLabel *lb_DishName = nullptr;
    QLabel *lb_DishMemo = nullptr;
    QLabel *lb_DishPrice = nullptr;
    // "金额：" before the chosen dish's amount, shown with it.
    QLabel *lb_DishPriceCaption = nullptr;
    QLabel *pl_MenuSum = nullptr;
    QLabel *pl_DishSum = nullptr;
    // "原价合计：" the bill with the dishes picked (TDishOrder::RunningTotal).
    QLabel *lb_BillSum = nullptr;
    QWidget *pl_Send = nullptr;
    QProgressBar *pb_SendDish = nullptr;
    TKWTouchButton *bt_Inc = nullptr;
    TKWTouchButton *bt_Dec = nullptr;
    TKWTouchButton *bt_Clear = nullptr;
    TKWTouchButton *bt_KeyBoard = nullptr;
    TKWTouchButton *bt_Request = nullptr;
    TKWTouchButton *bt_FirstSend = nullptr;
    TKWTouchButton *bt_Taste = nullptr;
    TKWTouchButton *bt_View = nullptr;
    TKWTouchButton *bt_Send = nullptr;
    TKWTouchButton *bt_Cancel = nullptr;

private:
    // The constructor's parts, in the order it runs them.
    QWidget *BuildPickedColumn();
    QWidget *BuildKeypad();
    QVBoxLayout *BuildMenuColumn();
    QWidget *BuildCommandColumn();
    void BuildSendPanel();
    void ConnectControls();

    void LoadTypes();
    void SelectType(int index);
    void LoadDishes();
    void ShowWays(const QList<TCookWay> &ways, int memoKind);
    void DrawMenuSum();
    void TileTouched(int index);
    void PickDish(const TMenuItem &goods);
    void AddPick(const TMenuItem &goods, Money price, int quantity);
    void RefreshList(int select);
    void DrawInfo();
    // The amount's caption and the running total, as the list stands.
    void DrawSums();
    void ToggleKeyboard();
    void KeyTyped(const QString &text);
    void TakeEntry();
    bool SendDishes();
    void FirstSend();
    void SendAndClose();
    void Exit();
    void View();

    std::unique_ptr<TDishOrder> m_order;
    QString m_tableName; // as the questions name it
    QList<TMenuItem> m_menu;
    QList<TCookWay> m_ways;
    int m_areaKind = 0; // 0 dishes, 2 tastes and requests
    int m_memoKind = 0; // 0 tastes, 1 requests, 2 the dish's cooking ways
    int m_typeIndex = -1;
};
