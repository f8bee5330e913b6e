/*
 * Edits two stores on one form: the restaurant-wide options and this station's own number, card
 * choice and reader settings. The constructor builds the controls, then fills them from
 * ReadStationCard and LoadSystemParameters. From then on the controls alone hold the state, as no
 * copy of either record is kept. SaveClick therefore rebuilds both records from the controls, has
 * the options tested, and writes the station record before the options. ReaderChosen keeps the
 * reader fields enabled in step with the card radios.
 */
#include "office/parametersform.h"

#include "core/prompts.h"
#include "foundation/listpage.h"
#include "foundation/waitcursor.h"
#include "office/core/settingsdata.h"
#include "office/settingswidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Trims the text first, so that spaces typed around an amount do not reach Money::FromString.
Money MoneyOf(const QLineEdit *edit)
{
    return Money::FromString(edit->text().trimmed());
}

} // namespace

TParametersForm::TParametersForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_Parameter"));
    setWindowTitle(QStringLiteral("参数设置"));
    auto *layout = new QVBoxLayout(this);

    auto *basic = new QGroupBox(QStringLiteral("基本参数"), this);
    auto *b = new QGridLayout(basic);
    edtCompID = Named(new QLineEdit(basic), QStringLiteral("edtCompID"));
    // The limit also applies to text set by code: a longer stored number is cut to its first two
    // characters when it is shown, and a save then writes those two. Shorter numbers are still
    // accepted by the field.
    edtCompID->setMaxLength(2);
    b->addWidget(new QLabel(QStringLiteral("本机编号"), basic), 0, 0);
    b->addWidget(edtCompID, 0, 1);
    b->addWidget(new QLabel(QStringLiteral("注意：2位本机编号不能与其他机器编号相同。"), basic), 0, 2, 1, 3);
    rbStripe = Named(new QRadioButton(QStringLiteral("本地使用磁条卡/条码卡"), basic), QStringLiteral("rbStripe"));
    rbReader = Named(new QRadioButton(QStringLiteral("本地启用IC卡读卡器"), basic), QStringLiteral("rbReader"));
    rbIdCard = Named(new QRadioButton(QStringLiteral("会员使用ID卡"), basic), QStringLiteral("rbIdCard"));
    // The group makes these three radios exclusive among themselves, whatever other radios might
    // later be placed in the same box.
    auto *cards = new QButtonGroup(basic);
    for (QRadioButton *r : {rbStripe, rbReader, rbIdCard})
        cards->addButton(r);
    b->addWidget(rbStripe, 1, 0, 1, 2);
    b->addWidget(rbReader, 1, 2);
    b->addWidget(rbIdCard, 1, 3);
    cbCardCom = Named(new QComboBox(basic), QStringLiteral("cbCardCom"));
    // The order of these names matters: the station record keeps the chosen position, while the
    // system parameters get the entry's text.
    cbCardCom->addItems(CardReaderPortNames());
    cbReaderType = Named(new QComboBox(basic), QStringLiteral("cbReaderType"));
    cbReaderType->addItems(CardReaderTypeNames());
    cbBauds = Named(new QComboBox(basic), QStringLiteral("cbBauds"));
    // Being editable lets setCurrentText show a stored rate that is missing from the list. A fixed
    // list would ignore such a text and keep its own selection, which the next save would then
    // write.
    cbBauds->setEditable(true);
    cbBauds->addItems({QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                       QStringLiteral("57600"), QStringLiteral("115200")});
    edtReaderPwd = Named(new QLineEdit(basic), QStringLiteral("edtReaderPwd"));
    edtReaderPwd->setEchoMode(QLineEdit::Password);
    edtReaderPwd->setMaxLength(12);
    b->addWidget(new QLabel(QStringLiteral("连接端口"), basic), 2, 0);
    b->addWidget(cbCardCom, 2, 1);
    b->addWidget(new QLabel(QStringLiteral("读卡器类型"), basic), 2, 2);
    b->addWidget(cbReaderType, 2, 3);
    b->addWidget(new QLabel(QStringLiteral("波特率"), basic), 3, 0);
    b->addWidget(cbBauds, 3, 1);
    b->addWidget(new QLabel(QStringLiteral("IC卡密码"), basic), 3, 2);
    b->addWidget(edtReaderPwd, 3, 3);
    chkRManual =
        Named(new QCheckBox(QStringLiteral("结账时不允许手动输入会员编号。"), basic), QStringLiteral("chkRManual"));
    chkManualIC =
        Named(new QCheckBox(QStringLiteral("使用非IC卡时，禁止手工输入卡号。"), basic), QStringLiteral("chkManualIC"));
    chkBirthday =
        Named(new QCheckBox(QStringLiteral("启用生日提前提醒，生日提前"), basic), QStringLiteral("chkBirthday"));
    edtDays = Named(new QLineEdit(basic), QStringLiteral("edtDays"));
    chkHint = Named(new QCheckBox(QStringLiteral("系统运行时显示提醒窗口。"), basic), QStringLiteral("chkHint"));
    chkTableState = Named(new QCheckBox(QStringLiteral("结账后餐台即刻变为脏台状态后，在"), basic),
                          QStringLiteral("chkTableState"));
    edtMinuteState = Named(new QLineEdit(basic), QStringLiteral("edtMinuteState"));
    chkTelShow = Named(new QCheckBox(QStringLiteral("预订使用来电显示。"), basic), QStringLiteral("chkTelShow"));
    chkSendSMS = Named(new QCheckBox(QStringLiteral("会员消费后发送短信提醒。"), basic), QStringLiteral("chkSendSMS"));
    b->addWidget(chkRManual, 4, 0, 1, 2);
    b->addWidget(chkManualIC, 4, 2, 1, 2);
    b->addWidget(chkBirthday, 5, 0, 1, 2);
    b->addWidget(edtDays, 5, 2);
    b->addWidget(new QLabel(QStringLiteral("天提醒。"), basic), 5, 3);
    b->addWidget(chkTableState, 6, 0, 1, 2);
    b->addWidget(edtMinuteState, 6, 2);
    b->addWidget(new QLabel(QStringLiteral("分钟后自动恢复为空闲状态。"), basic), 6, 3);
    b->addWidget(chkHint, 7, 0, 1, 2);
    b->addWidget(chkTelShow, 7, 2);
    b->addWidget(chkSendSMS, 7, 3);
    layout->addWidget(basic);

    auto *points = new QGroupBox(QStringLiteral("会员积分设置"), this);
    auto *p = new QGridLayout(points);
    rbNoIntegral = Named(new QRadioButton(QStringLiteral("不计算会员积分"), points), QStringLiteral("rbNoIntegral"));
    rbByAmount = Named(new QRadioButton(QStringLiteral("按消费金额计算积分，"), points), QStringLiteral("rbByAmount"));
    rbByVisits = Named(new QRadioButton(QStringLiteral("按消费次数计算积分，"), points), QStringLiteral("rbByVisits"));
    edtMIntegral = Named(new QLineEdit(points), QStringLiteral("edtMIntegral"));
    edtTimeInteg = Named(new QLineEdit(points), QStringLiteral("edtTimeInteg"));
    p->addWidget(rbNoIntegral, 0, 0);
    p->addWidget(rbByAmount, 1, 0);
    p->addWidget(new QLabel(QStringLiteral("每消费"), points), 1, 1);
    p->addWidget(edtMIntegral, 1, 2);
    p->addWidget(new QLabel(QStringLiteral("元积一分。"), points), 1, 3);
    p->addWidget(rbByVisits, 2, 0);
    p->addWidget(new QLabel(QStringLiteral("每消费1次，积分增加"), points), 2, 1);
    p->addWidget(edtTimeInteg, 2, 2);
    layout->addWidget(points);

    auto *vouchers = new QGroupBox(QStringLiteral("赠券模式设置"), this);
    auto *v = new QGridLayout(vouchers);
    rbRate = Named(new QRadioButton(QStringLiteral("按比例赠券 按总额的"), vouchers), QStringLiteral("rbRate"));
    rbGift = Named(new QRadioButton(QStringLiteral("按金额赠券"), vouchers), QStringLiteral("rbGift"));
    edtRate = Named(new QLineEdit(vouchers), QStringLiteral("edtRate"));
    edtGiftPrice = Named(new QLineEdit(vouchers), QStringLiteral("edtGiftPrice"));
    edtGiftMoney = Named(new QLineEdit(vouchers), QStringLiteral("edtGiftMoney"));
    v->addWidget(rbRate, 0, 0);
    v->addWidget(edtRate, 0, 1);
    v->addWidget(new QLabel(QStringLiteral("%"), vouchers), 0, 2);
    v->addWidget(rbGift, 1, 0);
    v->addWidget(new QLabel(QStringLiteral("每消费"), vouchers), 1, 1);
    v->addWidget(edtGiftPrice, 1, 2);
    v->addWidget(new QLabel(QStringLiteral("送"), vouchers), 1, 3);
    v->addWidget(edtGiftMoney, 1, 4);
    layout->addWidget(vouchers);

    btnSave = PlainButton(QStringLiteral("保存"), QStringLiteral("btnSave"), this);
    btnExit = PlainButton(QStringLiteral("退出"), QStringLiteral("btnExit"), this);
    layout->addLayout(SaveExitRow(this, btnSave, btnExit));
    connect(btnSave, &QPushButton::clicked, this, &TParametersForm::SaveClick);
    // A change of choice toggles two radios, so the slot runs twice. That does no harm, since it
    // depends only on the final state of rbReader.
    for (QRadioButton *r : {rbStripe, rbReader, rbIdCard})
        connect(r, &QRadioButton::toggled, this, &TParametersForm::ReaderChosen);

    TWaitCursor wait;
    const TStationCard card = ReadStationCard();
    edtCompID->setText(card.CompId);
    // The clamp keeps an index from the station record inside the lists: a stored 20 selects
    // position 12 and -1 selects position 0, where an index out of range would leave the box
    // without a selection. The reader type is held to 0 or 1 in the same way.
    cbCardCom->setCurrentIndex(std::clamp(card.Reader.CardCom, 0, 12));
    cbReaderType->setCurrentIndex(std::clamp(card.Reader.ReaderType, 0, 1));
    cbBauds->setCurrentText(card.Reader.ReaderBauds);
    edtReaderPwd->setText(card.Reader.ReaderKey);
    TSystemParameters s;
    // If the load throws, the assignment does not happen and s keeps its default values. Two flags
    // feed the three card radios: UseCard is tested first, so both flags set show rbReader and
    // neither shows rbStripe. UseIntegral 2 means by visits, 1 by amount, and any other value
    // falls to rbNoIntegral.
    ReportingFailure([&] { s = LoadSystemParameters(); });
    (s.UseCard ? rbReader : s.UseID ? rbIdCard : rbStripe)->setChecked(true);
    (s.UseIntegral == 2 ? rbByVisits : s.UseIntegral == 1 ? rbByAmount : rbNoIntegral)->setChecked(true);
    // QString::number leaves out trailing zeros, so an amount of 10.50 appears as 10.5.
    edtMIntegral->setText(QString::number(s.MIntegral.ToDouble()));
    edtTimeInteg->setText(QString::number(s.TimeInteg));
    chkRManual->setChecked(s.RManual);
    chkManualIC->setChecked(s.ManualIC);
    chkBirthday->setChecked(s.UseBirthday);
    edtDays->setText(QString::number(s.Days));
    chkHint->setChecked(s.UseHint);
    chkTableState->setChecked(s.TableState);
    edtMinuteState->setText(QString::number(s.MinuteState));
    chkTelShow->setChecked(s.TelShow);
    chkSendSMS->setChecked(s.SendSMS);
    (s.GiftUse && !s.RateUse ? rbGift : rbRate)->setChecked(true);
    // The radio just set is rbGift only when GiftUse is on and RateUse is off; both on or both off
    // show rbRate. The amounts of both modes are filled in either case, so the mode not chosen
    // keeps its figures through a save.
    edtRate->setText(QString::number(s.Rate.ToDouble()));
    edtGiftPrice->setText(QString::number(s.GiftPrice.ToDouble()));
    edtGiftMoney->setText(QString::number(s.GiftMoney.ToDouble()));
    // Sets the enabled state outright, so that the opening state does not depend on which radio
    // happened to emit toggled.
    ReaderChosen();
}

