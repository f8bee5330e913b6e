#include "core/staffnames.h"

QString NamesStaffSql(const QString &column, const QString &idParam)
{
    // position() first: a cheap test that leaves only the few texts holding the number to split.
    // Elements are compared by their start, not by LIKE, so a number holding "%" or "_" means
    // only itself.
    return QStringLiteral("(position(%2 in %1) > 0 and exists (select 1 from"
                          " regexp_split_to_table(%1, '[,，;；、[:space:]]+') as named(e)"
                          " where named.e = %2 or left(named.e, length(%2) + 2) = '[' || %2 || ']'))")
        .arg(column, idParam);
}

QString StaffTextSql(const QString &column)
{
    return QStringLiteral("coalesce((select '[' || named.pID || ']' || named.pName from PersonnelInfo as named"
                          " where named.pID = btrim(%1)), %1)")
        .arg(column);
}

QString StaffIdSql(const QString &column)
{
    return QStringLiteral("(case when left(%1, 1) = '[' and position(']' in %1) > 2"
                          " then substr(%1, 2, position(']' in %1) - 2) else btrim(%1) end)")
        .arg(column);
}
