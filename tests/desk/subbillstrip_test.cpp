// The sub-bill strip of a shared table on the main window.
#include "controls/kwnumericedit.h"
#include "desk/tables/depositdialog.h"
#include "desk/tables/tabletransfercommands.h"
#include "core/lookups.h"
#include "core/textutil.h"
#include "service/orderlines.h"
#include "tests/desk/deskwindow.h"
#include "tests/support/formkeys.h"
#include "tests/support/modal.h"

#include <QLabel>
#include <QMenu>

#include "foundation/housegrid.h"

TEST_F(DeskWindow, SharedTableOpensItsStrip)
{
    window->SelectTableTile("S1");
    ASSERT_FALSE(window->img_Join->isHidden());
    ASSERT_EQ(window->Strip.Tiles.size(), 3);
    EXPECT_EQ(window->Strip.Index, 0);
    EXPECT_EQ(gCurTableInfo.BillId, "BI01261214002");
    EXPECT_EQ(gCurTableInfo.TableName, "散座");
    EXPECT_EQ(window->TableNameLabel->text(), "[S1] 散座");
    EXPECT_EQ(window->GuestsLabel->text(), "2/10");
    EXPECT_EQ(window->ConsumeLabel->text(), "50.00");
    EXPECT_EQ(window->grd_ListBill->Model()->rowCount(), 2);
    EXPECT_EQ(window->img_Join->size(), QSize(3 * 117 + 9 + 16, 92 + 16));
    // The strip lies just below the tile.
    EXPECT_EQ(window->img_Join->y(), Tile("S1").Rect.Bottom - window->MapTop() + 1);

    // Right moves along the strip; the new-sub-bill tile shows an empty bill.
    PressKey(window->sb_Table, Qt::Key_Right);
    PressKey(window->sb_Table, Qt::Key_Right);
    EXPECT_EQ(window->Strip.Index, 2);
    EXPECT_EQ(gCurTableInfo.TableName, "散座+2");
    EXPECT_EQ(window->GuestsLabel->text(), "0/10");
    EXPECT_EQ(window->grd_ListBill->Model()->rowCount(), 0);
    EXPECT_TRUE(window->TableMenuItem("开　　单")->isEnabled());
    PressKey(window->sb_Table, Qt::Key_Right);
    EXPECT_EQ(window->Strip.Index, 2);

    // Its default action opens a new sub-bill on the table.
    Record(1, 0);
    Record(2, 0);
    PressKey(window->sb_Table, Qt::Key_Return);
    EXPECT_EQ(calls, QStringList({"1:S1"}));
    const QPoint firstTile(8 + 9 + 20, 8 + 9 + 20);
    QTest::mouseClick(window->img_Join, Qt::LeftButton, Qt::NoModifier, firstTile);
    QTest::mouseDClick(window->img_Join, Qt::LeftButton, Qt::NoModifier, firstTile);
    EXPECT_EQ(window->Strip.Index, 0);
    EXPECT_EQ(calls.last(), "2:BI01261214002") << calls.join(" ").toStdString();

    // Another station adds a sub-bill: the strip is rebuilt with the same tile selected.
    PressKey(window->sb_Table, Qt::Key_Right);
    QSqlDatabase other = db->database.open();
    execOrFail(other, "insert into BillInfo (bID, bTableID, bTableName, bManNum, bInRoom, bInTime, bSubTableID)"
                      " values ('BI6', 'S1', '散座+2', 1, 1, '2026-12-14 11:00', 2)");
    NotifyTablesChanged("'S1',");
    EXPECT_FALSE(window->img_Join->isHidden());
    EXPECT_EQ(window->Strip.Tiles.size(), 4);
    EXPECT_EQ(window->Strip.Index, 1);
    EXPECT_EQ(gCurTableInfo.BillId, "BI01261214003");
    EXPECT_EQ(Tile("S1").SubBillCount, 3);

    // When its last bill is gone the strip closes.
    execOrFail(other, "update BillInfo set bInRoom = 0 where bTableID = 'S1'");
    NotifyTablesChanged("'S1',");
    EXPECT_TRUE(window->img_Join->isHidden());

    // PgDn hides it too (and moves to the next tab).
    window->tc_Table->setCurrentIndex(0);
    execOrFail(other, "update BillInfo set bInRoom = 1 where bID = 'BI6'");
    execOrFail(other, "update BillInfo set bInRoom = 1 where bID = 'BI01261214002'");
    window->RedrawTableMap();
    window->SelectTableTile("S1");
    ASSERT_FALSE(window->img_Join->isHidden());
    PressKey(window.get(), Qt::Key_PageDown);
    EXPECT_TRUE(window->img_Join->isHidden());
    EXPECT_EQ(window->tc_Table->currentIndex(), 1);
}

