// The workbook reader on real .xlsx files written by libxlsxwriter (some then changed inside
// their zip as another program would write them) and a committed binary .xls: shared and
// inline strings, numbers as Excel shows them, dates of both systems, the first sheet in the
// workbook's order only, gaps, and files that are no workbook.
#include "core/xlsxreader.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>
#include <zip.h>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace {

// Writes the first sheet (and a second one that must be ignored); constant memory makes
// libxlsxwriter write inline strings instead of shared ones.
QString WriteWorkbook(const QTemporaryDir &dir, bool inlineStrings)
{
    const QString path = dir.filePath(inlineStrings ? "inline.xlsx" : "shared.xlsx");
    lxw_workbook_options options = {};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_worksheet *first = workbook_add_worksheet(book, "号码");
    lxw_worksheet *second = workbook_add_worksheet(book, "其他");
    worksheet_write_string(first, 0, 0, "张三", nullptr);
    worksheet_write_number(first, 0, 1, 13812345678.0, nullptr);
    worksheet_write_string(first, 1, 0, "李四", nullptr);
    worksheet_write_string(first, 1, 1, " 13900000002 ", nullptr);
    worksheet_write_number(first, 1, 3, 12.5, nullptr);
    worksheet_write_number(first, 3, 1, 15000000004.0, nullptr); // row 3 left empty
    worksheet_write_string(second, 0, 0, "不读", nullptr);
    workbook_close(book);
    return path;
}

} // namespace

TEST(XlsxReaderTest, FirstSheetWithSharedAndInlineStringsAndExactNumbers)
{
    QTemporaryDir dir;
    const QList<QStringList> expected{
        {"张三", "13812345678"},
        {"李四", " 13900000002 ", "", "12.5"},
        {},
        {"", "15000000004"},
    };
    for (bool inlineStrings : {false, true})
        EXPECT_EQ(ReadXlsxFirstSheet(WriteWorkbook(dir, inlineStrings)).ToList(), expected) << inlineStrings;
}

TEST(XlsxReaderTest, NumbersWithAnExponentKeepTheirDigits)
{
    const struct {
        const char *stored, *text;
    } cases[] = {{"1.3812345678E10", "13812345678"},
                 {"1.3812345678e+10", "13812345678"},
                 {"1.25E-2", "0.0125"},
                 {"-2.5E1", "-25"},
                 {"12.5", "12.5"},
                 {"7E0", "7"},
                 {"0", "0"}};
    for (const auto &c : cases)
        EXPECT_EQ(XlsxNumberText(c.stored), c.text) << c.stored;
}

TEST(XlsxReaderTest, FilesThatAreNoWorkbookGiveTheReason)
{
    QTemporaryDir dir;
    QFile xls(dir.filePath("old.xls"));
    xls.open(QIODevice::WriteOnly);
    xls.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0')); // a binary workbook's header
    xls.close();
    const struct {
        QString path, reason;
    } cases[] = {{dir.filePath("old.xls"), "old.xls："}, {dir.filePath("missing.xlsx"), "无法打开文件"}};
    for (const auto &c : cases) {
        try {
            ReadWorkbookFirstSheet(c.path);
            ADD_FAILURE() << c.path.toStdString();
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.reason)) << e.what();
        }
    }
}

