// Goods, types and set meals on the real server without a window: type ids drawn by two
// stations at once, the type and goods guards, one transaction per goods save and delete,
// the goods import from real workbooks, and the set meal's prices following its total.
#include "core/pinyin.h"
#include "core/xlsxreader.h"
#include "office/core/goods.h"
#include "office/core/goodsimport.h"
#include "office/core/setmeals.h"
#include "tests/office/core/officedatabase.h"
#include "tests/support/threads.h"

#include <QSet>

#include <xlsxwriter.h>

namespace {

// Gives the first column of the first row as trimmed text. A query without rows gives a null
// string, which compares equal to "", so a test that expects "" cannot tell a missing row from an
// empty value.
QString Scalar(const QString &sql)
{
    TQuery q;
    TSqlHelper().OpenQuery(q, sql);
    return q.IsEmpty() ? QString() : q.Fields(0).AsString().trimmed();
}

// Fills just enough for a save; the other members keep the record's own defaults. Type 1 is the
// seeded type, so the default needs no AddGoodsType first. The short code is taken from the name
// given here and does not follow a later change of Name.
TGoodsRecord Goods(const QString &id, const QString &name, int type = 1)
{
    TGoodsRecord g;
    g.Id = id;
    g.Name = name;
    g.Jm = PinyinInitials(name);
    g.TypeId = type;
    g.Unit = QStringLiteral("份");
    g.Spec[0] = QStringLiteral("大份");
    g.SellM[0] = Money::FromInt(20);
    return g;
}

} // namespace

