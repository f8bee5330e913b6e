/*
 * Asks for an operator's number and password together with an amount to take off the bill, and
 * closes with acceptance when that operator's own limit covers the amount. The caller sets the
 * ceiling with SetMaxAmount before showing the dialog and reads Amount() afterwards; until the
 * ceiling is set, m_max is a default Money.
 */
#include "desk/checkout/fixeddiscountdialog.h"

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

TFixedDiscountDialog::TFixedDiscountDialog(QWidget *parent) : TAuthoriseDialog(parent)
{
    setObjectName(QStringLiteral("F_Subtract"));
    setWindowTitle(QStringLiteral("定额优惠"));
    auto *grid = new QGridLayout(this);
    ed_Money = new TKWFloatEdit(this);
    ed_Money->setObjectName(QStringLiteral("ed_Money"));
    ed_Money->SetTabOnEnter(false);
    grid->addWidget(Caption(QStringLiteral("用户编号"), this), 0, 0);
    grid->addWidget(ed_UserNo, 0, 1);
    grid->addWidget(Caption(QStringLiteral("密    码"), this), 1, 0);
    grid->addWidget(ed_Pass, 1, 1);
    grid->addWidget(Caption(QStringLiteral("抹零金额"), this), 2, 0);
    grid->addWidget(ed_Money, 2, 1);
    grid->addLayout(ButtonRow(bt_OK, bt_Cancel), 3, 0, 1, 2);
    resize(300, 170);
    connect(ed_Money, &QLineEdit::returnPressed, bt_OK, &QPushButton::click);
}

void TFixedDiscountDialog::SetMaxAmount(Money amount)
{
    // A negative sum becomes zero, which keeps the bounds of the clamp in Amount() in order;
    // std::clamp is undefined when the lower one is greater.
    m_max = std::max(amount, Money());
    ed_Money->SetMinValue(0);
    ed_Money->SetMaxValue(m_max.ToDouble());
}

Money TFixedDiscountDialog::Amount() const
{
    // Clamped whatever the field holds: with 50.00 due, 80 gives 50.00 and -5 gives 0.00.
    return std::clamp(Money::FromString(ed_Money->text()), Money(), m_max).Rounded(2);
}

void TFixedDiscountDialog::OKClick()
{
    // Consent comes first, because the limit below belongs to the operator it establishes.
    if (!Authorise(TAuthTexts::Discount, 22))
        return;
    const Money amount = Amount();
    const Money limit = Authoriser().MaxRound;
    if (limit >= amount) {
        accept();
        return;
    }
    ShowTipBox(QStringLiteral("该操作员的最大抹零金额[") + MoneyText(limit) + QStringLiteral("]小于实际抹零金额[")
               + MoneyText(amount) + QStringLiteral("]！"));
    // The dialog stays open with the limit filled in: limit 5.00 against 8.00 leaves 5.00, which
    // passes the next OK.
    ed_Money->setText(MoneyText(limit));
}
