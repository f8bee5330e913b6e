/*
 * Tests the helpers that fill combo boxes and trees from database tables, apply date presets and
 * paint group headers. Each database test writes its rows through Exec(), calls one filler and
 * compares the widget's texts with the values kept beside them. The fixture supplies the database
 * and a combo box on the form. The drawing tests need no table: they paint on an image and count
 * light or dark pixels, which keeps them independent of the font.
 */
#include "controls/lookups/lookupfillers.h"
#include "core/textutil.h"
#include "tests/controls/formfixture.h"
#include "tests/support/globaldatabase.h"
#include "tests/support/gtestqt.h"

#include <QPushButton>
#include <QSignalSpy>

namespace {

// Runs one statement with a helper of its own, so nothing of it remains open when the filler under
// test reads the table.
void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

class Fillers : public FormTest {
protected:
    GlobalDatabase global;
    TKWComboBox *combo = new TKWComboBox(form.get());
};

TEST_F(Fillers, ComboFromAQueryWithAndWithoutAFirstItem)
{
    Exec("insert into SetDepot(sID, sName) values('11', '主仓'), ('12', '酒水仓')");
    // The first item has an empty value, while each row's name serves as both its text and its
    // value.
    FillComboFromSql("select sName from SetDepot where sID in ('11', '12') order by sID", combo, "全部");
    EXPECT_EQ(combo->Items(), QStringList({"全部", "主仓", "酒水仓"}));
    EXPECT_EQ(combo->ItemsEx(), QStringList({"", "主仓", "酒水仓"}));
    EXPECT_EQ(combo->ItemIndex(), 0);

    combo->Clear();
    // An empty first-item text adds no entry, so the query's only row becomes item 0 and is
    // selected.
    FillComboFromSql("select sName from SetDepot where sID = '12'", combo, "");
    EXPECT_EQ(combo->Items(), QStringList({"酒水仓"}));
    EXPECT_EQ(combo->ItemsEx(), QStringList({"酒水仓"}));
    EXPECT_EQ(combo->ItemIndex(), 0);
}

TEST_F(Fillers, MemberLevelsAreAddedWithTheirIdsAsValues)
{
    // The padded id and name show that both are trimmed: '001 ' is stored as "001".
    Exec("insert into ClientLevel(id, slevel) values('001 ', ' 金卡'), ('002', '银卡')");
    // The text before the ampersand is shown and the part after it is the value, here "%".
    combo->AddItemEx("全部&%");
    FillMemberLevelCombo(combo);
    EXPECT_EQ(combo->Items(), QStringList({"全部", "金卡", "银卡"}));
    EXPECT_EQ(combo->ItemsEx(), QStringList({"%", "001", "002"}));
    // Unlike FillComboFromSql(), this filler keeps the existing items and selects nothing.
    EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(Fillers, DepotsAreAppendedInTheTablesOrder)
{
    Exec("delete from SetDepot");
    // 12 is inserted before 03, so a filler that sorted by id would be noticed.
    Exec("insert into SetDepot(sID, sName) values('12 ', ' 酒水仓'), ('03', '主仓')");
    combo->AddItemEx("所有仓库&%");
    FillDepotCombo(combo);
    EXPECT_EQ(combo->Items(), QStringList({"所有仓库", "酒水仓", "主仓"}));
    EXPECT_EQ(combo->ItemsEx(), QStringList({"%", "12", "03"}));
}

TEST_F(Fillers, TreeStateIndexesListEveryNodeBelowDepthFirst)
{
    TKWTreeView tree;
    QTreeWidgetItem *root = tree.AddChild(nullptr, "所有类别");
    EXPECT_EQ(GetTreeStateIndexes(root), "");
    const struct {
        QTreeWidgetItem *parent;
        int index;
    } nodes[] = {{root, 3}, {nullptr, 7}, {root, 5}};
    QTreeWidgetItem *three = nullptr;
    for (const auto &n : nodes) {
        QTreeWidgetItem *node = tree.AddChild(n.parent ? n.parent : three, QString::number(n.index));
        SetNodeStateIndex(node, n.index);
        if (n.index == 3)
            three = node;
    }
    // Each number brings its own leading comma and the starting node is left out; 7 precedes 5
    // because it lies below 3.
    EXPECT_EQ(GetTreeStateIndexes(root), ",3,7,5");
    EXPECT_EQ(GetTreeStateIndexes(three), ",7");
}

TEST_F(Fillers, GoodsTypeTreeHangsTypesUnderTheirParents)
{
    TKWTreeView tree;
    TQuery query;
    Exec("delete from GType");
    // An empty table still yields the root, already expanded.
    LoadGoodsTypeTree(&tree, query);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0), "所有类别");
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_TRUE(root->isExpanded());

