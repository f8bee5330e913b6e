/*
 * Reads the first sheet of an .xlsx or .xls workbook into a sparse grid of texts.
 * ReadWorkbookFirstSheet chooses the reader by the file's first bytes. For .xlsx, the workbook
 * part and its relationships lead to the sheet's path, and the shared strings and date styles are
 * loaded before the cells, which refer to both by index. Numeric cells of either format pass
 * through ExcelNumberText unless they show a date. Failures leave as std::runtime_error through
 * Fail, and the entry point adds the file's name where the message lacks the path.
 */
#include "core/xlsxreader.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <cmath>

#include <memory>
#include <stdexcept>

namespace {

// The message travels as UTF-8, which ReadWorkbookFirstSheet relies on when it turns what() back
// into a QString. Being noreturn lets functions with a result end in this call.
[[noreturn]] void Fail(const QString &reason)
{
    throw std::runtime_error(reason.toStdString());
}

struct ZipCloser {
    // zip_discard closes the archive without writing anything back, which suits one opened
    // read-only.
    void operator()(zip_t *z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

// The entry's bytes; an empty array, with `found` false, when the workbook lacks it.
QByteArray ReadEntry(zip_t *zip, const QString &name, bool *found = nullptr)
{
    const QByteArray entry = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    // A missing entry is no failure here, because only the caller knows whether the part is
    // required: styles and shared strings may be absent, the workbook and its sheet may not.
    if (zip_stat(zip, entry.constData(), 0, &st) != 0) {
        if (found)
            *found = false;
        return {};
    }
    const auto tooLarge = [&] {
        Fail(QStringLiteral("工作簿中的%1超过%2MB").arg(name).arg(kWorkbookEntryCap / (1024 * 1024)));
    };
    // libzip fills in the size only when the flag says so. Checking it first refuses an oversized
    // entry before anything is decompressed.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > static_cast<zip_uint64_t>(kWorkbookEntryCap))
        tooLarge();
    zip_file_t *file = zip_fopen(zip, entry.constData(), 0);
    if (!file)
        Fail(QStringLiteral("工作簿中的%1无法读取").arg(name));
    QByteArray data;
    char buffer[65536];
    zip_int64_t n = 0;
    // The directory's size may lie: the bytes themselves are counted too.
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) {
        // Checked before the append, so `data` never grows past the cap. The entry is closed first
        // because tooLarge throws and nothing else owns `file`.
        if (data.size() + n > kWorkbookEntryCap) {
            zip_fclose(file);
            tooLarge();
        }
        data.append(buffer, static_cast<qsizetype>(n));
    }
    zip_fclose(file);
    // zip_fread returns 0 at the end and a negative count on an error, so this tells a complete
    // entry from one that broke off.
    if (n < 0)
        Fail(QStringLiteral("工作簿中的%1已损坏").arg(name));
    if (found)
        *found = true;
    return data;
}

// Compares names without their namespace prefix, so "r:id" is found as "id" whichever prefix the
// workbook uses. An absent attribute and an empty one both give "".
QString AttributeByLocalName(const QXmlStreamReader &xml, const QString &name)
{
    for (const QXmlStreamAttribute &a : xml.attributes())
        if (a.name() == name)
            return a.value().toString();
    return QString();
}

// To be called after a parsing loop: atEnd() is true after an error as well, so without this check
// a truncated part would pass for a short one.
void CheckXml(const QXmlStreamReader &xml, const QString &part)
{
    if (xml.hasError())
        Fail(QStringLiteral("工作簿中的%1格式错误：%2").arg(part, xml.errorString()));
}

struct TWorkbookInfo {
    QString SheetPath;
    bool Date1904 = false;
};

bool IsTrue(const QString &flag)
{
    return flag == QLatin1String("1") || flag.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The path in the zip of the first sheet of the workbook's own order, by its relationship,
// and the workbook's date system.
TWorkbookInfo ReadWorkbookInfo(zip_t *zip)
{
    bool found = false;
    const QByteArray workbook = ReadEntry(zip, QStringLiteral("xl/workbook.xml"), &found);
    if (!found)
        Fail(QStringLiteral("文件中没有工作簿(xl/workbook.xml)"));
    TWorkbookInfo info;
    QString relationId;
    QXmlStreamReader xml(workbook);
    // Stops at the first sheet that has a relationship id. The date system is known by then,
    // because workbookPr stands before the sheets in the workbook part.
    while (relationId.isEmpty() && !xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("workbookPr"))
            info.Date1904 = IsTrue(AttributeByLocalName(xml, QStringLiteral("date1904")));
        else if (xml.name() == QLatin1String("sheet"))
            relationId = AttributeByLocalName(xml, QStringLiteral("id"));
    }
    CheckXml(xml, QStringLiteral("workbook.xml"));
    if (relationId.isEmpty())
        Fail(QStringLiteral("工作簿中没有工作表"));
    bool relsFound = false;
    QXmlStreamReader rels(ReadEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), &relsFound));
    if (!relsFound)
        Fail(QStringLiteral("工作簿中没有xl/_rels/workbook.xml.rels"));
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship")
            && AttributeByLocalName(rels, QStringLiteral("Id")) == relationId) {
            const QString target = AttributeByLocalName(rels, QStringLiteral("Target"));
            // A target with a leading slash counts from the root of the package, and zip names
            // carry no such slash. Other targets are relative to xl/: "worksheets/sheet1.xml"
            // becomes "xl/worksheets/sheet1.xml".
            info.SheetPath = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
            return info;
        }
    }
    // Reached when no relationship matched; broken XML is reported first, since it may be why.
    CheckXml(rels, QStringLiteral("workbook.xml.rels"));
    Fail(QStringLiteral("工作簿中找不到第一个工作表的关系%1").arg(relationId));
}

