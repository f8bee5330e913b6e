/*
 * Lets the user pick one table from tiles, narrowed by room, search text and an optional state.
 * The first show loads the rooms and then the tiles; after that a change of room or text runs the
 * table query again and rebuilds the tiles, while the base class holds the panel and the chosen
 * tile. The caller sets StateFilter before the tiles are filled and reads SelectedTableId after
 * the dialog closes; it is empty when the dialog was cancelled.
 */
#include "desk/tables/tablepicker.h"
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

TTablePicker::TTablePicker(QWidget *parent) : TTilePicker(parent)
{
    setObjectName(QStringLiteral("F_SelectTable"));
    setWindowTitle(QStringLiteral("复制账单"));
    pl_Title = new QLabel(this);
    pl_Title->setGeometry(8, 6, 744, 28);
    auto *caption = new QLabel(QStringLiteral("餐台号(F3)"), this);
    caption->setGeometry(8, 40, 70, 26);
    ed_Table->setGeometry(80, 40, 120, 26);
    lbx_RoomList = new QListWidget(this);
    lbx_RoomList->setObjectName(QStringLiteral("lbx_RoomList"));
    lbx_RoomList->setGeometry(8, 72, 130, 400);
    lbx_RoomList->setStyleSheet(QStringLiteral("QListWidget::item { height: 32px; background: white; } "
                                               "QListWidget::item:selected { background: #ECF6FF; color: black; "
                                               "border: 1px solid #528AC6; }"));
    sb_Table->setGeometry(144, 40, 608, 432);
    bt_OK->setGeometry(540, 480, 100, 32);
    bt_Cancel->setGeometry(650, 480, 100, 32);
    connect(lbx_RoomList, &QListWidget::currentRowChanged, this, [this] { FillTiles(); });
    connect(ed_Table, &QLineEdit::textChanged, this, [this] { FillTiles(); });
}

void TTablePicker::Prepare()
{
    m_prepared = true;
    const TQuery rooms = OpenSqlOn(QSqlDatabase(), QStringLiteral("select rID, rName from RoomInfo"));
    // Clearing the list and setting its row would emit currentRowChanged and run FillTiles on a
    // half-filled list. With the signals blocked, the tiles are read once, by the call at the end.
    QSignalBlocker block(lbx_RoomList);
    lbx_RoomList->clear();
    // Runs parallel to the list rows: index 0 is an empty id for the row of all rooms, so row 2
    // finds the id of the second room read.
    m_roomIds = QStringList{QString()};
    lbx_RoomList->addItem(QStringLiteral("全部"));
    for (int r = 0; r < rooms.RecordCount(); ++r) {
        m_roomIds << rooms.Value(r, 0).toString();
        lbx_RoomList->addItem(rooms.Value(r, 1).toString());
    }
    lbx_RoomList->setCurrentRow(0);
    FillTiles();
}

void TTablePicker::FillTiles()
{
    SelectedTableId.clear();
    TParameterMaps params{{QStringLiteral("pCur"), gCurTableInfo.TableId}};
    // The inner join drops a table whose room has no row in RoomInfo.
    QString sql = QStringLiteral("select tID, tName, rName, tState from TableInfo join RoomInfo on rID = tRoomID "
                                 "where tID <> :pCur and ")
                  + SearchCondition({{QStringLiteral("tID"), QStringLiteral("tName")}, {}}, ed_Table->text(), params);
    const int room = lbx_RoomList->currentRow();
    // Row 0 means all rooms and -1 no row, so neither adds a room condition.
    if (room > 0) {
        sql += QStringLiteral(" and tRoomID = :pRoom");
        params.push_back({QStringLiteral("pRoom"), m_roomIds.value(room)});
    }
    if (StateFilter != -1) {
        sql += QStringLiteral(" and tState = :pState");
        params.push_back({QStringLiteral("pState"), StateFilter});
    }
    const TQuery q = OpenSqlOn(QSqlDatabase(), sql + QStringLiteral(" order by tID"), params);
    QList<TTableInfo> tiles;
    for (int r = 0; r < q.RecordCount(); ++r) {
        TTableInfo tile;
        tile.TableId = q.Value(r, 0).toString();
        tile.TableName = q.Value(r, 1).toString();
        tile.RoomName = q.Value(r, 2).toString();
        tile.State = q.Value(r, 3).toInt();
        tiles << tile;
    }
    ShowTiles(tiles);
}

void TTablePicker::showEvent(QShowEvent *event)
{
    TTilePicker::showEvent(event);
    if (!m_prepared)
        Prepare();
    ed_Table->setFocus();
}

void TTablePicker::Confirm()
{
    // With no tile chosen the id becomes empty, and the dialog stays open after the message.
    SelectedTableId = ChosenTile() >= 0 ? Panel.Tiles[ChosenTile()].TableId : QString();
    if (SelectedTableId.trimmed().isEmpty()) {
        ShowErrorDlg(QStringLiteral("请先选择需要进行操作的餐台!"));
        return;
    }
    accept();
}

void TTablePicker::Cancel()
{
    SelectedTableId.clear();
    reject();
}
