#pragma once

// The one rule of every search box: the typed text is found inside numbers, names and quick
// codes whatever their case (codes read as QuickCodeSearchText makes them). The typed characters are taken as they are: "%" and "_" are no
// wildcards.

#include "core/sqlhelper.h"

#include <QStringList>

// The columns a search box looks in.
struct TSearchColumns {
    QStringList Plain; // numbers and names, compared without regard to case
    QStringList Codes; // quick codes
};

// The condition, in brackets, that `typed` (trimmed) lies inside any of the columns; its
// parameters, named after `name`, are added to `params`.
QString SearchCondition(const TSearchColumns &columns, const QString &typed, TParameterMaps &params,
                        const QString &name = QStringLiteral("search"));

// The same rule on values held in memory: `plain` and `codes` as in TSearchColumns.
bool SearchMatches(const QString &typed, const QStringList &plain, const QStringList &codes = {});
