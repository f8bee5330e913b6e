/*
 * Shows a member's data in a form and saves it as a new or a changed member. The constructor
 * creates the fields, lays them out and connects them; EditMember then switches to modifying and
 * fills them from the stored member, otherwise the dialog stays in add mode. SaveClick collects
 * the fields through Record, has them checked, stores them and closes the dialog only on success.
 * Mode decides whether a number is proposed, where the focus starts and how the save is done, so
 * it must be settled before the dialog is shown. The list m_enterOrder drives both Tab and Enter.
 */
#include "members/memberdialog.h"

#include "controls/kwbutton.h"
#include "controls/kwcheckbox.h"
#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "controls/kwmemo.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "controls/lookups/lookupfillers.h"
#include "devices/cardreaders.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "members/memberlevelsform.h"
#include "members/memberpicture.h"
#include "foundation/listpage.h"
#include "foundation/telling.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Tab on Enter is switched off because FormKeyDown moves the focus on Enter itself, following
// m_enterOrder.
TKWEdit *Edit(const QString &name, QWidget *parent)
{
    auto *edit = new TKWEdit(parent);
    edit->setObjectName(name);
    edit->SetTabOnEnter(false);
    return edit;
}

// Selects the first item, or none when the list is empty, as it is for the levels until they are
// loaded.
TKWComboBox *List(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *combo = new TKWComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    combo->SetItemIndex(items.isEmpty() ? -1 : 0);
    return combo;
}

// A valid date with a null QTime gives midnight, so the field holds a plain date.
TKWDateEdit *DateEdit(const QString &name, const QDate &date, QWidget *parent)
{
    auto *edit = new TKWDateEdit(parent);
    edit->setObjectName(name);
    edit->SetTabOnEnter(false);
    edit->SetDate(QDateTime(date, QTime()));
    return edit;
}

void SetRedBold(QWidget *w)
{
    w->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
}

QDate DateOf(const TKWDateEdit *edit)
{
    return edit->Date().date();
}

} // namespace

TMemberDialog::TMemberDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_MebInfoAdd"));
    setWindowTitle(QStringLiteral("添加会员"));
    // Read once, so that all date fields start from the same day even around midnight.
    const QDate today = CurrentDateTime().date();
    // The creating steps come before the layout, the focus order and the connections, because
    // those use the field pointers, which are null until then.
    CreateMemberFields();
    CreateDateFields(today);
    CreatePhoto();
    QGridLayout *grid = BuildFieldGrid();
    QVBoxLayout *photo = BuildPhotoColumn();
    auto *top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addLayout(photo);
    QHBoxLayout *buttons = BuildButtons();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    SetFieldOrder();
    ConnectControls();
}

