#pragma once

// The data clean-up "数据清理" of the back office.

#include "foundation/baseform.h"

class QCheckBox;
class QLabel;
class QTimeEdit;
class TKWButton;
class TKWDateEdit;

class TDataCleanupForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TDataCleanupForm(QWidget *parent = nullptr);

    QCheckBox *KWCheckBox4 = nullptr, *KWCheckBox5 = nullptr, *KWCheckBox6 = nullptr, *KWCheckBox7 = nullptr;
    QCheckBox *KWCheckBox8 = nullptr, *KWCheckBox9 = nullptr, *KWCheckBox1 = nullptr;
    TKWDateEdit *KWDateEdit1 = nullptr, *KWDateEdit2 = nullptr;
    QTimeEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    TKWButton *KWButton1 = nullptr; // 开始清理
    // The parts of KWCheckBox8's caption after its date and time controls; they tick it too.
    QLabel *lblRangeTo = nullptr, *lblRangeEnd = nullptr;

    void StartClick();
};
