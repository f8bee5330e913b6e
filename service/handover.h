#pragma once

// The shift hand-over "交班": what the operator took in since the previous hand-over, stored
// as a HandOver row that ends the shift, printed, and followed by the next login.

#include "foundation/baseform.h"
#include "core/money.h"

#include <QMap>
#include <QSqlDatabase>
#include <QString>

class QLabel;
class QPushButton;
class TKWCheckBox;

// The figures of one operator's window: start < time <= end, compared as text.
struct THandOverSums {
    Money Income, Cash, ICCard, Ticket, BankCard, Arrear, SignDoc, Other, Trunc, Zfb, Wx, Invoice;
    Money DestMoney; // reservation deposits still to be carried to a bill (dMoney2)
    Money Foregift;  // table deposits of bills not yet settled
    Money GivenTickets;
    // What the tenders counted beyond the income; Alipay and WeChat are not tenders of change.
    Money Change() const { return Cash + ICCard + Ticket + BankCard + Arrear + SignDoc + Other - Income; }
};

// The operator's latest hand-over time, "2000-01-01 00:00" before the first.
QString HandOverStart(const QString &operatorId, const QSqlDatabase &db = QSqlDatabase());
THandOverSums ReadHandOverSums(const QString &operatorId, const QString &begin, const QString &end,
                               const QSqlDatabase &db = QSqlDatabase());

// Ends the shift in one transaction: every temporary sold-out mark cleared, the figures read
// again up to the moment of confirmation (`end`, returned) and stored with the note. Throws
// EDatabaseError; nothing is written then.
THandOverSums ConfirmHandOver(const QString &operatorId, const QString &posId, const QString &begin,
                              const QString &memo, QString &end, const QSqlDatabase &db = QSqlDatabase());

class TF_HandOver : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_HandOver(QWidget *parent = nullptr);

    QLabel *lb_User, *lb_BTime, *lb_ETime, *lb_SumMoney;
    QLabel *lb_Type1, *lb_Type2, *lb_Type3, *lb_Type4, *lb_Type5, *lb_Type6, *lb_Type7, *lb_Type8;
    QLabel *KWLabel_Zfb, *KWLabel_Wx, *lb_Invoice, *lb_DestMoney, *lb_Foregift, *lb_Ticket;
    QLabel *lb_zl, *lb_Consume, *lb_Deduct;
    TKWCheckBox *cb_Print;
    QPushButton *bt_Print, *bt_OK, *bt_Memo, *bt_Cancel;
    QString Memo;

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
