#pragma once

// Reads the cells of a workbook without a spreadsheet program: an .xlsx (the Office Open XML
// zip) through libzip, a binary .xls through libfreexl. Imports of phone numbers, members and
// goods take their rows from the first sheet.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// No entry of an .xlsx is unpacked beyond this many bytes: a small file that unpacks to
// gigabytes is refused instead of filling the memory.
inline constexpr qint64 kWorkbookEntryCap = 64LL * 1024 * 1024;

// The size of a sheet in the workbook format: a cell beyond it makes the file no workbook.
inline constexpr int kSheetRowLimit = 1048576;
inline constexpr int kSheetColumnLimit = 16384;

// The cells of a sheet. Only the cells present are held, so a sheet takes memory by the cells
// it has, wherever they stand: one cell a million rows down costs what one cell in A1 does.
// Rows and columns count from 0 here (row 0 is the sheet's row 1, column 0 its column A).
class TSheetCells {
public:
    TSheetCells() = default;
    // A sheet written out row by row (sheets made in code); every entry becomes a cell.
    TSheetCells(const QList<QStringList> &rows);

    // Sets a cell; a position outside the sheet's limits is ignored.
    void Set(int row, int column, const QString &text);
    // One past the last row that holds a cell; 0 for an empty sheet.
    int RowCount() const;
    // The cell's text; empty when the cell is missing.
    QString Cell(int row, int column) const;
    // The row's texts from column A to its last cell; empty when it has none.
    QStringList Row(int row) const;
    // Every row up to the last, each up to its last cell: for sheets known to be small.
    QList<QStringList> ToList() const;

private:
    QMap<qint64, QString> m_cells; // by row * kSheetColumnLimit + column
};

// The first sheet (in the workbook's own order), its cells as text: strings as they are,
// numbers as Excel shows them (at most 15 significant digits, no exponent: a phone number
// stored as a number stays 13812345678), date-formatted cells as "yyyy-mm-dd" or
// "yyyy-mm-dd hh:mm:ss" (1900 or 1904 system). The kind is chosen by the file's first bytes.
// Throws std::runtime_error with the reason, naming the file, when it cannot be read as a
// workbook, and when a row or cell lies beyond the sheet's limits.
TSheetCells ReadWorkbookFirstSheet(const QString &path);
// The same for a file known to be an .xlsx.
TSheetCells ReadXlsxFirstSheet(const QString &path);

// A number cell's stored text with any exponent written out: "1.3812345678E10" gives
// "13812345678", "1.25E-2" gives "0.0125".
QString XlsxNumberText(const QString &stored);
// A stored number as Excel shows it in the general format: rounded to 15 significant digits,
// without exponent ("0.30000000000000004" gives "0.3").
QString ExcelNumberText(const QString &stored);
// A date serial as text: "yyyy-mm-dd", with " hh:mm:ss" when it has a time of day.
QString ExcelDateText(double serial, bool system1904);
