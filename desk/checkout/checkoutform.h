#pragma once

// The checkout window "宾客结账": a view of one checkout model (service/checkout.h). It shows the
// bill or linked group with its minimum-charge lines and the totals, lets the cashier choose
// discounts, round-off and the tender, and "结账(+)" settles through service/settle.h. Every total
// and check is the model's, so the form shows exactly what is stored.

#include "service/checkout.h"
#include "foundation/baseform.h"

class QAction;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class THouseGrid;
class TKWCheckBox;
class TKWComboBox;
class TKWEdit;
class TKWFloatEdit;
class TKWMemo;
class TKWPNGButton;

class TCheckoutForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TCheckoutForm(QWidget *parent = nullptr);

    // Loads the bill (or its group); false, after saying why, when it cannot be checked out.
    bool Prepare(const QString &billId);

    TCheckoutModel Model;

    QLabel *lb_DocNo;
    QLabel *lb_TableName;
    // The discount scheme a terminal gave the bills and who gave it, while a line stands at it.
    QLabel *SchemeCaption, *lb_Scheme;
    QLabel *lb_MebCard, *lb_MebName, *lb_MebLevel, *lb_MebSum, *lb_MebMoney, *lb_MebIntegral;
    THouseGrid *gtv_ListBill;
    QWidget *pl_Totals;
    QLabel *lb_Sum;             // 消费总额
    QLabel *DiscountTotalLabel; // 优惠总额
    QLabel *lb_DueMoney;        // 应收总额
    QLabel *lb_Foregift;        // 已收总额
    QLabel *StillToPayLabel;    // 还应支付
    QLabel *OnAccountCaption;
    QLabel *OnAccountLabel; // 挂账金额
    QLabel *ChangeLabel;    // 找零金额
    QToolButton *RoundOffButton;
    QMenu *RoundOffMenu;
    QAction *DropUnderOneAction, *DropUnderTenAction, *RoundUpToOneAction, *RoundUpToTenAction, *BankersRoundingAction;
    TKWComboBox *PaymentTypeCombo;
    TKWFloatEdit *TenderedEdit;
    QLabel *TenderCodeCaption;
    TKWEdit *TenderCodeEdit;
    TKWEdit *NoteEdit;
    QLabel *TenderHintLabel;
    TKWMemo *MemoEdit;
    TKWCheckBox *InvoiceCheck;
    TKWFloatEdit *InvoiceAmountEdit;
    TKWCheckBox *ReturnCouponCheck;
    TKWEdit *ReturnCouponNoEdit;
    TKWFloatEdit *ReturnCouponAmountEdit;
    QPushButton *SettleButton;      // 结账(+)
    QPushButton *UnionSettleButton; // 联合结账
    QPushButton *PreBillButton;     // 打印预结清单
    TKWPNGButton *MemberCardButton, *CompanyAccountButton, *DiscountButton, *FixedDiscountButton, *OpenDrawerButton;
    TKWPNGButton *CloseButton;
    QMenu *pop_Form;
    QAction *MemberCardAction, *CompanyAccountAction, *DiscountAction, *FixedDiscountAction, *OpenDrawerAction;
    QAction *CloseAction, *PreBillAction, *ChooseColumnsAction;
    QLabel *ShortcutsLabel;

    void SettleClick();
    void CompanyAccountClick(); // 宾客挂账
    void UnionMoneyClick();     // 联合结账
    void DiscountClick();       // 任意折扣
    void FixedDiscountClick();  // 定额优惠
    void OpenDrawerClick();     // 打开钱箱
    void PreBillClick();        // 打印预结清单
    void RoundOffClick(int mode);

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // The constructor's parts, in the order it runs them.
    QHBoxLayout *BuildHeader();
    QHBoxLayout *BuildLinesAndMember();
    QHBoxLayout *BuildTenderAndTotals();
    QGroupBox *BuildTenderBox();
    QGroupBox *BuildExtrasBox();
    QVBoxLayout *BuildTotalsAndSettle();
    void BuildCommandBar(QVBoxLayout *layout);
    void BuildRoundOffMenu();
    void BuildGridMenu();
    void ConnectControls();

    bool Load();
    void ShowLines();
    void ShowTotals();
    void ShowTender();
    void ShowAmount();
    void AmountChanged();
    void PaymentTypeChanged();
    void FocusAfterPaymentType();
    void ReadChoices();
    // After a settlement that failed: the online payments it may have taken are read again, so
    // that the retry asks for no code.
    void ReadPaidOnlineAgain();

    QString m_billId;
    bool m_showing = false;
};
