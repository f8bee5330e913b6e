#pragma once

// The SMS gateway's password change of the SMS form, "修改密码".

#include "foundation/baseform.h"

class QLineEdit;
class QPushButton;

class TSmsPasswordDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TSmsPasswordDialog(QWidget *parent = nullptr);

    QLineEdit *Edit3 = nullptr;               // old
    QLineEdit *Edit4 = nullptr;               // new
    QLineEdit *ConfirmPasswordEdit = nullptr; // confirmation
    QPushButton *Button5 = nullptr;
    QPushButton *Button1 = nullptr;

    void ChangePasswordClick();
};
