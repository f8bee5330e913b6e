#pragma once

// The list of settled bills of a period (every program's), any of which prints its receipt
// again; ShowAgainPrint (order/cashierbillview.h) shows it.

#include "touch/touchform.h"

#include <QDate>

class TKWTouchButton;
class TKWTouchGrid;

enum class TAgainPrintPeriod { Today, Yesterday, ThisWeek, ThisMonth, LastMonth };

// The first and the last day of the period as seen on `today`.
void AgainPrintPeriodDays(TAgainPrintPeriod period, const QDate &today, QDate &first, QDate &last);

class TReprintForm : public TTouchForm {
    Q_OBJECT
public:
    explicit TReprintForm(QWidget *parent = nullptr);

    // The bills settled on the days from `first` to `last`, the first selected.
    void FillAgainPrintList(const QDate &first, const QDate &last);
    // The selected bill's receipt again, "补打结账单".
    void PrintAgain();

    TKWTouchGrid *KWTouchGrid1 = nullptr;
    TKWTouchButton *bt_Today = nullptr;
    TKWTouchButton *bt_Yesterday = nullptr;
    TKWTouchButton *bt_Week = nullptr;
    TKWTouchButton *bt_Month = nullptr;
    TKWTouchButton *bt_LastMonth = nullptr;
    TKWTouchButton *bt_Print = nullptr;
    TKWTouchButton *bt_Exit = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillPeriod(TAgainPrintPeriod period);
    void moveSelection(int step);

    QStringList m_changes; // each row's settlement's change, as the receipt prints it
};