namespace {

// Replaces (or adds) one entry of a zip with `data`.
void PutEntry(const QString &path, const char *name, const QByteArray &data)
{
    int error = 0;
    zip_t *zip = zip_open(path.toUtf8().constData(), 0, &error);
    ASSERT_NE(zip, nullptr);
    char *copy = static_cast<char *>(malloc(static_cast<size_t>(data.size())));
    memcpy(copy, data.constData(), static_cast<size_t>(data.size()));
    zip_source_t *source = zip_source_buffer(zip, copy, static_cast<zip_uint64_t>(data.size()), 1);
    ASSERT_GE(zip_file_add(zip, name, source, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(zip), 0);
}

QByteArray Entry(const QString &path, const char *name)
{
    int error = 0;
    zip_t *zip = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &error);
    zip_stat_t st;
    zip_stat(zip, name, 0, &st);
    QByteArray data(static_cast<qsizetype>(st.size), '\0');
    zip_file_t *file = zip_fopen(zip, name, 0);
    zip_fread(file, data.data(), st.size);
    zip_fclose(file);
    zip_discard(zip);
    return data;
}

// A sheet of numbers and dates: general numbers, the built-in date format 14, a custom date
// format with a time, and a custom number format that is no date.
QString WriteNumbersAndDates(const QTemporaryDir &dir, const char *file)
{
    const QString path = dir.filePath(file);
    lxw_workbook *book = workbook_new(path.toUtf8().constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "数");
    lxw_format *builtIn = workbook_add_format(book);
    format_set_num_format_index(builtIn, 14);
    lxw_format *withTime = workbook_add_format(book);
    format_set_num_format(withTime, "yyyy/m/d h:mm:ss");
    lxw_format *money = workbook_add_format(book);
    format_set_num_format(money, "\"¥\"#,##0.00;[Red]-0.00");
    worksheet_write_number(sheet, 0, 0, 0.1 + 0.2, nullptr);
    worksheet_write_number(sheet, 0, 1, 13812345678.0, nullptr);
    worksheet_write_number(sheet, 0, 2, 1234567890123456789.0, nullptr);
    worksheet_write_number(sheet, 0, 3, 1.0 / 3.0, money);
    worksheet_write_number(sheet, 1, 0, 45351, builtIn); // 2024-02-29 in the 1900 system
    worksheet_write_number(sheet, 1, 1, 45351.5 + 1.0 / 86400, withTime);
    worksheet_write_number(sheet, 1, 2, 59, builtIn); // before the counted 1900-02-29
    workbook_close(book);
    return path;
}

} // namespace

TEST(XlsxReaderTest, NumbersAsExcelShowsThemAndDatesOfBothSystems)
{
    QTemporaryDir dir;
    const QList<QStringList> in1900{
        {"0.3", "13812345678", "1234567890123460000", "0.333333333333333"},
        {"2024-02-29", "2024-02-29 12:00:01", "1900-02-28"},
    };
    EXPECT_EQ(ReadWorkbookFirstSheet(WriteNumbersAndDates(dir, "1900.xlsx")).ToList(), in1900);

    // The same serials in a workbook set to the 1904 system are four years and a day later.
    const QString path1904 = WriteNumbersAndDates(dir, "1904.xlsx");
    QByteArray workbook = Entry(path1904, "xl/workbook.xml");
    ASSERT_TRUE(workbook.contains("<workbookPr "));
    workbook.replace("<workbookPr ", "<workbookPr date1904=\"1\" ");
    PutEntry(path1904, "xl/workbook.xml", workbook);
    const QList<QStringList> rows = ReadWorkbookFirstSheet(path1904).ToList();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], in1900[0]);
    EXPECT_EQ(rows[1], (QStringList{"2028-03-01", "2028-03-01 12:00:01", "1904-02-29"}));

    const struct {
        double serial;
        bool in1904;
        const char *text;
    } dates[] = {{1, false, "1900-01-01"},
                 {60, false, "1900-02-29"},
                 {61, false, "1900-03-01"},
                 {0, true, "1904-01-01"},
                 {45351.999999999, false, "2024-03-01"},
                 {0.25, true, "1904-01-01 06:00:00"}};
    for (const auto &d : dates)
        EXPECT_EQ(ExcelDateText(d.serial, d.in1904), d.text) << d.serial;
}

TEST(XlsxReaderTest, TheFirstSheetIsTheWorkbooksFirstNotTheFileNamedSheet1)
{
    QTemporaryDir dir;
    const QString path = WriteWorkbook(dir, false);
    QByteArray workbook = Entry(path, "xl/workbook.xml");
    // The second sheet listed first, as a workbook whose sheets were moved is written.
    const qsizetype first = workbook.indexOf("<sheet ");
    const qsizetype second = workbook.indexOf("<sheet ", first + 1);
    const qsizetype end = workbook.indexOf("/>", second) + 2;
    const QByteArray moved = workbook.mid(second, end - second);
    workbook.remove(second, end - second);
    workbook.insert(first, moved);
    PutEntry(path, "xl/workbook.xml", workbook);
    EXPECT_EQ(ReadWorkbookFirstSheet(path).ToList(), (QList<QStringList>{{"不读"}}));
}

