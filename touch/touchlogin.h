#pragma once

// The operator's log-in at the touch terminal: the account and password typed at the operator
// check, tested against the staff list, and the operator's touch rights.

#include "touchcore/touchoperator.h"

#include <QString>

struct TTouchLoginCheck {
    bool Ok = false;
    QString Error; // the message to show when refused
    TOperatorLogin Login;
};

// Tests the pair without changing anything: "用户不存在!" for an unknown account (or one
// without a rights group), "用户账号被停用!" for a disabled one whatever the password,
// "密码错误!" for a wrong password; a database failure gives the server's text.
TTouchLoginCheck CheckTouchLogin(const QString &id, const QString &password);

// Shows the operator check; an empty account or "×" gives an empty login without a message,
// a refused pair shows why in the touch message box and gives an empty login.
TOperatorLogin LoginByCheckUser();
// A refused touch right told as an error, in the touch message box where it is installed.
void ShowRightRefused(const QString &refusal);
// The operator's two windows: LoginByCheckUser and ShowRightRefused.
void ConnectTouchOperator(TOperator &op);
