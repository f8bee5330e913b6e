#pragma once

// The transfer "调换餐台" and its table command. The work itself is in service/tabletransfer.h.

#include "foundation/baseform.h"

#include <QString>

class QLabel;
class QPushButton;
class TKWCheckBox;
class TKWComboBox;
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

// 1 done, 2 refused, failed or cancelled, 0 nothing done.
int TransferTableCommand(const QString &tableId);
// 1 done, 2 refused or failed; says why, logs and redraws the two tables; `moved` tells
// where the bill came from and went.
int TransferBill(const QString &billId, const QString &target, TTransferredBill &moved);
