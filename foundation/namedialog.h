#pragma once

// The name dialog: one name (and, for exchange goods, a points figure) of a department, a duty
// or an exchange goods, added or modified by its mode (the modes and the save: core/namelists.h).

#include "core/namelists.h"
#include "foundation/baseform.h"

class QGroupBox;
class QLabel;
class TKWButton;
class TKWEdit;
class TKWIntEdit;

class TNameDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TNameDialog(QWidget *parent = nullptr);

    // 21/22 add/modify department, 31/32 duty, 41/42 exchange goods.
    int EditMode = 0;
    QString EditId;

    QGroupBox *GroupBox1 = nullptr;
    QLabel *lblName = nullptr;
    TKWEdit *KWEdit1 = nullptr; // the name
    QLabel *lblIntegral = nullptr;
    TKWIntEdit *KWIntEdit1 = nullptr; // 所需积分数
    TKWButton *btnOK = nullptr;
    TKWButton *btnCancel = nullptr;

    void OKClick();

protected:
    void showEvent(QShowEvent *event) override;
};
