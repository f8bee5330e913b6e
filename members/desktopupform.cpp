/*
 * Puts the front desk's top-up dialog together from the boxes that TTopUpForm has built, and lets
 * callers open it through RunAddMoney. RunAddMoney reads the member first, tests the card state,
 * and only then builds the dialog and runs it modally. F2 and the OK button both end in the
 * inherited TopUpClick.
 */
#include "members/desktopupform.h"

#include "core/bounds.h"

#include <cmath>

#include "controls/kwbutton.h"
#include "controls/kwnumericedit.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "members/memberpicker.h"
#include "members/topupannounce.h"
#include "foundation/listpage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

TDeskTopUpForm::TDeskTopUpForm(QWidget *parent)
    : TTopUpForm({mlCardNo, mlName, mlLevel, mlDateBegin, mlMobile, mlTel, mlBalance, mlSum},
                 QStringLiteral("充值信息"), QStringLiteral("卡内存入："), parent)
{
    setObjectName(QStringLiteral("F_AddMoney"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MemberBox);
    layout->addWidget(AmountsBox);
    layout->addLayout(OkCancelButtonRow(this, btnOK, btnCancel));
    OKButton = btnOK;
    connect(btnOK, &QPushButton::clicked, this, &TTopUpForm::TopUpClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ReceivedEdit->setFocus();
}

void TDeskTopUpForm::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        event->accept();
        TopUpClick();
        return;
    }
    // Reached by the keys other than F2, since the branch above returns.
    TTopUpForm::FormKeyDown(event);
}

bool RunAddMoney(const QString &cardNo)
{
    TMemberSummary member;
    if (!ReportingFailure([&] {
            // Two outcomes stop here: a reported failure makes ReportingFailure false, and a
            // number that is not found leaves CardNo empty.
            if (!LoadMemberSummary(cardNo, member))
                member.CardNo.clear();
        })
        || member.CardNo.isEmpty())
        return false;
    // The state as the member's row holds it now, not as a list showed it.
    if (const QString refusal = TopUpCardRefusal(member.CardState); !refusal.isEmpty()) {
        ShowTipBox(refusal);
        return false;
    }
    TDeskTopUpForm form;
    form.ShowMember(member);
    return form.exec() == QDialog::Accepted;
}
