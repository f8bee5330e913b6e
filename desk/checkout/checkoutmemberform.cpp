/*
 * Finds a member, checks the card and hands the result to the checkout. The picker's Picked signal
 * leads to TakeMember, which reads the record, tests the card and asks for a password where one is
 * needed, and only then overwrites the shared Member field and the labels. OKClick accepts the
 * dialog only when Member holds a card number. ChooseCheckoutMember then loads the level scheme
 * and passes both to the model, while the query registered as function 34 runs the same dialog
 * with OK hidden and ignores its result.
 */
#include "desk/checkout/checkoutmemberform.h"

#include "controls/kwbutton.h"
#include "service/checkoutmember.h"
#include "desk/deskregistry.h"
#include "devices/cardreaders.h"
#include "core/globals.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "members/memberpicker.h"
#include "foundation/listpage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// The photo frame's fixed size and also the limit for scaling. The aspect ratio is kept, so a 240
// by 240 picture is shown at 120 by 120.
const QSize kPhotoSize(120, 150);

QString ReadFailureText(const EHallError &e)
{
    return QStringLiteral("读取会员时发生错误!原因:") + e.Text();
}

} // namespace

TCheckoutMemberForm::TCheckoutMemberForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_CheckOutMeb"));
    setWindowTitle(QStringLiteral("会员刷卡"));
    auto *layout = new QVBoxLayout(this);

    auto *find = new QHBoxLayout;
    find->addWidget(new QLabel(QStringLiteral("请选择会员"), this));
    ed_VIPNo = new TMemberPicker({GridColumn(QStringLiteral("cId"), QStringLiteral("卡号"), 95),
                                  GridColumn(QStringLiteral("cName"), QStringLiteral("姓名"), 70),
                                  GridColumn(QStringLiteral("slevel"), QStringLiteral("级别"), 50),
                                  GridColumn(QStringLiteral("cMobileTel"), QStringLiteral("电话号码"), 95),
                                  GridColumn(QStringLiteral("cDateBegin"), QStringLiteral("会员开卡日期"), 90)},
                                 QStringLiteral("编号/姓名简码  "), QStringLiteral("F_CheckOutMeb.cxGrid1"), this);
    ed_VIPNo->setObjectName(QStringLiteral("ed_VIPNo"));
    ed_VIPNo->SetCardLookup(true);
    find->addWidget(ed_VIPNo, 1);
    bt_ReadCard = new TKWButton(QStringLiteral("读IC卡 F12"), this);
    bt_ReadCard->setObjectName(QStringLiteral("bt_ReadCard"));
    find->addWidget(bt_ReadCard);
    layout->addLayout(find);

    auto *box = new QGroupBox(QStringLiteral("会员信息"), this);
    auto *grid = new QGridLayout(box);
    const char *const captions[] = {"会员卡号：", "会员姓名：", "会员级别：", "会员生日：", "卡内余额：", "当前积分：",
                                    "开卡日期：", "手机号码：", "联系电话：", "有效日期：", "消费总额："};
    // Runs parallel to the captions: entry i here is the value label for caption i, so both arrays
    // must be changed together, along with the loop's count of 11.
    QLabel **values[] = {&lb_CardNo,    &lb_Name,   &lb_Level, &lb_Birthday, &lb_Money, &lb_Integral,
                         &lb_DateBegin, &lb_Mobile, &lb_Tel,   &lb_UpToDate, &lb_Sum};
    for (int i = 0; i < 11; ++i) {
        auto *caption = new QLabel(QString::fromUtf8(captions[i]), box);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *values[i] = new QLabel(box);
        QFont bold = (*values[i])->font();
        bold.setBold(true);
        (*values[i])->setFont(bold);
        // Six rows to a block, each block taking a caption and a value column. For example, i = 7
        // (手机号码) lands in row 1, with its caption in column 2 and lb_Mobile in column 3.
        grid->addWidget(caption, i % 6, (i / 6) * 2);
        grid->addWidget(*values[i], i % 6, (i / 6) * 2 + 1);
        m_cleared << *values[i];
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    img_Photo = new QLabel(box);
    img_Photo->setObjectName(QStringLiteral("img_Photo"));
    img_Photo->setFixedSize(kPhotoSize);
    img_Photo->setAlignment(Qt::AlignCenter);
    img_Photo->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(img_Photo, 0, 4, 6, 1);
    layout->addWidget(box);

    lb_Hint = new QLabel(this);
    lb_Hint->setObjectName(QStringLiteral("lb_Hint"));
    lb_Hint->setStyleSheet(QStringLiteral("color: #FF0000; font-weight: bold"));
    m_cleared << lb_Hint;
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lb_Hint, 1);
    // Enter belongs to the number edit and the search, not to these buttons.
    bt_OK = FormButton(QStringLiteral("确定(PgDn)"), QStringLiteral("bt_OK"), this);
    bt_Cancel = FormButton(QStringLiteral("取消(PgUp)"), QStringLiteral("bt_Cancel"), this);
    for (TKWButton *b : {bt_OK, bt_Cancel}) {
        b->setMinimumHeight(30);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    // A station with a reader may forbid typing the number; without one it is always typed.
    bt_ReadCard->setVisible(gUseMemberCard);
    if (gUseMemberCard)
        ed_VIPNo->setEnabled(ReadSettingBool(QStringLiteral("ManualIC"), true));

    // Only the card number is used from the picked row. TakeMember reads the record again, so a
    // member found by search goes through the same card and password checks.
    connect(ed_VIPNo, &TMemberPicker::Picked, this, [this](const TMemberSummary &m) { TakeMember(m.CardNo); });
    connect(bt_ReadCard, &QPushButton::clicked, this, &TCheckoutMemberForm::ReadCardClick);
    connect(bt_OK, &QPushButton::clicked, this, &TCheckoutMemberForm::OKClick);
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(600, 330);
    PrepareGrids(this);
}

