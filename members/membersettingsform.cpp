/*
 * Edits the member settings for cards, points and reminders in one window. The constructor builds
 * the controls without values; the first showing fills them through LoadSettings, and SaveClick
 * gathers them into a TMemberSettings again, has it checked and stores it. Loading and saving must
 * translate the radio buttons and list positions in the same way. UpdateEnabling follows the radio
 * buttons and opens only the fields that belong to the current choice.
 */
#include "members/membersettingsform.h"

#include "controls/kwbutton.h"
#include "controls/kwcheckbox.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "core/prompts.h"
#include "foundation/waitcursor.h"
#include "members/memberlistpage.h"
#include "members/core/membersettings.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Member right of saving the options.
constexpr int kSettingsRight = 15;

// Returns the widget in its own type, so creating, naming and assigning fit in one expression.
template <class Widget>
Widget *Named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

TKWCheckBox *Check(const QString &caption, const char *name, QWidget *parent)
{
    auto *box = Named(new TKWCheckBox(parent), name);
    box->setText(caption);
    return box;
}

} // namespace

TMemberSettingsForm::TMemberSettingsForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_MemberSet"));
    setWindowTitle(QStringLiteral("会员相关参数设置"));
    auto *main = new QVBoxLayout(this);

    auto *cards = new QGroupBox(QStringLiteral("会员卡设置"), this);
    auto *c = new QGridLayout(cards);
    // Radio buttons with the same parent exclude each other. These three sit in `cards` and the
    // points buttons in `points`, which makes two independent choices without a button group.
    rbStripeCard = Named(new QRadioButton(QStringLiteral("会员使用磁条卡/条码卡"), cards), "rbStripeCard");
    rbICCard = Named(new QRadioButton(QStringLiteral("会员使用IC卡"), cards), "rbICCard");
    rbIDCard = Named(new QRadioButton(QStringLiteral("会员使用ID卡"), cards), "rbIDCard");
    c->addWidget(rbStripeCard, 0, 0, 1, 2);
    c->addWidget(rbICCard, 0, 2);
    c->addWidget(rbIDCard, 0, 3);
    cbbCardCom = Named(new TKWComboBox(cards), "cbbCardCom");
    cbbCardCom->SetStyle(csDropDownList);
    // The order of the ports is part of the stored data: SaveClick keeps the position as well as
    // the text, and LoadSettings selects by position.
    for (const QString &port : CardReaderPortNames())
        cbbCardCom->AddItemEx(port);
    cbbReaderType = Named(new TKWComboBox(cards), "cbbReaderType");
    cbbReaderType->SetStyle(csDropDownList);
    // The index is what the card readers read: 0 the contact reader, 1 the contactless one.
    for (const QString &type : CardReaderTypeNames())
        cbbReaderType->AddItemEx(type);
    edtReaderBunds = Named(new TKWEdit(cards), "edtReaderBunds");
    edtReaderPwd = Named(new TKWEdit(cards), "edtReaderPwd");
    edtReaderPwd->setEchoMode(QLineEdit::Password);
    c->addWidget(new QLabel(QStringLiteral("连接端口"), cards), 1, 0);
    c->addWidget(cbbCardCom, 1, 1);
    c->addWidget(new QLabel(QStringLiteral("读卡器类型"), cards), 1, 2);
    c->addWidget(cbbReaderType, 1, 3);
    c->addWidget(new QLabel(QStringLiteral("波特率"), cards), 2, 0);
    c->addWidget(edtReaderBunds, 2, 1);
    c->addWidget(new QLabel(QStringLiteral("IC卡密码"), cards), 2, 2);
    c->addWidget(edtReaderPwd, 2, 3);
    auto *note =
        new QLabel(QStringLiteral("IC卡默认密码3a9c5e17b2d4，读卡器型号为：明华KRF-35或明华RF-EYE-U010"), cards);
    note->setStyleSheet(QStringLiteral("color: #0000c0"));
    c->addWidget(note, 3, 0, 1, 4);
    main->addWidget(cards);

    auto *others = new QGroupBox(QStringLiteral("其它设置"), this);
    auto *o = new QVBoxLayout(others);
    auto *birthday = new QHBoxLayout;
    chkBirthday = Check(QStringLiteral("启用生日提前提醒，生日提前"), "chkBirthday", others);
    edtDays = Named(new TKWIntEdit(others), "edtDays");
    edtDays->setFixedWidth(60);
    birthday->addWidget(chkBirthday);
    birthday->addWidget(edtDays);
    birthday->addWidget(new QLabel(QStringLiteral("天提醒。"), others));
    birthday->addStretch();
    o->addLayout(birthday);
    chkManualIC = Check(QStringLiteral("使用非IC卡时，禁止手工输入卡号。"), "chkManualIC", others);
    chkSendSMS = Check(QStringLiteral("会员消费后发送短信提醒。"), "chkSendSMS", others);
    chkRManual = Check(QStringLiteral("结账时不允许手动输入会员编号。"), "chkRManual", others);
    // Aligned left, each box keeps its own width instead of stretching over the group.
    for (QWidget *w :
         {static_cast<QWidget *>(chkManualIC), static_cast<QWidget *>(chkSendSMS), static_cast<QWidget *>(chkRManual)})
        o->addWidget(w, 0, Qt::AlignLeft);
    main->addWidget(others);

    auto *points = new QGroupBox(QStringLiteral("会员积分设置"), this);
    auto *p = new QGridLayout(points);
    rbNoIntegral = Named(new QRadioButton(QStringLiteral("不计算会员积分"), points), "rbNoIntegral");
    rbByAmount = Named(new QRadioButton(QStringLiteral("按消费金额计算积分"), points), "rbByAmount");
    rbByVisits = Named(new QRadioButton(QStringLiteral("按消费次数计算积分"), points), "rbByVisits");
    edtMIntegral = Named(new TKWFloatEdit(points), "edtMIntegral");
    edtMIntegral->setFixedWidth(80);
    lblMIntegral = Named(new QLabel(QStringLiteral("元积一分。"), points), "lblMIntegral");
    edtTimeInteg = Named(new TKWIntEdit(points), "edtTimeInteg");
    edtTimeInteg->setFixedWidth(80);
    p->addWidget(rbNoIntegral, 0, 0);
    p->addWidget(rbByAmount, 1, 0);
    p->addWidget(new QLabel(QStringLiteral("每消费"), points), 1, 1, Qt::AlignRight);
    p->addWidget(edtMIntegral, 1, 2);
    p->addWidget(lblMIntegral, 1, 3);
    p->addWidget(rbByVisits, 2, 0);
    p->addWidget(new QLabel(QStringLiteral("每消费1次，积分增加"), points), 2, 1, Qt::AlignRight);
    p->addWidget(edtTimeInteg, 2, 2);
    // Column 4 holds no widget and takes the spare width, so the fields stay together at the left.
    p->setColumnStretch(4, 1);
    main->addWidget(points);

    auto *buttons = new QHBoxLayout;
    btnSave = Named(new TKWButton(QStringLiteral("保存"), this), "btnSave");
    btnExit = Named(new TKWButton(QStringLiteral("退出"), this), "btnExit");
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    main->addStretch();
    main->addLayout(buttons);

    // One change of choice toggles two buttons and so calls UpdateEnabling twice. That does no
    // harm, as it only reads the buttons' present state.
    for (QRadioButton *r : {rbStripeCard, rbICCard, rbIDCard, rbNoIntegral, rbByAmount, rbByVisits})
        connect(r, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { close(); });
    // No button is checked yet, so this disables the fields that depend on a choice until the
    // settings are loaded.
    UpdateEnabling();
    resize(560, 500);
}