// Each thread opens its own named connection, because a Qt database connection may be used only
// from the thread that created it.
TEST(GoodsTypes, TwoStationsAddingAtOnceGetTwoIds)
{
    OfficeRulesDatabase db;
    constexpr int kPerStation = 15;
    const TConnectionSettings settings = db.Settings();
    // Each thread writes only to the slot of its own index, so the lists need no lock, and they
    // are read after the threads are done.
    QList<int> ids[2];
    QString failures[2];
    RunOnThreads(2, [&](int index) {
        const QString name = QStringLiteral("station_%1").arg(index);
        try {
            QSqlDatabase station = OpenConnection(settings, name);
            for (int i = 0; i < kPerStation; ++i)
                ids[index] << AddGoodsType(0, station);
        } catch (const std::exception &e) {
            failures[index] = QString::fromStdString(e.what());
        }
        // The station handle has left its scope by now, after success and after an exception
        // alike. Qt wants no handle left on a connection that is being removed.
        CloseConnection(name);
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    const QList<int> all = ids[0] + ids[1];
    // The set drops duplicates, so its size reaches 2 * 15 = 30 only if no id was drawn twice,
    // within a station or between the two.
    EXPECT_EQ(QSet<int>(all.begin(), all.end()).size(), 2 * kPerStation);
    EXPECT_EQ(Scalar("select count(*) from GType where tName = '新类别' and tParentID = 0"), "30");
}

TEST(GoodsTypes, GuardsOfChildrenAndDeletes)
{
    OfficeRulesDatabase db;
    // Type 1 "其他" holds the seeded goods 99999.
    const int parent = AddGoodsType(0);
    const int child = AddGoodsType(parent);
    // The seeded type has id 1, so the first type added gets 2.
    EXPECT_EQ(parent, 2);
    EXPECT_EQ(ChildTypeRefusal(1), "该类别包含有商品信息，不能添加子类别！");
    EXPECT_EQ(ChildTypeRefusal(parent), "");
    // 0 stands for the top level, the parent id of the root types, so there are no goods to block
    // a child there.
    EXPECT_EQ(ChildTypeRefusal(0), "");
    EXPECT_EQ(DeleteGoodsType(1), "该类别包含有商品信息，不能删除！");
    EXPECT_EQ(DeleteGoodsType(parent), "该类别为父类别，请先删除其子类别！");
    EXPECT_EQ(TypeAndDescendants(parent), (QList<int>{parent, child}));
    // The child has to go first: the parent was refused above only because of it, and is deleted
    // once it has none.
    EXPECT_EQ(DeleteGoodsType(child), "");
    EXPECT_EQ(DeleteGoodsType(parent), "");
    EXPECT_EQ(Scalar("select count(*) from GType"), "1");
}

TEST(GoodsRows, SaveWritesRowPictureAndListsTogetherAndAFailureWritesNone)
{
    OfficeRulesDatabase db;
    TGoodsRecord g = Goods("101", "水煮鱼");
    // Slots 0 and 2 are filled and slot 1 stays empty, so gSpecNum below reads 13: one digit for
    // each filled slot, counted from 1.
    g.Spec[2] = QStringLiteral("小份");
    g.IsDosage = true;
    g.IsSell = false;
    g.Mobile = true;
    const TMobileLists lists{{"鱼", "肉"}, {"麻辣"}};
    // The length is passed because the bytes are binary: two escaped bytes and the four letters
    // make the 6 checked below. The letter j is no hex digit, so it ends the escape before it.
    EXPECT_EQ(SaveGoods(g, true, QByteArray("\xff\xd8jpeg", 6), &lists), 1);
    EXPECT_EQ(Scalar("select gSpecNum || '/' || gIsSell || '/' || gPrint1 from GoodsInfo where gID = '101'"), "13/0/");
    EXPECT_EQ(Scalar("select length(gImage) from GoodsImage where gID = '101'"), "6");
    EXPECT_EQ(Scalar("select setSc || '|' || setWx from Mobile_Set"), "鱼\n肉|麻辣");

    // An update keeps the printers; a picture over the cap writes nothing at all.
    db.Exec("update GoodsInfo set gPrint1 = '厨房' where gID = '101'");
    g.Name = QStringLiteral("水煮鱼片");
    // One byte over the cap is enough for the refusal. The new name is already in the record, so
    // the old name in the table shows that the row was not written either.
    EXPECT_THROW(SaveGoods(g, false, QByteArray(kGoodsPictureCap + 1, 'x'), nullptr), std::runtime_error);
    EXPECT_EQ(Scalar("select gName from GoodsInfo where gID = '101'"), "水煮鱼");
    // The empty picture on an update removes the stored one, hence the count of 0 below, while the
    // printer set directly in the table survives.
    EXPECT_EQ(SaveGoods(g, false, QByteArray(), nullptr), 1);
    EXPECT_EQ(Scalar("select gName || '/' || gPrint1 from GoodsInfo where gID = '101'"), "水煮鱼片/厨房");
    EXPECT_EQ(Scalar("select count(*) from GoodsImage"), "0");

    // A database failure inside the transaction (a name beyond its column) leaves the picture.
    EXPECT_EQ(SaveGoods(g, false, QByteArray("\xff\xd8", 2), nullptr), 1);
    g.Name = QString(200, QChar(u'鱼'));
    // This save also carries an empty picture, which on success would remove the stored one as it
    // did above. The count of 1 therefore shows that the removal did not outlast the failed row.
    EXPECT_THROW(SaveGoods(g, false, QByteArray(), nullptr), EDatabaseError);
    EXPECT_EQ(Scalar("select count(*) from GoodsImage"), "1");
}

TEST(GoodsRows, DeleteGuardsAndWhatADeleteTakes)
{
    OfficeRulesDatabase db;
    for (const TGoodsRecord &g : {Goods("201", "牛肉"), Goods("202", "葱"), Goods("203", "米饭")})
        SaveGoods(g, true, QByteArray("\xff\xd8", 2), nullptr);
    // 201 is the dish and 202 its ingredient. Only the ingredient is held back by this row, and
    // the refusal names the dish that uses it.
    db.Exec("insert into SetDosage (sGoodsid, sDosage, sNum) values ('201', '202', 1)");
    db.Exec("insert into SetMealDetail (DMealID, dGoodsID) values ('01', '203')");
    // A deduction row does not block the delete of 201; it is removed along with the goods and the
    // picture.
    db.Exec("insert into SetDeduct (sGoodsID, sWaiterID, sDeduct) values ('201', '001', 1)");
    EXPECT_EQ(GoodsDeleteRefusal("202", "葱"), "该项目为商品[牛肉]的配料,不能直接删除!");
    EXPECT_EQ(GoodsDeleteRefusal("203", "米饭"), "商品[米饭]在套餐中已经添加,请先删除套餐中的该商品");
    EXPECT_EQ(GoodsDeleteRefusal("201", "牛肉"), "");
    EXPECT_EQ(DeleteGoods("201", "牛肉"), "");
    EXPECT_EQ(Scalar("select count(*) from GoodsInfo where gID = '201'"), "0");
    EXPECT_EQ(Scalar("select count(*) from SetDeduct"), "0");
    EXPECT_EQ(Scalar("select count(*) from GoodsImage where gID = '201'"), "0");
    EXPECT_EQ(Scalar("select count(*) from SetDosage"), "1"); // its own recipe stays
}

// Goods that holds stock, or that a stock document names, is neither deleted nor offered for it:
// the refusal names the depots and quantities, or the documents' kinds. A stock row of 0 goes
// with its goods.
TEST(GoodsRows, GoodsInStockOrOnDocumentsStays)
{
    OfficeRulesDatabase db;
    for (const TGoodsRecord &g :
         {Goods("301", "干辣椒"), Goods("302", "花椒"), Goods("303", "八角"), Goods("304", "桂皮")})
        SaveGoods(g, true, QByteArray(), nullptr);
    // A depot id that is already there keeps its row, so the insert works whether or not the
    // database was seeded with it.
    db.Exec("insert into SetDepot (sID, sName, sAdmin, sMemo, sIsDefault) values ('000', '总仓库', '', '', 1), "
            "('01', '厨房仓', '', '', 0) on conflict do nothing");
    // 301 lies in two depots, so its refusal lists both. The -2 of 302 counts as stock because it
    // is not zero, and the 0 of 304 does not hold its goods back.
    db.Exec("insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('000', '301', 5, 30), ('01', '301', 1.5, 30), "
            "('000', '302', -2, 0), ('000', '304', 0, 0)");
    db.Exec("insert into DepotOut (DID, dDate, dSumMoney, dDepotId) values ('DO1', '2026-12-10', 8, '000'), "
            "('DO2', '2026-12-11', 8, '000')");
    // 303 has no stock row, so its refusal can come only from documents. It is on two issues and
    // one transfer, which gives the counts 2 and 1 in the message.
    db.Exec("insert into DepotDetailOut (gDepotBOutID, gGoodsID, gGoodsPrice, gGoodsNum, gGoodsSumM) values "
            "('DO1', '303', 4, 2, 8), ('DO2', '303', 4, 2, 8)");
    db.Exec("insert into StorageMove (sID, sDate, sOutDepot, sIntoDepot) values ('SM1', '2026-12-10', '000', '01')");
    db.Exec("insert into StorageDetail (sStorBillID, sGoodsID, sGoodsPrice, sGoodsNum, sGoodsSumM) values "
            "('SM1', '303', 4, 1, 4)");
    const struct {
        const char *id, *name, *refusal;
    } cases[] = {
        {"301", "干辣椒", "商品[干辣椒]还有库存（总仓库5、厨房仓1.5），不能删除！"},
        {"302", "花椒", "商品[花椒]还有库存（总仓库-2），不能删除！"},
        {"303", "八角", "商品[八角]已有库存单据（领料出库2张、库存调拨1张），不能删除！"},
        {"304", "桂皮", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GoodsDeleteRefusal(c.id, c.name), c.refusal) << c.id;
        // The delete is called even after a refusal and must give the same text and leave the row,
        // so the guard does not depend on the caller asking first.
        EXPECT_EQ(DeleteGoods(c.id, c.name), c.refusal) << c.id;
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from GoodsInfo where gID = '%1'").arg(c.id)),
                  *c.refusal ? "1" : "0")
            << c.id;
    }
    // The order inside string_agg makes the text repeatable. The row of 304 is gone, and the
    // refused goods keep theirs, with the column's four decimals that the messages leave out.
    EXPECT_EQ(Scalar("select string_agg(sGoodsID || '@' || sID || '=' || sNum::text, ' ' order by sGoodsID, sID) "
                     "from StockInfo"),
              "301@000=5.0000 301@01=1.5000 302@000=-2.0000");
}

TEST(GoodsRows, SearchOverAllTypesWithTheSellableFilter)
{
    OfficeRulesDatabase db;
    const int fish = AddGoodsType(0);
    SaveGoods(Goods("301", "鲈鱼", fish), true, {}, nullptr);
    TGoodsRecord salt = Goods("302", "盐");
    salt.IsDosage = true;
    salt.IsSell = false;
    // The name 盐 does not contain 鱼, so the search for it finds 302 through this memo.
    salt.Memo = QStringLiteral("鱼用");
    SaveGoods(salt, true, {}, nullptr);
    // A filter holds type ids, the search text and the sellable choice: -1 takes both kinds, 0 the
    // goods not sold, 1 those sold. No type ids means all types. The text "%" finds nothing
    // because it is matched as a plain character, not as a wildcard.
    const struct {
        TGoodsFilter filter;
        QStringList ids;
    } cases[] = {
        {{}, {"301", "302", "99999"}}, {{{}, "鱼", -1}, {"301", "302"}}, {{{}, "", 0}, {"302", "99999"}},
        {{{}, "鱼", 1}, {"301"}},      {{{fish}, "", -1}, {"301"}},      {{{}, "%", -1}, {}},
    };
    for (const auto &c : cases) {
        TQuery q;
        OpenGoodsList(q, c.filter);
        QStringList ids;
        for (q.First(); !q.Eof(); q.Next())
            ids << q.FieldByName("gID").AsString();
        EXPECT_EQ(ids, c.ids) << c.filter.Search.toStdString() << c.filter.Sellable;
    }
}

namespace {

// The order matters: cell n of a row written below falls under heading n, so 销售价格 at index 11
// lands in column L, the letter that the import's error message names.
const char *const kHeaders[] = {"商品编号", "商品名称", "商品类型", "商品简码", "商品单位", "商品规格型号", "库存上限",
                                "库存下限", "期初库存", "生产厂商", "进货价格", "销售价格", "商品备注"};

// A goods sheet: the thirteen headers, then `rows` of texts (a cell "=n" is written as a number).
QString WriteGoodsSheet(const QTemporaryDir &dir, const char *file, const QList<QStringList> &rows)
{
    const QString path = dir.filePath(file);
    lxw_workbook *book = workbook_new(path.toUtf8().constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    for (int c = 0; c < 13; ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), kHeaders[c], nullptr);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            // An empty text writes no cell at all, "=18.5" becomes the number 18.5, and anything
            // else stays text, so " 12 " reaches the import as a string with its spaces.
            const QString v = rows[r][c];
            if (v.startsWith('='))
                worksheet_write_number(sheet, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c),
                                       v.mid(1).toDouble(), nullptr);
            else if (!v.isEmpty())
                worksheet_write_string(sheet, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c),
                                       v.toUtf8().constData(), nullptr);
        }
    // libxlsxwriter writes the file on closing and frees the book with its sheets, so the path can
    // be read only after this call.
    workbook_close(book);
    return path;
}

