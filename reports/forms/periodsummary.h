#pragma once

// "营业时段汇总": the business per day and per business period; "时段设置" and "新增时段" keep
// the station's periods.

#include "foundation/baseform.h"
#include "reports/forms/periods.h"
#include "reports/forms/reportform.h"
#include "reports/reportdata.h"

class QLineEdit;
class QTabWidget;
class QTreeWidget;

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

class TPeriodSettingsForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TPeriodSettingsForm(QWidget *parent = nullptr);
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

class TPeriodSummary : public TReportForm {
    Q_OBJECT
public:
    explicit TPeriodSummary(QWidget *parent = nullptr);
    QTabWidget *PageControl1 = nullptr;
    TReportGrid *DayGrid = nullptr;
    TReportGrid *PeriodGrid = nullptr;
    TKWPNGButton *BtnPeriodSetting = nullptr;

    // The period table of the last summary: Period, SellNum, SellMoney, AfterAgioMon.
    TMemTable PeriodTable() const;
    void PrintPreview() override;

protected:
    void RunQuery() override;
    TReportGrid *ActiveGrid() const override;
};

void RegisterPeriodStati();
QList<TReportView> PeriodStatiPrints();
