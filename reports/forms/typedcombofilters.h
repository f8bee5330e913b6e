#pragma once

// The combos of the summaries whose entry may be picked or its text typed, among them the goods
// type combo with where its value goes.

#include "reports/forms/reportview.h"

inline const QString kTypeFilter = QStringLiteral("cmbGoodType");
// The goods types of the first level.
inline const QString kTopTypes = QStringLiteral("select tName, tID from GType where tParentID = 0");

// A chosen type is its id; a typed text is an id or a name.
inline TFilterUse TypeUse()
{
    return {kTypeFilter, {QStringLiteral("cast(GoodsInfo.gTypeID as varchar)"), QStringLiteral("GType.tName")}};
}

// A combo whose entry may be picked or its text typed.
inline TReportFilter ComboFilter(const QString &name, const QString &caption, const QString &list)
{
    TReportFilter f{TReportFilter::fkCombo, name, caption, list, {}, {}, {}, 120, true};
    f.Typed = true;
    return f;
}
