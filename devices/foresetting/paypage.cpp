/*
 * Builds the three tabs for mobile payment, moves a TPaySettings between their controls and
 * storage, and runs a trial payment. The constructor creates every control; LoadSettings then
 * fills the printer list before SetFields puts the stored values in, and Settings gathers the
 * controls back into one record. CheckAndSave passes that record through the check and then writes
 * it. A trial payment goes through CheckAndSave first, so pressing a test button also stores the
 * whole page. Edits live in the controls until they are written.
 */
#include "devices/foresetting/paypage.h"

#include "core/prompts.h"
#include "core/textutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The default of 32767 is QLineEdit's own limit, so a call without a length changes nothing. A
// shorter limit such as 60 also cuts text that setText puts in, not just typing.
QLineEdit *Edit(QWidget *parent, const char *name, int maxLength = 32767)
{
    auto *edit = Named(new QLineEdit(parent), name);
    edit->setMaxLength(maxLength);
    return edit;
}

QLineEdit *AmountEdit(QWidget *parent, const char *name)
{
    auto *edit = Edit(parent, name);
    // At most two decimals: 0.01 can be typed, 0.001 cannot. The field is the validator's parent,
    // so both are deleted together.
    auto *validator = new QDoubleValidator(-99999999.0, 99999999.0, 2, edit);
    // The validator's default is scientific notation, which would let text such as 1e5 through.
    validator->setNotation(QDoubleValidator::StandardNotation);
    edit->setValidator(validator);
    // A preset amount means that a trial payment needs nothing but the pay code.
    edit->setText(QStringLiteral("0.01"));
    return edit;
}

void SystemMessage(const QString &text)
{
    Prompts().Message(TPromptKind::MessageBox, text, QStringLiteral("系统信息"));
}

// The test area of a payment page: amount, pay code (Enter presses the button) and the button.
void AddTestArea(QFormLayout *form, QLineEdit *amount, QLineEdit *code, QPushButton *button)
{
    form->addRow(QStringLiteral("付款金额："), amount);
    form->addRow(QStringLiteral("扫描或输入付款码："), code);
    form->addRow(button);
    // click() emits the button's clicked signal, so Enter takes the same way into TestPay as the
    // mouse. A scanner that ends its code with Enter starts the payment by itself.
    QObject::connect(code, &QLineEdit::returnPressed, button, &QPushButton::click);
}

} // namespace