// The member's own fields, "会员编号" to "备注信息"; the level list filled.
void TMemberDialog::CreateMemberFields()
{
    KWEdit1 = Edit(QStringLiteral("KWEdit1"), this);
    KWEdit2 = Edit(QStringLiteral("KWEdit2"), this);
    KWEdit3 = Edit(QStringLiteral("KWEdit3"), this);
    KWEdit4 = Edit(QStringLiteral("KWEdit4"), this);
    for (TKWEdit *password : {KWEdit3, KWEdit4}) {
        password->SetPasswordChar(QLatin1Char('*'));
        QFont bold = password->font();
        bold.setBold(true);
        password->setFont(bold);
    }
    KWComboBox1 = List(QStringLiteral("KWComboBox1"), {QStringLiteral("男"), QStringLiteral("女")}, this);
    KWEdit5 = Edit(QStringLiteral("KWEdit5"), this);
    KWEdit6 = Edit(QStringLiteral("KWEdit6"), this);
    KWEdit7 = Edit(QStringLiteral("KWEdit7"), this);
    KWComboBox2 = List(QStringLiteral("KWComboBox2"), {}, this);
    // A failure to load the levels is reported here and does not stop the dialog from opening. The
    // selection below is then none if the list stayed empty.
    ReportingFailure([this] { FillMemberLevelCombo(KWComboBox2); });
    KWComboBox2->SetItemIndex(KWComboBox2->count() > 0 ? 0 : -1);
    KWPNGButton1 = OfficeButton(QStringLiteral("添加"), QStringLiteral("KWPNGButton1"), this);
    KWPNGButton1->setFixedSize(56, 24);
    IdCardInnerNoEdit = Edit(QStringLiteral("KWEdit8"), this);
    KWComboBox3 = List(QStringLiteral("KWComboBox3"),
                       {QStringLiteral("正常"), QStringLiteral("挂失"), QStringLiteral("停用")}, this);
    IdNumberEdit = Edit(QStringLiteral("KWEdit9"), this);
    CompanyEdit = Edit(QStringLiteral("KWEdit10"), this);
    KWFloatEdit1 = new TKWFloatEdit(this);
    KWFloatEdit1->setObjectName(QStringLiteral("KWFloatEdit1"));
    KWFloatEdit1->SetFloatFormat(ffCurrency);
    KWFloatEdit1->SetDigits(2);
    KWFloatEdit1->SetShowButton(false);
    KWFloatEdit1->SetTabOnEnter(false);
    KWFloatEdit1->SetValue(0);
    KWIntEdit1 = new TKWIntEdit(this);
    KWIntEdit1->setObjectName(QStringLiteral("KWIntEdit1"));
    KWIntEdit1->SetShowButton(false);
    KWIntEdit1->SetTabOnEnter(false);
    SetRedBold(KWFloatEdit1);
    SetRedBold(KWIntEdit1);
    KWMemo1 = new TKWMemo(this);
    KWMemo1->setObjectName(QStringLiteral("KWMemo1"));
    // The memo is one of the stops in m_enterOrder, so Enter is not to be typed into it as a line
    // break.
    KWMemo1->SetWantReturns(false);
    KWMemo1->setFixedHeight(60);
}

// The birthday and the card's "开卡日期" and "截止日期", each off until chosen.
void TMemberDialog::CreateDateFields(const QDate &today)
{
    KWComboBox4 = List(QStringLiteral("KWComboBox4"),
                       {QStringLiteral("无"), QStringLiteral("公历"), QStringLiteral("农历")}, this);
    KWDateEdit1 = DateEdit(QStringLiteral("KWDateEdit1"), today, this);
    KWDateEdit1->setEnabled(false);
    CheckBox1 = new TKWCheckBox(this);
    CheckBox1->setText(QStringLiteral("开卡日期"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    KWDateEdit2 = DateEdit(QStringLiteral("KWDateEdit2"), today, this);
    KWDateEdit2->setEnabled(false);
    ExpiryCheck = new TKWCheckBox(this);
    ExpiryCheck->setText(QStringLiteral("截止日期"));
    ExpiryCheck->setObjectName(QStringLiteral("CheckBox2"));
    // Proposes an end 365 days ahead, not the same day next year: from 1 March 2023 this is 29
    // February 2024. It counts only once the box is ticked.
    KWDateEdit3 = DateEdit(QStringLiteral("KWDateEdit3"), today.addDays(365), this);
    KWDateEdit3->setEnabled(false);
}

// The photo and its menu.
void TMemberDialog::CreatePhoto()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(130, 160);
    Image1->setFrameShape(QFrame::Box);
    Image1->setScaledContents(true);
    Image1->setToolTip(QStringLiteral("会员照片"));
    // A QLabel has no click signal, so eventFilter watches it for the mouse release that opens the
    // menu.
    Image1->installEventFilter(this);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral(" 选择会员照片"), this, &TMemberDialog::ChoosePicture);
}

