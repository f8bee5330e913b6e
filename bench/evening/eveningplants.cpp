/*
 * Builds a fault from a row of one table of names and trigger statements, so the names
 * EveningPlants lists and those PlantEveningFault accepts cannot drift apart.
 */
#include "bench/evening/eveningplants.h"

#include "core/hallerror.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

struct TPlant {
    const char *name;
    // Pasted as it stands before `end if`, so each statement needs its own closing semicolon.
    const char *change; // the statements of the trigger's body that change `new`
};

constexpr TPlant kPlants[] = {
    {"overcharge", "new.bConsumeM := new.bConsumeM + 1; new.bIncomeM := new.bIncomeM + 1; "
                   "new.bCash := new.bCash + 1;"},
    {"short-tender", "new.bCash := new.bCash - 0.01;"},
};

} // namespace

const QStringList &EveningPlants()
{
    static const QStringList names = [] {
        QStringList n;
        for (const TPlant &p : kPlants)
            n << QString::fromLatin1(p.name);
        return n;
    }();
    return names;
}

bool PlantEveningFault(const QSqlDatabase &db, const QString &name)
{
    for (const TPlant &p : kPlants) {
        if (name != QLatin1String(p.name))
            continue;
        // A hyphen cannot stand in an unquoted SQL name: short-tender gives
        // evening_plant_short_tender, used for both the function and the trigger.
        const QString function = QStringLiteral("evening_plant_") + QString(name).replace(QLatin1Char('-'), '_');
        // The function comes first because the trigger names it. Running before the insert and
        // returning `new` makes the changed row the one stored; a row without cash passes
        // unchanged.
        const QStringList statements{
            QStringLiteral("create function %1() returns trigger language plpgsql as $$ begin "
                           "if new.bCash > 0 then %2 end if; return new; end $$")
                .arg(function, QLatin1String(p.change)),
            QStringLiteral("create trigger %1 before insert on ReckonBF for each row execute function %1()")
                .arg(function)};
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            if (!q.exec(sql))
                throw EHallError(sql + QStringLiteral("\n") + q.lastError().text());
        }
        return true;
    }
    return false;
}
