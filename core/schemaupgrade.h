#pragma once

// The versioned schema upgrade: brings a database below the current version up to it, one
// recorded step at a time (table Data_Ver). The steps live in schema/upgrade.sql beside the
// creation script.

#include <QList>
#include <QStringList>

class TSqlHelper;

// The version the programs expect; the creation script builds it directly.
inline constexpr int kSchemaVersion = 42;

// The text of schema/upgrade.sql, compiled in.
extern const char *const kUpgradeStepsSql;

// One guarded group: its statements run in order until one fails.
using TUpgradeGroup = QStringList;
struct TUpgradeSteps {
    QStringList VersionTable;          // creates Data_Ver
    QList<QList<TUpgradeGroup>> Steps; // Steps[v] turns version v into v + 1
    // Routines[v]: the named routines ("-- @routine NAME") that step v runs after its groups,
    // for a change SQL cannot make (a password hashed in the program). A routine's failure is
    // thrown and leaves the version unrecorded, so the next start runs the step again.
    QList<QStringList> Routines;
};
// The steps as parsed from kUpgradeStepsSql.
const TUpgradeSteps &UpgradeSteps();

// "insert into Data_Ver(ver) values(version)" on `query`'s connection.
void RecordSchemaVersion(TSqlHelper &query, int version);

// Brings the schema of con_Global's database to kSchemaVersion. Step statements never report
// their errors (a step's routine does); a failure to create or read Data_Ver is thrown (EDatabaseError). The whole
// upgrade holds an advisory lock, so two programs starting at once do not both run it.
void UpgradeSchema();
// The upgrade form's full re-run: forgets the recorded versions and runs every step again.
void RerunSchemaUpgrade();
