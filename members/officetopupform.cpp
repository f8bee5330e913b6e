/*
 * Gives the shared top-up form its back office shape: a member picker on top, the base class's
 * member and amount boxes below it, and two buttons. Picking a member calls the inherited
 * ShowMember, and the OK button calls the inherited TopUpClick, so the top-up itself is not
 * handled here.
 */
#include "members/officetopupform.h"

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

// The base constructor runs first with the list of member labels and the captions.
TOfficeTopUpForm::TOfficeTopUpForm(QWidget *parent)
    : TTopUpForm({mlCardNo, mlName, mlLevel, mlType, mlMobile, mlTel, mlBalance, mlSum}, QStringLiteral("充值信息"),
                 QStringLiteral("充值金额："), parent)
{
    setObjectName(QStringLiteral("frm_MebAddMoney"));
    auto *layout = new QVBoxLayout(this);
    auto *pickRow = new QHBoxLayout;
    pickRow->addWidget(new QLabel(QStringLiteral("请选择充值会员"), this));
    KWPopupEdit1 = new TMemberPicker({GridColumn(QStringLiteral("cId"), QStringLiteral("会员编号"), 110),
                                      GridColumn(QStringLiteral("cName"), QStringLiteral("会员名称"), 110),
                                      GridColumn(QStringLiteral("cMoney"), QStringLiteral("卡内余额"), 90, true, true),
                                      GridColumn(QStringLiteral("cDateBegin"), QStringLiteral("会员开卡日期"), 100)},
                                     QStringLiteral("编号(名称)查询"), QStringLiteral("frm_MebAddMoney.cxGrid1"), this);
    KWPopupEdit1->setObjectName(QStringLiteral("KWPopupEdit1"));
    pickRow->addWidget(KWPopupEdit1, 1);
    layout->addLayout(pickRow);
    // Both boxes come from the base class, which leaves their place in the window to this form.
    layout->addWidget(MemberBox);
    layout->addWidget(AmountsBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    KWButton1 = FormButton(QStringLiteral("确定"), QStringLiteral("KWButton1"), this);
    KWButton2 = FormButton(QStringLiteral("取消"), QStringLiteral("KWButton2"), this);
    buttons->addWidget(KWButton1);
    buttons->addWidget(KWButton2);
    layout->addLayout(buttons);
    // These two pointers tell the base class which controls play its OK button and member field;
    // they must be set before the inherited handlers can run.
    OKButton = KWButton1;
    MemberField = KWPopupEdit1;
    connect(KWPopupEdit1, &TMemberPicker::Picked, this, &TTopUpForm::ShowMember);
    connect(KWButton1, &QPushButton::clicked, this, &TTopUpForm::TopUpClick);
    connect(KWButton2, &QPushButton::clicked, this, &QDialog::reject);
    // Needs the picker to exist already, as its grid is among those prepared.
    PrepareGrids(this);
    KWPopupEdit1->setFocus();
}

TOfficeTopUpForm::~TOfficeTopUpForm()
{
    // Done in the destructor's body, while the picker's grid is still alive.
    SaveGridLayouts(this);
}
