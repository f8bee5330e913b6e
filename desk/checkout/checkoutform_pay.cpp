// The checkout window's company account ("宾客挂账", F3) and split payment ("联合结账"): each
// opens its dialogs and hands the answer to the model; the split settles at once.
#include "desk/checkout/checkoutform.h"

#include "desk/checkout/companyaccountform.h"
#include "desk/checkout/authorisedamountdialog.h"
#include "desk/checkout/settlefinish.h"
#include "desk/checkout/unioncheckoutform.h"

#include <QLabel>

void TCheckoutForm::CompanyAccountClick()
{
    TCompanyAccountForm list(this);
    if (list.exec() != QDialog::Accepted)
        return;
    const TCompanyCredit company = list.Chosen();
    const Money room = CompanyRoom(company);
    if (room <= Money())
        return;
    TAuthorisedAmountDialog amount(this);
    amount.setWindowTitle(QStringLiteral("挂账"));
    amount.lb_EdMoney->setText(QStringLiteral("挂账金额"));
    amount.SumMoney = DueWithoutAccount(Model);
    const TAccountBound bound = AccountBound(company, amount.SumMoney);
    amount.SetMaxAmount(bound.Max, bound.Refusal);
    if (amount.exec() != QDialog::Accepted)
        return;
    SetCompanyAccount(Model, company, amount.Amount());
    ShowTotals();
    ShowTender();
}

void TCheckoutForm::UnionMoneyClick()
{
    TUnionCheckoutForm split(this);
    split.SetCheckout(lb_MebName->text(), Model.Member.Balance, Model.Due, Model.StillToPay);
    split.SetPaidOnline(Model.PaidOnline);
    if (split.exec() != QDialog::Accepted)
        return;
    ReadChoices();
    ApplyUnionTenders(Model, split.Split());
    TSettleResult result;
    if (SettleAndFinish(Model, &result)) {
        accept();
        return;
    }
    if (result.Outcome.Reload && !Load()) {
        reject();
        return;
    }
    UpdateChange(Model); // the single tender's change again
    ShowAmount();
    ReadPaidOnlineAgain();
}
