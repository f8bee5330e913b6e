#pragma once

// What a house grid shows, as a person reads it.
#include "foundation/housegrid.h"

#include <QSortFilterProxyModel>
#include <QStringList>

// The texts of column `field` in the rows as shown, top to bottom.
inline QStringList GridValues(const THouseGrid *grid, const QString &field)
{
    QStringList values;
    for (int c = 0; c < grid->Model()->columnCount(); ++c)
        if (grid->Model()->Columns()[c].FieldName == field)
            for (int r = 0; r < grid->Proxy()->rowCount(); ++r)
                values << grid->Proxy()->index(r, c).data().toString();
    return values;
}
