#pragma once

// The password change "修改会员密码" that the member list opens for its member.

#include "foundation/listpage.h"

class TKWEdit;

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