// A window can be shown many times, but the settings are loaded only at the first showing, so
// hiding and showing it keeps unsaved entries. The flag is set before the loading: a failure is
// reported once and not tried again at the next showing.
void TMemberSettingsForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    ReportingFailure([this] { LoadSettings(); });
}

void TMemberSettingsForm::LoadSettings()
{
    // UseCard takes precedence over UseID, and with neither set the stripe card is chosen. For the
    // points, 2 means by visits and 1 by amount; another value selects no points.
    const TMemberSettings s = LoadMemberSettings();
    const TSystemParameters &o = s.Options;
    (o.UseCard ? rbICCard : o.UseID ? rbIDCard : rbStripeCard)->setChecked(true);
    // Both lists are selected by position, so the stored numbers fit only while the names keep
    // their order.
    cbbCardCom->SetItemIndex(s.Reader.CardCom);
    cbbReaderType->SetItemIndex(s.Reader.ReaderType);
    edtReaderPwd->setText(s.Reader.ReaderKey);
    edtReaderBunds->setText(s.Reader.ReaderBauds);
    chkBirthday->setChecked(o.UseBirthday);
    edtDays->SetValue(o.Days);
    chkManualIC->setChecked(o.ManualIC);
    chkSendSMS->setChecked(o.SendSMS);
    chkRManual->setChecked(o.RManual);
    (o.UseIntegral == 2 ? rbByVisits : o.UseIntegral == 1 ? rbByAmount : rbNoIntegral)->setChecked(true);
    edtMIntegral->SetValue(o.MIntegral.ToDouble());
    edtTimeInteg->SetValue(o.TimeInteg);
}

