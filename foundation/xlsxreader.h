#pragma once

// Reads the cells of an .xlsx workbook (the Office Open XML zip) without a spreadsheet program:
// imports of phone numbers and member lists take their rows from the first sheet.

#include <QList>
#include <QString>
#include <QStringList>

// The first sheet as rows from row 1, each row's cells from column A, as text: shared and
// inline strings as they are, numbers with their exact digits (a phone number stored as a
// number stays 13812345678). Missing cells and rows are empty. Throws std::runtime_error with
// the reason (in Chinese, for the person) when the file cannot be read as a workbook.
QList<QStringList> ReadXlsxFirstSheet(const QString &path);

// A number cell's stored text with any exponent written out: "1.3812345678E10" gives
// "13812345678", "1.25E-2" gives "0.0125".
QString XlsxNumberText(const QString &stored);
