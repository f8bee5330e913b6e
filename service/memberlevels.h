#pragma once

// Member levels without a window: the level list with each level's discount scheme, the
// schemes to choose from, and the add, modify and delete of a level with their guards.

#include "core/sqlhelper.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// Levels with their scheme's name: id, slevel, sName.
void OpenMemberLevels(TQuery &query);

struct TSchemeChoice {
    QString Id;   // SetAgio.sid, trimmed
    QString Name; // SetAgio.sName, trimmed
};
// Every discount scheme, by code.
QList<TSchemeChoice> ListAgioSchemes();

// The code a new level would get now ("001" for the first).
QString NextLevelId();

// Adds the level in one transaction on `db`: its code is drawn again there (a code shown
// earlier may have been taken by another station meanwhile) and the name is tested under the
// same lock. Returns the new code, or "" with `refusal` set when the name is taken.
QString AddMemberLevel(const QSqlDatabase &db, const QString &name, const QString &schemeId, QString &refusal);
void UpdateMemberLevel(const QString &id, const QString &name, const QString &schemeId);
// Deletes the level; false (nothing deleted) while a member has it.
bool DeleteMemberLevel(const QString &id);
