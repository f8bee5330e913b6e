#pragma once

// STAND-INS for shared lookups that another branch is building into foundation
// (IsLoginSlotFree, NotifyTablesChanged). They live in their own namespace so that they never
// collide with the real ones; when those land, the callers switch and this file goes.

#include <QString>

namespace StandIn {

// p_LineData(gDbName + key) answers 1 when the operator is already logged in at that program.
bool IsLoginSlotFree(const QString &key);

// Appends `tables` to gPendingTables and sends WM_REFRESHTABLE to gMainWindow.
void NotifyTablesChanged(const QString &tables);

} // namespace StandIn
