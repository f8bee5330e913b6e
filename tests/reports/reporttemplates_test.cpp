// The shipped templates and the list maker, rendered to PDF and read back as a person reads
// the paper: the variables, the rows, the sums and "第 x 页 共 y 页", in their places.
#include "reports/frxreport.h"
#include "reports/reportdata.h"
#include "reports/templates.h"
#include "tests/reports/reportfixture.h"

#include <QDir>
#include <QPrinter>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

QString ShippedFolder()
{
    // HALL_DIST_DIR is a string literal set by the build; it joins "/report" at compile time.
    return QStringLiteral(HALL_DIST_DIR "/report");
}

// Fields that become Money columns; the others become Text. The lookup is by exact spelling, so
// the names here must be written as in the manifest.
const QSet<QString> kMoneyFields{
    QStringLiteral("aNum"),       QStringLiteral("aMoney"),      QStringLiteral("dAgioPrice"),
    QStringLiteral("dRateAgio"),  QStringLiteral("dGoodsPrice"), QStringLiteral("gSellM"),
    QStringLiteral("GoodsPrice"), QStringLiteral("GoodsNum"),    QStringLiteral("GoodsSumM")};

struct ShippedCase {
    const char *name;
    // Each row needs one value for each manifest field, since the fill loop indexes it by field
    // number.
    QList<QStringList> rows; // values in the manifest's field order
    QStringList expected;    // besides every variable's value
};

TEST(ShippedTemplates, RenderVariablesRowsAndSums)
{
    // The expected sums follow from the rows: 合计数量 is 2 + 3 + 0 = 5, and FrDepotInto totals 10 + 6
    // = 16.00. Cases without rows still get a bound table with no lines in it, and must print
    // their heading.
    const QList<ShippedCase> cases{
        {"FrReckonBill",
         {{"鱼香肉丝", "2", "25", "12.5", "", "份", "1", "12.5"},
          {"米饭", "3", "6", "2", "", "碗", "1", "2"},
          {"", "0", "31", "0", "热菜", "", "1", "0"}},
         {"鱼香肉丝", "12.50", "25.00", "米饭", "6.00", "热菜", "31.00", "合计数量:5"}},
        {"MemberMoney", {}, {"会员充值"}},
        {"ChangeWork", {}, {"交班明细"}},
        {"ChangeWork_Pos", {}, {"交班小票"}},
        {"Label",
         {{"G001", "YXRS", "鱼香肉丝", "份", "大", "12.5"}, {"G002", "MF", "米饭", "碗", "小", "2"}},
         {"编号:G001", "鱼香肉丝", "售价:12.50", "编号:G002", "米饭", "售价:2.00"}},
        {"FrPersonManage",
         {{"0001", "张三", "男", "正常", "管理部", "服务员", "系统管理员", "13800000000", ""}},
         {"员工信息", "所属权限组", "张三", "服务员", "13800000000"}},
        {"FrLogManage",
         {{"删除", "清空所有数据", "2024-05-01 10:00:00", "[0000] admin", "01"}},
         {"日志管理", "日志内容", "清空所有数据", "[0000] admin"}},
        // the stock documents: the head above, the lines with their sums
        {"FrDepotInto",
         {{"G1", "大米", "2.5", "4", "10"}, {"G2", "面粉", "3", "2", "6"}},
         {"采购入库单", "供货商：", "大米", "2.50", "16.00"}},
        {"FrDeIntoCancel", {{"G2", "面粉", "3", "2", "6"}}, {"采购退货单", "面粉", "6.00"}},
        {"FrDepotOut", {{"G2", "面粉", "3.2", "2", "6.4"}}, {"领料出库单", "店长：", "6.40"}},
        {"FrDeOutCancel", {{"G2", "面粉", "3.2", "2", "6.4"}}, {"领料退货单", "6.40"}},
        {"FrStorageMove", {{"G2", "面粉", "3.2", "2", "6.4"}}, {"库存调拨单", "调入仓库：", "6.40"}},
    };
    // Ties the table above to the manifest: a template that starts to ship without a case here
    // fails the count.
    int shipped = 0;
    for (const TReportTemplate &t : ReportTemplates())
        shipped += t.Shipped();
    EXPECT_EQ(shipped, cases.size());

    QTemporaryDir dir;
    for (const ShippedCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TReportTemplate *entry = FindReportTemplate(QString::fromUtf8(c.name));
        // An assertion rather than an expectation, because entry is dereferenced from here on.
        ASSERT_TRUE(entry && entry->Shipped());
        TMemTable rows;
        // Columns are created in lower case, as the database names them, and filled below under
        // the manifest's spelling, so the test also covers lookup that ignores case.
        for (const QString &f : entry->fields)
            rows.AddField(f.toLower(), kMoneyFields.contains(f) ? TFieldKind::Money : TFieldKind::Text);
        for (const QStringList &values : c.rows) {
            rows.Append();
            for (int k = 0; k < entry->fields.size(); ++k)
                rows.SetValue(entry->fields[k], values[k]);
        }
        TReportDataSource source;
        source.Bind(rows);
        TReport report;
        report.DataSets = {&source};
        report.LoadFromFile(ShippedFolder() + QStringLiteral("/") + entry->name + QStringLiteral(".fr3"));
        QStringList values;
        // The saved text shows which variables the template prints as [name]; only those can be
        // looked for on paper.
        const QString templateText = report.SaveToText();
        // Each variable gets its own value, v00'q, v01'q and so on, so a missing one can be told
        // from the message.
        for (int k = 0; k < entry->variables.size(); ++k) {
            // a quote in a value (a remark, a name) prints as typed
            const QString value = QStringLiteral("v%1'q").arg(k, 2, 10, QLatin1Char('0'));
            report.SetVariable(entry->variables[k], QuotedStr(value));
            // some variables repeat another (Agio and Rebate); the default shows one of them
            if (templateText.contains(QLatin1Char('[') + entry->variables[k] + QLatin1Char(']')))
                values << value;
        }
        // At most five variables may be left out of a template, so a layout that lost its
        // variables cannot pass by having nothing to check.
        EXPECT_GE(values.size(), entry->variables.size() - 5);
        const QString pdf = dir.filePath(entry->name + QStringLiteral(".pdf"));
        report.ExportToPdf(pdf);
        const QString text = PdfText(pdf);
        // Compared by glyph and without blanks, as the PDF may give a Chinese character as the
        // radical that shares its shape.
        for (const QString &v : values + c.expected)
            EXPECT_TRUE(HasGlyphs(text, v)) << v.toStdString() << " missing in\n" << text.toStdString();
    }
}

