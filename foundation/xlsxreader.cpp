/*
 * Reads the first sheet of an .xlsx workbook as rows of cell texts, taking the parts out of the
 * zip with libzip and walking their XML with QXmlStreamReader. ReadXlsxFirstSheet loads the shared
 * strings, finds the sheet through the workbook's relations, then puts the cells in place by their
 * references and fills gaps with empty rows and strings. Failures leave as std::runtime_error with
 * a text for the user. Styles are not read, so a date stored as a number comes out as that number.
 */
#include "foundation/xlsxreader.h"

#include <QByteArray>
#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

#include <memory>
#include <stdexcept>

namespace {

[[noreturn]] void Fail(const QString &reason)
{
    throw std::runtime_error(reason.toStdString());
}

struct ZipCloser {
    // zip_discard closes the archive without writing anything back, which suits a file opened only
    // for reading.
    void operator()(zip_t *z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

// The entry's bytes; an empty array, with `found` false, when the workbook lacks it.
QByteArray ReadEntry(zip_t *zip, const QString &name, bool *found = nullptr)
{
    const QByteArray entry = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, entry.constData(), 0, &st) != 0) {
        if (found)
            *found = false;
        return {};
    }
    zip_file_t *file = zip_fopen(zip, entry.constData(), 0);
    if (!file)
        Fail(QStringLiteral("工作簿中的%1无法读取").arg(name));
    QByteArray data;
    char buffer[65536];
    zip_int64_t n = 0;
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0)
        data.append(buffer, static_cast<qsizetype>(n));
    // Closed before the check, so the throw below leaks no handle. A negative n means a read
    // error, while 0 is the normal end of the entry.
    zip_fclose(file);
    if (n < 0)
        Fail(QStringLiteral("工作簿中的%1已损坏").arg(name));
    if (found)
        *found = true;
    return data;
}

// Compares names without their prefix, so "id" finds r:id whatever prefix the workbook gives that
// namespace. A missing attribute gives an empty string.
QString AttributeByLocalName(const QXmlStreamReader &xml, const QString &name)
{
    for (const QXmlStreamAttribute &a : xml.attributes())
        if (a.name() == name)
            return a.value().toString();
    return QString();
}

// atEnd() is true after an error too, so a loop over it ends quietly on broken XML; this call
// after the loop tells the difference.
void CheckXml(const QXmlStreamReader &xml, const QString &part)
{
    if (xml.hasError())
        Fail(QStringLiteral("工作簿中的%1格式错误：%2").arg(part, xml.errorString()));
}

// The path in the zip of the first sheet, by the workbook's relations.
QString FirstSheetPath(zip_t *zip)
{
    bool found = false;
    const QByteArray workbook = ReadEntry(zip, QStringLiteral("xl/workbook.xml"), &found);
    if (!found)
        Fail(QStringLiteral("文件中没有工作簿"));
    QString relationId;
    QXmlStreamReader xml(workbook);
    // Stops at the first sheet that has a relation id; what follows it in the part is not parsed.
    while (relationId.isEmpty() && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet"))
            relationId = AttributeByLocalName(xml, QStringLiteral("id"));
    }
    CheckXml(xml, QStringLiteral("workbook.xml"));
    if (relationId.isEmpty())
        Fail(QStringLiteral("工作簿中没有工作表"));
    // When the relations are missing, the reader fails on the empty data, the loop ends and the
    // usual sheet path at the bottom is used.
    QXmlStreamReader rels(ReadEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship")
            && AttributeByLocalName(rels, QStringLiteral("Id")) == relationId) {
            const QString target = AttributeByLocalName(rels, QStringLiteral("Target"));
            // A relative target counts from the xl folder: "worksheets/sheet2.xml" gives
            // "xl/worksheets/sheet2.xml". An absolute one loses its leading slash, which entry
            // names in the zip do not have.
            return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

// The text of an <si> or <is> element: its <t> runs, phonetic runs left out.
QString ReadStringItem(QXmlStreamReader &xml)
{
    // The reader must stand on the opening element and is left on its closing one. Formatted text
    // is split into runs, which are joined: "ab" and "cd" give "abcd".
    QString text;
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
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
    if (!found)
        return strings;
    while (!xml.atEnd()) {
        xml.readNext();
        // Cells refer to these strings by position, so an empty item is added as well; skipping it
        // would shift the ones after it.
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings << ReadStringItem(xml);
    }
    CheckXml(xml, QStringLiteral("sharedStrings.xml"));
    return strings;
}

// "BC12" gives column 55 (1-based); 0 when there are no letters.
int ColumnOf(const QString &reference)
{
    // Counts in base 26 with digits from 1 to 26: B gives 2, then C gives 2 * 26 + 3 = 55.
    int column = 0;
    for (const QChar c : reference) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            column = column * 26 + (c.unicode() - 'A' + 1);
        else
            break;
    }
    return column;
}

// "BC12" skips two letters and gives 12; a reference without a number gives 0.
int RowOf(const QString &reference)
{
    qsizetype i = 0;
    while (i < reference.size() && reference.at(i).isLetter())
        ++i;
    return reference.mid(i).toInt();
}

} // namespace

