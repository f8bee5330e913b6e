#pragma once

// What the two top-up dialogs share: the front desk's `TDeskTopUpForm` (members/desktopupform.h)
// for the member its caller shows, and the back office's `TOfficeTopUpForm`
// (members/officetopupform.h), which picks the member itself. Both share the member box, the two
// amounts with the bonus proposal and the top-up of service/topup.h.

#include "foundation/baseform.h"
#include "service/memberrecords.h"

#include <QHash>

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class TKWButton;
class TKWFloatEdit;
class TMemberPicker;

class Money;
// What the member dialogs share: a money edit in the currency format and its amount.
TKWFloatEdit *AmountEdit(const QString &name, QWidget *parent);
Money AmountOf(const TKWFloatEdit *edit);
// The buttons "确定 F2" (btnOK) and "取消 Esc" (btnCancel) at the right of a row.
QHBoxLayout *OkCancelButtonRow(QWidget *form, TKWButton *&ok, TKWButton *&cancel);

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
