#pragma once

// The cashier's window: the terminal's bills on the left, the bill panel or the payment panel
// on the right. The rules are the window-free cashier's (touchcore/ordersettle.h); the window
// keeps the list, the selected row and the tenders of the bill being paid.

#include "touch/touchform.h"
#include "touchcore/ordersettle.h"

#include <QTimer>

#include <functional>
#include <vector>

class QLabel;
class TKWTouchButton;
class TKWTouchGrid;

class TCashierForm : public TTouchForm {
    Q_OBJECT
public:
    explicit TCashierForm(QWidget *parent = nullptr);
    ~TCashierForm() override;

    // The list with all bills, or the unsettled ones; `keepBill` is selected again when listed
    // (the first row otherwise).
    void FillBillList(bool unpaidOnly, const QString &keepBill = QString());
    // The bill of the selected row, or null.
    const TCashierBill *SelectedBill() const;
    const TTenderSet &Tenders() const { return m_tenders; }

    QLabel *Header = nullptr;
    TKWTouchGrid *BillGrid = nullptr;
    QWidget *bill = nullptr;
    QWidget *cash = nullptr;
    // The bill panel.
    TKWTouchButton *PayButton = nullptr, *ReprintButton = nullptr, *ViewBillButton = nullptr,
                   *CancelBillButton = nullptr, *ChangeButton = nullptr, *FindTableButton = nullptr,
                   *FindBillButton = nullptr, *FilterButton = nullptr, *ExitButton = nullptr, *BillUpButton = nullptr,
                   *BillDownButton = nullptr;
    // The payment panel.
    TKWTouchButton *CashButton = nullptr, *StoredValueCardButton = nullptr, *VoucherButton = nullptr,
                   *BankCardButton = nullptr, *OnAccountButton = nullptr, *SignedBillButton = nullptr,
                   *OtherTenderButton = nullptr, *AlipayButton = nullptr, *WeChatButton = nullptr,
                   *SettleButton = nullptr, *LeavePaymentButton = nullptr, *TenderUpButton = nullptr,
                   *TenderDownButton = nullptr;

    // Closing the form (退出, Esc) drops the tenders: asked first when a scan payment is among them.
    void reject() override;

protected:
    bool FormKeyPress(QKeyEvent *event) override;
    // The tables' notices that reach the main window.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Pay();
    void OpenTender(TKWTouchButton *button);
    void SettleBill();
    void CancelBill();
    void FindBill();
    void FindTable();
    void CalcChange();
    void ViewBill();
    void SwitchFilter();
    void LeavePayment();
    void Step(int delta);
    void RowSelected();
    // Clears the tenders; one holding a scan payment already taken is kept unless the person
    // agrees to drop it. True when cleared.
    bool ResetTenders();
    void ShowTenderTitles();
    // A hot key acts on the panel that showed when it was typed, even when its action turned
    // the panels over.
    bool PanelShown(const QWidget *panel) const { return (panel == cash) == (m_inKey ? m_keyPaying : m_paying); }
    void ShowPanel(bool paying);
    QStringList RowTexts(const TCashierBill &b) const;
    // Runs a button's action; the notices heard meanwhile are followed once it ends.
    void Act(const std::function<void()> &action);
    // The list read again for the notices heard, the selected bill kept.
    void FollowNotices();
    // The rows of `fresh`'s bills as read again, in their places.
    void ShowRowsAgain(const std::vector<TCashierBill> &fresh);

    std::vector<TCashierBill> m_bills;
    TTenderSet m_tenders;
    QString m_tenderBill; // the bill the tenders were entered for
    bool m_unpaidOnly = false;
    int m_findStart = 0;
    bool m_selecting = false;
    bool m_paying = false;
    bool m_inKey = false;
    bool m_keyPaying = false;
    int m_acting = 0;
    bool m_noticeHeard = false;
    QTimer m_noticeTimer;
};

// Shows the cashier modally; the caller has tested the right.
void ShowCashierForm();