// The reader fields are disabled, not cleared. SaveClick reads them whatever the card choice, so a
// station switched to stripe or ID cards keeps its reader settings for a later switch back.
void TParametersForm::ReaderChosen()
{
    for (QWidget *w : std::initializer_list<QWidget *>{cbCardCom, cbReaderType, cbBauds, edtReaderPwd})
        w->setEnabled(rbReader->isChecked());
}

// Nothing is written until SystemParametersFault has accepted the options, so a refusal leaves
// both stores as they were. After that the station record goes first, and it stays written even if
// saving the options then fails.
void TParametersForm::SaveClick()
{
    TSystemParameters s;
    s.UseCard = rbReader->isChecked();
    s.UseID = rbIdCard->isChecked();
    s.CardCom = cbCardCom->currentText();
    // The reverse of the constructor's mapping: visits 2, amount 1, no points 0. Both places must
    // change together.
    s.UseIntegral = rbByVisits->isChecked() ? 2 : rbByAmount->isChecked() ? 1 : 0;
    s.MIntegral = MoneyOf(edtMIntegral);
    // toInt gives 0 for text that is blank, not a whole number or too large for an int, so "" and
    // "12.5" both reach the test below as 0. Days and MinuteState behave the same way.
    s.TimeInteg = edtTimeInteg->text().trimmed().toInt();
    s.RManual = chkRManual->isChecked();
    s.ManualIC = chkManualIC->isChecked();
    s.UseBirthday = chkBirthday->isChecked();
    s.Days = edtDays->text().trimmed().toInt();
    s.UseHint = chkHint->isChecked();
    s.TableState = chkTableState->isChecked();
    s.MinuteState = edtMinuteState->text().trimmed().toInt();
    s.TelShow = chkTelShow->isChecked();
    s.SendSMS = chkSendSMS->isChecked();
    // The two voucher radios share a parent and so exclude each other. A save thus sets one of
    // RateUse and GiftUse and clears the other, even if the loaded record had both on or both off.
    s.RateUse = rbRate->isChecked();
    s.Rate = MoneyOf(edtRate);
    s.GiftUse = rbGift->isChecked();
    s.GiftPrice = MoneyOf(edtGiftPrice);
    s.GiftMoney = MoneyOf(edtGiftMoney);
    const QString fault = SystemParametersFault(s);
    if (!fault.isEmpty()) {
        Refuse(edtMIntegral, fault);
        return;
    }
    TWaitCursor wait;
    TStationCard card;
    card.CompId = edtCompID->text();
    // Derived from the flags just set, so that both stores agree on the card choice: with rbReader
    // checked, UseCard is true and the station gets ckReader.
    card.CardChoice = s.UseCard ? ckReader : s.UseID ? ckIdCard : ckStripe;
    card.Reader.CardCom = cbCardCom->currentIndex();
    card.Reader.ReaderType = cbReaderType->currentIndex();
    card.Reader.ReaderKey = edtReaderPwd->text();
    card.Reader.ReaderBauds = cbBauds->currentText().trimmed();
    WriteStationCard(card);
    try {
        // A result of false means that there was no record to update, which is told apart from a
        // failure of the database, thrown as EHallError.
        if (SaveSystemParameters(s))
            ShowTipBox(QStringLiteral("保存成功！"));
        else
            ShowTipBox(QStringLiteral("保存失败:") + QStringLiteral("系统参数记录不存在！"));
    } catch (const EHallError &e) {
        // The form stays open with its entries after a failure, so the user can press save again.
        ShowTipBox(QStringLiteral("保存失败:") + e.Text());
    }
}
