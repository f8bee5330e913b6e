// The house grid, its saved layout, export and printing; the base form's key rule.
#include "foundation/baseform.h"
#include "core/globals.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "tests/support/globaldatabase.h"
#include "tests/support/pdfwords.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

QByteArray ReadZipEntry(const QString &path, const char *entry)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray data;
    zip_stat_t st;
    if (zip_stat(archive, entry, 0, &st) == 0) {
        zip_file_t *f = zip_fopen(archive, entry, 0);
        data.resize(static_cast<int>(st.size));
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
    }
    zip_close(archive);
    return data;
}

// The cells of the first sheet as text, row by row (shared strings resolved); `types` gets
// "s" for a text cell and "n" for a number.
QList<QStringList> ReadSheet(const QString &path, QList<QStringList> *types = nullptr)
{
    QStringList shared;
    QXmlStreamReader strings(ReadZipEntry(path, "xl/sharedStrings.xml"));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == u"t")
            shared << strings.readElementText();
    QList<QStringList> rows;
    QXmlStreamReader sheet(ReadZipEntry(path, "xl/worksheets/sheet1.xml"));
    QString type;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        if (sheet.name() == u"row") {
            rows << QStringList();
            if (types)
                *types << QStringList();
        } else if (sheet.name() == u"c") {
            type = sheet.attributes().value("t").toString();
        } else if (sheet.name() == u"v") {
            const QString v = sheet.readElementText();
            rows.last() << (type == "s" ? shared.value(v.toInt()) : v);
            if (types)
                types->last() << (type == "s" ? "s" : "n");
        }
    }
    return rows;
}

class HouseGridTest : public ::testing::Test {
protected:
    HouseGridTest()
    {
        InitGlobals(folder.path());
        TSqlHelper helper;
        helper.SetSql("insert into GType(tID, tName) values (5, '凉菜'), (6, '热菜'), (7, '汤')");
        helper.ExecSql();
        helper.SetSql("insert into GoodsInfo(gID, gName, gTypeID, gSellM) values "
                      "('101', '拍黄瓜', 5, 0.1), ('102', '宫保鸡丁', 6, 0.2), ('103', '酸辣汤', 7, 38.5)");
        helper.ExecSql();
    }

    void Fill(THouseGrid &grid)
    {
        grid.setObjectName("GoodsView");
        TGridColumn id{"gID", "编号"};
        TGridColumn name{"gName", "名称", 120};
        TGridColumn price{"gSellM", "售价"};
        price.IsMoney = true;
        price.Footer = TGridColumn::fkSum;
        grid.SetColumns({id, name, price});
        TQuery q;
        TSqlHelper().OpenQuery(q, "select gID, gName, gSellM from GoodsInfo where gTypeID > 1 order by gID");
        grid.SetData(q);
    }

    // Stock figures (numbers that are not money) beside money in two formats.
    void FillStock(THouseGrid &grid)
    {
        TSqlHelper helper;
        helper.SetSql("update GoodsInfo set gStockNum = v.n, gStockM = v.m, gSellM = v.s from (values"
                      " ('101', 47.5, 47.5, 1200), ('102', 10, 2232.5, 0.2), ('103', 2, 0, -38.5))"
                      " v(id, n, m, s) where gID = v.id");
        helper.ExecSql();
        grid.setObjectName("StockView");
        TGridColumn id{"gID", "编号"};
        TGridColumn name{"gName", "名称", 120};
        TGridColumn number{"gStockNum", "库存"};
        number.Footer = TGridColumn::fkSum;
        TGridColumn price{"gSellM", "售价"};
        price.IsMoney = true;
        price.DisplayFormat = ",0.00;-,0.00";
        price.Footer = TGridColumn::fkSum;
        TGridColumn weight{"gStockM", "重量"};
        weight.DisplayFormat = "0.000";
        weight.Footer = TGridColumn::fkSum;
        grid.SetColumns({id, name, number, price, weight});
        TQuery q;
        TSqlHelper().OpenQuery(q, "select gID, gName, gStockNum, gSellM, gStockM from GoodsInfo where gTypeID > 1"
                                  " order by gID");
        grid.SetData(q);
    }