TEST(XlsxReaderTest, BinaryXlsThroughItsOwnReader)
{
    const QList<QStringList> rows = ReadWorkbookFirstSheet(QStringLiteral(HALL_TEST_DATA "/goods.xls")).ToList();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].size(), 13);
    EXPECT_EQ(rows[0][0], "商品编号");
    EXPECT_EQ(rows[0][12], "商品备注");
    EXPECT_EQ(rows[1].mid(1, 3), (QStringList{"酸菜鱼", "热菜", "SCY"}));
    EXPECT_EQ(rows[1][0], "");
    EXPECT_EQ(rows[1][10], "18.5");
    EXPECT_EQ(rows[2][0], "13812345678");
    EXPECT_TRUE(rows[2].value(12).isEmpty());
    EXPECT_EQ(rows[3].mid(0, 2), (QStringList{"2024-02-29", "0.3"}));
}

TEST(XlsxReaderTest, BrokenWorkbooksGiveTheReasonNamingTheFile)
{
    QTemporaryDir dir;
    const QString good = WriteWorkbook(dir, false);
    QFile source(good);
    source.open(QIODevice::ReadOnly);
    const QByteArray bytes = source.readAll();
    source.close();
    const auto write = [&](const char *name, const QByteArray &data) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return f.fileName();
    };
    const QString truncated = write("truncated.xlsx", bytes.left(bytes.size() / 2));
    const QString text = write("notes.xlsx", "商品编号,商品名称\n");

    // A zip that is no workbook, and a workbook whose sheet has bad XML.
    const QString plainZip = dir.filePath("plain.xlsx");
    {
        int error = 0;
        zip_t *zip = zip_open(plainZip.toUtf8().constData(), ZIP_CREATE, &error);
        zip_file_add(zip, "readme.txt", zip_source_buffer(zip, "hello", 5, 0), 0);
        zip_close(zip);
    }
    const QString badXml = write("badxml.xlsx", bytes);
    PutEntry(badXml, "xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"");
    const QString noRels = write("norels.xlsx", bytes);
    {
        int error = 0;
        zip_t *zip = zip_open(noRels.toUtf8().constData(), 0, &error);
        zip_delete(zip, zip_name_locate(zip, "xl/_rels/workbook.xml.rels", 0));
        zip_close(zip);
    }
    // A sheet that unpacks beyond the cap.
    const QString huge = write("huge.xlsx", bytes);
    PutEntry(huge, "xl/worksheets/sheet1.xml", QByteArray(kWorkbookEntryCap + 1, ' '));

    const struct {
        QString path, reason;
    } cases[] = {
        {truncated, "truncated.xlsx"},
        {text, "notes.xlsx不是Excel工作簿"},
        {plainZip, "plain.xlsx：文件中没有工作簿"},
        {badXml, "badxml.xlsx：工作簿中的xl/worksheets/sheet1.xml格式错误"},
        {noRels, "norels.xlsx：工作簿中没有xl/_rels/workbook.xml.rels"},
        {huge, "huge.xlsx：工作簿中的xl/worksheets/sheet1.xml超过64MB"},
    };
    for (const auto &c : cases) {
        try {
            ReadWorkbookFirstSheet(c.path);
            ADD_FAILURE() << c.path.toStdString();
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.reason)) << e.what();
        }
    }
}

