#pragma once

// The rerun of the schema upgrade, "升级数据库", that the front desk and the back office share.

#include "foundation/baseform.h"

class QPushButton;

class TUpgradeDatabaseForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TUpgradeDatabaseForm(QWidget *parent = nullptr);

    QPushButton *btn_Upgrade = nullptr;

    void btn_UpgradeClick();
};