TEST(ShippedTemplates, ManifestNamesEveryTemplateOnce)
{
    QSet<QString> names;
    for (const TReportTemplate &t : ReportTemplates()) {
        // Lower case on both sides, so two names that differ only in case count as a duplicate.
        EXPECT_FALSE(names.contains(t.name.toLower())) << t.name.toStdString();
        names << t.name.toLower();
    }
    // The size of the whole manifest, shipped or not; it changes together with the list of
    // templates.
    EXPECT_EQ(names.size(), 93);
    for (const char *name : {"FrMemInfo", "FrSellBillMainPrint", "FrGatherCashBillStatiPrint", "FrDeOutCancelTspar",
                             "frStockAlarm", "FrSellSinglelGoodClientSort"})
        EXPECT_TRUE(FindReportTemplate(QString::fromUtf8(name))) << name;
    // each shipped template lies in the program folder, under its manifest name
    for (const TReportTemplate &t : ReportTemplates())
        EXPECT_EQ(QFile::exists(ShippedFolder() + QStringLiteral("/") + t.name + QStringLiteral(".fr3")), t.Shipped())
            << t.name.toStdString();
}

// A list of members over three pages: heads on each page, amounts right-aligned in one
// column, the exact total, and the page line at the foot of every page.
TEST(ListTemplate, PagesHeadsTotalsAndPageLine)
{
    QTemporaryDir dir;
    const QString path = WriteTemplate(
        dir, QStringLiteral("FrMemList.fr3"),
        MakeListTemplate(QStringLiteral("会员信息"),
                         {{QStringLiteral("会员编号"), QStringLiteral("cId"), 30, false, QString()},
                          {QStringLiteral("会员名称"), QStringLiteral("cName"), 50, false, QString()},
                          {QStringLiteral("卡内余额"), QStringLiteral("cMoney"), 30, true, QStringLiteral("0.00")}}));
    TMemTable members;
    members.AddField(QStringLiteral("cid"), TFieldKind::Text);
    members.AddField(QStringLiteral("cname"), TFieldKind::Text);
    members.AddField(QStringLiteral("cmoney"), TFieldKind::Money);
    // Enough rows to fill three pages, which the checks of repeated heads and page lines need.
    const int rows = 100;
    for (int k = 1; k <= rows; ++k) {
        members.Append();
        members.SetValue(QStringLiteral("cId"), QStringLiteral("M%1").arg(k, 3, 10, QLatin1Char('0')));
        members.SetValue(QStringLiteral("cName"), QStringLiteral("会员%1").arg(k));
        // Only the first amount ends in half a cent. The other 99 print as 0.10, a text the
        // right-edge check below can pick out.
        members.SetValue(QStringLiteral("cMoney"), k == 1 ? QStringLiteral("1234.565") : QStringLiteral("0.1"));
    }
    TReportDataSource source;
    source.Bind(members);
    TReport report;
    report.DataSets = {&source};
    report.LoadFromFile(path);
    report.SetVariable(QStringLiteral("BeginDate"), QuotedStr(QStringLiteral("2024-05-01 00:00")));
    report.SetVariable(QStringLiteral("EndDate"), QuotedStr(QStringLiteral("2024-05-31 23:59")));
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    report.ExportToPdf(pdf);

    const int pages = PdfPageCount(pdf);
    ASSERT_GE(pages, 3);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(HasGlyphs(text, QStringLiteral("统计时间:2024-05-01 00:00 至 2024-05-31 23:59")));
    // 1234.565 + 99 x 0.1, summed exactly, shown with two decimals (half to even)
    EXPECT_TRUE(text.contains(QStringLiteral("1244.46"))) << text.toStdString();
    // Rounding halves up would print 1234.57 here and 1244.47 in the total.
    EXPECT_TRUE(text.contains(QStringLiteral("1234.56")));

    // The plain text has no positions, so heads, right edges and the page line are checked on the
    // words with their boxes.
    const QList<TPdfWord> words = PdfWords(pdf);
    QMap<int, int> heads;
    QList<double> moneyRight;
    for (const TPdfWord &w : words) {
        if (SameGlyphs(w.text, QStringLiteral("会员编号")))
            ++heads[w.page];
        if (w.text == QStringLiteral("0.10"))
            moneyRight << w.box.right();
        // This looks only at the place of the page line, in the lowest 62 points of the sheet.
        // That the line is present on each page is checked by its full text further down.
        if (SameGlyphs(w.text, QStringLiteral("共"))) {
            EXPECT_GT(w.box.top(), 780) << "page line not at the foot of page " << w.page; // A4: 842 pt
        }
    }
    for (int p = 1; p <= pages; ++p) {
        // Exactly one: 0 means the heads were not repeated on that page, 2 that they were printed
        // twice.
        EXPECT_EQ(heads.value(p), 1) << "column heads on page " << p;
        EXPECT_TRUE(HasGlyphs(text, QStringLiteral("第 %1 页 共 %2 页").arg(p).arg(pages))) << p;
    }
    // One right edge for each row of 0.1, so no row was lost at a page break. It also guards
    // first() below against an empty list.
    ASSERT_EQ(moneyRight.size(), rows - 1);
    for (double right : moneyRight)
        EXPECT_NEAR(right, moneyRight.first(), 0.5);
}

