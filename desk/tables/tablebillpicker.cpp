/*
 * Shows the open bills of one table as tiles and hands back the one chosen. The caller sets
 * SourceTableId before showing the picker; showEvent then loads the tiles, and Confirm or Cancel
 * writes the Selected fields before closing. SourceTableId is therefore both input and output.
 */
#include "desk/tables/tablebillpicker.h"
#include "core/searchtext.h"

#include "controls/kwedit.h"
#include "controls/kwroomview.h"
#include "service/billguard.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

TTableBillPicker::TTableBillPicker(QWidget *parent) : TTilePicker(parent)
{
    setObjectName(QStringLiteral("F_SelectJoinTable"));
    setWindowTitle(QStringLiteral("请选择一个要操作的餐台"));
    auto *caption = new QLabel(QStringLiteral("餐 台 号"), this);
    caption->setGeometry(8, 8, 60, 26);
    ed_Table->setGeometry(70, 8, 120, 26);
    sb_Table->setGeometry(8, 40, 744, 432);
    bt_OK->setGeometry(540, 480, 100, 32);
    bt_Cancel->setGeometry(650, 480, 100, 32);
}

void TTableBillPicker::FillTiles()
{
    // The tiles are read by column position below, so the order of the select list must match the
    // indexes 0 to 3.
    const TQuery q = OpenSqlOn(QSqlDatabase(),
                               QStringLiteral("select bID, bTableID, bTableName, bUseUnite from BillInfo "
                                              "where bInRoom = 1 and bTableID = :pTable order by bID"),
                               {{QStringLiteral("pTable"), SourceTableId}});
    QList<TTableInfo> tiles;
    for (int r = 0; r < q.RecordCount(); ++r) {
        TTableInfo tile;
        tile.BillId = q.Value(r, 0).toString();
        tile.TableId = q.Value(r, 1).toString();
        tile.TableName = q.Value(r, 2).toString();
        const QString mark = q.Value(r, 3).toString();
        // A bill without a link mark gets "*", so the tile's mark is not empty.
        tile.LinkMark = mark.isEmpty() ? QStringLiteral("*") : mark;
        tile.State = 1;
        tiles << tile;
    }
    ShowTiles(tiles);
}

void TTableBillPicker::showEvent(QShowEvent *event)
{
    TTilePicker::showEvent(event);
    // Loads only while the panel is empty; tiles already present, from an earlier show or a direct
    // FillTiles call, are kept as they are.
    if (Panel.Tiles.isEmpty())
        FillTiles();
    ed_Table->setFocus();
}

void TTableBillPicker::Confirm()
{
    // Without a chosen tile the dialog stays open.
    if (ChosenTile() < 0)
        return;
    const TTableInfo &tile = Panel.Tiles[ChosenTile()];
    SelectedBillId = tile.BillId;
    SourceTableId = tile.TableId;
    SelectedTableName = tile.TableName;
    accept();
}

void TTableBillPicker::Cancel()
{
    // Clears the input id as well, so it has to be set again before FillTiles can find bills
    // another time.
    SelectedBillId.clear();
    SourceTableId.clear();
    SelectedTableName.clear();
    reject();
}
