#pragma once

// The room and table combos of the report forms: rooms from RoomInfo, the tables of the chosen
// room (all of them under "全部") from TableInfo.

#include "reports/forms/reportview.h"

// The names the room and table combos go by in every form that has them.
inline const QString kRoomFilter = QStringLiteral("KWCmbRoomInfo");
inline const QString kTableFilter = QStringLiteral("KWCmbTableInfo");

inline TReportFilter RoomFilter(const QString &name, bool typed = false, bool requery = false)
{
    TReportFilter f{TReportFilter::fkCombo,
                    name,
                    QStringLiteral("餐厅："),
                    QStringLiteral("select rName, rID from RoomInfo"),
                    {},
                    {},
                    {},
                    100,
                    requery};
    f.Typed = typed;
    return f;
}

inline TReportFilter TableFilter(const QString &name, const QString &room, bool typed = false, bool requery = false)
{
    TReportFilter f{TReportFilter::fkCombo,
                    name,
                    QStringLiteral("餐台："),
                    QStringLiteral("select distinct tName, tID from TableInfo"),
                    room,
                    QStringLiteral("tRoomID"),
                    {},
                    100,
                    requery};
    f.Typed = typed;
    return f;
}
