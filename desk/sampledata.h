#pragma once

// The sample restaurant (rooms, tables, goods, operators and a few open bills), loaded into the
// database that this station is linked to, so that the front desk can be looked at before the
// back office has been used.

#include <QString>

// Runs the script `sqlFile` on the database of the link in system.ini [DBLINK] of gAppPath.
// The database must hold no rooms and no tables yet. Returns where it went ("tavrin_cy on
// 127.0.0.1:7799"); throws EDatabaseError with the reason when nothing was loaded.
QString LoadSampleRestaurant(const QString &sqlFile);
