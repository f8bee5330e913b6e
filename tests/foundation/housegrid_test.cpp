// The house grid, its saved layout, export and printing; the base form's key rule.
#include "foundation/baseform.h"
#include "foundation/globals.h"
#include "foundation/housegrid.h"
#include "foundation/prompts.h"
#include "tests/support/globaldatabase.h"

#include <QDir>
#include <QHeaderView>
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

// The cells of the first sheet as text, row by row (shared strings resolved).
QList<QStringList> ReadSheet(const QString &path)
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
        if (sheet.name() == u"row")
            rows << QStringList();
        else if (sheet.name() == u"c")
            type = sheet.attributes().value("t").toString();
        else if (sheet.name() == u"v") {
            const QString v = sheet.readElementText();
            rows.last() << (type == "s" ? shared.value(v.toInt()) : v);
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

    GlobalDatabase global;
    QTemporaryDir folder;
    TRecordedPrompts prompts;
};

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

TEST_F(HouseGridTest, LayoutChosenOnceComesBackNextTime)
{
    {
        TF_BaseForm form;
        auto *grid = new THouseGrid(&form);
        Fill(*grid);
        PrepareGrids(&form);
        TF_SeTtitle chooser(grid);
        ASSERT_EQ(chooser.lstColumns->count(), 3);
        EXPECT_EQ(chooser.lstColumns->item(1)->text(), "名称");
        chooser.lstColumns->item(0)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(chooser.btnSave, Qt::LeftButton);
        grid->View()->horizontalHeader()->resizeSection(1, 150);
        grid->View()->horizontalHeader()->moveSection(2, 1);
        grid->View()->sortByColumn(2, Qt::DescendingOrder);
        SaveGridLayouts(&form);
    }
    TF_BaseForm form;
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
    TF_SeTtitle chooser(&grid);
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
    TF_BaseForm form;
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
    auto *form = new TF_BaseForm;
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
