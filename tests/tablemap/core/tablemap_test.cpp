// The table map's reading, layout, texts and counts, without a window.
#include "tablemap/core/tablemap.h"
#include "core/textutil.h"
#include "tests/desk/deskfixture.h"

#include <gtest/gtest.h>

namespace {

const TTableInfo &TileOf(const QList<TTableInfo> &tiles, const QString &id)
{
    for (const TTableInfo &t : tiles)
        if (t.TableId == id)
            return t;
    static const TTableInfo none;
    ADD_FAILURE() << "no tile " << id.toStdString();
    return none;
}

// Table ids, with the bill's table name in the bill views.
QStringList IdsOf(const QList<TTableInfo> &tiles, bool withNames = false)
{
    QStringList ids;
    for (const TTableInfo &t : tiles)
        ids << t.TableId + (withNames ? QLatin1Char('/') + t.TableName : QString());
    return ids;
}

TMapScope Scope(int view, int filter = -1, const QString &room = QString())
{
    TMapScope scope;
    scope.ViewMode = view;
    scope.StateFilter = filter;
    scope.RoomId = room;
    return scope;
}

} // namespace

TEST(TableMapLayout, PlainViewRowsWrapBeforeTheRightEdge)
{
    DeskDatabase db;
    QList<TTableInfo> tiles;
    QList<TGroupInfo> groups;
    // Room for four tiles: 6 + 4 * 114 = 462 < 470; the fifth would reach 576.
    const int height = LoadTableMap(TMapScope{}, 470, tiles, groups);
    ASSERT_EQ(tiles.size(), 10);
    EXPECT_TRUE(groups.isEmpty());
    EXPECT_EQ(tiles[0].Rect.Left, 6);
    EXPECT_EQ(tiles[0].Rect.Top, 6);
    EXPECT_EQ(tiles[3].Rect.Left, 6 + 3 * 114);
    EXPECT_EQ(tiles[4].Rect.Left, 6);
    EXPECT_EQ(tiles[4].Rect.Top, 6 + 80);
    EXPECT_EQ(height, tiles.last().Rect.Bottom + 6);
    // Ordered by room, then table id as text.
    EXPECT_EQ(IdsOf(tiles).mid(0, 7), QStringList({"A1", "A10", "A2", "A3", "A4", "A5", "S1"}));
}

TEST(TableMapLayout, PlainViewTilesCarryTheirBills)
{
    DeskDatabase db;
    QList<TTableInfo> tiles;
    QList<TGroupInfo> groups;
    LoadTableMap(TMapScope{}, 1000, tiles, groups);

    const TTableInfo &a2 = TileOf(tiles, "A2");
    EXPECT_EQ(a2.State, 1);
    EXPECT_EQ(a2.BillId, "BI01261214001");
    EXPECT_EQ(a2.Guests, 3);
    EXPECT_EQ(MoneyText(a2.Amount), "76.00"); // the pending beer is not counted
    EXPECT_EQ(MoneyText(a2.Deposit), "100.00");
    EXPECT_EQ(a2.Memo, "靠窗");
    EXPECT_EQ(a2.LinkMark, "*");
    EXPECT_EQ(a2.SubBillCount, 0);
    EXPECT_EQ(a2.TableName, "二号桌");
    EXPECT_TRUE(a2.Unsent); // the beer never reached the kitchen

    // A shared table: no bill of its own, the count of its bills and their dishes sent.
    const TTableInfo &s1 = TileOf(tiles, "S1");
    EXPECT_TRUE(s1.Shared);
    EXPECT_FALSE(s1.CanJoin);
    EXPECT_TRUE(s1.BillId.isEmpty());
    EXPECT_EQ(s1.SubBillCount, 2);
    EXPECT_EQ(s1.LinkedSubBillCount, 0);
    EXPECT_EQ(s1.Guests, 0);
    EXPECT_EQ(MoneyText(s1.Amount), "50.00"); // 38 + 12, not the pending 30
    EXPECT_TRUE(s1.Unsent);                   // that of one of its bills

    const TTableInfo &b2 = TileOf(tiles, "B2");
    EXPECT_EQ(b2.LinkMark, "D");
    EXPECT_EQ(b2.MasterBillNo, "BI01261214004");
    EXPECT_TRUE(b2.IsLinked());
    EXPECT_FALSE(b2.Unsent);
    EXPECT_EQ(MoneyText(TileOf(tiles, "B2").MinCharge), "300.00");

    EXPECT_EQ(TileOf(tiles, "A1").Turnover, 1); // settled today
    EXPECT_EQ(TileOf(tiles, "A1").State, 0);
    EXPECT_EQ(TileOf(tiles, "A2").Turnover, 0);
}

