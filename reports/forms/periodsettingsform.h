/*
 * Declares the settings form, whose tree holds the periods being edited until they are saved.
 */
#pragma once

// "时段设置": the station's business periods in list order.

#include "foundation/baseform.h"
#include "reports/forms/periods.h"

class QPushButton;
class QTreeWidget;

class TPeriodSettingsForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TPeriodSettingsForm(QWidget *parent = nullptr);
    // Rows carry the name in column 0 and the range text in column 1; saving reads them back.
    QTreeWidget *LstVwPeriodSetting = nullptr;
    QPushButton *BtnAppend = nullptr;
    QPushButton *BtnDelete = nullptr;
    QPushButton *BtnSave = nullptr;
    QPushButton *BtnClose = nullptr;

    void BtnAppendClick();
    void LstVwPeriodSettingDblClick();
    void BtnDeleteClick();
    void BtnSaveClick();

private:
    void AddItem(const TPeriod &period);
};