    GlobalDatabase global;
    QTemporaryDir folder;
    TRecordedPrompts prompts;
};

// Clicks the caption of a column, as a person sorts by it.
void ClickCaption(THouseGrid &grid, int column)
{
    QHeaderView *h = grid.View()->horizontalHeader();
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Drags the right edge of a column's caption by `dx` pixels.
void DragCaptionEdge(THouseGrid &grid, int column, int dx)
{
    QHeaderView *h = grid.View()->horizontalHeader();
    const QPoint edge(h->sectionViewportPosition(column) + h->sectionSize(column) - 1, h->height() / 2);
    QTest::mousePress(h->viewport(), Qt::LeftButton, Qt::NoModifier, edge);
    QTest::mouseMove(h->viewport(), edge + QPoint(dx / 2, 0));
    QTest::mouseMove(h->viewport(), edge + QPoint(dx, 0));
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, Qt::NoModifier, edge + QPoint(dx, 0));
}

// Toggles the check of each listed column in the chooser with the space key, then saves.
void ToggleInChooser(THouseGrid &grid, const QList<int> &columns)
{
    TColumnChooser chooser(&grid);
    chooser.show();
    QListWidget *list = chooser.lstColumns;
    for (int c : columns) {
        // A click on the caption (right of the check box) picks the row; the space toggles it.
        const QRect row = list->visualItemRect(list->item(c));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.right() - 4, row.center().y()));
        QTest::keyClick(list, Qt::Key_Space);
    }
    QTest::mouseClick(chooser.btnSave, Qt::LeftButton);
}

QRectF WordBox(const QList<TPdfWord> &words, const QString &text)
{
    for (const TPdfWord &w : words)
        if (w.text == text)
            return w.box;
    return {};
}

} // namespace

TEST_F(HouseGridTest, ShowsRowsNumbersAndExactFooters)
{
    THouseGrid grid;
    Fill(grid);
    grid.resize(400, 200);
    ASSERT_EQ(grid.Model()->rowCount(), 3);
    EXPECT_EQ(grid.Model()->data(grid.Model()->index(2, 2), Qt::DisplayRole).toString(), "38.50");
    // 0.1 + 0.2 + 38.5, exactly.
    EXPECT_EQ(grid.FooterText(2), "38.80");
    EXPECT_EQ(grid.FooterText(0), "");
    EXPECT_EQ(grid.View()->selectionBehavior(), QAbstractItemView::SelectRows);

    grid.Tag = 1;
    grid.ApplyHouseLook();
    EXPECT_EQ(grid.View()->selectionBehavior(), QAbstractItemView::SelectItems);

    // Refreshing the data keeps the person's column layout.
    grid.View()->horizontalHeader()->moveSection(2, 0);
    TQuery q;
    TSqlHelper().OpenQuery(q, "select gID, gName, gSellM from GoodsInfo where gTypeID = 7");
    grid.SetData(q);
    EXPECT_EQ(grid.VisibleColumnsInOrder(), (QList<int>{2, 0, 1}));
    EXPECT_EQ(grid.FooterText(2), "38.50");
}

