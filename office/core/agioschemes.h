#pragma once

// Discount schemes of the member levels: a rate per goods type, each type with the goods that
// keep their full price. The work without a window: load, add, modify and delete a scheme.

#include "core/money.h"

#include <QList>
#include <QString>

struct TAgioRow {
    int TypeId = 0;
    QString TypeName;
    Money Rate = Money::FromInt(1);
    QString Exclude;     // goods ids joined with ","
    QString ExcludeInfo; // "id name" pieces joined with ","
};

struct TAgioScheme {
    QString Code;
    QString Name;
    QList<TAgioRow> Rows;
};

// The scheme with its rows (type names from GType); an empty code when there is none.
TAgioScheme LoadAgioScheme(const QString &code);
// Inserts the scheme under a code drawn inside the insert's transaction, so two stations
// adding at once both save; returns that code.
QString AddAgioScheme(const TAgioScheme &scheme);
// Renames the scheme and replaces all its rows, in one transaction.
void UpdateAgioScheme(const TAgioScheme &scheme);
// The scheme and its rows, in one transaction.
void DeleteAgioScheme(const QString &code);

// The excluded goods of a row's display text: each piece's id (before the first blank) and
// name (after it).
QList<std::pair<QString, QString>> SplitExcludeInfo(const QString &info);
