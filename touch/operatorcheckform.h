#pragma once

// The operator check of the touch programs: account and password on a keypad.

#include "touch/touchedit.h"
#include "touch/touchform.h"

class QLineEdit;
class TKWTouchButton;
class TKWTouchPanel;

class TOperatorCheckForm : public TTouchForm {
    Q_OBJECT
public:
    explicit TOperatorCheckForm(QWidget *parent = nullptr);

    bool FormKeyPress(QKeyEvent *event) override;

    TKWTouchPanel *Panel1 = nullptr;
    TTouchEdit *ed_UserID = nullptr;
    TTouchEdit *ed_PassWord = nullptr;
    TKWTouchButton *PickAccountButton = nullptr;  // "选中" of the account
    TKWTouchButton *PickPasswordButton = nullptr; // "选中" of the password
    TKWTouchButton *bt_[10] = {};
    TKWTouchButton *bt_00 = nullptr;
    TKWTouchButton *bt_Clear = nullptr;
    TKWTouchButton *bt_Cancel = nullptr;
    TKWTouchButton *bt_OK = nullptr;

    void bt_OKClick();

private:
    QLineEdit *typedInto() const;
};
