#pragma once

// The withdrawal "退台": its reason dialog and its table command. The work itself is in
// service/tabletransfer.h.

#include "core/money.h"
#include "foundation/baseform.h"

#include <QString>

class QLabel;
class QPushButton;
class TKWEdit;

class TReasonDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TReasonDialog(QWidget *parent = nullptr);

    QLabel *lb_Info;
    TKWEdit *ed_Whys;
    QPushButton *bt_OK;
    QPushButton *bt_Cancel;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    void bt_OKClick();
};

// "餐台 " + table + " 的账单已收押金 " + amount + " 元，退台不退还押金。是否退台?": asked before the
// reason of a bill that holds a deposit.
QString WithdrawDepositQuestion(const QString &tableName, Money deposit);

// 1 done, 2 failed or refused, 0 cancelled. A bill with a deposit asks first
// (WithdrawDepositQuestion), and is refused when its deposit changed since.
int WithdrawTableCommand(const QString &billId);
