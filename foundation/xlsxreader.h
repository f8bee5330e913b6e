#pragma once

// Reads the cells of a workbook without a spreadsheet program: an .xlsx (the Office Open XML
// zip) through libzip, a binary .xls through libfreexl. Imports of phone numbers, members and
// goods take their rows from the first sheet.

#include <QList>
#include <QString>
#include <QStringList>

// No entry of an .xlsx is unpacked beyond this many bytes: a small file that unpacks to
// gigabytes is refused instead of filling the memory.
inline constexpr qint64 kWorkbookEntryCap = 64LL * 1024 * 1024;

// The first sheet (in the workbook's own order) as rows from row 1, each row's cells from
// column A, as text: strings as they are, numbers as Excel shows them (at most 15 significant
// digits, no exponent: a phone number stored as a number stays 13812345678), date-formatted
// cells as "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss" (1900 or 1904 system). Missing cells and
// rows are empty. The kind is chosen by the file's first bytes. Throws std::runtime_error with
// the reason, naming the file, when it cannot be read as a workbook.
QList<QStringList> ReadWorkbookFirstSheet(const QString &path);
// The same for a file known to be an .xlsx.
QList<QStringList> ReadXlsxFirstSheet(const QString &path);

// A number cell's stored text with any exponent written out: "1.3812345678E10" gives
// "13812345678", "1.25E-2" gives "0.0125".
QString XlsxNumberText(const QString &stored);
// A stored number as Excel shows it in the general format: rounded to 15 significant digits,
// without exponent ("0.30000000000000004" gives "0.3").
QString ExcelNumberText(const QString &stored);
// A date serial as text: "yyyy-mm-dd", with " hh:mm:ss" when it has a time of day.
QString ExcelDateText(double serial, bool system1904);