TEST_F(DeskWindow, LinkedSubBillsLightTogether)
{
    QSqlDatabase other = db->database.open();
    execOrFail(other, "update BillInfo set bUseUnite = 'M', bMDocNo = 'BI01261214002' where bTableID = 'S1'");
    window->RedrawTableMap();
    EXPECT_EQ(Tile("S1").LinkedSubBillCount, 2);
    window->SelectTableTile("S1");
    const TRect second = window->Strip.Tiles[1].Rect;
    bool grey = false;
    for (int y = second.Top; y < second.Bottom && !grey; ++y)
        for (int x = second.Left; x < second.Right && !grey; ++x)
            grey = window->Strip.Bitmap.pixel(x, y) == qRgb(0x58, 0x58, 0x58);
    EXPECT_TRUE(grey);
}

// 续交押金 from the tile's menu: the detail panel shows the deposit as stored at once, on a table
// of its own and on the second bill of a shared table (which stays chosen).
TEST_F(DeskWindow, TheDetailPanelShowsTheDepositJustAdded)
{
    RegisterTableTransferCommands();
    const auto addDeposit = [&](const char *amount) {
        OnModal<TDepositDialog>([amount](TDepositDialog &dialog) {
            Type(dialog.KWForegift, amount);
            PressKey(dialog.KWForegift, Qt::Key_Return);
        });
        window->TableMenuItem("续交押金")->trigger();
        QApplication::processEvents();
    };
    ClickTile("A2");
    EXPECT_EQ(window->DepositLabel->text(), "100");
    addDeposit("50");
    EXPECT_EQ(gCurTableInfo.BillId, "BI01261214001");
    EXPECT_EQ(window->DepositLabel->text(), "150");

    window->SelectTableTile("S1");
    PressKey(window->sb_Table, Qt::Key_Right);
    ASSERT_EQ(gCurTableInfo.BillId, "BI01261214003");
    addDeposit("30");
    EXPECT_EQ(window->Strip.Index, 1);
    EXPECT_EQ(gCurTableInfo.BillId, "BI01261214003");
    EXPECT_EQ(window->DepositLabel->text(), "30");
}

// The map shows a bill's dishes once they are sent, on a table of its own and on a shared one
// alike; a dish waiting for its send shows as the table's mark only. The sample: A2 holds 宫保鸡丁
// 2 × 38 sent and 啤酒 2 × 10 pending; S1's first bill 宫保鸡丁 38 + 米饭 6 × 2 sent, its second
// 啤酒 3 × 10 pending. Once another station sends that beer, the shared table counts it.
TEST_F(DeskWindow, TheMapCountsADishOnceItIsSentOnEveryKindOfTable)
{
    const auto amounts = [](const QList<TTableInfo> &tiles) {
        QStringList shown;
        for (const TTableInfo &t : tiles)
            if (!t.BillId.isEmpty())
                shown << MoneyText(t.Amount);
        return shown;
    };
    EXPECT_EQ(MoneyText(Tile("A2").Amount), "76.00");
    EXPECT_TRUE(Tile("A2").Unsent);
    EXPECT_EQ(MoneyText(Tile("S1").Amount), "50.00");
    EXPECT_TRUE(Tile("S1").Unsent);
    window->SelectTableTile("S1");
    EXPECT_EQ(amounts(window->Strip.Tiles), QStringList({"50.00", "0.00"}));
    PressKey(window->sb_Table, Qt::Key_Right);
    EXPECT_EQ(window->ConsumeLabel->text(), "0.00");
    window->tc_Table->setCurrentIndex(4); // the shared tables' view
    EXPECT_EQ(amounts(window->Tiles), QStringList({"50.00", "0.00"}));
    ASSERT_EQ(window->Groups.size(), 1);
    EXPECT_EQ(MoneyText(window->Groups[0].Amount), "50.00");

    QSqlDatabase other = db->database.open();
    TOrderConfirmation(QStringLiteral("BI01261214003"), other).Send();
    NotifyTablesChanged("'S1',");
    EXPECT_EQ(amounts(window->Tiles), QStringList({"50.00", "30.00"}));
    window->tc_Table->setCurrentIndex(0);
    EXPECT_EQ(MoneyText(Tile("S1").Amount), "80.00");
    EXPECT_FALSE(Tile("S1").Unsent);
    window->SelectTableTile("S1");
    EXPECT_EQ(amounts(window->Strip.Tiles), QStringList({"50.00", "30.00"}));
}
