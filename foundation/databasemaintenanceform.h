#pragma once

// The SQL console, "数据库维护", that the front desk and the back office share.

#include "foundation/baseform.h"

class QPlainTextEdit;
class QPushButton;

class TDatabaseMaintenanceForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TDatabaseMaintenanceForm(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *btn_Run = nullptr;
    QPushButton *btnExit = nullptr;

    void btn_RunClick();
};
