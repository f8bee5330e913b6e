#pragma once

// The dialogs and table commands of transfer "调换餐台", table state "修改餐台状态", deposit
// "添加押金" and withdrawal "退台". The work itself is in service/tabletransfer.h.

#include "foundation/baseform.h"

#include <QString>

class QLabel;
class QPushButton;
class TKWCheckBox;
class TKWComboBox;
class TKWEdit;
class TKWFloatEdit;
class TKWPNGButton;
struct TTransferredBill;

class TChangeTableForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TChangeTableForm(QWidget *parent = nullptr);

    QLabel *lbl_TableNo;
    TKWComboBox *cbb_DesTable;
    TKWCheckBox *CheckBox1;
    QPushButton *bt_OK;
    QPushButton *bt_Cancel;

protected:
    void FormKeyDown(QKeyEvent *event) override;
};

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

class TDepositDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TDepositDialog(QWidget *parent = nullptr);
    // Reads the bill of the current table; false, after saying so, without an open bill.
    bool Prepare();

    QString BillId;
    QString TableName;
    QLabel *lb_TableName;
    QLabel *lb_Money;
    TKWFloatEdit *KWForegift;
    QPushButton *KWOK;
    QPushButton *KWCancel;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    void KWOKClick();
};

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

// 1 done, 2 refused, failed or cancelled, 0 nothing done.
int TransferTableCommand(const QString &tableId);
// 1 done, 2 refused or failed; says why, logs and redraws the two tables; `moved` tells
// where the bill came from and went.
int TransferBill(const QString &billId, const QString &target, TTransferredBill &moved);
// 2 when refused, else the dialog's result.
int ChangeTableStateCommand();
int AddDepositCommand();
// 1 done, 2 failed or refused, 0 cancelled.
int WithdrawTableCommand(const QString &billId);

// Registers the table commands 5, 6, 8 and 11.
void RegisterTableTransferCommands();