// The label settings set the page's columns and the goods name's alignment by object name.
TEST(ShippedTemplates, LabelTakesColumnsAndAlignmentByObjectName)
{
    TMemTable goods;
    // The rows fill only gID and gName; the other columns must exist because the label template is
    // bound to the full set of fields.
    for (const char *f : {"gid", "gjm", "gname", "gunit", "gspec"})
        goods.AddField(QString::fromLatin1(f), TFieldKind::Text);
    goods.AddField(QStringLiteral("gsellm"), TFieldKind::Money);
    // more labels than one column holds: they go down the first column, then the next
    for (int k = 1; k <= 20; ++k) {
        goods.Append();
        goods.SetValue(QStringLiteral("gID"), QStringLiteral("G%1").arg(k));
        goods.SetValue(QStringLiteral("gName"), QStringLiteral("N%1").arg(k));
    }
    QTemporaryDir dir;
    // Renders the labels with the given number of columns and returns how many distinct left edges
    // the 编号 texts have, which is the number of columns really used. The left edge of N1 is added
    // to nameLefts.
    auto xPositions = [&](int columns, const QString &align, QList<double> *nameLefts) {
        TReportDataSource source;
        source.Bind(goods);
        TReport report;
        report.DataSets = {&source};
        // Written in another case than the manifest's Label.fr3, so loading depends on a file
        // lookup that ignores case.
        report.LoadFromFile(ShippedFolder() + QStringLiteral("/label.FR3"));
        report.FindObject(QStringLiteral("page1")).SetProperty(QStringLiteral("Columns"), QString::number(columns));
        report.FindObject(QStringLiteral("memo3")).SetProperty(QStringLiteral("HAlign"), align);
        // Both runs use the same size, so a difference in where the name starts does not come from
        // the font.
        report.FindObject(QStringLiteral("memo3")).SetProperty(QStringLiteral("Font.Size"), QStringLiteral("20"));
        const QString pdf = dir.filePath(QStringLiteral("label%1.pdf").arg(columns));
        report.ExportToPdf(pdf);
        // Edges are rounded to whole points so that tiny differences within a column do not count
        // as another column.
        QSet<int> lefts;
        for (const TPdfWord &w : PdfWords(pdf)) {
            if (HasGlyphs(w.text, QStringLiteral("编号")))
                lefts << qRound(w.box.left());
            // An exact match, as N10 to N19 begin with the same two characters.
            if (w.text == QStringLiteral("N1"))
                *nameLefts << w.box.left();
        }
        return lefts.size();
    };
    QList<double> left, right;
    EXPECT_EQ(xPositions(2, QStringLiteral("haLeft"), &left), 2);
    EXPECT_EQ(xPositions(3, QStringLiteral("haRight"), &right), 3);
    ASSERT_EQ(left.size(), 1);
    ASSERT_EQ(right.size(), 1);
    // N1 is the first label in both runs, so it stands in the first column each time and its shift
    // to the right comes from the alignment.
    EXPECT_GT(right.first(), left.first() + 20);
}

