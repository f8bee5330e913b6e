#pragma once

// Rights groups: the table SetPowerGroup, one row per group, with one string of '0'/'1' per
// branch of the rights tree (character 1 the branch, character k + 1 its k-th action) and
// three money limits. Everything here runs without a window, on con_Global.

#include "core/money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// One branch of the rights tree: its caption and the captions of its actions.
struct TRightsBranch {
    QString Caption;
    QStringList Actions;
};
// The eleven branches, in tree order (sPower1 .. sPower11).
const QList<TRightsBranch> &RightsTree();

inline const QString kNewPowerGroupName = QStringLiteral("新建权限组");

struct TPowerGroup {
    QString Id;
    QString Name;
    QStringList Rights; // sPower1 .. sPower11, trimmed, as stored
    Money MaxAgio;
    Money MaxRound;
    Money MaxArrearage;
};
// Every group, ordered by id (names trimmed).
QList<TPowerGroup> ListPowerGroups();
// The group with that id; false when there is none.
bool LoadPowerGroup(const QString &id, TPowerGroup &group);
// Inserts the group "新建权限组" under the next three-digit id and returns the id. The id is
// drawn and inserted in one transaction, so two stations adding at once get two ids.
QString AddPowerGroup();
// The same on `db` (a station's own connection); throws EDatabaseError.
QString AddPowerGroupOn(QSqlDatabase db);
// False (nothing stored) when another group or this one already has the name.
bool RenamePowerGroup(const QString &id, const QString &name);
void DeletePowerGroup(const QString &id);
// Stores the eleven strings and the three limits of the group.
void SavePowerGroup(const QString &id, const QStringList &rights, Money maxAgio, Money maxRound, Money maxArrearage);