namespace {

// A workbook whose first sheet holds exactly `sheetData` (rows and cells as XML), as a
// hand-made or hostile file would.
QString WriteCraftedSheet(const QTemporaryDir &dir, const char *file, const QByteArray &sheetData)
{
    const QString path = dir.filePath(file);
    QFile::copy(WriteWorkbook(dir, false), path);
    PutEntry(path, "xl/worksheets/sheet1.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
             "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                 + sheetData + "</sheetData></worksheet>");
    return path;
}

QByteArray InlineCell(const char *reference, const char *text)
{
    return QByteArray("<c r=\"") + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// Bytes the heap holds now.
qint64 HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<qint64>(info.uordblks + info.hblkhd);
}

} // namespace

TEST(XlsxReaderTest, FarCellsCostOnlyThemselves)
{
    QTemporaryDir dir;
    // The sheet's last row and last column, and a cell in A1: three cells, a sheet's worth of
    // distance between them.
    const QString path =
        WriteCraftedSheet(dir, "far.xlsx",
                          "<row r=\"1\">" + InlineCell("A1", "头") + "</row><row r=\"1048576\">"
                              + InlineCell("B1048576", "中") + InlineCell("XFD1048576", "尾") + "</row>");
    const qint64 before = HeapInUse();
    const TSheetCells sheet = ReadWorkbookFirstSheet(path);
    // A row list laid out to the last row would hold a million entries (24 MB and more).
    EXPECT_LT(HeapInUse() - before, 2 * 1024 * 1024);
    EXPECT_EQ(sheet.RowCount(), 1048576);
    EXPECT_EQ(sheet.Cell(0, 0), "头");
    EXPECT_EQ(sheet.Cell(1048575, 1), "中");
    EXPECT_EQ(sheet.Cell(1048575, 16383), "尾"); // XFD, the 16384th column
    EXPECT_EQ(sheet.Cell(500000, 0), "");
    EXPECT_EQ(sheet.Row(0), QStringList{"头"});
    EXPECT_TRUE(sheet.Row(1).isEmpty());
    EXPECT_EQ(sheet.Row(1048575).size(), 16384);
}

TEST(XlsxReaderTest, RowsAndCellsBeyondTheSheetsLimitsAreRefused)
{
    QTemporaryDir dir;
    // Rows and cells without numbers follow the one before.
    const QByteArray positionalColumns =
        "<row r=\"1\">" + InlineCell("XFD1", "x") + "<c t=\"inlineStr\"><is><t>y</t></is></c></row>";
    const struct {
        const char *file;
        QByteArray sheetData;
        QString reason;
    } cases[] = {
        {"row.xlsx", "<row r=\"20000000\">" + InlineCell("A20000000", "x") + "</row>",
         "row.xlsx：工作表xl/worksheets/sheet1.xml中的第20000000行超出了工作表的范围(最多1048576行、16384列)"},
        {"cellrow.xlsx", InlineCell("A1048577", "x"),
         "cellrow.xlsx：工作表xl/worksheets/sheet1.xml中的单元格A1048577超出"},
        {"column.xlsx", "<row r=\"1\">" + InlineCell("XFE1", "x") + "</row>", "中的单元格XFE1超出"},
        {"overflow.xlsx", "<row>" + InlineCell("A99999999999999999999999", "x") + "</row>",
         "中的单元格A99999999999999999999999超出"},
        {"letters.xlsx", "<row>" + InlineCell("AAAAAAAAAAAAAAAA1", "x") + "</row>", "中的单元格AAAAAAAAAAAAAAAA1超出"},
        {"nextrow.xlsx", "<row r=\"1048576\">" + InlineCell("A1048576", "x") + "</row><row><c><v>1</v></c></row>",
         "中的第1048577行超出"},
        {"nextcolumn.xlsx", positionalColumns, "中的第1行第16385列超出"},
        {"malformed.xlsx", "<row>" + InlineCell("1A", "x") + "</row>", "中的单元格引用1A无效"},
    };
    for (const auto &c : cases) {
        const QString path = WriteCraftedSheet(dir, c.file, c.sheetData);
        try {
            ReadWorkbookFirstSheet(path);
            ADD_FAILURE() << c.file;
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.reason)) << e.what();
        }
    }
    // The crafted file is small, as such a file is.
    EXPECT_LT(QFileInfo(dir.filePath("row.xlsx")).size(), 16 * 1024);
}
