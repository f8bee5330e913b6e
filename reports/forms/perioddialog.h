#pragma once

// "新增时段": one business period's name and times.

#include "foundation/baseform.h"
#include "reports/forms/periods.h"

class QLineEdit;
class QPushButton;

class TPeriodDialog : public TBaseForm {
    Q_OBJECT
public:
    // Adding starts from "00:00" to "00:00"; editing from the chosen period. The caller puts
    // the period entered in the list.
    TPeriodDialog(const TPeriod &period, QWidget *parent = nullptr);
    QLineEdit *EdtPeriodName = nullptr;
    QLineEdit *MskEdtPeriodFrom = nullptr;
    QLineEdit *MskEdtPeriodTo = nullptr;
    QPushButton *BtnOk = nullptr;
    // The period entered, times as "HH:MM".
    TPeriod Period() const;

private:
    void BtnOkClick();
};
