#pragma once

// The table state "修改餐台状态" and its table command. The work itself is in
// service/tabletransfer.h.

#include "foundation/baseform.h"

#include <QString>

class QLabel;
class TKWPNGButton;

class TTableStateDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TTableStateDialog(QWidget *parent = nullptr);
    // Shows the table and its state: the button of the current state is disabled.
    void Prepare();

    QLabel *lbl_TableNo;
    QLabel *img_State;
    TKWPNGButton *bt_2;
    TKWPNGButton *bt_3;
    TKWPNGButton *bt_4;
    TKWPNGButton *bt_0;

private:
    void ChangeState(int state);
};

// 2 when refused, else the dialog's result.
int ChangeTableStateCommand();
