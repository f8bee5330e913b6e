#pragma once

// A fresh restaurant database connected as con_Global, the program's globals in a scratch
// program folder, recorded prompts, and operators whose rights groups a test fills: the part of
// the back office's fixture without a window (tests/office/officefixture.h adds the forms).

#include "core/datamodule.h"
#include "core/globals.h"
#include "core/operatorpassword.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "tests/support/globaldatabase.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class OfficeRulesDatabase : public GlobalDatabase {
public:
    OfficeRulesDatabase()
    {
        InitGlobals(folder.path());
        DM = &dm;
        gOperator = gOperatorId = gOperatorName = gOperatorPwd = QString();
        for (QString *rights : {&gRightsFront, &gRightsMember, &gRightsStock, &gRightsReport, &gRightsSettings})
            rights->clear();
    }
    ~OfficeRulesDatabase() { DM = nullptr; }

    // Runs a statement on a connection of its own (another station), failing the test on error.
    void Exec(const QString &sql)
    {
        QSqlDatabase other = database.open();
        execOrFail(other, sql);
    }

    // Operator `id` with password "123" in group `groupId` holding `rights` (sPower1 ..).
    void AddOperator(const QString &id, const QString &name, const QString &groupId, const QStringList &rights)
    {
        QString columns, values;
        for (int i = 0; i < rights.size(); ++i) {
            columns += QStringLiteral(", sPower%1").arg(i + 1);
            values += QStringLiteral(", '%1'").arg(rights[i]);
        }
        Exec(QStringLiteral("insert into SetPowerGroup (sID, sName%1) values ('%2', '组%2'%3)")
                 .arg(columns, groupId, values));
        Exec(QStringLiteral("insert into PersonnelInfo (pID, pName, pPassWord, pPowerGroupID, pState)"
                            " values ('%1', '%2', '%3', '%4', 1)")
                 .arg(id, name, OperatorPasswordHash(QStringLiteral("123")), groupId));
    }

    QTemporaryDir folder;
    TRecordedPrompts prompts;
};