// The fields with their captions, two to a row.
QGridLayout *TMemberDialog::BuildFieldGrid()
{
    auto *grid = new QGridLayout;
    // Each logical column takes two grid columns, caption and field: column 1 puts the caption in
    // grid column 2 and the field in 3. The caption is returned so that the caller can restyle it.
    const auto place = [grid, this](int row, int column, const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        grid->addWidget(label, row, column * 2, Qt::AlignRight);
        grid->addWidget(field, row, column * 2 + 1);
        return label;
    };
    place(0, 0, QStringLiteral("会员编号"), KWEdit1);
    place(0, 1, QStringLiteral("会员名称"), KWEdit2);
    QFont bold = font();
    bold.setBold(true);
    place(1, 0, QStringLiteral("会员密码"), KWEdit3)->setFont(bold);
    place(1, 1, QStringLiteral("确认密码"), KWEdit4)->setFont(bold);
    place(2, 0, QStringLiteral("会员性别"), KWComboBox1);
    place(2, 1, QStringLiteral("联系手机"), KWEdit5);
    place(3, 0, QStringLiteral("固定电话"), KWEdit6);
    place(3, 1, QStringLiteral("详细地址"), KWEdit7);
    // The level list and its add button share one grid cell through this holder; its margins are
    // zero so that it lines up with the other fields.
    auto *levelRow = new QWidget(this);
    auto *levelLayout = new QHBoxLayout(levelRow);
    levelLayout->setContentsMargins(0, 0, 0, 0);
    levelLayout->addWidget(KWComboBox2, 1);
    levelLayout->addWidget(KWPNGButton1);
    place(4, 0, QStringLiteral("会员级别"), levelRow);
    place(4, 1, QStringLiteral("ID卡内号"), IdCardInnerNoEdit);
    place(5, 0, QStringLiteral("会员状态"), KWComboBox3);
    place(5, 1, QStringLiteral("身份证号"), IdNumberEdit);
    place(6, 0, QStringLiteral("公司名称"), CompanyEdit);
    SetRedBold(place(6, 1, QStringLiteral("消费总额"), KWFloatEdit1));
    SetRedBold(place(7, 0, QStringLiteral("会员积分"), KWIntEdit1));
    auto *birthday = new QWidget(this);
    auto *birthdayLayout = new QHBoxLayout(birthday);
    birthdayLayout->setContentsMargins(0, 0, 0, 0);
    KWComboBox4->setFixedWidth(64);
    KWDateEdit1->setMinimumWidth(110);
    birthdayLayout->addWidget(KWComboBox4);
    birthdayLayout->addWidget(KWDateEdit1, 1);
    place(7, 1, QStringLiteral("会员生日"), birthday);
    // The check boxes stand where the captions would be, so these two pairs are added without
    // place.
    grid->addWidget(CheckBox1, 8, 0, Qt::AlignRight);
    grid->addWidget(KWDateEdit2, 8, 1);
    grid->addWidget(ExpiryCheck, 8, 2, Qt::AlignRight);
    grid->addWidget(KWDateEdit3, 8, 3);
    place(9, 0, QStringLiteral("备注信息"), KWMemo1);
    // The memo was put into a single cell together with its caption. It is taken out of the
    // layout, which does not delete it, and added again across three columns.
    grid->removeWidget(KWMemo1);
    grid->addWidget(KWMemo1, 9, 1, 1, 3);
    return grid;
}

QVBoxLayout *TMemberDialog::BuildPhotoColumn()
{
    auto *photo = new QVBoxLayout;
    photo->addWidget(new QLabel(QStringLiteral("会员照片"), this));
    photo->addWidget(Image1);
    photo->addStretch();
    return photo;
}