TPayPage::TPayPage(QWidget *parent) : QWidget(parent)
{
    PageControl2 = Named(new QTabWidget(this), "PageControl2");
    // The order of the tabs is fixed by CheckSettings, which uses TPayCheck::SubPage as the tab
    // index: 0 is Alipay, 1 WeChat, 2 printing. A tab moved or put in between would make a failed
    // check open the wrong one.
    PageControl2->addTab(MakeAlipayPage(), QStringLiteral("支付宝授权及配置"));
    PageControl2->addTab(MakeWeChatPage(), QStringLiteral("微信授权及配置"));
    PageControl2->addTab(MakePrintPage(), QStringLiteral("打印设置"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl2);
}

QWidget *TPayPage::MakeAlipayPage()
{
    // The page has no parent yet; addTab in the constructor gives it to the tab widget, which then
    // owns it with its controls.
    auto *page = new QWidget;
    CheckBox_Zfb = Named(new QCheckBox(QStringLiteral("启动支付宝支付功能"), page), "CheckBox_Zfb");
    CheckBox_Zfbzf =
        Named(new QCheckBox(QStringLiteral("只使用支付宝结账功能，不启用扫码支付"), page), "CheckBox_Zfbzf");
    AdvEdit_ZfbAppID = Edit(page, "AdvEdit_ZfbAppID", 60);
    AdvEdit_ZfbSpbt = Edit(page, "AdvEdit_ZfbSpbt");
    AdvEdit_Zfbsswj = Edit(page, "AdvEdit_Zfbsswj");
    // The path cannot be typed; it changes through the file dialog below or through SetFields.
    AdvEdit_Zfbsswj->setReadOnly(true);
    KeyFileButton = Named(new QPushButton(QStringLiteral("..."), page), "btn_Zfbsswj");
    AdvEdit_ZfbTest = AmountEdit(page, "AdvEdit_ZfbTest");
    AdvEdit4 = Edit(page, "AdvEdit4");
    Button2 = Named(new QPushButton(QStringLiteral("测试支付"), page), "Button2");
    auto *form = new QFormLayout(page);
    form->addRow(CheckBox_Zfb);
    form->addRow(CheckBox_Zfbzf);
    form->addRow(QStringLiteral("App ID："), AdvEdit_ZfbAppID);
    form->addRow(QStringLiteral("商品标题："), AdvEdit_ZfbSpbt);
    auto *key = new QHBoxLayout;
    key->addWidget(AdvEdit_Zfbsswj, 1);
    key->addWidget(KeyFileButton);
    form->addRow(QStringLiteral("私钥文件："), key);
    AddTestArea(form, AdvEdit_ZfbTest, AdvEdit4, Button2);
    connect(KeyFileButton, &QPushButton::clicked, this, [this] {
        const QString file = Prompts().FileName(TPromptKind::OpenFile, QStringLiteral("私钥文件"), QString(),
                                                QStringLiteral("SSL证书 (*.pem)"));
        // An empty name keeps the path chosen before.
        if (!file.isEmpty())
            AdvEdit_Zfbsswj->setText(file);
    });
    connect(Button2, &QPushButton::clicked, this, [this] { TestPay(false); });
    return page;
}

QWidget *TPayPage::MakeWeChatPage()
{
    auto *page = new QWidget;
    CheckBox_Wx = Named(new QCheckBox(QStringLiteral("启动微信支付功能"), page), "CheckBox_Wx");
    CheckBox_WxZf = Named(new QCheckBox(QStringLiteral("只使用微信结账功能，不启用扫码支付"), page), "CheckBox_WxZf");
    AdvEdit_APP_ID = Edit(page, "AdvEdit_APP_ID", 60);
    AdvEdit_Wxspbt = Edit(page, "AdvEdit_Wxspbt");
    AdvEdit_MCH_ID = Edit(page, "AdvEdit_MCH_ID", 60);
    AdvEdit_KEYID = Edit(page, "AdvEdit_KEYID", 60);
    // Password mode hides the characters on the screen only; text() still gives Settings the real
    // key.
    AdvEdit_KEYID->setEchoMode(QLineEdit::Password);
    AdvEdit1 = AmountEdit(page, "AdvEdit1");
    AdvEdit2 = Edit(page, "AdvEdit2");
    Button4 = Named(new QPushButton(QStringLiteral("测试支付"), page), "Button4");
    auto *form = new QFormLayout(page);
    form->addRow(CheckBox_Wx);
    form->addRow(CheckBox_WxZf);
    form->addRow(QStringLiteral("公众号ID："), AdvEdit_APP_ID);
    form->addRow(QStringLiteral("商品标题："), AdvEdit_Wxspbt);
    form->addRow(QStringLiteral("商 户 号："), AdvEdit_MCH_ID);
    form->addRow(QStringLiteral("密钥(Key)："), AdvEdit_KEYID);
    AddTestArea(form, AdvEdit1, AdvEdit2, Button4);
    connect(Button4, &QPushButton::clicked, this, [this] { TestPay(true); });
    return page;
}

QWidget *TPayPage::MakePrintPage()
{
    auto *page = new QWidget;
    CheckBox_dyxp = Named(new QCheckBox(QStringLiteral("支付成功后打印小票"), page), "CheckBox_dyxp");
    AdvComboBox_Dyj = Named(new QComboBox(page), "AdvComboBox_Dyj");
    AdvComboBox_Dyj->setEditable(true);
    CheckBox_Qz = Named(new QCheckBox(QStringLiteral("自动切纸"), page), "CheckBox_Qz");
    AdvEdit_Mdid = Edit(page, "AdvEdit_Mdid");
    AdvEdit_Mdmc = Edit(page, "AdvEdit_Mdmc");
    AdvEdit_Dysl = Edit(page, "AdvEdit_Dysl");
    // Typing is held to 0 to 999. The validator does not stop the field from being emptied, which
    // Settings reads as 0.
    AdvEdit_Dysl->setValidator(new QIntValidator(0, 999, AdvEdit_Dysl));
    AdvEdit_Dykh = Edit(page, "AdvEdit_Dykh");
    AdvEdit_Dykh->setValidator(new QIntValidator(0, 999, AdvEdit_Dykh));
    auto *form = new QFormLayout(page);
    form->addRow(CheckBox_dyxp);
    form->addRow(QStringLiteral("选择打印机："), AdvComboBox_Dyj);
    form->addRow(CheckBox_Qz);
    form->addRow(QStringLiteral("门店代码："), AdvEdit_Mdid);
    form->addRow(QStringLiteral("门店名称："), AdvEdit_Mdmc);
    auto *copies = new QHBoxLayout;
    copies->addWidget(new QLabel(QStringLiteral("打印"), page));
    copies->addWidget(AdvEdit_Dysl);
    copies->addWidget(new QLabel(QStringLiteral("张小票"), page));
    copies->addWidget(new QLabel(QStringLiteral("小票结尾留"), page));
    copies->addWidget(AdvEdit_Dykh);
    copies->addWidget(new QLabel(QStringLiteral("行空行"), page));
    form->addRow(copies);
    return page;
}

// The counterpart of Settings: a field added to TPaySettings needs its line in both, or it is lost
// between loading and saving. The trial amounts and pay codes are left out, as they are no part of
// the settings.
void TPayPage::SetFields(const TPaySettings &s)
{
    CheckBox_Zfb->setChecked(s.AlipayEnabled);
    CheckBox_Zfbzf->setChecked(s.AlipayRecordOnly);
    AdvEdit_ZfbAppID->setText(s.AlipayAppId);
    AdvEdit_ZfbSpbt->setText(s.AlipaySubject);
    AdvEdit_Zfbsswj->setText(s.AlipayKeyFile);
    CheckBox_Wx->setChecked(s.WeChatEnabled);
    CheckBox_WxZf->setChecked(s.WeChatRecordOnly);
    AdvEdit_APP_ID->setText(s.WeChatAppId);
    AdvEdit_Wxspbt->setText(s.WeChatBody);
    AdvEdit_MCH_ID->setText(s.WeChatMerchantId);
    AdvEdit_KEYID->setText(s.WeChatKey);
    CheckBox_dyxp->setChecked(s.Xp);
    // findText gives -1 for a printer that is not in the list, and the box then shows none. The
    // list must therefore be filled before this runs.
    AdvComboBox_Dyj->setCurrentIndex(AdvComboBox_Dyj->findText(s.PrintName));
    CheckBox_Qz->setChecked(s.Qz);
    AdvEdit_Mdid->setText(s.Mdid);
    AdvEdit_Mdmc->setText(s.Mdmc);
    AdvEdit_Dysl->setText(QString::number(s.Fs));
    AdvEdit_Dykh->setText(QString::number(s.Kh));
}

void TPayPage::LoadSettings(const QStringList &printers)
{
    AdvComboBox_Dyj->clear();
    AdvComboBox_Dyj->addItems(printers);
    // Adding items to an empty combo box selects the first one by itself; this takes that
    // selection back, so that no printer appears chosen before the stored one is looked up.
    AdvComboBox_Dyj->setCurrentIndex(-1);
    SetFields(ReadPaySettings());
}

// Reads the controls as they stand, saved or not; CheckSettings and CheckAndSave both work on this
// snapshot.
TPaySettings TPayPage::Settings() const
{
    TPaySettings s;
    s.AlipayEnabled = CheckBox_Zfb->isChecked();
    s.AlipayRecordOnly = CheckBox_Zfbzf->isChecked();
    s.AlipayAppId = AdvEdit_ZfbAppID->text();
    s.AlipaySubject = AdvEdit_ZfbSpbt->text();
    s.AlipayKeyFile = AdvEdit_Zfbsswj->text();
    s.WeChatEnabled = CheckBox_Wx->isChecked();
    s.WeChatRecordOnly = CheckBox_WxZf->isChecked();
    s.WeChatAppId = AdvEdit_APP_ID->text();
    s.WeChatBody = AdvEdit_Wxspbt->text();
    s.WeChatMerchantId = AdvEdit_MCH_ID->text();
    s.WeChatKey = AdvEdit_KEYID->text();
    s.Xp = CheckBox_dyxp->isChecked();
    s.PrintName = AdvComboBox_Dyj->currentText();
    s.Qz = CheckBox_Qz->isChecked();
    s.Mdid = AdvEdit_Mdid->text();
    s.Mdmc = AdvEdit_Mdmc->text();
    // toInt gives 0 for an empty or unreadable text, so an emptied copy count or line count is
    // stored as 0.
    s.Fs = AdvEdit_Dysl->text().toInt();
    s.Kh = AdvEdit_Dykh->text().toInt();
    return s;
}

bool TPayPage::CheckSettings()
{
    // An empty message means that the check passed. Otherwise SubPage and Field say where the
    // trouble is.
    const TPayCheck check = CheckPaySettings(Settings());
    if (check.Message.isEmpty())
        return true;
    SystemMessage(check.Message);
    // The callback is optional; without it only the tab inside this page is switched.
    if (ShowPage)
        ShowPage();
    PageControl2->setCurrentIndex(check.SubPage);
    // findChild searches by object name, so the name in Field has to equal the one its control was
    // created with. An unknown name just leaves the focus alone.
    if (auto *field = findChild<QWidget *>(check.Field))
        field->setFocus();
    return false;
}

bool TPayPage::CheckAndSave()
{
    if (!CheckSettings())
        return false;
    QString error;
    // A failed write has its reason in `error`, shown here, so a caller only needs the result and
    // must not report it again.
    if (!WritePaySettings(Settings(), error)) {
        SystemMessage(error);
        return false;
    }
    return true;
}

void TPayPage::TestPay(bool weChat)
{
    // RunTestPayment is handed no settings, so those on the page are checked and written before it
    // is called. They stay written even if the amount or the code is refused below.
    if (!CheckAndSave())
        return;
    QLineEdit *amountEdit = weChat ? AdvEdit1 : AdvEdit_ZfbTest;
    QLineEdit *codeEdit = weChat ? AdvEdit2 : AdvEdit4;
    const double amount = QLocale::c().toDouble(amountEdit->text());
    if (amount == 0) {
        SystemMessage(QStringLiteral("请输入正确的测试金额！"));
        amountEdit->setFocus();
        return;
    }
    if (codeEdit->text().trimmed().isEmpty()) {
        SystemMessage(QStringLiteral("请输入或扫描支付码！"));
        codeEdit->setFocus();
        return;
    }
    // The order number is made from the current time at each press, after both fields have passed.
    const bool paid = RunTestPayment(weChat, codeEdit->text(), TestPayOrderNumber(CurrentDateTime()), amount);
    SystemMessage(paid ? QStringLiteral("支付成功！") : QStringLiteral("支付失败！"));
}