// Turns the column list round: the index is the field and the value is its sheet column, or -1
// when no ticked column has that field. If two ticked columns share a field, the later one wins. A
// Field must stay below 13, the size of the list.
QList<int> Paired(const QList<TSheetColumn> &columns)
{
    QList<int> byField(13, -1);
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].Ticked && columns[c].Field >= 0)
            byField[columns[c].Field] = c;
    return byField;
}

} // namespace

TEST(GoodsImport, NewTypesOnceShortCodesExistingSkippedBadNumberRollsBackAll)
{
    OfficeRulesDatabase db;
    QTemporaryDir dir;
    // These ids steer the numbering. Rows without an id continue from the highest three-digit one:
    // 008 and 009 after 007, then 501 once a row has brought 500. The longer 12345 and 99999 do
    // not count.
    db.Exec("insert into GoodsInfo (gID, gTypeID, gName) values ('12345', 1, '长编号'), ('007', 1, '旧菜')");
    const QString good = WriteGoodsSheet(
        dir, "good.xlsx",
        {
            {"", "酸菜鱼", "热菜", "SCY", "份", "大份", "=100", "=5", "=20", "本店", "=18.5", "=48", "招牌"},
            {"007", "新名字", "热菜", "", "", "", "", "", "", "", "", "=1", ""},
            {"", "凉拌菜", "凉菜", "LBC", "盘", "", "", "", "", "", "", " 12 ", ""},
            {"=500", "果汁", "热菜", "GZ", "杯", "", "", "", "", "", "", "=6", ""},
            {"", "米饭", "其他", "MF", "碗", "", "", "", "", "", "", "=2", ""},
        });
    const TSheetCells rows = ReadWorkbookFirstSheet(good);
    const QList<TSheetColumn> columns = SheetColumns(rows);
    ASSERT_EQ(columns.size(), 13);
    // The sample is the cell of the first data row, which has no id here.
    EXPECT_EQ(columns[0].Sample, "");
    EXPECT_EQ(columns[1].Sample, "酸菜鱼");
    const TGoodsImportResult imported = ImportGoods(rows, Paired(columns));
    EXPECT_EQ(imported.Inserted, 4);
    // Row numbers are those of the sheet, with the headings as row 1, so the second data row is
    // row 3. A skipped row does not stop the import.
    EXPECT_EQ(imported.Skipped, QStringList{"第3行：商品编号007已经存在"});
    // 007 keeps its old name and type, which shows that an existing id is not updated. New types
    // come in at the top level with a rebate of 1, and the text " 12 " is read as the price 12.
    EXPECT_EQ(Scalar("select string_agg(g.gID || ':' || g.gName || ':' || t.tName || ':' || t.tParentID || ':' || "
                     "t.tRebate::int || ':' || g.gSellM::float8 || ':' || g.gStockStart::float8, ' ' order by g.gID) "
                     "from GoodsInfo g join GType t on t.tID = g.gTypeID where g.gID not in ('12345', '99999')"),
              "007:旧菜:其他:0:1:0:0 008:酸菜鱼:热菜:0:1:48:20 009:凉拌菜:凉菜:0:1:12:0 500:果汁:热菜:0:1:6:0 "
              "501:米饭:其他:0:1:2:0");
    EXPECT_EQ(Scalar("select count(*) from GType where tName = '热菜'"), "1");

    // A price that is no number in row 3 rolls back the rows before it too.
    const QString bad = WriteGoodsSheet(dir, "bad.xlsx",
                                        {
                                            {"601", "可乐", "饮料", "KL", "瓶", "", "", "", "", "", "", "=3", ""},
                                            {"602", "雪碧", "饮料", "XB", "瓶", "", "", "", "", "", "", "三元", ""},
                                        });
    const TSheetCells badRows = ReadWorkbookFirstSheet(bad);
    try {
        ImportGoods(badRows, Paired(SheetColumns(badRows)));
        ADD_FAILURE() << "imported";
    } catch (const std::runtime_error &e) {
        // The message is compared as well as the exception, since it has to lead the user to the
        // cell: the second data row is row 3, and the twelfth heading is column L.
        EXPECT_EQ(QString::fromUtf8(e.what()), "第3行L列(销售价格)的\"三元\"不是有效的数字");
    }
    EXPECT_EQ(Scalar("select count(*) from GoodsInfo where gID like '60%'"), "0");
    // Row 2 needed the new type 饮料, so the rollback has to cover types as well as goods.
    EXPECT_EQ(Scalar("select count(*) from GType where tName = '饮料'"), "0");
}

