#pragma once

// The withdrawal "退台": its reason dialog and its table command. The work itself is in
// service/tabletransfer.h.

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

// 1 done, 2 failed or refused, 0 cancelled.
int WithdrawTableCommand(const QString &billId);
