/*
 * Builds and runs the text message window: account and template settings, member and customer
 * lists, the mass-send page and the log. The constructor makes the five tabs first and then loads
 * the settings into them. Lists are filled through RunQuery, and CollectNumbers carries phone
 * numbers from a list to the send page, where Send checks the input, asks the gateway about the
 * content and shows the result. Settings that the rest of the program uses are written to the
 * store and to the gSms globals, so both must change together.
 */
#include "devices/smsform.h"

#include "devices/smsimportdialog.h"
#include "devices/smspassworddialog.h"
#include "devices/core/smsformrules.h"
#include "foundation/waitcursor.h"
#include "controls/kwcombobox.h"
#include "controls/kwnumericedit.h"
#include "controls/lookups/lookupfillers.h"
#include "devices/core/smsgateway.h"
#include "devices/placedcaption.h"
#include "devices/smsmessages.h"
#include "devices/smssendform.h"
#include "devices/smssettings.h"
#include "core/globals.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

namespace {

// Returns the widget with its own type, so a control can be created, placed and assigned to its
// member in one expression.
template <class T>
T *Place(T *widget, int x, int y, int w, int h)
{
    widget->setGeometry(x, y, w, h);
    return widget;
}

QPushButton *Button(const QString &text, QWidget *parent, int x, int y, int w = 80)
{
    return Place(new QPushButton(text, parent), x, y, w, 26);
}

// A template as stored: line breaks as the settings keep them.
QString TemplateText(const QPlainTextEdit *memo)
{
    // toPlainText separates lines with a bare "\n", so each break becomes exactly one "\r\n";
    // ShowTemplate turns them back before the text is edited again.
    return memo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void ShowTemplate(QPlainTextEdit *memo, const QString &key, const QString &defaultText)
{
    memo->setPlainText(ReadSetting(key, defaultText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// The grid's pop-up menu.
void PopupOn(THouseGrid *grid, QMenu *menu)
{
    // The signal gives the position in viewport coordinates, so it is the viewport, not the view,
    // that maps it to the screen; otherwise the menu would be off by the height of the header. The
    // menu is the connection's context, so the connection ends with it.
    QTableView *view = grid->View();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, menu,
                     [view, menu](const QPoint &at) { menu->popup(view->viewport()->mapToGlobal(at)); });
}

// Returns the prompt's answer code. Callers go on only at prYes, so any other answer counts as a
// no.
int Question(const QString &text)
{
    return Prompts().Message(TPromptKind::Question, text, QStringLiteral("系统提示"));
}

} // namespace

TSmsForm::TSmsForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("TF_SMS"));
    setWindowTitle(QStringLiteral("短信发送"));
    // The controls sit at fixed coordinates without layouts, so the window must not be resized.
    setFixedSize(800, 590);
    PageControl1 = Place(new QTabWidget(this), 4, 4, 792, 582);
    // The order of the tabs matters: CollectNumbers opens the send page by its index 3.
    PageControl1->addTab(MakeSettingsPage(), QStringLiteral("短信设置"));
    PageControl1->addTab(MakeMembersPage(), QStringLiteral("会员短信群发"));
    PageControl1->addTab(MakeCustomersPage(), QStringLiteral("客户短信群发"));
    PageControl1->addTab(MakeNumbersPage(), QStringLiteral("自定义短信群发"));
    PageControl1->addTab(MakeLogPage(), QStringLiteral("短信发送查询"));
    PageControl1->setCurrentIndex(0);
    // Must follow the pages, because it writes straight into the controls they create.
    LoadSettings();
    PrepareGrids(this);
}

// Lays out the account box, the three template groups and the parameter note, then connects them.
// A switch is stored as soon as it is clicked, while template texts and the days before a birthday
// wait for their save button and the account fields for a successful login.
QWidget *TSmsForm::MakeSettingsPage()
{
    auto *page = new QWidget;
    auto *account = Place(new QGroupBox(QStringLiteral("短信账户"), page), 8, 6, 770, 96);
    PlacedCaption(QStringLiteral("用户名称："), account, 12, 26);
    AdvEdit_Use = Place(new QLineEdit(account), 80, 22, 130, 22);
    PlacedCaption(QStringLiteral("用户密码："), account, 222, 26);
    AdvEdit_Pass = Place(new QLineEdit(account), 290, 22, 130, 22);
    AdvEdit_Pass->setEchoMode(QLineEdit::Password);
    PlacedCaption(QStringLiteral("选择网络："), account, 432, 26);
    ComboBox1 = Place(new QComboBox(account), 500, 22, 100, 22);
    ComboBox1->addItems({QStringLiteral("网通用户"), QStringLiteral("电信用户")});
    PlacedCaption(QStringLiteral("剩余条数："), account, 612, 26);
    Label18 = Place(new QLabel(QStringLiteral("0条"), account), 680, 26, 80, 16);
    BitBtn1 = Button(QStringLiteral("登录"), account, 80, 58);
    BitBtn2 = Button(QStringLiteral("显示余额"), account, 170, 58);
    BitBtn10 = Button(QStringLiteral("修改密码"), account, 260, 58);
    CheckBox_Run = Place(new QCheckBox(QStringLiteral("软件启动时自动登录"), account), 360, 60, 180, 22);
    CheckBox_Sms_Zt = Place(new QCheckBox(QStringLiteral("启用短信功能"), page), 16, 108, 160, 22);

    // The check box and memo come in as references to the member pointers, so the lambda fills the
    // members itself and returns the group for extra controls. Groups are 108 high and start 112
    // apart (134, 246, 358), which leaves a gap of 4; the last ends at 466, above the note at 472.
    auto templateGroup = [page](QCheckBox *&box, const QString &caption, QPlainTextEdit *&memo, int y) {
        auto *group = Place(new QGroupBox(page), 8, y, 770, 108);
        box = Place(new QCheckBox(caption, group), 10, 4, 200, 22);
        memo = Place(new QPlainTextEdit(group), 10, 28, 660, 72);
        return group;
    };
    QGroupBox *birthday = templateGroup(CheckBox_Hysr, QStringLiteral("会员生日提醒发送短信"), Memo_Hysr, 134);
    PlacedCaption(QStringLiteral("会员生日提前"), birthday, 240, 8);
    KWIntEdit_Hysr = Place(new TKWIntEdit(birthday), 320, 4, 50, 22);
    // The birthday lead time is held to 1 to 99 days, so zero and negative values cannot be saved
    // from here.
    KWIntEdit_Hysr->SetMinValue(1);
    KWIntEdit_Hysr->SetMaxValue(99);
    PlacedCaption(QStringLiteral("天短信提醒"), birthday, 376, 8);
    BitBtn4 = Button(QStringLiteral("保存"), birthday, 680, 74);
    QGroupBox *points = templateGroup(CheckBox_Hycz, QStringLiteral("会员交费时发送短信"), Memo_Hycz, 246);
    BitBtn6 = Button(QStringLiteral("保存"), points, 680, 74);
    QGroupBox *consume = templateGroup(CheckBox_Hyxf, QStringLiteral("会员消费时发送短信"), Memo_Hyxf, 358);
    CheckBox_Hyxfts = Place(new QCheckBox(QStringLiteral("只给储值卡消费的会员发短信"), consume), 240, 4, 220, 22);
    BitBtn8 = Button(QStringLiteral("保存"), consume, 680, 74);

    auto *note = Place(new QPlainTextEdit(page), 8, 472, 770, 76);
    note->setReadOnly(true);
    note->setPlainText(QStringLiteral(
        "参数说明：<会员卡号> <会员姓名> <交费金额> <赠送金额> <消费金额> <累计消费> <本次积分> <当前积分> "
        "<卡内余额> <当前日期> <当前时间> <会员生日>，发送时系统自动替换为会员的实际信息。\n"
        "尖括号中的参数在发送时被替换；短信内容中不能使用 # % & [ ] 这几个字符；每条短信最多60个汉字。"));

    connect(AdvEdit_Use, &QLineEdit::returnPressed, this, [this] { AdvEdit_Pass->setFocus(); });
    connect(AdvEdit_Pass, &QLineEdit::returnPressed, this, [this] { BitBtn1->setFocus(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TSmsForm::Login);
    connect(BitBtn2, &QPushButton::clicked, this, &TSmsForm::ShowBalance);
    connect(BitBtn10, &QPushButton::clicked, this, &TSmsForm::ChangePassword);
    // The switches listen to clicked, which setChecked does not emit. LoadSettings can therefore
    // set the boxes without writing the values back to the store.
    connect(CheckBox_Sms_Zt, &QCheckBox::clicked, this,
            [](bool on) { WriteSettingBool(QStringLiteral("SMS_Zt"), on); });
    connect(CheckBox_Run, &QCheckBox::clicked, this,
            [](bool on) { WriteSettingBool(QStringLiteral("Auto_Smsdl"), on); });
    // This switch and the two after it change the stored value and the global together, so the
    // choice holds for the running program without a restart.
    connect(CheckBox_Hysr, &QCheckBox::clicked, this, [](bool on) {
        WriteSettingBool(QStringLiteral("hysr_SMS"), on);
        gSmsBirthdayOn = on;
    });
    connect(CheckBox_Hyxf, &QCheckBox::clicked, this, [](bool on) {
        WriteSettingBool(QStringLiteral("hyxf_SMS"), on);
        gSmsConsumeOn = on;
    });
    connect(CheckBox_Hycz, &QCheckBox::clicked, this, [](bool on) {
        WriteSettingBool(QStringLiteral("hyjf_SMS"), on);
        gSmsPointsOn = on;
    });
    connect(BitBtn4, &QPushButton::clicked, this, &TSmsForm::SaveBirthdayTemplate);
    connect(BitBtn6, &QPushButton::clicked, this, &TSmsForm::SavePointsTemplate);
    connect(BitBtn8, &QPushButton::clicked, this, &TSmsForm::SaveConsumeTemplate);
    return page;
}

// Gives a list its pop-up menu; `who` is the word for the people in it, put into each caption. The
// first two entries differ only in the flag they pass to CollectNumbers: the current row or all
// rows now shown.
void TSmsForm::AddNumberMenu(THouseGrid *grid, const QString &who)
{
    auto *menu = new QMenu(grid);
    menu->addAction(QStringLiteral("给当前选中的%1发短信").arg(who), this,
                    [this, grid] { CollectNumbers(grid, false); });
    menu->addAction(QStringLiteral("给当前查到的所有%1发短信").arg(who), this,
                    [this, grid] { CollectNumbers(grid, true); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("只显示有电话的%1").arg(who), this, [this, grid] { OnlyWithNumbers(grid); });
    PopupOn(grid, menu);
}

// Builds the member search. The level box, the search button and Enter in the search field all
// lead to SearchMembers, and a double click on a row takes that member's number to the send page.
QWidget *TSmsForm::MakeMembersPage()
{
    auto *page = new QWidget;
    Edit1 = Place(new QLineEdit(page), 8, 8, 300, 24);
    Edit1->setPlaceholderText(QStringLiteral("请输入会员编号、会员姓名、姓名简码、电话号码等信息查询"));
    PlacedCaption(QStringLiteral("会员级别"), page, 320, 12);
    KWComboBox2 = Place(new TKWComboBox(page), 380, 8, 120, 24);
    Button1 = Button(QStringLiteral("查询"), page, 512, 7);
    Button3 = Button(QStringLiteral("群发短信"), page, 600, 7);
    DBGridEh1 = Place(new THouseGrid(page), 8, 40, 770, 510);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // "cMobileTel" has to stay among these columns: NumberField names it, and the column searches
    // in CollectNumbers and OnlyWithNumbers end only when they find it.
    DBGridEh1->SetColumns({
        {QStringLiteral("cId"), QStringLiteral("会员编号"), 90},
        {QStringLiteral("cName"), QStringLiteral("会员姓名"), 90, true, false, TGridColumn::fkCount},
        {QStringLiteral("slevel"), QStringLiteral("会员级别"), 80},
        {QStringLiteral("cLastInteg"), QStringLiteral("会员积分"), 70},
        {QStringLiteral("cMoney"), QStringLiteral("卡内金额"), 80, true, true, TGridColumn::fkSum},
        {QStringLiteral("cSum"), QStringLiteral("累计消费"), 80, true, true, TGridColumn::fkSum},
        {QStringLiteral("cMobileTel"), QStringLiteral("联系电话"), 100},
        {QStringLiteral("cUpToDate"), QStringLiteral("到期日期"), 80},
        {QStringLiteral("cMemo"), QStringLiteral("备注"), 120},
    });
    KWComboBox2->AddItemEx(QStringLiteral("所有级别&"));
    FillMemberLevelCombo(KWComboBox2);
    // The first entry is chosen before currentIndexChanged is connected below, so building the
    // page does not start a member query.
    KWComboBox2->SetItemIndex(0);

    AddNumberMenu(DBGridEh1, QStringLiteral("会员"));
    connect(DBGridEh1->View(), &QAbstractItemView::doubleClicked, this, [this] { CollectNumbers(DBGridEh1, false); });
    connect(Edit1, &QLineEdit::returnPressed, this, &TSmsForm::SearchMembers);
    connect(Button1, &QPushButton::clicked, this, &TSmsForm::SearchMembers);
    connect(KWComboBox2, &QComboBox::currentIndexChanged, this, &TSmsForm::SearchMembers);
    connect(Button3, &QPushButton::clicked, this, [this] { CollectNumbers(DBGridEh1, true); });
    return page;
}

// The customer counterpart of the member page, without a level filter. Its phone column is "cTel",
// which NumberField returns for this grid and which must therefore stay in the column list.
QWidget *TSmsForm::MakeCustomersPage()
{
    auto *page = new QWidget;
    Edit3 = Place(new QLineEdit(page), 8, 8, 300, 24);
    Edit3->setPlaceholderText(QStringLiteral("请输入客户编号、客户姓名、姓名简码、电话号码等信息查询"));
    Button10 = Button(QStringLiteral("查询"), page, 320, 7);
    Button12 = Button(QStringLiteral("群发短信"), page, 408, 7);
    DBGridEh2 = Place(new THouseGrid(page), 8, 40, 770, 510);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->SetColumns({
        {QStringLiteral("cID"), QStringLiteral("客户编号"), 90},
        {QStringLiteral("cName"), QStringLiteral("客户名称"), 160, true, false, TGridColumn::fkCount},
        {QStringLiteral("cTel"), QStringLiteral("联系电话"), 110},
        {QStringLiteral("cAddr"), QStringLiteral("联系地址"), 200},
        {QStringLiteral("cMemo"), QStringLiteral("备注"), 150},
    });
    AddNumberMenu(DBGridEh2, QStringLiteral("客户"));
    connect(Edit3, &QLineEdit::returnPressed, this, &TSmsForm::SearchCustomers);
    connect(Button10, &QPushButton::clicked, this, &TSmsForm::SearchCustomers);
    connect(Button12, &QPushButton::clicked, this, [this] { CollectNumbers(DBGridEh2, true); });
    return page;
}

// Builds the send page: the numbers on the left, and on the right a stack that shows either the
// message to write or the result of the last sending.
QWidget *TSmsForm::MakeNumbersPage()
{
    auto *page = new QWidget;
    auto *numbers = Place(new QGroupBox(QStringLiteral("要发送的手机号"), page), 8, 6, 220, 544);
    Memo_Tel = Place(new QPlainTextEdit(numbers), 8, 22, 204, 420);
    Label12 = Place(new QLabel(QStringLiteral("共有0个电话"), numbers), 8, 448, 200, 16);
    btnImportTxt = Button(QStringLiteral("导入文本文件"), numbers, 8, 472, 100);
    btnImportExcel = Button(QStringLiteral("导入EXCEL文件"), numbers, 112, 472, 100);
    // A button styled as a link, so it still takes the keyboard focus and gives the ordinary
    // clicked signal.
    lblCheckTel = Place(new QPushButton(QStringLiteral("检查手机号"), numbers), 8, 508, 70, 18);
    lblCheckTel->setFlat(true);
    lblCheckTel->setCursor(Qt::PointingHandCursor);
    lblCheckTel->setStyleSheet(
        QStringLiteral("QPushButton { color: blue; text-decoration: underline; border: none; text-align: left; }"));

    Notebook1 = Place(new QStackedWidget(page), 236, 6, 542, 544);
    auto *sendPage = new QWidget;
    auto *content = Place(new QGroupBox(QStringLiteral("发送内容"), sendPage), 0, 0, 542, 480);
    Memo_SMS = Place(new QPlainTextEdit(content), 8, 22, 526, 380);
    Label14 = Place(new QLabel(QStringLiteral("您还可以输入60个汉字"), content), 8, 410, 300, 16);
    Place(new QLabel(QStringLiteral("群发短信内容中不能使用参数，也不能使用 # % & [ ] 这几个字符。"), content), 8, 436,
          520, 16);
    Button8 = Button(QStringLiteral("内容检查"), sendPage, 270, 500);
    Button4 = Button(QStringLiteral("发送"), sendPage, 360, 500);
    Button5 = Button(QStringLiteral("退出"), sendPage, 450, 500);
    auto *resultPage = new QWidget;
    auto *result = Place(new QGroupBox(QStringLiteral("返回信息"), resultPage), 0, 0, 542, 480);
    Memo_Resut = Place(new QPlainTextEdit(result), 8, 22, 526, 448);
    Memo_Resut->setReadOnly(true);
    btnBack = Button(QStringLiteral("返回"), resultPage, 450, 500);
    // The order sets the stack's indexes: 0 is the message, 1 the result. Send switches to 1 and
    // the back button to 0.
    Notebook1->addWidget(sendPage);
    Notebook1->addWidget(resultPage);

    // textChanged also fires when the text is set by code, so the count follows numbers that come
    // from the lists or an import as well as typed ones.
    connect(Memo_Tel, &QPlainTextEdit::textChanged, this,
            [this] { Label12->setText(NumberCountText(Memo_Tel->toPlainText())); });
    connect(Memo_SMS, &QPlainTextEdit::textChanged, this,
            [this] { Label14->setText(SmsCounterText(Memo_SMS->toPlainText())); });
    connect(btnImportTxt, &QPushButton::clicked, this, &TSmsForm::ImportText);
    connect(btnImportExcel, &QPushButton::clicked, this, &TSmsForm::ImportExcel);
    connect(lblCheckTel, &QPushButton::clicked, this, &TSmsForm::CheckNumbers);
    // The message for legal content is shown here and not in CheckContent, because Send runs the
    // same check and should go on without a prompt when it passes.
    connect(Button8, &QPushButton::clicked, this, [this] {
        if (CheckContent())
            ShowSmsInfo(QStringLiteral("检查完成，输入内容全部合法！"));
    });
    connect(Button4, &QPushButton::clicked, this, &TSmsForm::Send);
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnBack, &QPushButton::clicked, this, [this] { Notebook1->setCurrentIndex(0); });
    return page;
}

// Builds the log page. Both dates start at today, so the first query covers a single day unless
// the dates are changed or a range is picked from the arrow menu.
QWidget *TSmsForm::MakeLogPage()
{
    auto *page = new QWidget;
    PlacedCaption(QStringLiteral("查询时间："), page, 8, 12);
    DateTimePicker1 = Place(new QDateEdit(CurrentDateTime().date(), page), 72, 8, 110, 24);
    PlacedCaption(QStringLiteral("至"), page, 188, 12);
    DateTimePicker2 = Place(new QDateEdit(CurrentDateTime().date(), page), 206, 8, 110, 24);
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    PlacedCaption(QStringLiteral("查询条件："), page, 326, 12);
    Edit2 = Place(new QLineEdit(page), 390, 8, 150, 24);
    Edit2->setPlaceholderText(QStringLiteral("可以输入电话号码、短信内容查询"));
    btnRange = Place(new QToolButton(page), 544, 8, 30, 24);
    btnRange->setPopupMode(QToolButton::InstantPopup);
    btnRange->setArrowType(Qt::DownArrow); // drawn, so the button does not stand there blank
    auto *ranges = new QMenu(btnRange);
    int range = 0;
    for (const char *caption : {"今天", "本周", "本月", "本年", "所有"}) {
        // `range` is captured by value, so each entry keeps its own number: "今天" is 0, "本月" is 2
        // and "所有" is 4. SmsLogRange receives that number, so the captions cannot be reordered on
        // their own.
        ranges->addAction(QString::fromUtf8(caption), this, [this, range] { QueryLogRange(range); });
        ++range;
    }
    btnRange->setMenu(ranges);
    Button6 = Button(QStringLiteral("查询"), page, 580, 7, 60);
    Button7 = Button(QStringLiteral("导出"), page, 646, 7, 60);
    Button9 = Button(QStringLiteral("清除"), page, 712, 7, 60);
    dxDBGrid1 = Place(new THouseGrid(page), 8, 40, 770, 510);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    dxDBGrid1->SetColumns({
        // Fitted to the grid's width.
        {QStringLiteral("Date_Time"), QStringLiteral("日期"), 130},
        {QStringLiteral("Tel"), QStringLiteral("电话号码"), 100, true, false, TGridColumn::fkCount},
        {QStringLiteral("nr"), QStringLiteral("发送内容"), 220},
        {QStringLiteral("zt"), QStringLiteral("发送状态"), 120},
        {QStringLiteral("U_Name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("bz"), QStringLiteral("短信类型"), 70},
    });
    auto *menu = new QMenu(dxDBGrid1);
    menu->addAction(QStringLiteral("导出"), this, &TSmsForm::ExportLog);
    menu->addAction(QStringLiteral("查看"));
    menu->addAction(QStringLiteral("清除"), this, &TSmsForm::ClearLog);
    PopupOn(dxDBGrid1, menu);
    connect(Edit2, &QLineEdit::returnPressed, this, &TSmsForm::QueryLog);
    connect(Button6, &QPushButton::clicked, this, &TSmsForm::QueryLog);
    connect(Button7, &QPushButton::clicked, this, &TSmsForm::ExportLog);
    connect(Button9, &QPushButton::clicked, this, &TSmsForm::ClearLog);
    return page;
}

// Fills the settings page from the store. With the message function off, the account fields and
// the other switches stay as they were built, and the memos show the default templates with a lead
// time of 1 day, whatever is stored for them.
void TSmsForm::LoadSettings()
{
    const bool on = ReadSettingBool(QStringLiteral("SMS_Zt"), false);
    CheckBox_Sms_Zt->setChecked(on);
    if (on) {
        AdvEdit_Use->setText(ReadSetting(QStringLiteral("SMS_Name"), QString()));
        AdvEdit_Pass->setText(ReadSmsPassword());
        // Keeps a stored network number within the two entries of the box: 7 becomes 1 and -3
        // becomes 0.
        ComboBox1->setCurrentIndex(qBound(0, ReadSettingInt(QStringLiteral("SMS_Net"), 0), 1));
        // This form's defaults differ from the running program's for these two switches.
        CheckBox_Run->setChecked(ReadSettingBool(QStringLiteral("Auto_Smsdl"), false));
        CheckBox_Hyxfts->setChecked(ReadSettingBool(QStringLiteral("Hyxf_Ts"), true));
        CheckBox_Hysr->setChecked(ReadSettingBool(QStringLiteral("hysr_SMS"), false));
        CheckBox_Hycz->setChecked(ReadSettingBool(QStringLiteral("hyjf_SMS"), false));
        CheckBox_Hyxf->setChecked(ReadSettingBool(QStringLiteral("hyxf_SMS"), false));
        ShowTemplate(Memo_Hysr, QStringLiteral("hysr_nr"), DefaultBirthdayTemplate());
        ShowTemplate(Memo_Hycz, QStringLiteral("hyjf_nr"), DefaultPointsTemplate());
        ShowTemplate(Memo_Hyxf, QStringLiteral("hyxf_nr"), DefaultConsumeTemplate());
        KWIntEdit_Hysr->SetValue(ReadSettingInt(QStringLiteral("Hysr_Ts"), 1));
    } else {
        Memo_Hysr->setPlainText(DefaultBirthdayTemplate());
        Memo_Hycz->setPlainText(DefaultPointsTemplate());
        Memo_Hyxf->setPlainText(DefaultConsumeTemplate());
        KWIntEdit_Hysr->SetValue(1);
    }
}

// Logs in with the typed account and only then stores it. Every refusal returns early, so a failed
// attempt leaves the stored settings and the globals as they were. Both fields are trimmed, so
// blanks around a name or password are neither sent nor saved.
void TSmsForm::Login()
{
    const QString user = AdvEdit_Use->text().trimmed();
    const QString password = AdvEdit_Pass->text().trimmed();
    if (user.isEmpty()) {
        ShowSmsInfo(QStringLiteral("用户名称不能为空,请重新输入！"), AdvEdit_Use);
        return;
    }
    if (password.isEmpty()) {
        ShowSmsInfo(QStringLiteral("用户密码不能为空,请重新输入！"), AdvEdit_Pass);
        return;
    }
    const int net = ComboBox1->currentIndex();
    // The box index chooses the endpoints, so the order of the two network names on the settings
    // page must match the numbering SmsNetworkEndpoints uses.
    const QString server = SmsNetworkEndpoints(net);
    const int code = SmsLogin(user, password, server);
    if (code == smsNoSuchUser) {
        ShowSmsInfo(QStringLiteral("用户名不存在或错误，请重新输入！"), AdvEdit_Use);
        return;
    }
    if (code == smsWrongPassword) {
        ShowSmsInfo(QStringLiteral("密码错误，请重新输入！"), AdvEdit_Pass);
        return;
    }
    // The two codes handled above put the focus on the field to correct; any other failure is
    // reported as a network problem.
    if (code != smsOk) {
        ShowSmsInfo(QStringLiteral("登录出错,请检查网络！"), AdvEdit_Use);
        return;
    }
    ShowSmsInfo(QStringLiteral("登录成功！"));
    // The login has worked, and the switch now decides what is kept. With it on, the account goes
    // to the store and the globals; with it off, the name and password are emptied in both, and
    // automatic login is turned off.
    const bool on = CheckBox_Sms_Zt->isChecked();
    WriteSettingBool(QStringLiteral("SMS_Zt"), on);
    gSmsOn = on;
    if (on) {
        WriteSetting(QStringLiteral("SMS_Name"), user);
        WriteSmsPassword(password);
        WriteSettingInt(QStringLiteral("SMS_Net"), net);
        WriteSettingBool(QStringLiteral("Auto_Smsdl"), CheckBox_Run->isChecked());
        gSmsUser = user;
        gSmsPassword = password;
    } else {
        WriteSetting(QStringLiteral("SMS_Name"), QString());
        WriteSmsPassword(QString());
        WriteSettingInt(QStringLiteral("SMS_Net"), 0);
        WriteSettingBool(QStringLiteral("Auto_Smsdl"), false);
        gSmsUser.clear();
        gSmsPassword.clear();
    }
    gSmsNet = net;
    // The endpoints of this login are kept in either case, in the store and in the running
    // program.
    WriteSetting(QStringLiteral("Net_Str"), server);
    gSmsServer = server;
    // Comes last because the balance can be asked only within a logged-in session.
    ShowBalance();
}

// The balance is counted in tenths of a message, and whole-number division drops the rest: 1234
// shows as 123. On a code other than success or not logged in, the label keeps its last value and
// nothing is reported.
void TSmsForm::ShowBalance()
{
    int balance = 0;
    const int code = QuerySmsBalance(balance);
    if (code == smsOk)
        Label18->setText(QString::number(balance / 10) + QStringLiteral("条"));
    else if (code == smsNotLoggedIn)
        ShowSmsInfo(QStringLiteral("用户未登录，请先登录！"));
}

void TSmsForm::ChangePassword()
{
    TSmsPasswordDialog form(this);
    form.exec();
}

bool TSmsForm::CheckTemplateText(QPlainTextEdit *memo)
{
    return CheckSmsMemo(memo, true);
}

// Stores the text and the lead time, and sets the globals SendBirthdaySms reads. A text that fails
// the check returns first, so neither of the two is saved without the other.
void TSmsForm::SaveBirthdayTemplate()
{
    if (!CheckTemplateText(Memo_Hysr))
        return;
    WriteSetting(QStringLiteral("hysr_nr"), TemplateText(Memo_Hysr));
    gSmsBirthdayText = TemplateText(Memo_Hysr);
    WriteSettingInt(QStringLiteral("Hysr_Ts"), KWIntEdit_Hysr->Value());
    gSmsBirthdayDays = KWIntEdit_Hysr->Value();
    ShowSmsInfo(QStringLiteral("保存成功！"));
}

void TSmsForm::SavePointsTemplate()
{
    if (!CheckTemplateText(Memo_Hycz))
        return;
    WriteSetting(QStringLiteral("hyjf_nr"), TemplateText(Memo_Hycz));
    gSmsPointsText = TemplateText(Memo_Hycz);
    ShowSmsInfo(QStringLiteral("保存成功！"));
}

// Besides the text, this saves the switch for stored-value card payers. That switch has no click
// handler of its own, so a change to it is lost unless this button is pressed.
void TSmsForm::SaveConsumeTemplate()
{
    if (!CheckTemplateText(Memo_Hyxf))
        return;
    WriteSetting(QStringLiteral("hyxf_nr"), TemplateText(Memo_Hyxf));
    gSmsConsumeText = TemplateText(Memo_Hyxf);
    WriteSettingBool(QStringLiteral("Hyxf_Ts"), CheckBox_Hyxfts->isChecked());
    gSmsConsumeAsk = CheckBox_Hyxfts->isChecked();
    ShowSmsInfo(QStringLiteral("保存成功！"));
}

// The shared path of the list queries: `open` fills the query, and `action` is the start of the
// error message. When it throws, the grid keeps the rows it had. `open` runs before this method
// returns, so callers may capture local values and controls.
void TSmsForm::RunQuery(THouseGrid *grid, const QString &action, const std::function<void(TQuery &)> &open)
{
    TWaitCursor wait;
    // Removes the filter OnlyWithNumbers may have left; otherwise new rows without a phone number
    // would be hidden. It is gone even if the query then fails.
    grid->Proxy()->setFilterRegularExpression(QString());
    TQuery query;
    try {
        open(query);
    } catch (const EHallError &e) {
        ShowErrorDlg(action + QStringLiteral("时发生错误!原因:") + e.Text());
        return;
    }
    grid->SetData(query);
}

void TSmsForm::SearchMembers()
{
    // The level passed to the query is the value ItemEx gives for the chosen entry, not the
    // caption on show.
    const QString level = KWComboBox2->ItemEx(KWComboBox2->ItemIndex());
    RunQuery(DBGridEh1, QStringLiteral("查询会员"),
             [this, level](TQuery &q) { OpenSmsMembers(q, Edit1->text(), level); });
}

void TSmsForm::SearchCustomers()
{
    RunQuery(DBGridEh2, QStringLiteral("查询客户"), [this](TQuery &q) { OpenSmsCustomers(q, Edit3->text()); });
}

// Any grid but the member grid gets the customer field, so a third list with another phone column
// needs a case here.
QString TSmsForm::NumberField(THouseGrid *grid) const
{
    return grid == DBGridEh1 ? QStringLiteral("cMobileTel") : QStringLiteral("cTel");
}

// Replaces the numbers on the send page with those from a list and opens that page. With `allRows`
// it takes the rows the proxy shows, so a filter set by OnlyWithNumbers also limits what is
// collected. An empty list changes nothing.
void TSmsForm::CollectNumbers(THouseGrid *grid, bool allRows)
{
    QSortFilterProxyModel *proxy = grid->Proxy();
    if (proxy->rowCount() == 0)
        return;
    int column = 0;
    while (grid->Model()->Columns().value(column).FieldName != NumberField(grid))
        ++column;
    // Rows are counted as shown, but the values lie in the source model, so each row is mapped
    // first. With a filter on, shown row 0 may be source row 5, and reading row 0 directly would
    // give another person's number.
    auto numberAt = [&](int proxyRow) {
        const int row = proxy->mapToSource(proxy->index(proxyRow, 0)).row();
        return grid->Model()->RawValue(row, column).toString().trimmed();
    };
    QStringList numbers;
    if (allRows) {
        for (int r = 0; r < proxy->rowCount(); ++r)
            numbers << numberAt(r);
        // The whole list goes through MobileNumbers, while a single pick below is taken as it
        // stands.
        numbers = MobileNumbers(numbers);
    } else {
        // With no current row the index is -1, which becomes 0, so the first row is used; the
        // check at the top guarantees there is one.
        const int current = qMax(0, grid->View()->currentIndex().row());
        if (!numberAt(current).isEmpty())
            numbers << numberAt(current);
    }
    Memo_Tel->setPlainText(numbers.join(QLatin1Char('\n')));
    PageControl1->setCurrentIndex(3);
}

// Hides the rows whose phone field has no visible character; a field of blanks only counts as
// empty. The filter works on the proxy, so the rows stay loaded and come back with the next query.
void TSmsForm::OnlyWithNumbers(THouseGrid *grid)
{
    if (grid->Proxy()->rowCount() == 0)
        return;
    int column = 0;
    while (grid->Model()->Columns().value(column).FieldName != NumberField(grid))
        ++column;
    grid->Proxy()->setFilterKeyColumn(column);
    grid->Proxy()->setFilterRegularExpression(QStringLiteral("\\S"));
}

// An accepted import replaces the numbers already entered, while a cancelled one leaves them. The
// dialog is a local object, so its memo can still be read after exec returns. ImportExcel works
// the same way.
void TSmsForm::ImportText()
{
    TSmsTextImportDialog form(this);
    if (form.exec() == QDialog::Accepted)
        Memo_Tel->setPlainText(form.Memo1->toPlainText().trimmed());
}

void TSmsForm::ImportExcel()
{
    TSmsExcelImportDialog form(this);
    if (form.exec() == QDialog::Accepted)
        Memo_Tel->setPlainText(form.Memo1->toPlainText().trimmed());
}

// Reports the first illegal number and selects it in the memo, so several bad numbers are found
// one after another by repeating the check.
void TSmsForm::CheckNumbers()
{
    if (Memo_Tel->toPlainText().trimmed().isEmpty()) {
        ShowSmsInfo(QStringLiteral("请输入发送短信手机号码！"), Memo_Tel);
        return;
    }
    const QStringList lines = MemoLines(Memo_Tel->toPlainText());
    const int bad = FindIllegalNumber(lines);
    if (bad < 0) {
        ShowSmsInfo(QStringLiteral("检查完成，所有手机号全部合法！"));
        return;
    }
    const QString t = lines.at(bad).trimmed();
    ShowSmsInfo(QStringLiteral("有非法的手机号[") + t + QStringLiteral("]，请修改后再发送短信！"));
    // `bad` is an index into the list and is used here as a block number too, so MemoLines has to
    // give one entry for each line of the memo.
    const QTextBlock block = Memo_Tel->document()->findBlockByNumber(bad);
    SelectInMemo(Memo_Tel, block.position(), static_cast<int>(t.size()));
}

// Asks the gateway whether the content may be sent, and returns true only on its success code. It
// shows the reason for a refusal itself, so callers just stop. It needs a login, since the
// question goes through the session.
bool TSmsForm::CheckContent()
{
    const QString text = SmsTrim(Memo_SMS->toPlainText());
    if (text.isEmpty()) {
        ShowSmsInfo(QStringLiteral("请输入短信内容！"), Memo_SMS);
        return false;
    }
    QString answer;
    const int code = SmsCheckContent(text, answer);
    if (code == smsOk)
        return true;
    if (code == smsNotLoggedIn) {
        ShowSmsInfo(QStringLiteral("用户未登录，请先登录！"));
        return false;
    }
    ShowMessageBox(answer, gProductTitle);
    // Takes the word between the first "(" and the next ")" of the answer: "x(abc)y" becomes
    // "abc)y" and then "abc". Without brackets the word is empty and only the focus moves.
    const QString word = answer.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
    // Searches the memo's full text, not the trimmed copy that was checked, so the position fits
    // the selection in the memo.
    const int at = word.isEmpty() ? -1 : static_cast<int>(Memo_SMS->toPlainText().indexOf(word));
    if (at >= 0)
        SelectInMemo(Memo_SMS, at, static_cast<int>(word.size()));
    else
        Memo_SMS->setFocus();
    return false;
}

// Checks run from the cheapest to the dearest: empty fields, then length, then the gateway.
// Nothing is sent until all have passed.
void TSmsForm::Send()
{
    if (Memo_Tel->toPlainText().trimmed().isEmpty()) {
        ShowSmsInfo(QStringLiteral("发送手机号不能为空,请重新输入！"), Memo_Tel);
        return;
    }
    const QString text = SmsTrim(Memo_SMS->toPlainText());
    if (text.isEmpty()) {
        ShowSmsInfo(QStringLiteral("短信内容不能为空,请重新输入！"), Memo_SMS);
        return;
    }
    // 120 corresponds to the 60 Chinese characters named on the settings page when each counts as
    // two. A longer text is only questioned and can still be sent.
    if (ByteWidth(text) > 120 && Question(QStringLiteral("短信内容过长，可能会导致内容接收不全，是否继续?")) != prYes)
        return;
    if (!CheckContent())
        return;
    const TMassSendResult result = SendMassSms(Memo_Tel->toPlainText(), text, LogSmsRecord);
    Memo_Resut->setPlainText(result.Text);
    Notebook1->setCurrentIndex(1);
}

void TSmsForm::QueryLog()
{
    RunQuery(dxDBGrid1, QStringLiteral("查询短信记录"),
             [this](TQuery &q) { OpenSmsLog(q, DateTimePicker1->date(), DateTimePicker2->date(), Edit2->text()); });
}

// Puts the range into the date fields and then runs the normal query, so the dates on show are the
// ones searched. The text condition stays in force.
void TSmsForm::QueryLogRange(int range)
{
    QDate from, to;
    SmsLogRange(range, CurrentDateTime().date(), from, to);
    DateTimePicker1->setDate(from);
    DateTimePicker2->setDate(to);
    QueryLog();
}

void TSmsForm::ExportLog()
{
    if (dxDBGrid1->Proxy()->rowCount() == 0)
        return;
    // The success message appears only when the export returns true.
    if (ExportGridToXls(dxDBGrid1, this))
        ShowMessageBox(QStringLiteral("导出完成！"), gProductTitle);
}

// Clears the whole log, not just the rows found: ClearSmsLog is given neither the dates nor the
// search text. After an error the grid is left alone; after success the query runs again so that
// cleared rows do not stay on show.
void TSmsForm::ClearLog()
{
    if (Question(QStringLiteral("是否要清除所有的短信记录?")) != prYes)
        return;
    try {
        ClearSmsLog();
    } catch (const EHallError &e) {
        ShowErrorDlg(QStringLiteral("清除短信记录时发生错误!原因:") + e.Text());
        return;
    }
    QueryLog();
}
