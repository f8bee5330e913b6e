#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The password dialog: login, old password, new password and its confirmation.
class TRenDBPassForm : public QDialog {
    Q_OBJECT
public:
    explicit TRenDBPassForm(const QString &login, QWidget *parent = nullptr);

    QString Login() const;
    QString OldPassword() const;
    QString NewPassword() const;

    QLineEdit *Edit1 = nullptr; // login
    QLineEdit *Edit2 = nullptr; // old password, shown as "*"
    QLineEdit *Edit3 = nullptr; // new password
    QLineEdit *Edit4 = nullptr; // confirmation
    QPushButton *OkButton = nullptr;

private:
    void Confirm();
};
