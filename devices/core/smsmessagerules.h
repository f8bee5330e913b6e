#pragma once

// Member messages without a window: the member data a business event hands over, the filling
// of its template, the text checks, the send log SMS_Record, and the workers that check, send
// and log one message each.

#include "core/datamodule.h"
#include "core/money.h"
#include "core/textutil.h" // SmsMoneyText

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QThread>

// The member data of one member message, filled by the caller.
struct Thyxx_SMS {
    QString CardNo;
    QString MemberName;
    QString MobileNo;
    Money PaidMoney;
    Money ConsumeMoney;
    Money CardBalance;
    Money TotalConsume;
    int ThisPoints = 0;
    int CurrentPoints = 0;
    QString Birthday;
    int ExchangePoints = 0;
    QString CustomerName;
    Money DueMoney;
    Money ReceivedMoney;
    Money DiscountMoney;
    Money DebtMoney;
    QString Template;
    QString SmsKind;
    Money BonusMoney;
    bool ShowForm = false;
};

// One row of the send log.
struct TUpdate_SMS {
    QString Tel;
    QString nr;
    QString M_Name;
    QString zt;
    int sl = 1;
    QString bz;
};

// Trims spaces and control characters at both ends (not the ideographic space).
QString SmsTrim(const QString &text);
// The template with its placeholders replaced; `now` gives the date and the time.
QString FillSmsTemplate(const Thyxx_SMS &record, const QDateTime &now);

// The first of '#', '%', '&', '[', ']' (in this order) that `text` holds; a null char when none.
QChar SmsIllegalChar(const QString &text);
QString SmsIllegalCharText(QChar c);
// "您还可以输入N个字": 60 less the characters of the trimmed text.
QString SmsCounterText(const QString &text);

// Inserts one SMS_Record row on `db`; throws EDatabaseError.
void InsertSmsRecord(QSqlDatabase db, const TUpdate_SMS &record, const QString &operatorName, const QString &moment);
// The row on con_Global as gOperator; a database error is not shown (the log is not worth a
// message to the operator).
void WriteSmsLog(const TUpdate_SMS &record);

// The worker of one send: checks the text at the gateway, sends it and logs the outcome on a
// connection of its own. It works only on the copies it was given.
class TSend_SMS : public QThread {
    Q_OBJECT
public:
    TSend_SMS(const QString &mobile, const QString &text, const QString &kind, const QString &operatorName,
              const TConnectionSettings &database);

protected:
    void run() override;

private:
    QString m_mobile;
    QString m_text;
    QString m_kind;
    QString m_operator;
    TConnectionSettings m_database;
};

// Starts a worker with copies of the message, gOperator and the data module's connection
// settings; it frees itself when done.
void StartSendSms(const QString &mobile, const QString &text, const QString &kind);
// Waits for every worker still running (the main window, when it closes).
void WaitSmsWorkers();
