#pragma once

// A front-desk station on a fresh restaurant database (con_Global), its settings in a folder
// of its own, the clock set, an operator logged in and its messages recorded; two loopback
// network printers.
#include "devices/receipts.h"
#include "core/gbk.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "tests/devices/printerlistener.h"
#include "tests/support/globaldatabase.h"
#include "tests/support/gtestqt.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Bytes written as hexadecimal pairs, "1B 21 30".
inline QByteArray HexBytes(const char *pairs)
{
    return QByteArray::fromHex(QByteArray(pairs).replace(' ', ""));
}

// GBK bytes of a text.
inline QByteArray Gbk(const QString &text)
{
    return ToGbk(text);
}

// A top-up on card M01 of `member`: 100.50 received, 120.00 stored, 350.00 left, in cash.
inline TMemberMoney_Print SampleTopUp(const QString &member)
{
    TMemberMoney_Print topUp;
    topUp.CardNo = "M01";
    topUp.MemberName = member;
    topUp.MemberType = "金卡";
    topUp.Date = "2026-12-14 12:30";
    topUp.Operator = "[0001]张三";
    topUp.PayType = "现金";
    topUp.Balance = Money::FromInt(350);
    topUp.Received = Money::FromString("100.5");
    topUp.Stored = Money::FromInt(120);
    return topUp;
}

class PrintingStation : public ::testing::Test {
protected:
    PrintingStation()
    {
        InitGlobals(folder.path());
        LoadStationSettings();
        gOperator = QStringLiteral("[0001]张三");
        SetCurrentDateTimeForTests(QDateTime(QDate(2026, 12, 14), QTime(12, 34, 56)));
    }
    ~PrintingStation() override
    {
        SetCurrentDateTimeForTests(QDateTime());
        gOperator.clear();
        gPosPrint = TPosPrint();
        gBackPrint = TBackPrint();
    }

public:
    void Exec(const QString &sql)
    {
        QSqlDatabase db = QSqlDatabase::database(kGlobalConnectionName);
        execOrFail(db, sql);
    }

protected:
    GlobalDatabase database;
    QTemporaryDir folder;
    TRecordedPrompts prompts;
    TPrinterListener p1;
    TPrinterListener p2;
};
