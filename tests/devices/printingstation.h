#pragma once

// A front-desk station on a fresh restaurant database (con_Global), its settings in a folder
// of its own, the clock set, an operator logged in and its messages recorded; two loopback
// network printers.
#include "foundation/gbk.h"
#include "foundation/globals.h"
#include "foundation/prompts.h"
#include "foundation/sqlhelper.h"
#include "foundation/textutil.h"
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
