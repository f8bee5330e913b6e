#pragma once

// The terminal's options form "系统设置": one button per option of Default.ini [TouchScreen],
// marked "√" while the option is on; a touch flips the option and writes the file at once.

#include "touch/touchform.h"

#include <QList>

class TKWTouchButton;
class TPosOptions;

class TTerminalSettingsForm : public TTouchForm {
    Q_OBJECT
public:
    explicit TTerminalSettingsForm(QWidget *parent = nullptr);

    // The option buttons by name ("bt_Sys_01", "bt_Order_01", ..., "KWTouchButton1").
    TKWTouchButton *OptionButton(const QString &name) const;

    TKWTouchButton *bt_Bill_01 = nullptr;     // 其它系统设置
    TKWTouchButton *KWTouchButton1 = nullptr; // 定时刷新餐台
    TKWTouchButton *BackButton = nullptr;     // 返回, hot key 0

    // Each button's mark from its option.
    void ShowMarks();

private:
    struct TOptionButton {
        TKWTouchButton *button;
        bool TPosOptions::*option;
    };
    QList<TOptionButton> m_options;
    void flip(const TOptionButton &option);
    void flipRefreshTable();
    void openForeSetting();
};

// Shows the options form modally; the caller has tested the right.
void ShowSetSystem();