// A number format that shows a date: the built-in ones 14 to 22, or a format code with a
// year, month or day outside its quoted texts, bracketed parts and escaped characters.
bool IsDateFormatCode(const QString &code)
{
    bool quoted = false;
    // Colours and conditions stand in brackets, so the "d" of "[Red]0.00" does not make a date.
    int bracket = 0;
    // A backslash, "_" or "*" applies to the character after it, so both are passed over and "0\d"
    // stays a number. "yyyy-mm-dd" is settled by its first letter, and "h:mm" counts as well,
    // through its "m".
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*'))
            ++i;
        else if (c == QLatin1Char('['))
            ++bracket;
        else if (c == QLatin1Char(']'))
            bracket = qMax(0, bracket - 1);
        else if (bracket == 0 && QStringLiteral("yYmMdD").contains(c))
            return true;
    }
    return false;
}

// For each cell style index, whether its number format shows a date.
QList<bool> DateStyles(zip_t *zip)
{
    bool found = false;
    QXmlStreamReader xml(ReadEntry(zip, QStringLiteral("xl/styles.xml"), &found));
    QList<bool> styles;
    // With no styles the list is empty, and looking up a style in it gives false: numbers then
    // stay numbers.
    if (!found)
        return styles;
    QSet<int> dateFormats;
    for (int id = 14; id <= 22; ++id)
        dateFormats.insert(id);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("numFmt")) {
            // The workbook's own formats stand before cellXfs, so the set is complete when the
            // cell styles are read. If an id outside 14 to 22 is defined twice, the later code
            // decides; the built-in ids stay dates whatever code is given.
            const int id = AttributeByLocalName(xml, QStringLiteral("numFmtId")).toInt();
            if (IsDateFormatCode(AttributeByLocalName(xml, QStringLiteral("formatCode"))))
                dateFormats.insert(id);
            else if (id < 14 || id > 22)
                dateFormats.remove(id);
        } else if (xml.isStartElement() && xml.name() == QLatin1String("cellXfs")) {
            // cellStyleXfs holds xf elements too, but cells index into cellXfs only; counting the
            // others would shift every index.
            inCellXfs = true;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        } else if (inCellXfs && xml.isStartElement() && xml.name() == QLatin1String("xf")) {
            // Each xf adds one entry, date or not, so that the position in the list equals the
            // cell's style number.
            styles << dateFormats.contains(AttributeByLocalName(xml, QStringLiteral("numFmtId")).toInt());
            xml.skipCurrentElement();
        }
    }
    CheckXml(xml, QStringLiteral("styles.xml"));
    return styles;
}

