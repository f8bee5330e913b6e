#pragma once

// A fresh restaurant database connected as con_Global, the program's globals in a scratch
// program folder with the clock set, the administrator logged in at station "01", recorded
// prompts, and two levels, a scheme and two members: M01 张三 (mobile, balance 100, total 50)
// and M02 李四 (no mobile). The part of the members' fixture without a window
// (tests/members/memberfixture.h adds the forms).

#include "core/datamodule.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "tests/support/globaldatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class MemberRulesDatabase : public GlobalDatabase {
public:
    MemberRulesDatabase()
    {
        InitGlobals(folder.path());
        DM = &dm;
        gMachineNo = QStringLiteral("01");
        gOperator = QStringLiteral("[0000]admin");
        gOperatorId = QStringLiteral("0000");
        gOperatorName = QStringLiteral("admin");
        SetCurrentDateTimeForTests(QDateTime(QDate(2026, 12, 14), QTime(12, 30)));
        Exec("insert into SetAgio (sid, sName) values ('01', '八折'), ('02', '九折')");
        Exec("insert into ClientLevel (id, slevel, sagio) values ('001', '金卡', '01'), ('002', '银卡', '02')");
        Exec("insert into Custom (cId, cName, cjm, cPassWord, cLevel, cMobileTel, cMoney, cSum, cIntegral,"
             " cLastInteg, cDateBegin) values"
             " ('M01', '张三', 'ZS', 'abc', '001', '13900000001', 100, 50, 7, 7, '2026-01-01'),"
             " ('M02', '李四', 'LS', 'abc', '002', '', 20, 0, 0, 0, '')");
    }
    ~MemberRulesDatabase()
    {
        SetCurrentDateTimeForTests(QDateTime());
        DM = nullptr;
    }

    // Runs statements on a connection of its own (another station), failing the test on error.
    void Exec(const QString &sql)
    {
        QSqlDatabase other = database.open();
        execOrFail(other, sql);
    }

    // The rows of a query on another station, each row's fields joined with "|".
    QStringList Rows(const QString &sql)
    {
        QSqlDatabase other = database.open();
        QSqlQuery q(other);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        QStringList rows;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            rows << row.join(QLatin1Char('|'));
        }
        return rows;
    }
    QString Value(const QString &sql) { return Rows(sql).value(0); }

    QTemporaryDir folder;
    TRecordedPrompts prompts;
};
