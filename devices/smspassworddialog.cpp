/*
 * Asks for the old password and the new one twice, checks them locally, then has the gateway make
 * the change. Only when the gateway accepts it are the stored setting and gSmsPassword updated, so
 * both keep the old password after a refusal.
 */
#include "devices/smspassworddialog.h"

#include "core/globals.h"
#include "devices/core/smsgateway.h"
#include "devices/placedcaption.h"
#include "devices/smssendform.h"
#include "devices/smssettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TSmsPasswordDialog::TSmsPasswordDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("TF_SMS_Pass"));
    setWindowTitle(QStringLiteral("修改密码"));
    setFixedSize(300, 210);
    int y = 16;
    // Each pair holds the address of a member pointer, so the loop creates the field and stores it
    // in the member. The rows fall at y = 16, 48 and 80.
    for (auto [edit, text] :
         {std::pair{&Edit3, "原始密码："}, {&Edit4, "新密码："}, {&ConfirmPasswordEdit, "确认密码："}}) {
        PlacedCaption(QString::fromUtf8(text), this, 20, y + 4);
        *edit = new QLineEdit(this);
        (*edit)->setEchoMode(QLineEdit::Password);
        (*edit)->setGeometry(100, y, 170, 22);
        y += 32;
    }
    auto *note = new QLabel(QStringLiteral("修改密码之前请先确认用户状态为已登录"), this);
    note->setGeometry(20, 116, 270, 18);
    Button5 = new QPushButton(QStringLiteral("确认修改"), this);
    Button5->setGeometry(60, 160, 80, 26);
    Button1 = new QPushButton(QStringLiteral("退出"), this);
    Button1->setGeometry(160, 160, 80, 26);
    connect(Edit3, &QLineEdit::returnPressed, Edit4, [this] { Edit4->setFocus(); });
    connect(Edit4, &QLineEdit::returnPressed, ConfirmPasswordEdit, [this] { ConfirmPasswordEdit->setFocus(); });
    connect(ConfirmPasswordEdit, &QLineEdit::returnPressed, this, &TSmsPasswordDialog::ChangePasswordClick);
    connect(Button5, &QPushButton::clicked, this, &TSmsPasswordDialog::ChangePasswordClick);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

void TSmsPasswordDialog::ChangePasswordClick()
{
    const QString oldPassword = Edit3->text().trimmed();
    const QString newPassword = Edit4->text().trimmed();
    if (oldPassword.isEmpty()) {
        ShowSmsInfo(QStringLiteral("原始密码不能为空！"), Edit3);
        return;
    }
    // Reports an empty password only when both fields are blank. A blank new password with a
    // filled confirmation falls through to the mismatch message below.
    if (newPassword.isEmpty() && ConfirmPasswordEdit->text().trimmed().isEmpty()) {
        ShowSmsInfo(QStringLiteral("新密码不能为空，请重新输入！"), Edit4);
        return;
    }
    if (newPassword != ConfirmPasswordEdit->text().trimmed()) {
        ShowSmsInfo(QStringLiteral("两次输入的密码不相同，请重新输入！"), Edit4);
        return;
    }
    // The old password is compared with the one held in memory, so a wrong entry ends here without
    // a call to the gateway.
    if (oldPassword != gSmsPassword) {
        ShowSmsInfo(QStringLiteral("原始密码不能正确，请重新输入！"), Edit3);
        return;
    }
    const int code = SmsChangePassword(newPassword);
    if (code == smsOk) {
        ShowSmsInfo(QStringLiteral("修改密码成功！请保管好您的帐号和密码，以免被盗用或丢失！"));
        WriteSmsPassword(newPassword);
        gSmsPassword = newPassword;
        accept();
    } else if (code == smsNotLoggedIn) {
        // This and the branch below leave the dialog open with its entries, so the operator can
        // try again.
        ShowSmsInfo(QStringLiteral("用户还未登录，请先登录！"));
    } else {
        ShowSmsInfo(QStringLiteral("出现异常！请查询网络！"));
    }
}