// The text of an <si> or <is> element: its <t> runs, phonetic runs left out.
QString ReadStringItem(QXmlStreamReader &xml)
{
    // Expects the reader on the element's start tag and leaves it on the matching end tag, so the
    // caller's loop can go on from there. Text in several formatted runs is joined: runs "Ab" and
    // "c" give "Abc".
    QString text;
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        // A phonetic run has a <t> of its own, so it must be skipped whole before the test for <t>
        // can see it.
        if (xml.isStartElement() && xml.name() == QLatin1String("rPh"))
            xml.skipCurrentElement();
        else if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            text += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == end)
            break;
    }
    return text;
}

QStringList SharedStrings(zip_t *zip)
{
    QStringList strings;
    bool found = false;
    QXmlStreamReader xml(ReadEntry(zip, QStringLiteral("xl/sharedStrings.xml"), &found));
    // A workbook without shared texts may lack this part.
    if (!found)
        return strings;
    while (!xml.atEnd()) {
        xml.readNext();
        // An empty item still adds "", because cells refer to the strings by position.
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings << ReadStringItem(xml);
    }
    CheckXml(xml, QStringLiteral("sharedStrings.xml"));
    return strings;
}

// A run of decimal digits as a number, or -1 when `digits` is empty or holds anything else;
// a value past `limit` comes back as limit + 1, never overflowed.
qint64 BoundedNumber(QStringView digits, qint64 limit)
{
    if (digits.isEmpty())
        return -1;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        // Clamping at each step keeps the product small however long the run is, while later
        // characters are still checked. With limit 100, "1234" goes 1, 12, 101, 101.
        value = qMin(value * 10 + (c.unicode() - '0'), limit + 1);
    }
    return value;
}

// A cell reference such as "BC12": column 55 and row 12 (1-based), each 0 when absent and at
// most its limit + 1. False when it is neither letters, digits nor letters then digits.
bool ParseReference(const QString &reference, qint64 &row, qint64 &column)
{
    qsizetype i = 0;
    column = 0;
    for (; i < reference.size(); ++i) {
        const char16_t c = QChar(reference.at(i)).toUpper().unicode();
        if (c < u'A' || c > u'Z')
            break;
        // Letters count from A = 1, so "BC" is 2 * 26 + 3 = 55. The clamp keeps a long run of
        // letters from overflowing.
        column = qMin<qint64>(column * 26 + (c - u'A' + 1), kSheetColumnLimit + 1);
    }
    const QStringView digits = QStringView(reference).mid(i);
    // No digits give 0, which the caller takes as "no row given"; a rest that is not all digits
    // gives -1 and makes the reference invalid, as in "B-2".
    row = digits.isEmpty() ? 0 : BoundedNumber(digits, kSheetRowLimit);
    return row >= 0 && (column > 0 || row > 0);
}

} // namespace

// Writes an exponent form out in plain digits by moving the point within the text, without a
// detour through double that could change a digit. A text with no exponent comes back untouched.
QString XlsxNumberText(const QString &stored)
{
    const qsizetype e = stored.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
    if (e < 0)
        return stored;
    bool ok = false;
    const int exponent = stored.mid(e + 1).toInt(&ok);
    // An "E" not followed by a whole number belongs to some other text, which is returned as it
    // stands.
    if (!ok)
        return stored;
    QString mantissa = stored.left(e);
    const bool negative = mantissa.startsWith(QLatin1Char('-'));
    if (negative || mantissa.startsWith(QLatin1Char('+')))
        mantissa.remove(0, 1);
    const qsizetype dot = mantissa.indexOf(QLatin1Char('.'));
    QString digits = mantissa;
    digits.remove(QLatin1Char('.'));
    // Where the point falls among the digits once the exponent is applied. "1.5E-3" has digits
    // "15" and point 1 - 3 = -2, giving "0.0015"; "1.5E3" has point 4, giving "1500"; "12.345E1"
    // has point 3, giving "123.45".
    const qsizetype point = (dot < 0 ? mantissa.size() : dot) + exponent;
    QString whole, fraction;
    if (point <= 0) {
        whole = QStringLiteral("0");
        fraction = QString(-point, QLatin1Char('0')) + digits;
    } else if (point >= digits.size()) {
        whole = digits + QString(point - digits.size(), QLatin1Char('0'));
    } else {
        whole = digits.left(point);
        fraction = digits.mid(point);
    }
    // Moving the point can leave zeros in front: "0.05E2" has digits "005" and point 3, which must
    // read "5".
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString text = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    // Zero loses its sign, so "-0E0" gives "0".
    return negative && text != QStringLiteral("0") ? QLatin1Char('-') + text : text;
}