TEST(TableMapLayout, FilterAndRoomApplyToThePlainViewOnly)
{
    DeskDatabase db;
    QList<TTableInfo> tiles;
    QList<TGroupInfo> groups;
    LoadTableMap(Scope(mvPlain, 1), 1000, tiles, groups);
    EXPECT_EQ(IdsOf(tiles), QStringList({"A2", "S1", "B1", "B2"}));
    LoadTableMap(Scope(mvPlain, -1, "002"), 1000, tiles, groups);
    EXPECT_EQ(IdsOf(tiles), QStringList({"B1", "B2", "B3"}));
    LoadTableMap(Scope(mvPlain, 0, "002"), 1000, tiles, groups);
    EXPECT_EQ(IdsOf(tiles), QStringList({"B3"}));

    LoadTableMap(Scope(mvLinkedBills, 0, "001"), 1000, tiles, groups);
    EXPECT_EQ(IdsOf(tiles, true), QStringList({"B1/牡丹厅", "B2/芙蓉厅"}));
    LoadTableMap(Scope(mvSharedTables, 4, "002"), 1000, tiles, groups);
    EXPECT_EQ(IdsOf(tiles, true), QStringList({"S1/散座", "S1/散座+1"}));
}

TEST(TableMapLayout, BillViewsPutEachGroupUnderItsHeaderOnANewRow)
{
    DeskDatabase db;
    QSqlDatabase other = db.database.open();
    // A second shared table with two bills: the shared view has two groups.
    execOrFail(other, "insert into TableInfo (tID, tName, tRoomID, tState, tSeatQty, tCanJoin)"
                      " values ('S2', '吧台', '002', 1, 6, 1)");
    execOrFail(other, "insert into BillInfo (bID, bTableID, bTableName, bManNum, bInRoom, bInTime, bSubTableID)"
                      " values ('BI9', 'S2', '吧台', 1, 1, '2026-12-14 10:00', 0),"
                      "        ('BI8', 'S2', '吧台+1', 2, 1, '2026-12-14 10:05', 1)");

    QList<TTableInfo> tiles;
    QList<TGroupInfo> groups;
    const int height = LoadTableMap(Scope(mvLinkedBills), 1000, tiles, groups);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].MasterBillNo, "BI01261214004");
    EXPECT_EQ(groups[0].Guests, 10);
    EXPECT_EQ(MoneyText(groups[0].Amount), "136.00"); // 38 x 0.5 x 4 + 10 x 6
    EXPECT_EQ(groups[0].HeaderRect, QRect(6, 6, 1000 - 12, 24));
    EXPECT_EQ(tiles[0].Rect.Top, 36);
    EXPECT_EQ(tiles[1].Rect.Top, 36); // same group, same row
    EXPECT_EQ(tiles[0].State, 1);
    EXPECT_TRUE(tiles[0].CanJoin == false && tiles[0].Shared == false);
    EXPECT_EQ(height, 36 + 74 + 6);
    EXPECT_EQ(groups[0].Box, QRect(6, 30, 1000 - 12, height - 30));

    LoadTableMap(Scope(mvSharedTables), 1000, tiles, groups);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(IdsOf(tiles, true), QStringList({"S1/散座", "S1/散座+1", "S2/吧台", "S2/吧台+1"}));
    EXPECT_TRUE(tiles[0].CanJoin);
    // The second group starts on a new row although the first row had room left.
    const int y0 = 36 + 74 + 6;
    EXPECT_EQ(groups[0].Box.bottom() + 1, y0);
    EXPECT_EQ(groups[1].HeaderRect.top(), y0);
    EXPECT_EQ(tiles[2].Rect.Top, y0 + 24 + 6);
    EXPECT_EQ(tiles[2].Rect.Left, 6);
    EXPECT_EQ(groups[1].Guests, 3);

    // Up and Down in the bill views cross the header into the next group.
    EXPECT_EQ(BillViewNeighbour(tiles, 0, true), 2);
    EXPECT_EQ(BillViewNeighbour(tiles, 2, false), 0);
    EXPECT_EQ(BillViewNeighbour(tiles, 3, true), -1);
}

