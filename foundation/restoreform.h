#pragma once

// The restore of a backup, "恢复数据库", that the front desk and the back office share.

#include "foundation/baseform.h"

class QLineEdit;
class QPushButton;

class TRestoreForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TRestoreForm(QWidget *parent = nullptr);

    QLineEdit *Edit_File = nullptr;
    QPushButton *btn_Choose = nullptr;
    QPushButton *btn_Restore = nullptr;

    void btn_ChooseClick();
    void btn_RestoreClick();
};