TEST(ReportPrinting, PrinterPathPaintsThePagesAndUnknownPrinterIsNamed)
{
    QTemporaryDir dir;
    TReport report;
    // Left without a table: this report prints variables only, yet the list of datasets is set as
    // for the others.
    TReportDataSource none;
    report.DataSets = {&none};
    report.LoadFromFile(ShippedFolder() + QStringLiteral("/ChangeWork.fr3"));
    report.SetVariable(QStringLiteral("jb"), QuotedStr(QStringLiteral("[01]张三")));
    // RenderPages paints pages that are already prepared, so this has to come before it.
    report.PrepareReport();

    // A printer object writing to a PDF file goes through the same painting as paper, without
    // needing a device.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(pdf);
    RenderPages(printer, report.PreparedPages());
    EXPECT_TRUE(HasGlyphs(PdfText(pdf), QStringLiteral("交 班 人: [01]张三")));

    report.PrintOptions.Printer = QStringLiteral("NoSuchQueue");
    // With the dialog off, Print goes straight to the named printer and the test does not wait for
    // a user.
    report.PrintOptions.ShowDialog = false;
    try {
        report.Print();
        ADD_FAILURE() << "printed on a printer that is not there";
    } catch (const EReportError &e) {
        EXPECT_TRUE(e.Text().contains(QStringLiteral("NoSuchQueue"))) << e.what();
    }
}

TEST(ReportPaths, BackslashesAndCaseAsCallersWriteThem)
{
    QTemporaryDir dir;
    // The file only has to exist; its content is not loaded, as the test resolves paths and
    // nothing more.
    const QString real = WriteTemplate(dir, QStringLiteral("report/FrMemInfo.fr3"), QStringLiteral("<TfrxReport/>"));
    const QString base = dir.path() + QLatin1Char('/');
    for (const QString &asked :
         {base + QStringLiteral("report\\FrMemInfo.fr3"), base + QStringLiteral("\\report\\FrMemInfo.fr3"),
          base + QStringLiteral("Report\\frmeminfo.FR3"), base + QStringLiteral("REPORT/FrMemInfo.fr3")}) {
        SCOPED_TRACE(asked.toStdString());
        // Canonical paths even out double separators and a temporary folder reached through a
        // link. For a file that does not exist the canonical path is empty, so an unresolved
        // spelling fails the comparison.
        EXPECT_EQ(QFileInfo(ResolveReportPath(asked)).canonicalFilePath(), QFileInfo(real).canonicalFilePath());
    }
}

} // namespace