// "确定 F2" and "取消 Esc".
QHBoxLayout *TMemberDialog::BuildButtons()
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new TKWButton(QStringLiteral("确定 F2"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new TKWButton(QStringLiteral("取消 Esc"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (TKWButton *b : {btnOK, btnCancel}) {
        // In a dialog, auto-default buttons react to Enter, which here is meant to go from field
        // to field.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    return buttons;
}

// Tab and Enter go through the fields in the order they show.
void TMemberDialog::SetFieldOrder()
{
    // FormKeyDown walks this same list, so a new field has to be added here to be reached by
    // Enter. The button that adds a level is left out and is no stop for Enter.
    m_enterOrder = {KWEdit1,     KWEdit2,      KWEdit3,     KWEdit4,           KWComboBox1, KWEdit5,
                    KWEdit6,     KWEdit7,      KWComboBox2, IdCardInnerNoEdit, KWComboBox3, IdNumberEdit,
                    CompanyEdit, KWFloatEdit1, KWIntEdit1,  KWMemo1,           KWComboBox4, KWDateEdit1,
                    CheckBox1,   KWDateEdit2,  ExpiryCheck, KWDateEdit3};
    for (int i = 1; i < m_enterOrder.size(); ++i)
        setTabOrder(m_enterOrder[i - 1], m_enterOrder[i]);
}

void TMemberDialog::ConnectControls()
{
    // Index 0 is "无", so only a real kind of birthday opens the date; an index of -1 closes it as
    // well.
    connect(KWComboBox4, &QComboBox::currentIndexChanged, this,
            [this](int kind) { KWDateEdit1->setEnabled(kind > 0); });
    connect(CheckBox1, &QCheckBox::toggled, KWDateEdit2, &QWidget::setEnabled);
    connect(ExpiryCheck, &QCheckBox::toggled, KWDateEdit3, &QWidget::setEnabled);
    connect(KWPNGButton1, &TKWPNGButton::OnClick, this, &TMemberDialog::AddLevelClick);
    connect(btnOK, &QPushButton::clicked, this, &TMemberDialog::SaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TMemberDialog::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps the focus where the user left it.
    if (event->spontaneous())
        return;
    // A number is proposed only into an empty field, so one that was set before showing is kept.
    if (Mode == TEditKind::Add && KWEdit1->text().isEmpty())
        KWEdit1->setText(NumberTold(ProposeMemberNumber));
    (Mode == TEditKind::Add ? KWEdit1 : KWEdit2)->setFocus();
}

// Loads first and touches the form only afterwards: if loading fails or finds nobody, mode,
// caption and fields stay as they were.
bool TMemberDialog::EditMember(const QString &cardNo)
{
    TMemberRecord m;
    QByteArray picture;
    bool found = false;
    if (!ReportingFailure([&] { found = LoadMember(cardNo, m, &picture); }) || !found)
        return false;
    Mode = TEditKind::Modify;
    setWindowTitle(QStringLiteral("修改会员"));
    // The number identifies the member and the passwords are not loaded, so these three are
    // locked. The password fields stay empty, and FormKeyDown passes over disabled fields.
    for (QWidget *fixed :
         {static_cast<QWidget *>(KWEdit1), static_cast<QWidget *>(KWEdit3), static_cast<QWidget *>(KWEdit4)})
        fixed->setEnabled(false);
    KWEdit1->setText(m.CardNo);
    KWEdit2->setText(m.Name);
    KWEdit6->setText(m.Tel);
    KWEdit5->setText(m.Mobile);
    KWEdit7->setText(m.Address);
    IdCardInnerNoEdit->setText(m.InnerNo);
    KWComboBox1->SetItemIndex(KWComboBox1->findText(m.Sex));
    // By the level's name: a level deleted since leaves none selected.
    KWComboBox2->SetItemIndex(m.LevelName.isEmpty() ? -1 : KWComboBox2->Items().indexOf(m.LevelName));
    // Clamped to the three items of the list: a stored kind of 5 selects item 2, and -1 selects
    // item 0.
    KWComboBox4->SetItemIndex(qBound(0, m.BirthdayKind, 2));
    if (m.Birthday.isValid())
        KWDateEdit1->SetDate(QDateTime(m.Birthday, QTime()));
    KWDateEdit1->setEnabled(m.BirthdayKind != 0);
    // A member without the date keeps the box unticked and the field disabled, still holding the
    // constructor's preset date.
    const auto showDate = [](TKWCheckBox *box, TKWDateEdit *edit, const QDate &date) {
        if (!date.isValid())
            return;
        edit->SetDate(QDateTime(date, QTime()));
        box->setChecked(true);
        edit->setEnabled(true);
    };
    showDate(CheckBox1, KWDateEdit2, m.DateBegin);
    showDate(ExpiryCheck, KWDateEdit3, m.UpToDate);
    // States 0 and 1 match their items; any other value is shown as the third, "停用".
    KWComboBox3->SetItemIndex(m.CardState == 0 || m.CardState == 1 ? m.CardState : 2);
    IdNumberEdit->setText(m.IdentityNo);
    CompanyEdit->setText(m.Company);
    KWFloatEdit1->SetValue(m.Sum.ToDouble());
    KWIntEdit1->SetValue(m.Points);
    KWMemo1->setPlainText(m.Memo);
    if (!picture.isEmpty())
        ShowPicture(picture);
    return true;
}

// Only reads the fields and checks nothing; SaveClick has the result checked. A birthday of kind
// "无" and dates whose boxes are unticked keep the record's defaults, so a preset date in a
// disabled field never gets into the record.
TMemberRecord TMemberDialog::Record() const
{
    TMemberRecord m;
    m.CardNo = KWEdit1->Text();
    m.Name = KWEdit2->Text();
    m.Sex = KWComboBox1->Text();
    // The id belongs to the selected item. The test on the text avoids asking for an item when no
    // level is selected, and the id is then empty.
    m.LevelId = KWComboBox2->Text().isEmpty() ? QString() : KWComboBox2->ItemEx(KWComboBox2->ItemIndex());
    m.Mobile = KWEdit5->Text();
    m.Tel = KWEdit6->Text();
    m.Address = KWEdit7->Text();
    m.InnerNo = IdCardInnerNoEdit->Text();
    // No selection is index -1, which becomes state 0, the first item; the birthday kind below is
    // treated the same way.
    m.CardState = qMax(0, KWComboBox3->ItemIndex());
    m.IdentityNo = IdNumberEdit->Text();
    m.Company = CompanyEdit->Text();
    m.Sum = Money::FromDouble(KWFloatEdit1->Value());
    m.Points = KWIntEdit1->Value();
    m.Memo = KWMemo1->toPlainText();
    m.BirthdayKind = qMax(0, KWComboBox4->ItemIndex());
    if (m.BirthdayKind != 0)
        m.Birthday = DateOf(KWDateEdit1);
    if (CheckBox1->isChecked())
        m.DateBegin = DateOf(KWDateEdit2);
    if (ExpiryCheck->isChecked())
        m.UpToDate = DateOf(KWDateEdit3);
    return m;
}

// Leads from a refused field to the widget that gets the focus. It gives null for mfNone, so
// callers must rule that out first, as SaveClick does.
QWidget *TMemberDialog::FieldOf(TMemberField field) const
{
    switch (field) {
    case mfCardNo: return KWEdit1;
    case mfName: return KWEdit2;
    case mfPassword: return KWEdit3;
    case mfLevel: return KWComboBox2;
    case mfNone: break;
    }
    return nullptr;
}

void TMemberDialog::SaveClick()
{
    const TMemberRecord m = Record();
    QString text;
    // The passwords are passed separately because the record does not carry them.
    const TMemberField refused = MemberSaveRefusal(m, KWEdit3->Text(), KWEdit4->Text(), text);
    if (refused != mfNone) {
        ShowTipBox(text);
        FieldOf(refused)->setFocus();
        return;
    }
    // Reading the picture is inside the try as well, so an EHallError from it is told like one
    // from the save. In both cases the dialog stays open with the input intact.
    try {
        QByteArray picture;
        if (!m_pictureFile.isEmpty())
            picture = ReadMemberPicture(m_pictureFile);
        // The null pointer says that no file was chosen in this dialog, which an empty array would
        // not make clear. A picture that EditMember merely displayed is therefore not passed on.
        SaveMember(m, Mode == TEditKind::Add, KWEdit3->Text(), m_pictureFile.isEmpty() ? nullptr : &picture);
    } catch (const EHallError &e) {
        ShowTipBox(QStringLiteral("保存失败：") + e.Text());
        return;
    }
    accept();
}

void TMemberDialog::ChoosePicture()
{
    const QString file = Prompts().FileName(TPromptKind::OpenFile, QStringLiteral("选择会员照片"), QString(),
                                            QStringLiteral("JPEG图片（*.jpg;*.jpeg） (*.jpg *.jpeg)"));
    // A cancelled choice leaves the earlier picture and its path in place.
    if (file.isEmpty())
        return;
    QFile f(file);
    // The preview reads at most one byte more than kMemberPictureCap, so a huge file is not loaded
    // whole. The save does not use these bytes but reads the file again from its path.
    if (f.open(QIODevice::ReadOnly))
        ShowPicture(f.read(kMemberPictureCap + 1));
    m_pictureFile = file;
}

void TMemberDialog::ShowPicture(const QByteArray &bytes)
{
    QPixmap picture;
    // Bytes that cannot be decoded leave the pixmap null, and the label then shows no picture. A
    // decoded one is stretched to the label's fixed size.
    picture.loadFromData(bytes);
    Image1->setPixmap(picture);
}

void TMemberDialog::AddLevelClick()
{
    TMemberLevelDialog dialog(this);
    dialog.EditMode = TEditKind::Add;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Items are written as name, "&" and id: the name "金卡" with the id 5 is added as "金卡&5".
    // Record later takes the id from the selected item.
    KWComboBox2->AddItemEx(dialog.KWEdit1->Text().trimmed() + QLatin1Char('&') + dialog.LevelId);
    KWComboBox2->SetItemIndex(KWComboBox2->count() - 1);
}

bool TMemberDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Any mouse button opens the menu, at the lower left corner of the photo. Returning true ends
    // the handling of the event here.
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        PopupMenu1->popup(Image1->mapToGlobal(QPoint(0, Image1->height())));
        return true;
    }
    return TBaseForm::eventFilter(watched, event);
}

void TMemberDialog::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        event->accept();
        SaveClick();
        return;
    case Qt::Key_F12:
        // The key counts as handled even when no card is read, which happens in modify mode or
        // with member cards switched off.
        event->accept();
        if (Mode == TEditKind::Add && gUseMemberCard)
            ReadMemberCard(this, KWEdit1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QWidget *focus = focusWidget();
        const int at = m_enterOrder.indexOf(focus);
        // The focus is on something outside the list, such as a button, so the key goes on to the
        // base form.
        if (at < 0)
            break;
        event->accept();
        // From the name Enter goes to the password only while it can be typed.
        if (focus == KWEdit2 && !KWEdit3->isEnabled())
            return;
        // Goes to the next enabled field: with the birthday kind "无" the date is disabled, and
        // Enter moves from the kind straight to CheckBox1. After the last enabled field the focus
        // stays where it is.
        for (int i = at + 1; i < m_enterOrder.size(); ++i)
            if (m_enterOrder[i]->isEnabled()) {
                m_enterOrder[i]->setFocus();
                return;
            }
        return;
    }
    default: break;
    }
    TBaseForm::FormKeyDown(event);
}

bool RunMemberDialog(const QString &cardNo)
{
    TMemberDialog dialog;
    // An empty number leaves the dialog in add mode. If the member cannot be loaded, the dialog is
    // never shown and the result is false, the same as after a cancel.
    if (!cardNo.isEmpty() && !dialog.EditMember(cardNo))
        return false;
    return dialog.exec() == QDialog::Accepted;
}