void TMemberSettingsForm::UpdateEnabling()
{
    // Disabling only blocks editing. The values stay in the fields, and SaveClick stores them
    // whichever card kind is chosen.
    for (QWidget *w : std::initializer_list<QWidget *>{cbbCardCom, cbbReaderType, edtReaderBunds, edtReaderPwd})
        w->setEnabled(rbICCard->isChecked());
    edtMIntegral->setEnabled(rbByAmount->isChecked());
    lblMIntegral->setEnabled(rbByAmount->isChecked());
    edtTimeInteg->setEnabled(rbByVisits->isChecked());
}

void TMemberSettingsForm::SaveClick()
{
    // The right is tested at saving, not in showEvent, so the window can show the settings without
    // it.
    if (!MemberActionAllowed(kSettingsRight))
        return;
    TMemberSettings s;
    TSystemParameters &o = s.Options;
    // The buttons exclude each other, so at most one of the two flags is set; both false stands
    // for the stripe card.
    o.UseCard = rbICCard->isChecked();
    o.UseID = rbIDCard->isChecked();
    // The port is kept twice: its text here and its position in the list in Reader.CardCom below.
    // Both come from the same combo box and so agree.
    o.CardCom = cbbCardCom->Text();
    // The reverse of the choice in LoadSettings: 2 by visits, 1 by amount, 0 for no points. The
    // two must change together.
    o.UseIntegral = rbByVisits->isChecked() ? 2 : rbByAmount->isChecked() ? 1 : 0;
    o.MIntegral = Money::FromDouble(edtMIntegral->Value());
    o.TimeInteg = edtTimeInteg->Value();
    o.RManual = chkRManual->isChecked();
    o.UseBirthday = chkBirthday->isChecked();
    o.Days = edtDays->Value();
    o.SendSMS = chkSendSMS->isChecked();
    o.ManualIC = chkManualIC->isChecked();
    s.Reader.CardCom = cbbCardCom->ItemIndex();
    s.Reader.ReaderType = cbbReaderType->ItemIndex();
    s.Reader.ReaderKey = edtReaderPwd->text();
    s.Reader.ReaderBauds = edtReaderBunds->text();
    // An empty text means that nothing is wrong. Whatever the fault, it is reported at the amount
    // edit, and nothing has been stored by then.
    if (const QString fault = MemberSettingsFault(s); !fault.isEmpty()) {
        Refuse(edtMIntegral, fault);
        return;
    }
    bool updated = false;
    try {
        // The wait cursor lives only inside the try block, so it is gone before the error dialog
        // or the success tip appears.
        TWaitCursor wait;
        updated = SaveMemberSettings(s);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    // When saving returns false without throwing, no success is announced.
    if (updated)
        ShowTipBox(QStringLiteral("保存成功！"));
}