// A footer adds the values as the cells show them: three amounts of 1.006 show 1.01 each and
// add to 3.03 (not the 3.02 of their stored sum), in a money column and in a formatted one; a
// sum wider than its column widens the column rather than losing its first digits.
TEST_F(HouseGridTest, AFooterAddsTheValuesAsShownAndIsNeverCut)
{
    THouseGrid grid;
    TGridColumn money{"a", "金额", 60};
    money.IsMoney = true;
    money.Footer = TGridColumn::fkSum;
    TGridColumn num{"q", "数量", 40};
    num.DisplayFormat = "0.##";
    num.Footer = TGridColumn::fkSum;
    grid.SetColumns({money, num});
    grid.resize(400, 200);
    grid.show();
    TQuery q;
    TSqlHelper().OpenQuery(q, "select 1.006::numeric as a, 99999999999.995::numeric as q"
                              " union all select 1.006, 99999999999.995 union all select 1.006, 1");
    grid.SetData(q);
    EXPECT_EQ(grid.Model()->data(grid.Model()->index(0, 0), Qt::DisplayRole).toString(), "1.01");
    EXPECT_EQ(grid.FooterText(0), "3.03");
    EXPECT_EQ(grid.FooterText(1), "200000000001");
    const int need = QFontMetrics(grid.font()).horizontalAdvance(grid.FooterText(1));
    EXPECT_GE(grid.View()->horizontalHeader()->sectionSize(1), need);
}

// A query moved into the grid shows what the same query copied in shows, cell for cell and in
// its footers, whether its fields line up with the columns, leave some out or stand in
// another order.
TEST_F(HouseGridTest, AQueryMovedInShowsWhatACopyShows)
{
    const QList<TGridColumn> columns{{"gID", "编号", 60}, {"gName", "名称", 120}, {"gSellM", "售价", 70}};
    const struct {
        const char *what;
        QString sql;
        int rows;
        QString sum;
    } cases[] = {
        {"the fields of the columns", "select gID, gName, gSellM from GoodsInfo where gTypeID > 1 order by gID", 3,
         "38.80"},
        {"fields between and after",
         "select gID, gTypeID, gName, gUnit, gSellM, gSpec from GoodsInfo where gTypeID > 1 order by gID", 3, "38.80"},
        {"another order", "select gSellM, gName, gID from GoodsInfo where gTypeID > 1 order by gID", 3, "38.80"},
        {"a column without a field", "select gName, gID from GoodsInfo where gTypeID > 1 order by gID", 3, "0.00"},
        {"no rows", "select gID, gName, gSellM from GoodsInfo where false", 0, "0.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        THouseGrid copied;
        THouseGrid moved;
        TGridColumn count = columns[0];
        count.Footer = TGridColumn::fkCount;
        TGridColumn sum = columns[2];
        sum.Footer = TGridColumn::fkSum;
        sum.IsMoney = true;
        for (THouseGrid *grid : {&copied, &moved})
            grid->SetColumns({count, columns[1], sum});
        TQuery q;
        TSqlHelper().OpenQuery(q, c.sql);
        copied.SetData(q);
        moved.SetData(std::move(q));
        ASSERT_EQ(copied.Model()->rowCount(), c.rows);
        ASSERT_EQ(moved.Model()->rowCount(), c.rows);
        for (int r = 0; r < copied.Model()->rowCount(); ++r)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(moved.Model()->RawValue(r, k), copied.Model()->RawValue(r, k)) << r << " " << k;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(moved.FooterText(k), copied.FooterText(k));
        EXPECT_EQ(moved.FooterText(2), c.sum);
    }
}

TEST_F(HouseGridTest, LayoutChosenOnceComesBackNextTime)
{
    {
        TBaseForm form;
        auto *grid = new THouseGrid(&form);
        Fill(*grid);
        PrepareGrids(&form);
        TColumnChooser chooser(grid);
        ASSERT_EQ(chooser.lstColumns->count(), 3);
        EXPECT_EQ(chooser.lstColumns->item(1)->text(), "名称");
        chooser.lstColumns->item(0)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(chooser.btnSave, Qt::LeftButton);
        grid->View()->horizontalHeader()->resizeSection(1, 150);
        grid->View()->horizontalHeader()->moveSection(2, 1);
        grid->View()->sortByColumn(2, Qt::DescendingOrder);
        SaveGridLayouts(&form);
    }
    TBaseForm form;
    auto *grid = new THouseGrid(&form);
    Fill(*grid);
    PrepareGrids(&form);
    QHeaderView *h = grid->View()->horizontalHeader();
    EXPECT_TRUE(h->isSectionHidden(0));
    EXPECT_EQ(h->sectionSize(1), 150);
    EXPECT_EQ(grid->VisibleColumnsInOrder(), (QList<int>{2, 1}));
    // Sorted by price, highest first: the indicator numbers the rows as shown.
    const QModelIndex first = grid->Proxy()->index(0, 1);
    EXPECT_EQ(first.data().toString(), "酸辣汤");
}

TEST_F(HouseGridTest, LeavingTheChooserChangesNothing)
{
    THouseGrid grid;
    Fill(grid);
    TColumnChooser chooser(&grid);
    chooser.lstColumns->item(0)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(chooser.btnExit, Qt::LeftButton);
    EXPECT_FALSE(grid.View()->horizontalHeader()->isSectionHidden(0));
}

TEST_F(HouseGridTest, ExportWritesAWorkbookOfTheRowsAsShown)
{
    THouseGrid grid;
    Fill(grid);
    grid.View()->horizontalHeader()->setSectionHidden(0, true);

    ExportGridToXls(&grid, nullptr); // cancelled
    EXPECT_TRUE(QDir(folder.path()).entryList({"*.xls*"}).isEmpty());

    const QString path = folder.filePath("goods");
    prompts.QueueFileName(path);
    ExportGridToXls(&grid, nullptr);
    const QList<QStringList> rows = ReadSheet(path + ".xlsx");
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (QStringList{"名称", "售价"}));
    EXPECT_EQ(rows[1], (QStringList{"拍黄瓜", "0.1"}));
    EXPECT_EQ(rows[3], (QStringList{"酸辣汤", "38.5"}));
    EXPECT_EQ(prompts.Entries().size(), 2);

    // A place that cannot be written is reported, not ignored.
    prompts.QueueFileName(folder.filePath("no/such/folder/goods.xlsx"));
    ExportGridToXls(&grid, nullptr);
    EXPECT_TRUE(prompts.Entries().last().text.startsWith("导出Excel时发生错误!原因:"));
}