QString ExcelNumberText(const QString &stored)
{
    bool ok = false;
    const double value = stored.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return stored;
    // Fifteen significant digits are what Excel itself keeps, so the noise of binary fractions
    // disappears: "0.30000000000000004" gives "0.3". This format may answer with an exponent, as
    // "1e+15", which XlsxNumberText writes out.
    return XlsxNumberText(QString::number(value, 'g', 15));
}

QString ExcelDateText(double serial, bool system1904)
{
    // Seconds of the day, rounded; a time that rounds up to midnight belongs to the next day.
    double days = std::floor(serial);
    // The fraction of the serial is the time of day: 45292.5 leaves 0.5, or 43200 seconds, and
    // reads "2024-01-01 12:00:00".
    qint64 seconds = std::llround((serial - days) * 86400.0);
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    const qint64 day = static_cast<qint64>(days);
    QString date;
    if (system1904) {
        // In this system day 0 is 1904-01-01 itself, and no false leap day needs correcting.
        date = QDate(1904, 1, 1).addDays(day).toString(QStringLiteral("yyyy-MM-dd"));
    } else if (day == 60) {
        date = QStringLiteral("1900-02-29"); // the day Excel counts in 1900, which had none
    } else {
        // Day 1 is 1900-01-01; past the counted 29 February every day is one further on.
        date = QDate(1899, 12, day < 60 ? 31 : 30).addDays(day).toString(QStringLiteral("yyyy-MM-dd"));
    }
    // Exactly midnight cannot be told from a day without a time, so only the date is written.
    if (seconds == 0)
        return date;
    return date
           + QStringLiteral(" %1:%2:%3")
                 .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                 .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                 .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

TSheetCells::TSheetCells(const QList<QStringList> &rows)
{
    // Goes through Set, so cells beyond the sheet's limits are dropped here too. Empty texts are
    // stored like others and count towards the row count.
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            Set(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
}

void TSheetCells::Set(int row, int column, const QString &text)
{
    // A column at or past the limit would produce a key that belongs to the next row, so it has to
    // be kept out.
    if (row < 0 || row >= kSheetRowLimit || column < 0 || column >= kSheetColumnLimit)
        return;
    // One number per cell, ordered by row and then by column; RowCount and Row depend on that
    // order. The product is taken in 64 bits because it can exceed an int.
    m_cells.insert(qint64(row) * kSheetColumnLimit + column, text);
}

int TSheetCells::RowCount() const
{
    // The highest key lies in the last row that holds a cell, so empty rows before it are counted
    // and those after it are not.
    return m_cells.isEmpty() ? 0 : static_cast<int>(m_cells.lastKey() / kSheetColumnLimit) + 1;
}

QString TSheetCells::Cell(int row, int column) const
{
    if (row < 0 || row >= kSheetRowLimit || column < 0 || column >= kSheetColumnLimit)
        return QString();
    return m_cells.value(qint64(row) * kSheetColumnLimit + column);
}

QStringList TSheetCells::Row(int row) const
{
    QStringList cells;
    if (row < 0 || row >= kSheetRowLimit)
        return cells;
    const qint64 first = qint64(row) * kSheetColumnLimit;
    // Visits only the keys of this row. Gaps are filled with "" and the list ends at the last
    // stored cell, so rows differ in length: cells in columns 0 and 3 give four entries.
    for (auto it = m_cells.lowerBound(first); it != m_cells.cend() && it.key() < first + kSheetColumnLimit; ++it) {
        const qsizetype column = it.key() - first;
        while (cells.size() < column)
            cells.append(QString());
        cells.append(it.value());
    }
    return cells;
}

QList<QStringList> TSheetCells::ToList() const
{
    QList<QStringList> rows;
    const int count = RowCount();
    // A row without cells adds an empty list, which keeps list positions equal to row numbers.
    for (int r = 0; r < count; ++r)
        rows.append(Row(r));
    return rows;
}

namespace {

TSheetCells ReadXlsFirstSheet(const QString &path)
{
    const void *handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    // Closes the workbook on each way out, the exceptions of Fail included. A handle still null
    // after a failed open is left alone.
    struct Closer {
        const void *h;
        ~Closer()
        {
            if (h)
                freexl_close(h);
        }
    } closer{handle};
    if (opened != FREEXL_OK)
        Fail(QStringLiteral("不是可读的.xls工作簿(错误%1)").arg(opened));
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        Fail(QStringLiteral("工作簿中没有工作表"));
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    // The dimensions and the cell values are read from the active worksheet, so index 0, the first
    // sheet, must be selected before either.
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rowCount, &columnCount) != FREEXL_OK)
        Fail(QStringLiteral("工作表无法读取"));
    TSheetCells sheet;
    for (unsigned int r = 0; r < rowCount; ++r) {
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                Fail(QStringLiteral("第%1行第%2列无法读取").arg(r + 1).arg(c + 1));
            QString value;
            switch (cell.type) {
            case FREEXL_CELL_INT: value = QString::number(cell.value.int_value); break;
            // Seventeen digits carry the double over exactly; ExcelNumberText then shortens it, so
            // both workbook formats write a number the same way.
            case FREEXL_CELL_DOUBLE: value = ExcelNumberText(QString::number(cell.value.double_value, 'g', 17)); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            // FreeXL delivers dates and times already written as text, so ExcelDateText is not
            // needed here.
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: value = QString::fromUtf8(cell.value.text_value); break;
            // This continues the column loop, not just the switch: a blank cell is not stored and
            // does not lengthen its row.
            default: continue;
            }
            sheet.Set(static_cast<int>(r), c, value);
        }
    }
    return sheet;
}

} // namespace

