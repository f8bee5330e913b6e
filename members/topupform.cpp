/*
 * Builds the member box and the amounts of a top-up dialog and drives the top-up itself. A derived
 * form chooses the labels and places the boxes, and ShowMember fills them and keeps the member for
 * booking. Leaving the received amount proposes the credited one, and TopUpClick then checks both,
 * hands them to RunTopUp and closes the dialog after success. The small helpers at the top are
 * shared with other member dialogs, so a change to them reaches further than this form.
 */
#include "members/topupform.h"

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

namespace {

// The switch has no default, so a compiler that warns about unhandled enum values points here and
// to LabelText when a field is added.
QString LabelCaption(TMemberLabel field)
{
    switch (field) {
    case mlCardNo: return QStringLiteral("会员编号：");
    case mlName: return QStringLiteral("会员姓名：");
    case mlLevel: return QStringLiteral("会员级别：");
    case mlType: return QStringLiteral("会员类型：");
    case mlDateBegin: return QStringLiteral("开卡日期：");
    case mlMobile: return QStringLiteral("联系手机：");
    case mlTel: return QStringLiteral("联系电话：");
    case mlBalance: return QStringLiteral("卡内余额：");
    case mlSum: return QStringLiteral("消费总额：");
    }
    return QString();
}

QString LabelText(TMemberLabel field, const TMemberSummary &m)
{
    switch (field) {
    case mlCardNo: return m.CardNo;
    case mlName: return m.Name;
    case mlLevel: return m.LevelName;
    case mlType: return m.TypeName;
    case mlDateBegin: return m.DateBegin;
    case mlMobile: return m.Mobile;
    case mlTel: return m.Tel;
    case mlBalance: return QStringLiteral("￥") + MoneyText(m.Balance);
    case mlSum: return QStringLiteral("￥") + MoneyText(m.Sum);
    }
    return QString();
}

} // namespace

TKWFloatEdit *AmountEdit(const QString &name, QWidget *parent)
{
    auto *edit = new TKWFloatEdit(parent);
    edit->setObjectName(name);
    edit->SetFloatFormat(ffCurrency);
    edit->SetDigits(2);
    edit->SetShowButton(false);
    edit->SetValue(0);
    return edit;
}

Money AmountOf(const TKWFloatEdit *edit)
{
    const double value = edit->Value();
    // A zero here can mean a typed 0 or a figure that Money cannot hold, and the typed value tells
    // them apart. An oversized figure is written out in plain digits without an exponent and read
    // again as text, while a real 0, an infinity or a NaN skips that step.
    Money amount = Money::FromDouble(value);
    // A figure past every amount reads as the largest of its sign, which each bound refuses in
    // its own words, instead of as 0.
    if (amount.IsZero() && value != 0 && std::isfinite(value))
        ReadTypedFigure(QString::number(value, 'f', 0), amount);
    return amount;
}

QHBoxLayout *OkCancelButtonRow(QWidget *form, TKWButton *&ok, TKWButton *&cancel)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    ok = FormButton(QStringLiteral("确定 F2"), QStringLiteral("btnOK"), form);
    cancel = FormButton(QStringLiteral("取消 Esc"), QStringLiteral("btnCancel"), form);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

TTopUpForm::TTopUpForm(const QList<TMemberLabel> &labels, const QString &amountsGroup, const QString &creditedCaption,
                       QWidget *parent)
    : TBaseForm(parent)
{
    setWindowTitle(QStringLiteral("会员充值"));
    MemberBox = new QGroupBox(QStringLiteral("会员信息"), this);
    MemberBox->setObjectName(QStringLiteral("MemberBox"));
    auto *grid = new QGridLayout(MemberBox);
    // Two fields share a row, each taking a caption column and a value column. The fourth label (i
    // = 3) lands in row 1 with its caption in column 2 and its value in column 3.
    for (int i = 0; i < labels.size(); ++i) {
        auto *value = new QLabel(MemberBox);
        value->setObjectName(QStringLiteral("lblMember%1").arg(labels[i]));
        value->setMinimumWidth(120);
        grid->addWidget(new QLabel(LabelCaption(labels[i]), MemberBox), i / 2, (i % 2) * 2, Qt::AlignRight);
        grid->addWidget(value, i / 2, (i % 2) * 2 + 1);
        // ShowMember finds the labels through this map, so fields not listed by the form are
        // simply never filled.
        m_values.insert(labels[i], value);
    }

    AmountsBox = new QGroupBox(amountsGroup, this);
    auto *amounts = new QGridLayout(AmountsBox);
    ReceivedEdit = AmountEdit(QStringLiteral("KWFloatEdit1"), AmountsBox);
    CreditedEdit = AmountEdit(QStringLiteral("KWFloatEdit2"), AmountsBox);
    amounts->addWidget(new QLabel(QStringLiteral("实收金额："), AmountsBox), 0, 0, Qt::AlignRight);
    amounts->addWidget(ReceivedEdit, 0, 1);
    amounts->addWidget(new QLabel(creditedCaption, AmountsBox), 1, 0, Qt::AlignRight);
    amounts->addWidget(CreditedEdit, 1, 1);

    // Leaving the received amount proposes the credit; the person may still change it.
    connect(ReceivedEdit, &TKWCustomEdit::OnExit, this, [this] {
        // An amount past its bound proposes nothing: the top-up names the bound.
        const Money received = AmountOf(ReceivedEdit);
        // The refusal text is dropped here, as the check only decides whether to propose. Each
        // time the field is left with an acceptable amount the credit is set anew, replacing one
        // typed before.
        if (AmountRefusal(received, QStringLiteral("实收金额"), false).isEmpty())
            ReportingFailure([&] { CreditedEdit->SetValue(ProposedCredit(received).ToDouble()); });
    });
    // Moving the focus also leaves the received field, so the proposal is made on this way too.
    RunOnEnter(ReceivedEdit, [this] { CreditedEdit->setFocus(); });
    RunOnEnter(CreditedEdit, [this] {
        // OKButton is still null while this constructor runs, because a derived form can set it
        // only afterwards. It is therefore looked up when Enter is pressed, and a form without one
        // keeps the focus where it is.
        if (OKButton)
            OKButton->setFocus();
    });
}

// Replaces the member to be credited together with the texts, so the box and the booking cannot
// show different members. Setting Member alone would leave the old texts standing.
void TTopUpForm::ShowMember(const TMemberSummary &member)
{
    Member = member;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        it.value()->setText(LabelText(it.key(), member));
}

void TTopUpForm::TopUpClick()
{
    // The program decides where the money was taken, not the dialog: both programs open both.
    const TTopUp topUp{Member, AmountOf(ReceivedEdit), AmountOf(CreditedEdit), TopUpPlaceOf(gProgram)};
    QString text;
    // The kind of refusal decides where the focus goes, and each refusal returns before RunTopUp,
    // which relies on this check having been made.
    switch (TopUpRefusal(topUp, text)) {
    case tfNone: break;
    case tfMember:
        ShowWarningDlg(text);
        if (MemberField)
            MemberField->setFocus();
        return;
    case tfReceived: Refuse(ReceivedEdit, text); return;
    case tfCredited: Refuse(CreditedEdit, text); return;
    }
    // When the question is cancelled or the booking fails, the dialog stays open with its amounts,
    // so the person can correct them or try again.
    if (RunTopUp(topUp))
        accept();
}