    // 4's parent 6 comes later in id order and 3's parent does not exist: both hang at the root.
    Exec("insert into GType(tID, tName, tParentID) values"
         " (1, '热菜', 0), (2, '凉菜', 0), (5, '川菜', 1), (3, '湘菜', 9), (4, '汤', 6),"
         " (6, '小吃', 0), (10, '水煮', 5)");
    LoadGoodsTypeTree(&tree, query);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    // Loading again replaced the tree's content, so the root is fetched anew and the earlier
    // pointer is no longer used.
    root = tree.topLevelItem(0);
    QStringList names;
    for (QTreeWidgetItem *node : tree.FlatNodes())
        names << QStringLiteral("%1:%2").arg(node->text(0)).arg(NodeStateIndex(node));
    EXPECT_EQ(names, QStringList({"所有类别:0", "热菜:1", "川菜:5", "水煮:10", "凉菜:2", "湘菜:3", "汤:4", "小吃:6"}));
    // Number 2 in the flat list is 川菜, a node below the top level, so expansion reaches deeper
    // than the root.
    EXPECT_TRUE(tree.FlatNodes()[2]->isExpanded());
    EXPECT_EQ(NodeSelectedIndex(tree.FlatNodes()[3]), 1);
    EXPECT_EQ(query.RecNo(), 0);
    EXPECT_EQ(query.RecordCount(), 7);
    EXPECT_EQ(FindTreeNodeByStateIndex(&tree, 10)->text(0), "水煮");
    // An unknown number yields the root and not a null pointer.
    EXPECT_EQ(FindTreeNodeByStateIndex(&tree, 77), root);
}

TEST_F(Fillers, DatePresetSetsBothDatesAndRunsTheQuery)
{
    SetCurrentDateTimeForTests(QDateTime(QDate(2026, 12, 14), QTime(9, 30))); // a Monday
    auto *from = new TKWDateEdit(form.get());
    auto *to = new TKWDateEdit(form.get());
    auto *query = new QPushButton(form.get());
    QSignalSpy runs(query, &QPushButton::clicked);

    // Preset 4 is the previous week from Monday to Sunday: seen from Monday the 14th, the 7th to
    // the 13th.
    ApplyDatePreset(from, to, query, 4);
    EXPECT_EQ(from->Text(), "2026-12-07");
    EXPECT_EQ(to->Text(), "2026-12-13");
    EXPECT_EQ(to->Date(), QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
    EXPECT_EQ(runs.count(), 1);

    // A preset number of 8 leaves the dates alone and does not click the button, so the count
    // stays at 1.
    ApplyDatePreset(from, to, query, 8);
    EXPECT_EQ(from->Text(), "2026-12-07");
    EXPECT_EQ(runs.count(), 1);
    // The fixed time was set through a free function and outlives the fixture, so it is taken back
    // here. The checks above are EXPECTs, which lets this line run even after one fails.
    SetCurrentDateTimeForTests(QDateTime());
}

TEST_F(Fillers, GroupHeadersShowGuestsAndAmountOnTheirColour)
{
    QImage bitmap(400, 100, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    QPainter canvas(&bitmap);
    // A brush the drawing does not use itself, set so that the check below can tell whether the
    // caller's brush was restored.
    canvas.setBrush(Qt::green);
    DrawGroupBoxes({}, canvas);
    TGroupInfo group;
    group.HeaderRect = QRect(10, 10, 380, 30);
    group.Guests = 12;
    group.Amount = Money::FromString("1234.5");
    DrawGroupBoxes({group}, canvas);
    EXPECT_EQ(canvas.brush().color(), QColor(Qt::green));
    canvas.end();

    const QColor face(198, 227, 255);
    // x = 300 is inside the band but to the right of the text, so it shows the bare face.
    EXPECT_EQ(bitmap.pixelColor(300, 12), face);
    EXPECT_EQ(bitmap.pixelColor(5, 5), QColor(Qt::white));
    int dark = 0;
    // The text starts 8 pixels in from the band's left edge at 10, hence the search from 18.
    for (int x = 18; x < 200; ++x)
        for (int y = 12; y < 38; ++y)
            dark += qGray(bitmap.pixel(x, y)) < 100;
    EXPECT_GT(dark, 50); // the line of text
    for (int y = 12; y < 38; ++y)
        EXPECT_GT(qGray(bitmap.pixel(14, y)), 150) << y; // 8 pixels in from the left edge
}

TEST_F(Fillers, TheBackOfficesBandsReadWhiteOnADarkerShade)
{
    TGroupInfo group;
    group.HeaderRect = QRect(10, 10, 380, 30);
    group.Guests = 7;
    group.Amount = Money::FromString("88");
    const struct {
        TGroupBandStyle style;
        bool lightText;
    } cases[] = {{TGroupBandStyle::FrontDesk, false}, {TGroupBandStyle::BackOffice, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lightText);
        QImage bitmap(400, 100, QImage::Format_RGB32);
        bitmap.fill(Qt::white);
        QPainter canvas(&bitmap);
        DrawGroupBoxes({group}, canvas, c.style);
        canvas.end();
        // Sampled to the right of the text, so it is the band's own shade, against which the text
        // is judged.
        const int face = qGray(bitmap.pixel(300, 12));
        int text = 0;
        for (int x = 18; x < 200; ++x)
            for (int y = 12; y < 38; ++y)
                text += c.lightText ? qGray(bitmap.pixel(x, y)) > 230 : qGray(bitmap.pixel(x, y)) < 100;
        EXPECT_GT(text, 50); // the line of text
        // The text stands out from its band.
        EXPECT_TRUE(c.lightText ? face < 140 : face > 200) << face;
    }
}

} // namespace
