#pragma once

// Faults an evening can be given on purpose, to show that its end checks see them: each is a
// trigger on the settlements' head that changes every cash settlement as it is stored, whichever
// program stores it, and leaves everything else as the programs write it.
//   overcharge    the guest pays 1.00 more than the lines come to: consumption, takings and cash
//                 kept each 1.00 up, so the settlement agrees with itself and with the drawers;
//   short-tender  the cash kept 0.01 short of the takings.

#include <QSqlDatabase>
#include <QStringList>

const QStringList &EveningPlants();
// Installs the named fault; false for a name that is none.
bool PlantEveningFault(const QSqlDatabase &db, const QString &name);
