#pragma once

// The member list's columns in the house grid (its rows: service/memberchanges.h).

#include "foundation/housegrid.h"

#include <QList>
#include <QString>

QList<TGridColumn> MemberListColumns();
// A column with a count footer in `format`; with a sum footer.
TGridColumn Counted(TGridColumn column, const QString &format);
TGridColumn Summed(TGridColumn column);