TEST(GoodsImport, ColumnsListedUpTo34AndTheCommittedXls)
{
    OfficeRulesDatabase db;
    QList<QStringList> wide{{}, {}};
    // Forty columns go past the limit of 34. Each data cell holds its own index, so the sample
    // "33" of the last column listed shows that the cut is at the end and nothing has shifted.
    for (int c = 0; c < 40; ++c) {
        wide[0] << (c < 13 ? QString::fromUtf8(kHeaders[c]) : QStringLiteral("列%1").arg(c + 1));
        wide[1] << QString::number(c);
    }
    wide[0][2] = QStringLiteral("类型"); // not the third field's name: left unticked
    const QList<TSheetColumn> columns = SheetColumns(wide);
    ASSERT_EQ(columns.size(), 34);
    EXPECT_TRUE(columns[1].Ticked);
    EXPECT_FALSE(columns[2].Ticked);
    EXPECT_EQ(columns[33].Sample, "33");
    // A lone heading row with an empty first cell gives no columns, although its second cell is a
    // known name.
    EXPECT_TRUE(SheetColumns(QList<QStringList>{{"", "商品名称"}}).isEmpty());

    const QList<QStringList> rows = ReadWorkbookFirstSheet(QStringLiteral(HALL_TEST_DATA "/goods.xls")).ToList();
    QList<int> fields = Paired(SheetColumns(rows));
    // Three rows are the headings and two goods, hence two inserted.
    EXPECT_EQ(ImportGoods(rows.mid(0, 3), fields).Inserted, 2);
    EXPECT_EQ(Scalar("select string_agg(gID || ':' || gName, ' ' order by gID) from GoodsInfo where gID <> '99999'"),
              "001:酸菜鱼 13812345678:啤酒");
}

