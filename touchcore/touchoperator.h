#pragma once

// The operator logged in at the touch terminal and the terminal's rights (the rights group's
// sixth string, "六、触摸屏操作").

#include "core/money.h"

#include <QString>

#include <functional>

// What a log-in fills; an empty ID means nobody logged in (cancelled or refused).
struct TOperatorLogin {
    QString ID;
    QString Name;
    QString Rights; // the stored string: its first character stands for the whole group
    Money MaxAgio;  // the group's highest discount, a ratio; only kept
    Money MaxRound; // the group's highest round-off amount
};

// The rights of the touch terminal, by their place in the rights group.
namespace TouchRight {
enum : int {
    CheckIn = 1, // 开台
    EditPrice,   // 修改价格
    SelectAgio,  // 选择折扣
    TruncMoney,  // 抹零
    SaleOut,     // 沽清
    DayClosing,  // 日结
    ChangeWork,  // 交班
    EditOptions, // 参数设置
    OnAccount,   // 挂账
    SignBill,    // 签单 (tested by no screen)
    FreeDish,    // 赠菜
    Reckon,      // 结账
    OrderDish,   // 点菜
    BackDish,    // 退菜
    ChangeTable, // 换桌
    CancelBill,  // 消单
};
}

// True when right `n` is granted by `rights`: character n + 1 of the string, a place past its
// end refused.
bool RightsGrant(const QString &rights, int n);

class TOperator {
public:
    QString ID;
    QString Name;
    QString Rights;
    Money MaxAgio;
    Money MaxRound;

    // Asks somebody to log in (the operator check); the main window installs it.
    std::function<TOperatorLogin()> OnLogin;
    // Tells the person that a right is refused ("权限不足!"); installed with OnLogin.
    std::function<void(const QString &refusal)> OnRefused;
    // Told after every change of the operator.
    std::function<void()> OnChange;
    // Hands the operator on to the order service's session; set by the order service.
    std::function<void(const QString &id, const QString &name)> OnSession;

    // Logs somebody in when nobody is; true when somebody is logged in afterwards.
    bool EnsureLogin();
    void Logout();
    void SetName(const QString &name);
    // Makes the program's operator text (gOperator "[id]name", gOperatorId, gOperatorName) this
    // operator's, then tells OnChange and OnSession.
    void Changed();

    // Step by step: log in; the operator's own right; with CheckUser on, another operator
    // may grant it at the operator check (without replacing the logged-in one); else "权限不足!"
    // to OnRefused. A cancelled log-in or authorisation says nothing.
    bool HasRight(int n);

    bool CanCheckIn() { return HasRight(TouchRight::CheckIn); }
    bool CanEditPrice() { return HasRight(TouchRight::EditPrice); }
    bool CanSelectAgio() { return HasRight(TouchRight::SelectAgio); }
    bool CanTruncMoney() { return HasRight(TouchRight::TruncMoney); }
    bool CanSaleOut() { return HasRight(TouchRight::SaleOut); }
    bool CanDayClosing() { return HasRight(TouchRight::DayClosing); }
    bool CanChangeWork() { return HasRight(TouchRight::ChangeWork); }
    bool CanEditOptions() { return HasRight(TouchRight::EditOptions); }
    bool CanOnAccount() { return HasRight(TouchRight::OnAccount); }
    bool CanFreeDish() { return HasRight(TouchRight::FreeDish); }
    bool CanReckon() { return HasRight(TouchRight::Reckon); }
    bool CanOrderDish() { return HasRight(TouchRight::OrderDish); }
    bool CanBackDish() { return HasRight(TouchRight::BackDish); }
    bool CanChangeTable() { return HasRight(TouchRight::ChangeTable); }
    bool CanCancelBill() { return HasRight(TouchRight::CancelBill); }
    // Merging into another table's bill is never granted; no message.
    bool CanMergeTable() { return false; }
    // Granted to everybody, logged in or not.
    bool CanEditGuestQty() { return true; }
    bool CanPrintChangeWork() { return true; }
    bool CanPrintDayClosing() { return true; }
};

// The one operator of the program.
TOperator &CurrentOperator();