TEST(TableMapRefresh, ReReadsListedTablesInPlace)
{
    DeskDatabase db;
    QList<TTableInfo> tiles;
    QList<TGroupInfo> groups;
    LoadTableMap(TMapScope{}, 1000, tiles, groups);
    const TRect before = TileOf(tiles, "A1").Rect;

    QSqlDatabase other = db.database.open();
    execOrFail(other, "update TableInfo set tState = 1 where tID = 'A1'");
    execOrFail(other, "insert into BillInfo (bID, bTableID, bTableName, bManNum, bInRoom, bInTime)"
                      " values ('BI7', 'A1', '一号桌', 5, 1, '2026-12-14 11:00')");
    execOrFail(other, "insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsPrice, dRateAgio, dGoodsNum)"
                      " values ('BI7', 0, 'G002', 10, 1, 1), ('BI01261214003', 0, 'G002', 10, 1, 1)");
    execOrFail(other, "update TableInfo set tState = 0 where tID = 'A2'");
    execOrFail(other, "update BillInfo set bInRoom = 0 where bID = 'BI01261214001'");

    // A2 no longer matches the filter "占用": it is left as it was.
    const QList<int> touched = RefreshTiles(tiles, "'a1','S1','A2','ZZ',", Scope(mvPlain, 1));
    EXPECT_EQ(touched.size(), 2);
    const TTableInfo &a1 = TileOf(tiles, "A1");
    EXPECT_EQ(a1.State, 1);
    EXPECT_EQ(a1.BillId, "BI7");
    EXPECT_EQ(a1.Guests, 5);
    EXPECT_EQ(MoneyText(a1.Amount), "10.00");
    EXPECT_FALSE(a1.Unsent);
    EXPECT_EQ(a1.Rect.Left, before.Left);
    // A shared table shows its current amount, not the old one added to the new.
    EXPECT_EQ(MoneyText(TileOf(tiles, "S1").Amount), "60.00");
    EXPECT_EQ(TileOf(tiles, "A2").State, 1);
    EXPECT_EQ(TileOf(tiles, "A2").BillId, "BI01261214001");
}

TEST(TableMapTexts, LinesByState)
{
    struct Case {
        int state;
        int guests;
        int subBills;
        QStringList lines;
    };
    const Case cases[] = {
        {0, 0, 0, {"A1", "一号桌(4座)"}},
        {1, 3, 0, {"A1", "一号桌(3/4座)", "￥12.50"}},
        {1, 0, 2, {"A1", "一号桌(2/4座)", "￥12.50"}},
        {2, 0, 0, {"A1", "一号桌"}},
        {4, 0, 0, {"A1", "一号桌"}},
    };
    for (const Case &c : cases) {
        TTableInfo tile;
        tile.TableId = "A1";
        tile.TableName = "一号桌";
        tile.Seats = 4;
        tile.State = c.state;
        tile.Guests = c.guests;
        tile.SubBillCount = c.subBills;
        tile.Amount = Money::FromString("12.5");
        EXPECT_EQ(TileLines(tile), c.lines) << c.state;
    }
}

TEST(TableMapGeometry, HitTestsAndColumns)
{
    QList<TTableInfo> tiles(2);
    tiles[0].Rect = {6, 6, 114, 80};
    tiles[1].Rect = {120, 6, 228, 80};
    EXPECT_EQ(HitTestTile(tiles, 6, 6, 0), 0);     // left and top edges inside
    EXPECT_EQ(HitTestTile(tiles, 114, 40, 0), -1); // right edge outside
    EXPECT_EQ(HitTestTile(tiles, 50, 80, 0), -1);  // bottom edge outside
    EXPECT_EQ(HitTestTile(tiles, 128, 14, 8), 1);  // offset of the strip frame
    EXPECT_EQ(HitTestTile(tiles, 117, 40, 0), -1); // the gap
    EXPECT_EQ(TileColumns(470, 6), 4);
    EXPECT_EQ(TileColumns(6 + 114 * 5, 6), 5);
    EXPECT_EQ(TileColumns(5 * 108 + 54 + 16, 9), 5);
}

TEST(TableStateCounts, CountsPerStateAndTotal)
{
    DeskDatabase db;
    QSqlDatabase other = db.database.open();
    execOrFail(other, "insert into TableInfo (tID, tName, tRoomID, tState) values ('L1', '锁', '001', 5)");
    const TStateCounts counts = CountTableStates();
    EXPECT_EQ(StateButtonCaptions(counts),
              QStringList({"空闲(3)", "占用(4)", "预订(1)", "脏台(1)", "停用(1)", "全部(11)"}));
}