// Each item's amount is scaled so that the amounts add up to the meal's total, and the price is
// then the amount divided by the number.
TEST(SetMeals, PricesFollowTheTotal)
{
    const auto item = [](const char *id, int num, const char *price) {
        TMealPart i{id, id, "份", Money::FromInt(num), Money::FromString(price), {}};
        i.Amount = i.Num * i.Price;
        return i;
    };
    // In the first case 30 + 2 * 5 = 40 is scaled to 100, a factor of 2.5: the amounts are 75 and
    // 25, and the second price is 25 / 2 = 12.5. With three equal items the last takes the
    // remainder, 33.3334, so the sum stays exact. A total of 0, or items worth 0, leaves the
    // prices as they are.
    const struct {
        QList<TMealPart> items;
        Money total;
        QStringList amounts, prices;
    } cases[] = {
        {{item("a", 1, "30"), item("b", 2, "5")}, Money::FromInt(100), {"75.0000", "25.0000"}, {"75.0000", "12.5000"}},
        {{item("a", 1, "1"), item("b", 1, "1"), item("c", 1, "1")},
         Money::FromInt(100),
         {"33.3333", "33.3333", "33.3334"},
         {"33.3333", "33.3333", "33.3334"}},
        {{item("a", 3, "10")}, Money::FromInt(10), {"10.0000"}, {"3.3333"}},
        {{item("a", 1, "30")}, Money(), {"30.0000"}, {"30.0000"}},
        {{item("a", 1, "0")}, Money::FromInt(50), {"0.0000"}, {"0.0000"}},
    };
    // Each case is copied because the scaling changes the items in place and the table is const.
    for (auto c : cases) {
        ScaleMealItemPrices(c.items, c.total);
        QStringList amounts, prices;
        for (const TMealPart &i : c.items) {
            amounts << i.Amount.ToString();
            prices << i.Price.ToString();
        }
        EXPECT_EQ(amounts, c.amounts);
        EXPECT_EQ(prices, c.prices);
    }
    QList<TMealPart> items{item("a", 1, "75"), item("b", 1, "25")};
    // An item already in the meal is not listed twice: its number grows and it keeps its own price
    // of 75, not the 30 passed in. That makes 2 * 75 = 150 before the scaling.
    AddMealItem(items, item("a", 1, "30"), Money::FromInt(100));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].Num.ToString(), "2.0000");
    EXPECT_EQ(items[0].Amount.ToString(), "85.7143"); // 150 of 175, scaled to 100
}

