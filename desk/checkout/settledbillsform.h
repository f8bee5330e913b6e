#pragma once

// "账单查询": the logged-in operator's settlements of a period with their bills and lines, and
// the undo of a settlement of today (UndoSettlementAsked, reports/forms/undosettlement.h).

#include "foundation/baseform.h"

#include <QDateTime>

class QLineEdit;
class QMenu;
class QPushButton;
class QTimeEdit;
class THouseGrid;
class TKWCustomDateEdit;
class TQuickRangeButton;
class TQuery;

class TSettledBillsForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TSettledBillsForm(QWidget *parent = nullptr);

    TKWCustomDateEdit *KWDtBegin = nullptr, *KWDtEnd = nullptr;
    QTimeEdit *TimeBegin = nullptr, *TimeEnd = nullptr;
    QLineEdit *BillNoEdit = nullptr; // "结账单号"
    QPushButton *QueryButton = nullptr, *UndoButton = nullptr, *btnClose = nullptr;
    TQuickRangeButton *btnMore = nullptr;
    THouseGrid *QReckonInfo = nullptr, *Qtablei = nullptr, *QDetail = nullptr;
    QMenu *pm_Reckon = nullptr; // the settlements' menu: "反   结   账", "设置显示列"

    void Query();
    void UndoSettlementClick(); // "反结账"

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void ShowBills();
    void ShowLines();
};

// Shows "账单查询" modally with its number preset to `docNo`.
void ShowSettledBill(const QString &docNo);
// The query of today's settlements of the logged-in operator, into `query`.
void OpenTodaysSettlements(TQuery &query);

// Registers the form classes "TF_UnDoReckon" and "TF_Help".
void RegisterSettledBillForms();
