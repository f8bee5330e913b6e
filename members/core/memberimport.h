#pragma once

// Members read from the first sheet of a workbook, without a window: the fields that the
// sheet's columns can fill, the mapping by header, and the import, one transaction per row.

#include "core/xlsxreader.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The member fields an import fills, in the order of the mapping grid.
enum TImportField {
    ifCardNo,
    ifName,
    ifInnerNo,
    ifPoints,
    ifBalance,
    ifSum,
    ifDateBegin,
    ifSex,
    ifBirthday,
    ifUpToDate,
    ifMobile,
    ifIdentityNo,
    ifAddress,
    ifMemo,
    ifCount
};
// "会员编号", "会员名称", "ID卡内号", ...
QString ImportFieldCaption(int field);

// The header row's captions: row 1 from column 1 up to the first empty cell, at most 50.
QStringList SheetHeaders(const TSheetCells &rows);
// For each field the index of the header of the same caption, or -1.
QList<int> MapByHeader(const QStringList &headers);

struct TImportResult {
    int Imported = 0;
    int Failed = 0;
};
// Imports rows 2, 3, ... up to the first row whose number cell is empty, each in its own
// transaction on con_Global with level `levelId` and the stored form of the empty password;
// `mapping[field]` is the column of the field or -1. `report` gets each row's memo line. Writes
// the closing log row.
TImportResult ImportMembers(const TSheetCells &rows, const QList<int> &mapping, const QString &levelId,
                            const std::function<void(const QString &)> &report);
