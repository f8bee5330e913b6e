#pragma once

// The two dialogs that only the member list opens for its member: the card change
// `TMemberCardChangeDialog` ("会员换卡") and the password change `TMemberPasswordDialog` ("修改会员密码").

#include "foundation/listpage.h"

class QLabel;
class TKWEdit;

class TMemberCardChangeDialog : public TEditDialog {
    Q_OBJECT
public:
    explicit TMemberCardChangeDialog(QWidget *parent = nullptr);
    // Fills the labels from the stored member; false when there is none.
    bool ShowMember(const QString &cardNo);

    QLabel *lblCardNo = nullptr;  // 会员卡号：
    QLabel *lblName = nullptr;    // 会员姓名：
    QLabel *lblBalance = nullptr; // 卡内余额：
    QLabel *lblPoints = nullptr;  // 会员积分：
    QLabel *lblOldNo = nullptr;   // 原卡号：
    TKWEdit *edtNewNo = nullptr;  // 新卡号：
    TKWEdit *edtMemo = nullptr;   // 备  注：
    QString NewNumber;            // after OK

protected:
    bool Save() override;
};

class TMemberPasswordDialog : public TEditDialog {
    Q_OBJECT
public:
    explicit TMemberPasswordDialog(QWidget *parent = nullptr);

    TKWEdit *edtCardNo = nullptr;  // 会员编号：, read-only
    TKWEdit *edtName = nullptr;    // 会员名称：, read-only
    TKWEdit *edtOld = nullptr;     // 旧密码：
    TKWEdit *edtNew = nullptr;     // 新密码：
    TKWEdit *edtConfirm = nullptr; // 确认密码：

protected:
    bool Save() override;
};
