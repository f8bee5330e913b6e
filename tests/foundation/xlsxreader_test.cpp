// The workbook reader on real .xlsx files written by libxlsxwriter: shared and inline strings,
// numbers with their exact digits, the first sheet only, gaps, and files that are no workbook.
#include "foundation/xlsxreader.h"

#include <QFile>
#include <QTemporaryDir>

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
        EXPECT_EQ(ReadXlsxFirstSheet(WriteWorkbook(dir, inlineStrings)), expected) << inlineStrings;
}

TEST(XlsxReaderTest, NumbersWithAnExponentKeepTheirDigits)
{
    const struct {
        const char *stored, *text;
    } cases[] = {{"1.3812345678E10", "13812345678"}, {"1.3812345678e+10", "13812345678"}, {"1.25E-2", "0.0125"},
                 {"-2.5E1", "-25"}, {"12.5", "12.5"}, {"7E0", "7"}, {"0", "0"}};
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
    } cases[] = {{dir.filePath("old.xls"), "不是.xlsx格式的工作簿"}, {dir.filePath("missing.xlsx"), "无法打开文件"}};
    for (const auto &c : cases) {
        try {
            ReadXlsxFirstSheet(c.path);
            ADD_FAILURE() << c.path.toStdString();
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.reason)) << e.what();
        }
    }
}
