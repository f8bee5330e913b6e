#pragma once

// HallQuick's login: the operator's id and password on a touch keypad, checked by the suite's
// one operator login with HallQuick's program key ("Pos"). At start-up the single-login slot is
// taken; a re-login (the lock key, the shift hand-over) keeps the slot of this program.

#include "foundation/operatorloginform.h"
#include "touch/touchform.h"

#include <QDateTime>

class QLineEdit;
class TKWTouchButton;

// The moment of the last successful login: where the shift of the hand-over begins.
extern QDateTime gLoginTime;

// Start-up: leaving ends the program. Lock: only a login closes the dialog. Hand-over: leaving
// keeps the operator as it was.
enum class TPosLoginMode { Startup, Lock, HandOver };

const TLoginProfile &PosLogin(TPosLoginMode mode);

class TPosLoginForm : public TTouchForm {
    Q_OBJECT
public:
    explicit TPosLoginForm(TPosLoginMode mode, QWidget *parent = nullptr);

    QLineEdit *Edit_Use = nullptr;
    QLineEdit *Edit_Psw = nullptr;
    TKWTouchButton *Digit[10] = {};
    TKWTouchButton *btn_Back = nullptr;  // "←"
    TKWTouchButton *btn_Clear = nullptr; // "×"
    TKWTouchButton *btn_Login = nullptr; // "登录"
    TKWTouchButton *btn_Exit = nullptr;  // "退出"

    void btn_LoginClick();
    TPosLoginMode Mode() const { return m_mode; }

public slots:
    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *typedInto() const;
    TPosLoginMode m_mode;
};
