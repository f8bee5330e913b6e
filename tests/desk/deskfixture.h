#pragma once

// A restaurant database with the sample rooms, tables, goods, operators and open bills of
// tests/desk/fixture.sql, connected as con_Global, and the program's globals in a scratch
// program folder.

#include "core/globals.h"
#include "core/prompts.h"
#include "tests/support/globaldatabase.h"

#include <QTemporaryDir>

// The settlement of the sample's closed bill on A1, there before any test settles; the
// settlements a test made are all but it.
inline const QString kSampleSettlement = QStringLiteral("ZD01261214000");
inline const QString kNewSettlements =
    QStringLiteral("(select * from ReckonBF where bDocNo <> 'ZD01261214000') as ReckonBF");
inline const QString kNewSettledLines =
    QStringLiteral("(select * from ReckonDT where dDocNo <> 'ZD01261214000') as ReckonDT");

class DeskDatabase : public GlobalDatabase {
public:
    DeskDatabase()
    {
        TestDatabase::runScriptFile(database.server(), database.name(), QStringLiteral(DESK_FIXTURE_SQL));
        InitGlobals(folder.path());
        DM = &dm;
        gOperatorName = QStringLiteral("admin");
        gOperator = QStringLiteral("[0000]admin");
        gPendingTables.clear();
    }
    ~DeskDatabase()
    {
        DM = nullptr;
        gMainWindow = nullptr;
    }

    QTemporaryDir folder;
    TRecordedPrompts prompts;
};
