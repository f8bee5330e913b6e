/*
 * Puts an amount on a company's account, chosen from a touch grid and typed on a keypad.
 * ShowOnAccount loads the companies, runs the dialog and copies the accepted result into the
 * tender set. Touching a company only records its index and fills the labels; the checks wait for
 * bt_OKClick, where takeAccount rereads the debt, applies the credit rule and settles the amount.
 */
#include "touchpay/onaccountform.h"

#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touchcontrols/kwtouchview.h"
#include "touchcore/resstr.h"
#include "touchcore/tenderrules.h"

#include <QLabel>
#include <QLineEdit>

TOnAccountForm::TOnAccountForm(std::vector<TCompanyCredit> companies, QWidget *parent)
    : TTouchForm(parent), m_companies(std::move(companies))
{
    setObjectName(QStringLiteral("frm_ReturnMoney"));
    SetPayFormFrame(this, QStringLiteral("挂账单位"), true);
    setFixedSize(604, 476);
    Label1 = PayLabel(QStringLiteral("从下列单位中选择挂账单位"), QRect(8, 6, 360, 24), this);
    TV = new TKWTouchView(this);
    TV->setGeometry(8, 32, 360, 436);
    TV->SetColCount(2);
    TV->SetRowCount(4);
    TV->SetHorizonButtonSpace(4);
    TV->SetVerticalButtonSpace(4);
    TV->BeginUpdate();
    QFont itemFont(QStringLiteral("宋体"));
    itemFont.setPointSize(12);
    // Items are added in the order of m_companies, because TVItemClick uses the item's index
    // directly as the index into that vector. Sorting one without the other would charge the wrong
    // company.
    for (const TCompanyCredit &c : m_companies) {
        TTouchItem *item =
            TV->Items().Add(c.Id + QLatin1Char('\r') + c.Name + QLatin1Char('\r') + ResText(QStringLiteral("R031"))
                            + ResText(QStringLiteral("R032")) + PlainNumberText(c.Used));
        item->SetColor(KWColor(0xA3D67C));
        item->Font = itemFont;
    }
    TV->EndUpdate();
    connect(TV, &TKWTouchView::OnItemClick, this,
            [this](TKWTouchView *, int index, TTouchItem *) { TVItemClick(index); });

    Label2 = PayLabel(QStringLiteral("请输入挂账金额："), QRect(376, 6, 220, 24), this);
    Edit1 = PayAmountEdit(this, QRect(376, 32, 219, 44), 26, true);
    Keys = AddPayKeypad(this, 376, 82);
    bt_Clear = PayKey(this, QStringLiteral("←"), QRect(522, 271, 70, 60), 1);
    WirePayKeypad(
        this, Keys, bt_Clear, [this] { return Edit1; }, TKeyTyping::Append);
    PayLabel(QStringLiteral("挂账单位："), QRect(376, 336, 84, 24), this);
    lb_Company = PayLabel(QString(), QRect(460, 336, 140, 24), this, 14);
    PayLabel(QStringLiteral("最大挂账金额："), QRect(376, 362, 116, 24), this);
    lb_Limit = PayLabel(QString(), QRect(492, 362, 108, 24), this, 14);
    bt_OK = PayKey(this, QStringLiteral("确定"), QRect(376, 400, 106, 60), 3);
    bt_OK->setObjectName(QStringLiteral("bt_OK"));
    bt_Cancel = PayKey(this, QStringLiteral("关闭"), QRect(489, 400, 106, 60), 2);
    bt_Cancel->setObjectName(QStringLiteral("bt_Cancel"));
    connect(bt_OK, &TKWTouchButton::OnClick, this, &TOnAccountForm::bt_OKClick);
}

void TOnAccountForm::TVItemClick(int index)
{
    // An index outside the list changes nothing, so the company chosen before stays chosen.
    if (index < 0 || index >= int(m_companies.size()))
        return;
    m_index = index;
    lb_Company->setText(m_companies[index].Name);
    lb_Limit->setText(PlainNumberText(m_companies[index].Limit));
}

void TOnAccountForm::bt_OKClick()
{
    try {
        if (takeAccount())
            done(prOK);
    } catch (const EHallError &e) {
        PayError(e.Text());
    }
}

bool TOnAccountForm::takeAccount()
{
    if (m_index < 0)
        return false; // no company touched yet
    // The debt as it stands now; the settlement tests it again under the company's lock.
    TCompanyCredit company = m_companies[m_index];
    // Only this copy gets the fresh debt; m_companies keeps the figures loaded when the dialog was
    // opened.
    company.Used = CompanyUnpaid(company.Id);
    // The typed amount has not been read yet, so the rule is asked with zero: a company refused on
    // its own account is reported before the amount is looked at.
    if (const QString refusal = CompanyCreditRefusal(company, Money(), TouchCreditTexts()); !refusal.isEmpty()) {
        PayError(refusal);
        return false;
    }
    Money amount;
    if (!ReadTypedAmount(Edit1, false, QStringLiteral("挂账金额"), amount))
        return false;
    // With a room of 200 and 300 typed, the question names both figures; agreeing takes 200,
    // declining selects the amount for retyping.
    const Money room = CompanyRoom(company);
    if (amount > room) {
        if (!PayAsk(ResFormat(QStringLiteral("R035"), {MoneyText(room), MoneyText(amount), MoneyText(room)}))) {
            SelectEdit(Edit1);
            return false;
        }
        amount = room;
    }
    // Set together after the last test, so the company and the amount handed to the tender set
    // belong to the same confirmation.
    m_chosen = company;
    m_amount = amount;
    return true;
}

bool ShowOnAccount(Money amountDue, TTenderSet &tenders)
{
    std::vector<TCompanyCredit> companies;
    // Loaded before the dialog exists, so a failure is shown and returns false with no window
    // opened and the tenders unchanged.
    try {
        companies = LoadTallyCompanies();
    } catch (const EHallError &e) {
        PayError(e.Text());
        return false;
    }
    TOnAccountForm dialog(std::move(companies), QApplication::activeWindow());
    dialog.Edit1->setText(ProposedAmountText(amountDue));
    if (dialog.exec() != prOK)
        return false;
    // These replace an earlier account tender, not add to it, so the bill carries one company at a
    // time.
    tenders.OnAccount = dialog.Amount();
    tenders.CompanyID = dialog.Company().Id;
    tenders.CompanyName = dialog.Company().Name.trimmed();
    return true;
}