TEST_F(HouseGridTest, PrintsThePagesWithCaptions)
{
    THouseGrid grid;
    Fill(grid);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = folder.filePath("grid.pdf");
    printer.setOutputFileName(pdf);
    PrintGrid(&grid, printer, "商品资料");
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains("商品资料")) << out.toStdString();
    EXPECT_TRUE(out.contains("宫保鸡丁")) << out.toStdString();
    EXPECT_TRUE(out.contains("38.50")) << out.toStdString();
}

TEST(BaseForm, EscClosesAndFormsAreFoundByExactName)
{
    TBaseForm form;
    form.setObjectName("F_Goods");
    auto *edit = new QLineEdit(&form);
    form.show();
    edit->setFocus();
    EXPECT_TRUE(IsFormOpen("F_Goods"));
    EXPECT_FALSE(IsFormOpen("f_goods"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(IsFormOpen("F_Goods"));
}

TEST(BaseForm, ClosingATabbedFormKeepsTheFormAndShowsTheTabBefore)
{
    QTabWidget tabs;
    auto *first = new QWidget;
    auto *form = new TBaseForm;
    auto *last = new QWidget;
    tabs.addTab(first, "一");
    tabs.addTab(form, "二");
    tabs.addTab(last, "三");
    tabs.setCurrentWidget(form);
    CloseTabbedForm(&tabs, form);
    EXPECT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.currentWidget(), first);
    EXPECT_EQ(form->parent(), nullptr); // detached, not deleted
    EXPECT_FALSE(form->isVisible());
    delete form;
}

TEST_F(HouseGridTest, EachColumnShowsItsNumbersInOneFormat)
{
    THouseGrid grid;
    FillStock(grid);
    struct Case {
        int column;
        QStringList cells;
        QString footer;
        bool right;
    };
    const Case cases[] = {
        {0, {"101", "102", "103"}, "", false}, // codes are text, even when they look like numbers
        {2, {"47.5", "10", "2"}, "59.5", true},
        {3, {"1,200.00", "0.20", "-38.50"}, "1,161.70", true},
        {4, {"47.500", "2232.500", "0.000"}, "2280.000", true},
    };
    const TDataSetModel *model = grid.Model();
    for (const Case &c : cases) {
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(model->index(r, c.column).data().toString(), c.cells[r]) << c.column << " " << r;
        EXPECT_EQ(grid.FooterText(c.column), c.footer) << c.column;
        const auto align = Qt::Alignment(model->index(0, c.column).data(Qt::TextAlignmentRole).toInt());
        EXPECT_EQ(align.testFlag(Qt::AlignRight), c.right) << c.column;
    }

    // The workbook holds numbers, in the column's format where it has one.
    const QString path = folder.filePath("stock.xlsx");
    WriteGridWorkbook(&grid, path);
    QList<QStringList> types;
    const QList<QStringList> rows = ReadSheet(path, &types);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[1], (QStringList{"101", "拍黄瓜", "47.5", "1200", "47.5"}));
    EXPECT_EQ(types[1], (QStringList{"s", "s", "n", "n", "n"}));
    const QByteArray styles = ReadZipEntry(path, "xl/styles.xml");
    EXPECT_TRUE(styles.contains("formatCode=\"#,##0.00;-#,##0.00\"")) << styles.toStdString();
    EXPECT_TRUE(styles.contains("formatCode=\"0.000\"")) << styles.toStdString();
}