// Copying or searching an exported list finds the characters it shows (大 and 鱼 share their
// glyphs with radicals), and a dish name longer than its column wraps inside the column onto
// a second line of its row, the next row below it.
TEST(ListTemplate, PdfTextReadsAsShownAndLongNamesWrap)
{
    QTemporaryDir dir;
    const QString path = WriteTemplate(
        dir, QStringLiteral("FrDishes.fr3"),
        MakeListTemplate(QStringLiteral("结帐单查询"),
                         {{QStringLiteral("餐台"), QStringLiteral("cRoom"), 25, false, QString()},
                          {QStringLiteral("菜品名称"), QStringLiteral("cName"), 30, false, QString()},
                          {QStringLiteral("金额"), QStringLiteral("cMoney"), 20, true, QStringLiteral("0.00")}}));
    // Fifteen characters without a blank, so the line can only break between characters.
    const QString longName = QStringLiteral("特级澳洲龙虾刺身拼盘配时令蔬菜");
    TMemTable dishes;
    dishes.AddField(QStringLiteral("croom"), TFieldKind::Text);
    dishes.AddField(QStringLiteral("cname"), TFieldKind::Text);
    dishes.AddField(QStringLiteral("cmoney"), TFieldKind::Money);
    const QStringList rooms = {QStringLiteral("大厅"), QStringLiteral("二楼"), QStringLiteral("三楼")};
    // The long name stands in the middle row: the row above gives the left edge of the column, and
    // the row below shows whether the wrapped lines pushed it down.
    const QStringList names = {QStringLiteral("清蒸鲈鱼"), longName, QStringLiteral("米饭")};
    for (int k = 0; k < 3; ++k) {
        dishes.Append();
        dishes.SetValue(QStringLiteral("cRoom"), rooms[k]);
        dishes.SetValue(QStringLiteral("cName"), names[k]);
        dishes.SetValue(QStringLiteral("cMoney"), QStringLiteral("88"));
    }
    TReportDataSource source;
    source.Bind(dishes);
    TReport report;
    report.DataSets = {&source};
    report.LoadFromFile(path);
    const QString pdf = dir.filePath(QStringLiteral("dishes.pdf"));
    report.ExportToPdf(pdf);

    const QString text = PdfText(pdf);
    // Plain contains and not HasGlyphs, because here the characters themselves must come back and
    // not just the same shapes.
    for (const QString &shown : {QStringLiteral("大厅"), QStringLiteral("清蒸鲈鱼"), QStringLiteral("结帐单查询")})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " not in\n" << text.toStdString();

    QList<TPdfWord> pieces; // the long name's lines
    // A word that is not found leaves its value at 0, and the position checks at the end then
    // fail.
    double nameLeft = 0, riceTop = 0, secondRowTop = 0;
    for (const TPdfWord &w : PdfWords(pdf)) {
        // Each wrapped line is a part of the long name. The empty text is ruled out first, since
        // any string contains it.
        if (!w.text.isEmpty() && longName.contains(w.text))
            pieces << w;
        if (w.text == QStringLiteral("清蒸鲈鱼"))
            nameLeft = w.box.left();
        if (w.text == QStringLiteral("米饭"))
            riceTop = w.box.top();
        if (w.text == QStringLiteral("二楼"))
            secondRowTop = w.box.top();
    }
    ASSERT_GE(pieces.size(), 2);
    // Words need not come in reading order, and the pieces are joined from top to bottom below.
    std::sort(pieces.begin(), pieces.end(),
              [](const TPdfWord &a, const TPdfWord &b) { return a.box.top() < b.box.top(); });
    QString joined;
    for (const TPdfWord &w : pieces) {
        joined += w.text;
        EXPECT_NEAR(w.box.left(), nameLeft, 1.0); // each line starts in the name column
    }
    // Equal only if no character was lost or repeated where the lines break.
    EXPECT_EQ(joined, longName);
    // More than 5 points lower, so the pieces are on separate lines and not side by side on one.
    EXPECT_GT(pieces.last().box.top(), pieces.first().box.top() + 5);
    EXPECT_NEAR(pieces.first().box.top(), secondRowTop, 8); // its first line on its row
    EXPECT_GT(riceTop, pieces.last().box.bottom());         // the next row below its last line
}
