#pragma once

// The time-charging rules "计时设置" (eight SystemSet flags).

#include "foundation/baseform.h"

class QPushButton;
class QRadioButton;

// The time-charging rules of the bell ("钟") and of hours, one choice per group.
class TTimeChargingForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TTimeChargingForm(QWidget *parent = nullptr);
    QRadioButton *rbBell[4] = {};
    QRadioButton *rbHour[4] = {};
    QPushButton *btnSave = nullptr, *btnExit = nullptr;
    void btnSaveClick();
};
void OpenTimeSettings(QWidget *parent);