TEST_F(HouseGridTest, SortingByACaptionSortsNumbersAndFocusesTheTopRow)
{
    // The programs' font: 宋体 shown in Noto CJK, for which Qt would make rows 21 pixels high.
    QFont::insertSubstitutions("宋体", {"Noto Sans CJK SC"});
    const QFont before = QApplication::font();
    QApplication::setFont(QFont("宋体", 9));
    auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    TBaseForm form;
    auto &grid = *new THouseGrid(&form);
    FillStock(grid);
    PrepareGrids(&form);
    form.resize(600, 200);
    grid.resize(600, 200);
    form.show();
    QTableView *view = grid.View();
    EXPECT_EQ(view->horizontalHeader()->height(), 25);
    EXPECT_EQ(view->verticalHeader()->width(), 30);
    for (int r = 0; r < 2; ++r) { // the grid line belongs to the row above it
        const QRect row = view->visualRect(grid.Proxy()->index(r, 1));
        EXPECT_EQ(view->visualRect(grid.Proxy()->index(r + 1, 1)).top() - row.top(), 20) << r;
    }

    // The person picks the last row, then sorts by stock: 2, 10, 47.5 (not "10" before "2").
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(grid.Proxy()->index(2, 1)).center());
    ASSERT_EQ(view->currentIndex().row(), 2);
    QStringList order;
    for (int click = 0; click < 2; ++click) {
        ClickCaption(grid, 2);
        QStringList stock;
        for (int r = 0; r < 3; ++r)
            stock << grid.Proxy()->index(r, 2).data().toString();
        order << stock.join(' ');
        EXPECT_EQ(view->currentIndex().row(), 0) << click;
        EXPECT_TRUE(view->selectionModel()->isRowSelected(0, QModelIndex())) << click;
    }
    EXPECT_EQ(order, (QStringList{"2 10 47.5", "47.5 10 2"}));
}