TEST(SetMeals, SaveReplacesItemsAndPictureDeleteTakesAll)
{
    OfficeRulesDatabase db;
    // The spaces around the name are deliberate: the saved name below comes out trimmed, with the
    // initials SRC, though no short code is given here.
    TSetMeal meal{"01", " 双人餐 ", "", "", Money::FromInt(100), 2, true, false};
    QList<TMealPart> items{{"101", "鱼", "份", Money::FromInt(1), Money::FromInt(75), Money::FromInt(75)},
                           {"102", "饭", "碗", Money::FromInt(2), Money::FromString("12.5"), Money::FromInt(25)}};
    EXPECT_EQ(CheckSetMeal(meal, "2", items, true).Message, "");
    SaveSetMeal(meal, items, QByteArray("\xff\xd8", 2), true);
    EXPECT_EQ(CheckSetMeal(meal, "2", items, true).Message, "该套餐编号已存在，请重新输入!");
    // A free id gets past the id check, so the name check behind it can answer.
    meal.Id = "02";
    EXPECT_EQ(CheckSetMeal(meal, "2", items, true).Message, "该套餐名称已存在，请重新输入!");
    EXPECT_EQ(Scalar("select string_agg(dGoodsID || ':' || dPrice::float8 || ':' || MChooseID || ':' || MGroupID, ' ' "
                     "order by DID) from SetMealDetail"),
              "101:75:1:01 102:12.5:1:01");
    EXPECT_EQ(Scalar("select sMealName || ':' || sMealNameJm || ':' || sLimitedMeal from SetMeal"), "双人餐:SRC:1");

    meal.Id = "01";
    // With one item fewer and an empty picture, the update must leave one detail row and no
    // picture, so the old details are replaced, not added to.
    items.removeFirst();
    SaveSetMeal(meal, items, QByteArray(), false);
    EXPECT_EQ(Scalar("select count(*) from SetMealDetail"), "1");
    EXPECT_EQ(Scalar("select count(*) from MealImage"), "0");
    // The picture is put back so that the delete has a row to remove in each of the three tables.
    // The sum of the counts is 0 only if all of them are empty.
    SaveSetMeal(meal, items, QByteArray("\xff\xd8", 2), false);
    DeleteSetMeal("01");
    EXPECT_EQ(Scalar("select (select count(*) from SetMeal) + (select count(*) from SetMealDetail) + "
                     "(select count(*) from MealImage)"),
              "0");

    // Each row breaks one rule and keeps the others, so its message can come only from that rule.
    // A name of one space counts as missing.
    const struct {
        TSetMeal meal;
        QString per;
        bool items;
        QString message;
    } checks[] = {
        {{"", "餐", "", "", Money::FromInt(1)}, "1", true, "请输入套餐编号!"},
        {{"03", " ", "", "", Money::FromInt(1)}, "1", true, "请输入套餐名称!"},
        {{"03", "餐", "", "", Money::FromInt(1)}, "", true, "请输入标准人数"},
        {{"03", "餐", "", "", Money()}, "1", true, "请输入套餐总值"},
        {{"03", "餐", "", "", Money::FromInt(1)}, "1", false, "请选择套餐明细"},
    };
    for (const auto &c : checks)
        EXPECT_EQ(CheckSetMeal(c.meal, c.per, c.items ? items : QList<TMealPart>{}, true).Message, c.message);
}
