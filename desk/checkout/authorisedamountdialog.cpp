/*
 * Takes an amount to be put on account at checkout, with an operator's consent where it is asked
 * for. The caller sets SumMoney, PaidMoney, ShowOperator and any SetMaxAmount ceiling before
 * showing the dialog, as showEvent builds the labels, the proposed amount and the height from
 * them. OKClick holds the amount first against the ceiling and then, after Authorise, against the
 * operator's own limit.
 */
#include "desk/checkout/authorisedamountdialog.h"

#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "core/globals.h"
#include "core/sqlhelper.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

TAuthorisedAmountDialog::TAuthorisedAmountDialog(QWidget *parent) : TAuthoriseDialog(parent)
{
    setObjectName(QStringLiteral("F_PaymentType"));
    // Both names refer to the one box of the base class, so what is typed in ed_No is what the
    // base holds in ed_UserNo.
    ed_No = ed_UserNo;
    ed_No->setObjectName(QStringLiteral("ed_No"));
    auto *layout = new QVBoxLayout(this);
    auto *amounts = new QGridLayout;
    lb_SumMoney = new QLabel(this);
    lb_Money = new QLabel(this);
    lb_EdMoney = Caption(QString(), this);
    ed_Money = new TKWFloatEdit(this);
    ed_Money->setObjectName(QStringLiteral("ed_Money"));
    QFont big = font();
    big.setPointSize(12);
    big.setBold(true);
    for (QWidget *w : std::initializer_list<QWidget *>{lb_SumMoney, lb_Money, ed_Money})
        w->setFont(big);
    layout->setSpacing(4);
    layout->setContentsMargins(9, 4, 9, 6);
    amounts->setVerticalSpacing(4);
    amounts->addWidget(Caption(QStringLiteral("应付金额"), this), 0, 0);
    amounts->addWidget(lb_SumMoney, 0, 1);
    amounts->addWidget(Caption(QStringLiteral("已付金额"), this), 1, 0);
    amounts->addWidget(lb_Money, 1, 1);
    amounts->addWidget(lb_EdMoney, 2, 0);
    amounts->addWidget(ed_Money, 2, 1);
    layout->addLayout(amounts);
    // Grouped in one box so that showEvent can hide number and password together.
    m_operatorRows = new QGroupBox(QStringLiteral("权限验证"), this);
    auto *check = new QGridLayout(m_operatorRows);
    check->addWidget(Caption(QStringLiteral("用户编号"), m_operatorRows), 0, 0);
    check->addWidget(ed_No, 0, 1);
    check->addWidget(Caption(QStringLiteral("用户密码"), m_operatorRows), 1, 0);
    check->addWidget(ed_Pass, 1, 1);
    layout->addWidget(m_operatorRows);
    layout->addStretch(1);
    layout->addLayout(ButtonRow(bt_OK, bt_Cancel));
    resize(320, 294);
}

Money TAuthorisedAmountDialog::Amount() const
{
    return Money::FromString(ed_Money->text());
}

void TAuthorisedAmountDialog::SetMaxAmount(Money max, const QString &refusal)
{
    // Negative ceilings become 0, so after this call a ceiling always applies: with -5 given, an
    // amount of 0.01 is already too much.
    m_max = std::max(max, Money());
    m_maxRefusal = refusal;
}

void TAuthorisedAmountDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        lb_SumMoney->setText(MoneyText(SumMoney));
        lb_Money->setText(MoneyText(PaidMoney));
        m_operatorRows->setVisible(ShowOperator);
        // The least height goes by the rows shown now, not by the operator's rows hidden a moment
        // ago: taller than 215 in the house font, it would keep the dialog from its own size.
        layout()->activate();
        resize(width(), ShowOperator ? 294 : 215);
        // Proposes what is still open: 100 due and 30 paid gives 70. With nothing open the box
        // keeps its text.
        if (SumMoney - PaidMoney > Money())
            ed_Money->setText(MoneyText(SumMoney - PaidMoney));
    }
    // The focus is set after the base class has handled the event, so the amount box has the last
    // word.
    TAuthoriseDialog::showEvent(event);
    if (!event->spontaneous())
        ed_Money->setFocus();
}

void TAuthorisedAmountDialog::OKClick()
{
    Money amount = Amount();
    // A negative entry counts as zero, and the box is changed to show it.
    if (amount < Money()) {
        amount = Money();
        ed_Money->setText(MoneyText(amount));
    }
    if (!ShowOperator || amount.IsZero())
        return;
    // A negative m_max means no ceiling. The test comes before Authorise, so an amount over the
    // ceiling costs no password check; the ceiling is put in the box for another try.
    if (m_max >= Money() && amount > m_max) {
        if (!m_maxRefusal.isEmpty())
            ShowErrorDlg(m_maxRefusal);
        ed_Money->setText(MoneyText(m_max));
        ed_Money->setFocus();
        return;
    }
    if (!Authorise(TAuthTexts::Account, 20))
        return;
    // Read only after Authorise has succeeded, when the limit is that of the operator who
    // consented.
    const Money limit = Authoriser().MaxArrearage;
    // An amount equal to the limit passes. With a limit of 200, an entry of 350 is cut to 200 and
    // the dialog stays open; the next OK runs the checks again.
    if (amount > limit) {
        ShowTipBox(QStringLiteral("该操作员的签单金额小于应付金额！"));
        ed_Money->setText(MoneyText(limit));
        return;
    }
    accept();
}