// Writes a number stored with an exponent as plain decimals, for example "1.5E3" as "1500". It
// moves the point within the text instead of going through a double, so no digit is rounded. Text
// without an exponent, or with one that is not an integer, comes back unchanged.
QString XlsxNumberText(const QString &stored)
{
    const qsizetype e = stored.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
    if (e < 0)
        return stored;
    bool ok = false;
    const int exponent = stored.mid(e + 1).toInt(&ok);
    if (!ok)
        return stored;
    QString mantissa = stored.left(e);
    const bool negative = mantissa.startsWith(QLatin1Char('-'));
    if (negative || mantissa.startsWith(QLatin1Char('+')))
        mantissa.remove(0, 1);
    const qsizetype dot = mantissa.indexOf(QLatin1Char('.'));
    QString digits = mantissa;
    digits.remove(QLatin1Char('.'));
    // The number of digits that stand before the decimal point. "1.25E-2" has digits 125 and point
    // 1 - 2 = -1, so one zero goes in front and the result is 0.0125. "1.2345E2" has point 3 and
    // splits into 123 and 45.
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
    // Moving the point can leave zeros in front: "0.5E1" gives "05", which becomes "5". One digit
    // always stays.
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString text = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    // A zero loses its minus sign.
    return negative && text != QStringLiteral("0") ? QLatin1Char('-') + text : text;
}

QList<QStringList> ReadXlsxFirstSheet(const QString &path)
{
    int error = 0;
    // The handle closes the archive on return and also when Fail throws.
    ZipHandle zip(zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &error));
    if (!zip) {
        if (error == ZIP_ER_NOENT || error == ZIP_ER_OPEN || error == ZIP_ER_READ)
            Fail(QStringLiteral("无法打开文件%1").arg(path));
        Fail(QStringLiteral("文件%1不是.xlsx格式的工作簿").arg(path));
    }
    const QStringList shared = SharedStrings(zip.get());
    const QString sheetPath = FirstSheetPath(zip.get());
    bool found = false;
    QXmlStreamReader xml(ReadEntry(zip.get(), sheetPath, &found));
    if (!found)
        Fail(QStringLiteral("工作簿中没有工作表%1").arg(sheetPath));

    QList<QStringList> rows;
    int rowNo = 0;
    int columnNo = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            const int r = AttributeByLocalName(xml, QStringLiteral("r")).toInt();
            // The row number is optional in the file; a row without one follows the row before it.
            rowNo = r > 0 ? r : rowNo + 1;
            columnNo = 0;
        } else if (xml.name() == QLatin1String("c")) {
            const QString reference = AttributeByLocalName(xml, QStringLiteral("r"));
            const QString type = AttributeByLocalName(xml, QStringLiteral("t"));
            const int c = ColumnOf(reference);
            // A cell without a reference goes to the next column, so one after C2 lands in column
            // 4.
            columnNo = c > 0 ? c : columnNo + 1;
            const int r = RowOf(reference);
            // The cell's own row number comes before that of the enclosing row.
            const int row = r > 0 ? r : qMax(rowNo, 1);
            QString value;
            // Reads on to the cell's end tag. Other children, such as a formula, are skipped
            // whole, so a formula cell gives its stored result.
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
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value.toInt(&ok);
                // An index outside the list gives an empty string, as does one that is not a
                // number.
                value = ok ? shared.value(index) : QString();
            } else if (type == QLatin1String("b")) {
                value = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type.isEmpty() || type == QLatin1String("n")) {
                // The remaining types, such as inline strings and error codes, keep their text as
                // read.
                value = XlsxNumberText(value);
            }
            // The file may leave out empty rows and cells. A first cell at C2 gives an empty row 1
            // and a row 2 of two empty strings and the value. Rows therefore differ in length, and
            // callers must check it before indexing.
            while (rows.size() < row)
                rows.append(QStringList());
            QStringList &cells = rows[row - 1];
            while (cells.size() < columnNo)
                cells.append(QString());
            cells[columnNo - 1] = value;
        }
    }
    CheckXml(xml, sheetPath);
    return rows;
}