TEST_F(HouseGridTest, AGridWhoseColumnsComeWithItsFirstQueryGetsItsLayout)
{
    auto open = [](TBaseForm &form) {
        form.resize(600, 300);
        auto *grid = new THouseGrid(&form);
        grid->setObjectName("RecentView");
        grid->resize(600, 300);
        PrepareGrids(&form);
        form.show();
        return grid;
    };
    auto load = [](THouseGrid *grid) {
        TQuery q;
        TSqlHelper().OpenQuery(q, "select gID, gName, gSellM from GoodsInfo where gTypeID > 1 order by gID");
        grid->SetData(q);
    };
    {
        TBaseForm form;
        THouseGrid *grid = open(form);
        load(grid);
        ASSERT_EQ(grid->Model()->columnCount(), 3);
        EXPECT_EQ(grid->View()->horizontalHeader()->sectionSize(1), 80); // the house width
        DragCaptionEdge(*grid, 1, 70);
        EXPECT_EQ(grid->View()->horizontalHeader()->sectionSize(1), 150);
        ClickCaption(*grid, 2);
        ToggleInChooser(*grid, {0});
        SaveGridLayouts(&form);
    }
    {
        // Opened and closed before its query ran: the stored layout stays as it was.
        TBaseForm form;
        open(form);
        SaveGridLayouts(&form);
    }
    TBaseForm form;
    THouseGrid *grid = open(form);
    load(grid);
    QHeaderView *h = grid->View()->horizontalHeader();
    EXPECT_TRUE(h->isSectionHidden(0));
    EXPECT_EQ(h->sectionSize(1), 150);
    EXPECT_EQ(h->sortIndicatorSection(), 2);
    EXPECT_EQ(grid->Proxy()->index(0, 2).data().toString(), "0.1");
}

TEST_F(HouseGridTest, AHiddenColumnKeepsItsWidth)
{
    {
        TBaseForm form;
        auto *grid = new THouseGrid(&form);
        Fill(*grid);
        PrepareGrids(&form);
        form.show();
        DragCaptionEdge(*grid, 1, 30);
        ASSERT_EQ(grid->View()->horizontalHeader()->sectionSize(1), 150);
        ToggleInChooser(*grid, {1});
        SaveGridLayouts(&form);
    }
    TBaseForm form;
    auto *grid = new THouseGrid(&form);
    Fill(*grid);
    PrepareGrids(&form);
    form.show();
    QHeaderView *h = grid->View()->horizontalHeader();
    EXPECT_TRUE(h->isSectionHidden(1));
    ToggleInChooser(*grid, {1});
    EXPECT_FALSE(h->isSectionHidden(1));
    EXPECT_EQ(h->sectionSize(1), 150);
}

TEST_F(HouseGridTest, PrintedColumnsAreAsWideAsOnScreenOrNarrowedToThePage)
{
    // Letter paper, 12.7 mm margins: the grid may use 540 of the 612 points from x = 36.
    struct Case {
        int width;    // of each of the five columns on screen, in pixels
        double pitch; // of the printed columns, in points
    };
    const Case cases[] = {
        {80, 60.0},   // 96 pixels to the inch: 80 pixels are 60 points
        {300, 108.0}, // 1500 pixels would not fit: 540 points shared by five columns
    };
    for (const Case &c : cases) {
        THouseGrid grid;
        FillStock(grid);
        for (int col = 0; col < 5; ++col)
            grid.View()->horizontalHeader()->resizeSection(col, c.width);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = folder.filePath(QString("grid%1.pdf").arg(c.width));
        printer.setOutputFileName(pdf);
        PrintGrid(&grid, printer, "商品资料");
        const QList<TPdfWord> words = ReadPdfText(pdf).words;
        const QStringList captions{"编号", "名称", "库存", "售价", "重量"};
        for (int col = 0; col < 5; ++col) {
            const QRectF box = WordBox(words, captions[col]);
            ASSERT_FALSE(box.isNull()) << captions[col].toStdString();
            const double left = 36 + col * c.pitch;
            // The whole caption inside its own column, near its left edge.
            EXPECT_NEAR(box.left(), left + 2.25, 1.0) << c.width << " " << col;
            EXPECT_LT(box.right(), left + c.pitch) << c.width << " " << col;
        }
        // Numbers end at the right edge of their column; the last one at the page's margin.
        const QRectF stock = WordBox(words, "47.5");
        EXPECT_NEAR(stock.right(), 36 + 3 * c.pitch - 2.25, 1.0) << c.width;
        const QRectF weight = WordBox(words, "2232.500");
        EXPECT_NEAR(weight.right(), 36 + 5 * c.pitch - 2.25, 1.0) << c.width;
        EXPECT_LE(weight.right(), 576.0);
        const QRectF title = WordBox(words, "商品资料");
        EXPECT_NEAR(title.center().x(), 306.0, 1.0);
        EXPECT_LT(title.bottom(), WordBox(words, "编号").top());
    }
}

