#pragma once

// The two top-up dialogs: the front desk's `TDeskTopUpForm` for the member its caller shows, and
// the back office's `TOfficeTopUpForm`, which picks the member itself. Both share the member
// box, the two amounts with the bonus proposal and the top-up of service/topup.h.

#include "foundation/baseform.h"
#include "service/memberrecords.h"

#include <QHash>

class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class TKWButton;
class TKWFloatEdit;
class TMemberPicker;

class Money;
// What the member dialogs share: a money edit in the currency format and its amount.
TKWFloatEdit *AmountEdit(const QString &name, QWidget *parent);
Money AmountOf(const TKWFloatEdit *edit);

// The labels of a member box, in the order a form lists them.
enum TMemberLabel { mlCardNo, mlName, mlLevel, mlType, mlDateBegin, mlMobile, mlTel, mlBalance, mlSum };

class TTopUpForm : public TBaseForm {
    Q_OBJECT
public:
    TMemberSummary Member; // the member shown, as the top-up will credit it

    QGroupBox *MemberBox = nullptr;
    TKWFloatEdit *ReceivedEdit = nullptr;
    TKWFloatEdit *CreditedEdit = nullptr;
    QPushButton *OKButton = nullptr;
    QWidget *MemberField = nullptr; // where the member is chosen, if the form chooses it

    // Shows the member in the member box.
    void ShowMember(const TMemberSummary &member);
    // The value label of a member field; null when the form has none.
    QLabel *MemberLabel(TMemberLabel field) const { return m_values.value(field); }
    // Checks, asks and books; the dialog closes with OK after a booked top-up.
    void TopUpClick();

protected:
    TTopUpForm(const QList<TMemberLabel> &labels, const QString &amountsGroup, const QString &creditedCaption,
               QWidget *parent);
    // The amounts box, built by the constructor; the form puts it where its layout wants it.
    QGroupBox *AmountsBox = nullptr;

private:
    QHash<TMemberLabel, QLabel *> m_values;
};

// "会员充值" of the front desk.
class TDeskTopUpForm : public TTopUpForm {
    Q_OBJECT
public:
    explicit TDeskTopUpForm(QWidget *parent = nullptr);
    TKWButton *btnOK = nullptr;     // 确定 F2
    TKWButton *btnCancel = nullptr; // 取消 Esc

protected:
    void FormKeyDown(QKeyEvent *event) override;
};

// "会员充值" of the back office.
class TOfficeTopUpForm : public TTopUpForm {
    Q_OBJECT
public:
    explicit TOfficeTopUpForm(QWidget *parent = nullptr);
    ~TOfficeTopUpForm() override;
    TMemberPicker *KWPopupEdit1 = nullptr;
    TKWButton *KWButton1 = nullptr; // 确定
    TKWButton *KWButton2 = nullptr; // 取消
};

// Opens the front desk's top-up for a member (its summary read now); true after a top-up.
// Nothing opens for a number that is not a member, nor for a member whose card is not in
// state 正常 ("非正常状态的会员不能充值！").
bool RunAddMoney(const QString &cardNo);
