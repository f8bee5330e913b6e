#pragma once

// The shift hand-over form "交班" over service/handover.h: the figures, printed, and followed by
// the next login.

#include "service/handover.h"
#include "foundation/baseform.h"

#include <QMap>

class QLabel;
class QPushButton;
class TKWCheckBox;

class THandOverForm : public TBaseForm {
    Q_OBJECT
public:
    explicit THandOverForm(QWidget *parent = nullptr);

    QLabel *lb_User, *lb_BTime, *lb_ETime, *lb_SumMoney;
    QLabel *lb_Type1, *lb_Type2, *lb_Type3, *lb_Type4, *lb_Type5, *lb_Type6, *lb_Type7, *lb_Type8;
    QLabel *KWLabel_Zfb, *KWLabel_Wx, *lb_Invoice, *lb_DestMoney, *lb_Foregift, *lb_TopUp, *lb_Ticket;
    QLabel *lb_Undone; // the reversals of settlements undone after an earlier hand-over counted them
    QLabel *lb_zl, *lb_Consume, *lb_Deduct;
    TKWCheckBox *cb_Print;
    QPushButton *bt_Print, *bt_OK, *bt_Memo, *bt_Cancel;
    QString Memo;
    // The window's start: the operator's previous hand-over here, '' before the first (the
    // label then shows the first row counted).
    QString Start;

    void ShowSums(const THandOverSums &sums);
    void PrintHandOver();
    void EditMemo();
    void Confirm();

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    QMap<QString, QString> PrintValues() const;
};

void RegisterHandOver();