TEST_F(HouseGridTest, ACodeColumnShowsItsTextSortsByTheCodeAndTheCurrentRowGivesItsFields)
{
    TBaseForm form;
    auto &grid = *new THouseGrid(&form);
    TGridColumn id{"gID", "编号"};
    TGridColumn stock{"gStockNum", "库存"};
    stock.DisplayText = [](const QVariant &n) {
        return n.toDouble() > 5 ? QStringLiteral("多") : QStringLiteral("少");
    };
    grid.SetColumns({id, stock});
    TSqlHelper helper;
    helper.SetSql("update GoodsInfo set gStockNum = v.n from (values ('101', 47), ('102', 2), ('103', 10))"
                  " v(id, n) where gID = v.id");
    helper.ExecSql();
    TQuery q;
    TSqlHelper().OpenQuery(q, "select gID, gStockNum from GoodsInfo where gID in ('101', '102', '103') order by gID");
    grid.SetData(q);
    form.resize(300, 200);
    grid.resize(300, 200);
    form.show();
    EXPECT_FALSE(grid.CurrentValue("gID").isValid()) << "no current row yet";
    ClickCaption(grid, 1); // ascending by the stored number: 2, 10, 47
    QStringList shown;
    for (int r = 0; r < 3; ++r)
        shown << grid.Proxy()->index(r, 0).data().toString() + grid.Proxy()->index(r, 1).data().toString();
    EXPECT_EQ(shown.join(' '), "102少 103多 101多");
    EXPECT_EQ(grid.Proxy()->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_EQ(grid.CurrentValue("GID").toString(), "102") << "the top row after sorting, by field name in any case";
    EXPECT_EQ(grid.CurrentValue("gStockNum").toDouble(), 2);
}

// The record count under the indicator is never cut: the indicator widens to the count's text
// and comes back to its usual width when the count is short again.
TEST_F(HouseGridTest, TheRecordCountFitsUnderTheIndicator)
{
    THouseGrid grid;
    grid.SetColumns({TGridColumn{"n", "序号值"}});
    grid.resize(400, 200);
    grid.show();
    const int usual = grid.View()->verticalHeader()->width();
    const QList<int> counts{3, 112515, 12};
    for (int count : counts) {
        TQuery q;
        TSqlHelper().OpenQuery(q, QStringLiteral("select generate_series(1, %1) as n").arg(count));
        grid.SetData(q);
        QApplication::processEvents();
        const QString text = QString::number(count);
        // What the footer paints into the indicator's cell, less the 1 px it keeps free each side.
        const QWidget *footer = grid.layout()->itemAt(1)->widget(); // the strip under the rows
        const QFontMetrics metrics(footer->font());
        const int cell = grid.View()->verticalHeader()->width() - 2;
        EXPECT_GE(cell, metrics.horizontalAdvance(text)) << count;
        EXPECT_EQ(metrics.elidedText(text, Qt::ElideRight, cell), text) << count;
        if (count < 100)
            EXPECT_EQ(grid.View()->verticalHeader()->width(), usual) << count;
    }
}

namespace {

// Where a column's right edge lies in the view's viewport (its width when it ends past it).
int RightEdge(const THouseGrid &grid, int column)
{
    const QHeaderView *h = grid.View()->horizontalHeader();
    return h->sectionViewportPosition(column) + h->sectionSize(column);
}

} // namespace

// A grid that keeps its figures in view: in a narrow view the text columns before the last
// money column give way, the widest first and never below their caption, so the prices and the
// total show whole without scrolling; columns after it stay as wide as they are and scroll.
// Each column keeps its own width for the stored layout and has it again when the view widens.
// Where the text columns cannot give enough, nothing narrows; the total under a column the
// view's edge cuts shows in the part that shows, its first digits elided, never as another figure.
TEST_F(HouseGridTest, AGridKeepingItsFiguresShowsPricesAndTotalsWholeInANarrowView)
{
    const struct Case {
        const char *name;
        int width;     // of the grid
        bool keep;     // KeepFiguresInView
        bool priceIn;  // the price column ends within the view
        bool narrowed; // the name column shows narrower than its own width
    } cases[] = {
        {"wide", 800, true, true, false},
        {"narrow", 300, true, true, true},
        {"too narrow for any give", 150, true, false, false},
        {"narrow, not kept", 370, false, false, false},
    };
    for (const Case &c : cases) {
        THouseGrid grid;
        grid.setObjectName("GoodsView");
        TGridColumn id{"gID", "编号", 50};
        TGridColumn name{"gName", "名称", 260};
        TGridColumn price{"gSellM", "售价", 70};
        price.IsMoney = true;
        price.Footer = TGridColumn::fkSum;
        TGridColumn memo{"gJM", "备注", 200};
        grid.SetColumns({id, name, price, memo});
        if (c.keep)
            grid.KeepFiguresInView();
        grid.resize(c.width, 200);
        grid.show();
        TQuery q;
        TSqlHelper().OpenQuery(q, "select gID, gName, gSellM, gJM from GoodsInfo where gTypeID > 1 order by gID");
        grid.SetData(q);
        QApplication::processEvents();
        const QHeaderView *h = grid.View()->horizontalHeader();
        const int room = grid.View()->viewport()->width();
        EXPECT_EQ(RightEdge(grid, 2) <= room, c.priceIn) << c.name << ": " << RightEdge(grid, 2) << " in " << room;
        EXPECT_EQ(h->sectionSize(1) < 260, c.narrowed) << c.name;
        // Never below the caption; the price, its cells and the note keep their widths.
        EXPECT_GE(h->sectionSize(1), QFontMetrics(h->font()).horizontalAdvance("名称")) << c.name;
        EXPECT_EQ(h->sectionSize(2), 70) << c.name;
        EXPECT_GE(h->sectionSize(2), static_cast<const QAbstractItemView *>(grid.View())->sizeHintForColumn(2))
            << c.name;
        EXPECT_EQ(h->sectionSize(3), 200) << c.name;
        // The layout keeps the column's own width.
        EXPECT_EQ(grid.ColumnWidth(1), 260) << c.name;
        // 0.1 + 0.2 + 38.5: whole where the column shows whole, else its last digits.
        if (c.priceIn)
            EXPECT_EQ(grid.FooterShownText(2), "38.80") << c.name;
        else if (h->sectionViewportPosition(2) < room) {
            const QString shown = grid.FooterShownText(2);
            EXPECT_TRUE(shown == "38.80"
                        || (shown.startsWith(QChar(0x2026)) && QString("38.80").endsWith(shown.mid(1))))
                << c.name << ": " << shown.toStdString();
            EXPECT_LE(QFontMetrics(grid.font()).horizontalAdvance(shown), room - h->sectionViewportPosition(2))
                << c.name;
        }
        // Widened again, every column has its own width back.
        grid.resize(900, 200);
        QApplication::processEvents();
        EXPECT_EQ(h->sectionSize(1), 260) << c.name;
        EXPECT_EQ(grid.FooterShownText(2), "38.80") << c.name;
    }
}
