#pragma once

// The deposit "添加押金" and its table command. The work itself is in service/tabletransfer.h.

#include "foundation/baseform.h"

#include <QString>

class QLabel;
class QPushButton;
class TKWFloatEdit;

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

int AddDepositCommand();