TSheetCells ReadXlsxFirstSheet(const QString &path)
{
    int error = 0;
    ZipHandle zip(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    if (!zip) {
        // These codes mean the file itself could not be reached or read; others are reported as a
        // file that is no workbook of this kind.
        if (error == ZIP_ER_NOENT || error == ZIP_ER_OPEN || error == ZIP_ER_READ)
            Fail(QStringLiteral("无法打开文件%1").arg(path));
        Fail(QStringLiteral("文件%1不是.xlsx格式的工作簿").arg(path));
    }
    const TWorkbookInfo info = ReadWorkbookInfo(zip.get());
    const QStringList shared = SharedStrings(zip.get());
    const QList<bool> dateStyles = DateStyles(zip.get());
    bool found = false;
    QXmlStreamReader xml(ReadEntry(zip.get(), info.SheetPath, &found));
    if (!found)
        Fail(QStringLiteral("工作簿中没有工作表%1").arg(info.SheetPath));

    // Rows and cells may leave out their numbers and then follow the one before. A number
    // beyond the sheet's limits is refused at once: the file is no workbook, and nothing is
    // laid out for the rows or columns it would skip.
    const auto beyond = [&](const QString &what) {
        Fail(QStringLiteral("工作表%1中的%2超出了工作表的范围(最多%3行、%4列)")
                 .arg(info.SheetPath, what)
                 .arg(kSheetRowLimit)
                 .arg(kSheetColumnLimit));
    };
    TSheetCells sheet;
    // The numbers of the latest row and cell, counted from 1 as in the file; 0 means none yet, so
    // a first element without a number becomes 1.
    qint64 rowNo = 0;
    qint64 columnNo = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            const QString number = AttributeByLocalName(xml, QStringLiteral("r"));
            const qint64 r = BoundedNumber(number, kSheetRowLimit);
            // A missing, zero or malformed number counts as not given: after row 5, such a row is
            // row 6. One past the limit comes back as limit + 1 and is refused below.
            rowNo = r > 0 ? r : rowNo + 1;
            if (rowNo > kSheetRowLimit)
                beyond(QStringLiteral("第%1行").arg(r > 0 ? number : QString::number(rowNo)));
            // Cells without a reference start again at the first column in each row.
            columnNo = 0;
        } else if (xml.name() == QLatin1String("c")) {
            const QString reference = AttributeByLocalName(xml, QStringLiteral("r"));
            const QString type = AttributeByLocalName(xml, QStringLiteral("t"));
            // A cell without a style attribute uses style 0, and a style number outside the list
            // gives false.
            const bool isDate = dateStyles.value(AttributeByLocalName(xml, QStringLiteral("s")).toInt());
            qint64 r = 0, c = 0;
            if (!reference.isEmpty() && !ParseReference(reference, r, c))
                Fail(QStringLiteral("工作表%1中的单元格引用%2无效").arg(info.SheetPath, reference));
            columnNo = c > 0 ? c : columnNo + 1;
            // The row in the cell's own reference wins over the enclosing row's number; a cell met
            // before any row goes to row 1.
            const qint64 row = r > 0 ? r : qMax<qint64>(rowNo, 1);
            if (row > kSheetRowLimit || columnNo > kSheetColumnLimit)
                beyond(reference.isEmpty() ? QStringLiteral("第%1行第%2列").arg(row).arg(columnNo)
                                           : QStringLiteral("单元格") + reference);
            QString value;
            // Consumes the cell up to its end tag. A formula element is skipped whole, so a
            // formula cell yields the result stored in <v>.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("v"))
                    value = xml.readElementText();
                else if (xml.isStartElement() && xml.name() == QLatin1String("is"))
                    value = ReadStringItem(xml);
                else if (xml.isStartElement())
                    xml.skipCurrentElement();
                else if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                    break;
            }
            // Here the value is a position in the shared strings, not a text; one that is out of
            // range or not a number gives "".
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value.toInt(&ok);
                value = ok ? shared.value(index) : QString();
            } else if (type == QLatin1String("b")) {
                value = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if ((type.isEmpty() || type == QLatin1String("n")) && !value.isEmpty()) {
                // Only numeric cells are converted. Inline texts, formula strings and error values
                // match none of these branches and stay as written.
                bool ok = false;
                const double serial = value.toDouble(&ok);
                value = isDate && ok ? ExcelDateText(serial, info.Date1904) : ExcelNumberText(value);
            }
            // The file counts from 1 and the grid from 0. A cell without a value is stored as ""
            // and so keeps its place in the row, unlike a blank cell of an .xls sheet.
            sheet.Set(static_cast<int>(row - 1), static_cast<int>(columnNo - 1), value);
        }
    }
    // Broken XML throws here, so a sheet read only in part is not returned.
    CheckXml(xml, info.SheetPath);
    return sheet;
}

TSheetCells ReadWorkbookFirstSheet(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("无法打开文件%1").arg(path));
    // Eight bytes cover the longer of the two signatures, that of the old binary format; the zip
    // signature needs four. The extension is not consulted, so a renamed workbook still reads.
    const QByteArray head = file.read(8);
    file.close();
    try {
        if (head.startsWith("PK\x03\x04"))
            return ReadXlsxFirstSheet(path);
        if (head == QByteArray::fromHex("d0cf11e0a1b11ae1"))
            return ReadXlsFirstSheet(path);
    } catch (const std::runtime_error &e) {
        const QString reason = QString::fromUtf8(e.what());
        // Messages that already contain the path are passed on as they are, so the file is not
        // named twice.
        Fail(reason.contains(path) ? reason : QStringLiteral("%1：%2").arg(name, reason));
    }
    // Reached when neither signature matches, an empty file included. Standing outside the try
    // block, this message does not get the name put in front a second time.
    Fail(QStringLiteral("文件%1不是Excel工作簿").arg(name));
}
