#pragma once

// Goods read from a workbook: the sheet's columns as the import dialog lists them, their
// pairing with the thirteen goods fields, and the import itself, one transaction.

#include "core/xlsxreader.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The thirteen fields in their order: "商品编号" .. "商品备注".
const QStringList &GoodsImportFields();
inline constexpr int kImportColumnLimit = 34;

struct TSheetColumn {
    QString Header;
    QString Sample;
    int Field = -1; // index into GoodsImportFields(), -1 unpaired
    bool Ticked = false;
};
// Columns 1 to 34 of the first row up to the first empty header, with the second row's value;
// the column at position k (1 to 13) whose header is the k-th field is ticked and paired.
QList<TSheetColumn> SheetColumns(const TSheetCells &rows);

// What an import did: the goods inserted, and per row left out "第n行：" and why.
struct TGoodsImportResult {
    int Inserted = 0;
    QStringList Skipped;
};
// Imports every row below the header. `columnOfField[f]` is the sheet column (0-based) paired
// with field f, or -1. In one transaction on `db`: an empty number gets the next code among
// the numbers of at most three digits, a number that exists or came earlier in the sheet is
// skipped, a type unknown by name is made once (top-level, next id under the type lock),
// numbers go through the money reader. A cell that is no number or a row without a name
// throws std::runtime_error naming its row, and nothing is written.
TGoodsImportResult ImportGoods(const TSheetCells &rows, const QList<int> &columnOfField,
                               QSqlDatabase db = QSqlDatabase());
// The closing message: how many were imported and, line by line, the rows skipped.
QString GoodsImportMessage(const TGoodsImportResult &result);