// The layouts are saved here because the child widgets still exist while this body runs; the
// QWidget base destructor deletes them afterwards.
TCheckoutMemberForm::~TCheckoutMemberForm()
{
    SaveGridLayouts(this);
}

void TCheckoutMemberForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // Spontaneous show events come from the window system, for instance when the window is
    // restored. Clearing the labels then would wipe a member who is still on display.
    if (event->spontaneous())
        return;
    for (QLabel *label : m_cleared)
        label->clear();
    img_Photo->clear();
    ed_VIPNo->setFocus();
    // A number already in the picker when the dialog opens is looked up at once, after the labels
    // have been emptied, so the result is not cleared again.
    if (!ed_VIPNo->text().trimmed().isEmpty())
        ed_VIPNo->LookUp();
}

// Everything is first read into locals. Each early return, whether for an unknown card, a refusal,
// a wrong password or a read failure, therefore leaves Member and the labels as they were.
void TCheckoutMemberForm::TakeMember(const QString &cardNo)
{
    TMemberSummary member;
    QByteArray picture;
    // Negative means that no birthday hint is shown.
    int hintDays = -1;
    try {
        if (!LoadMemberSummary(cardNo, member))
            return;
        const TMemberCard card = MemberCardOf(member);
        // The card's own state is tested before the password, so nobody has to enter a password
        // for a card that is refused anyway.
        const QString refusal = MemberCardRefusal(card, CurrentDateTime().date());
        if (!refusal.isEmpty()) {
            ShowErrorDlg(refusal);
            return;
        }
        if (MemberPasswordAsked(card)) {
            QString entry;
            // An empty entry counts as a cancel and ends without a message; only a wrong password
            // is reported.
            if (!InputPassword(entry, QStringLiteral("请输入会员密码")) || entry.isEmpty())
                return;
            if (!MemberPasswordMatches(card, entry)) {
                ShowErrorDlg(QStringLiteral("您输入的密码不正确，请重新输入！"));
                return;
            }
        }
        // Picture and hint days are read inside the try as well, before Member is assigned, so a
        // failure here cannot leave a member half shown.
        picture = LoadMemberPicture(member.CardNo);
        hintDays = BirthdayHintDays();
    } catch (const EHallError &e) {
        ShowErrorDlg(ReadFailureText(e));
        return;
    }
    Member = member;
    ed_VIPNo->setText(member.CardNo);
    ShowMember();
    QPixmap photo;
    // A missing or undecodable picture clears the frame, otherwise the previous member's photo
    // would stay beside the new data.
    if (!picture.isEmpty() && photo.loadFromData(picture))
        img_Photo->setPixmap(photo.scaled(kPhotoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        img_Photo->clear();
    lb_Hint->setText(hintDays < 0
                         ? QString()
                         : BirthdayHint(member.Birthday, member.BirthdayKind, CurrentDateTime().date(), hintDays));
    // isHidden is true only after an explicit hide, as function 34 does with this button. Focus
    // then stays where it was.
    if (!bt_OK->isHidden())
        bt_OK->setFocus();
}

void TCheckoutMemberForm::ShowMember()
{
    const TMemberSummary &m = Member;
    lb_CardNo->setText(m.CardNo);
    lb_Name->setText(m.Name);
    lb_Level->setText(m.LevelName);
    // Kind 1 marks a Gregorian birthday and 2 a lunar one; any other value adds no suffix.
    const QString kind = m.BirthdayKind == 1   ? QStringLiteral("(公历)")
                         : m.BirthdayKind == 2 ? QStringLiteral("(农历)")
                                               : QString();
    lb_Birthday->setText(m.Birthday + kind);
    lb_Money->setText(MoneyText(m.Balance));
    lb_Integral->setText(QString::number(m.Points));
    lb_DateBegin->setText(m.DateBegin);
    lb_Mobile->setText(m.Mobile);
    lb_Tel->setText(m.Mobile);
    lb_UpToDate->setText(m.UpToDate);
    lb_Sum->setText(MoneyText(m.Sum));
}

void TCheckoutMemberForm::ReadCardClick()
{
    // F12 calls this directly, so the test also stops the key at a station whose reader button is
    // hidden.
    if (bt_ReadCard->isHidden())
        return;
    if (ReadMemberCard(this, ed_VIPNo))
        ed_VIPNo->LookUp();
}

void TCheckoutMemberForm::OKClick()
{
    // Without a member, OK closes the dialog as rejected, so a caller that tests for Accepted can
    // rely on Member having a card number.
    done(Member.CardNo.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
}

void TCheckoutMemberForm::FormKeyDown(QKeyEvent *event)
{
    // Keys from the numeric pad carry KeypadModifier, so it is masked out and PgDn and PgUp work
    // there too. With Shift, Ctrl or another modifier the key goes to the base form.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        TBaseForm::FormKeyDown(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_F12:
        event->accept();
        ReadCardClick();
        return;
    case Qt::Key_PageDown:
        event->accept();
        // In query mode the key is still consumed but does nothing, so PgDn cannot accept a dialog
        // whose OK button is hidden.
        if (!bt_OK->isHidden())
            OKClick();
        return;
    case Qt::Key_PageUp:
        event->accept();
        reject();
        return;
    default: TBaseForm::FormKeyDown(event);
    }
}

bool ChooseCheckoutMember(QWidget *parent, TCheckoutModel &model)
{
    TCheckoutMemberForm dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    try {
        // The scheme is loaded while the arguments are evaluated, before TakeCheckoutMember
        // starts. If that load fails, the model has not been touched.
        TakeCheckoutMember(model, dialog.Member, LoadMemberScheme(dialog.Member.CardNo));
    } catch (const EHallError &e) {
        ShowErrorDlg(ReadFailureText(e));
        return false;
    }
    return true;
}

void RegisterMemberCardQuery()
{
    RegisterFunction(34, [] {
        TCheckoutMemberForm form(MainWindowWidget());
        // Must come before exec, because focus handling and PgDn both depend on whether this
        // button is hidden.
        form.bt_OK->hide();
        form.exec();
    });
}
