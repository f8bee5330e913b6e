#pragma once

// The cashier's bill view and reprint list: one bill, open or settled, with its lines and sums
// (view mode), or with the cancel reasons to choose from (reason mode); and the settled bills
// of a period, any of which prints its receipt again. Neither writes to the database.

#include <QString>

enum class TPrintAgainMode { View = 2, Reason = 3 };

// Shows the bill modally; in reason mode answers the reason chosen last (empty for none).
QString ShowPrintAgain(TPrintAgainMode mode, bool settled, const QString &billId);
// The list of settled bills for a reprint, modal.
void ShowAgainPrint();

#include "touch/touchform.h"

#include <QStringList>

class QLabel;
class TKWTouchButton;
class TKWTouchGrid;

class TCashierBillView : public TTouchForm {
    Q_OBJECT
public:
    TCashierBillView(TPrintAgainMode mode, bool settled, const QString &billId, QWidget *parent = nullptr);

    // The bill's lines and sums (on show).
    void ShowBill();
    // "消单原因": the first page of the cancel reasons on the reason panel.
    void ChooseReason();
    // A reason key: its caption becomes the reason and the form closes.
    void PickReason(TKWTouchButton *key);
    // The reason panel's arrows: the reasons' prior or next page of nine.
    void TurnReasonPage(int step);

    TPrintAgainMode Mode;
    bool Settled;
    QString BillID;
    QString Reason;

    TKWTouchGrid *grd_DishList = nullptr;
    QLabel *lb_Scheme = nullptr;
    QLabel *lb_GoodsSum = nullptr;
    QLabel *lb_Agio = nullptr;
    QLabel *lb_RoundOff = nullptr;
    QLabel *lb_Total = nullptr;
    QWidget *pn_Bill = nullptr;
    QWidget *pn_Reason = nullptr;
    TKWTouchButton *bt_Print = nullptr;
    TKWTouchButton *bt_Exit = nullptr;
    TKWTouchButton *sc[9] = {};
    TKWTouchButton *bt_ReasonExit = nullptr;

    // A hot key acts on the panel shown when it was typed: the "4" that opens the reasons does
    // not pick the fourth of them as well.
    bool FormKeyPress(QKeyEvent *event) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showReasonPage();
    QStringList m_reasons;
    int m_reasonPage = 0;
};
