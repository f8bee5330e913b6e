/*
 * Implements modal pickers over a shared tile panel: one chooses a table, the other an open bill
 * of a given table. A subclass queries its rows into tiles and hands them to ShowTiles, which
 * fills the panel and chooses the first tile. Clicks and arrow keys move that choice, and OK,
 * Enter, PgDn or a double-click go to the subclass's Confirm, which copies the chosen tile into
 * public result fields. Cancel empties those fields, so a caller reads them after the dialog
 * closes.
 */
#include "desk/tables/tablepickers.h"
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

TTilePicker::TTilePicker(QWidget *parent) : TBaseForm(parent), Panel(nullptr)
{
    resize(760, 520);
    ed_Table = new TKWEdit(this);
    ed_Table->setObjectName(QStringLiteral("ed_Table"));
    sb_Table = new TKWRoomView(this);
    sb_Table->setObjectName(QStringLiteral("sb_Table"));
    const QColor back = kMapBackColor;
    // TColor takes blue in the high byte and red in the low one, the reverse of the usual RGB
    // notation: #ECF6FF becomes 0xFFF6EC.
    sb_Table->SetBackColor(TColor(back.blue() << 16 | back.green() << 8 | back.red()));
    // One scroll step is one row of tiles with its gap; the lower bound of 1 keeps the bar moving
    // if the box sizes are still zero.
    sb_Table->verticalScrollBar()->setSingleStep(qMax(1, gCurTableBox.BoxHeight + gCurTableBox.SpaceY));
    // The panel was built without a view because sb_Table did not exist yet; it must get one
    // before tiles are filled or painted.
    Panel.View = sb_Table;
    bt_OK = new QPushButton(QStringLiteral("确定(PgDn)"), this);
    bt_Cancel = new QPushButton(QStringLiteral("取消(PgUp)"), this);
    connect(bt_OK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(bt_Cancel, &QPushButton::clicked, this, [this] { Cancel(); });
    // A press beside the tiles gives a negative index and so clears the choice.
    connect(sb_Table, &TKWRoomView::OnMouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint point) { ChooseTile(Panel.TileAt(point)); });
    connect(sb_Table, &TKWRoomView::OnMouseMove, this, [this](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint point) {
        sb_Table->Image()->setCursor(Panel.TileAt(point) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
    // The first press of the double-click has already chosen the tile, so Confirm needs no point.
    connect(sb_Table, &TKWRoomView::OnDblClick, this, [this] { Confirm(); });
}

TTilePicker::~TTilePicker() = default;

void TTilePicker::ChooseTile(int index)
{
    // The index must be -1 or valid for the tiles now in the panel, as it is used below without a
    // range check.
    Panel.SelectedTile = index;
    Panel.Repaint();
    if (index >= 0)
        sb_Table->ensureVisible(Panel.Tiles[index].Rect.Left, Panel.Tiles[index].Rect.Top);
}

void TTilePicker::ShowTiles(const QList<TTableInfo> &tiles)
{
    // The tiles are replaced before a choice is made, so an index from a longer old list cannot
    // outlive it.
    Panel.Fill(tiles, false);
    ChooseTile(tiles.isEmpty() ? -1 : 0);
}

void TTilePicker::FormKeyDown(QKeyEvent *event)
{
    const int count = static_cast<int>(Panel.Tiles.size());
    int step = 0;
    switch (event->key()) {
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        Confirm();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_Escape:
        event->accept();
        Cancel();
        return;
    case Qt::Key_Control:
        event->accept();
        ed_Table->setFocus();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        step = 1;
        break;
    default:
        TBaseForm::FormKeyDown(event);
        return;
    }
    event->accept();
    // The choice moves by one tile in reading order, for Up and Down too, and stops at the ends:
    // with 5 tiles, Right on index 4 gives 5, bound back to 4. With nothing chosen (-1), either
    // direction lands on tile 0.
    if (count > 0)
        ChooseTile(qBound(0, ChosenTile() + step, count - 1));
}

// ---------------------------------------------------------------- TTablePicker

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
    // Set here rather than in showEvent, so a caller that prepares the dialog itself does not have
    // the rooms loaded again on show.
    m_prepared = true;
    const TQuery rooms = OpenSqlOn(QSqlDatabase(), QStringLiteral("select rID, rName from RoomInfo"));
    // Lasts until the end of the method; FillTiles below reads the current row directly and needs
    // no signal.
    QSignalBlocker block(lbx_RoomList);
    lbx_RoomList->clear();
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
    // A result belongs to the list it was chosen from, so refilling the tiles drops it.
    SelectedTableId.clear();
    TParameterMaps params{{QStringLiteral("pCur"), gCurTableInfo.TableId}};
    QString sql = QStringLiteral("select tID, tName, rName, tState from TableInfo join RoomInfo on rID = tRoomID "
                                 "where tID <> :pCur and ")
                  + SearchCondition({{QStringLiteral("tID"), QStringLiteral("tName")}, {}}, ed_Table->text(), params);
    const int room = lbx_RoomList->currentRow();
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

// ---------------------------------------------------------------- TTableBillPicker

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
    // SourceTableId must be set before this runs; a table with several open bills gives one tile
    // for each.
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
        tile.LinkMark = mark.isEmpty() ? QStringLiteral("*") : mark;
        // The query returns open bills only, so the tiles carry the occupied state without reading
        // TableInfo.
        tile.State = 1;
        tiles << tile;
    }
    ShowTiles(tiles);
}

void TTableBillPicker::showEvent(QShowEvent *event)
{
    TTilePicker::showEvent(event);
    // Tiles already present are kept, so a caller that reuses the dialog for another table has to
    // call FillTiles itself.
    if (Panel.Tiles.isEmpty())
        FillTiles();
    ed_Table->setFocus();
}

void TTableBillPicker::Confirm()
{
    // Without a choice OK does nothing and the dialog stays open.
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
    SelectedBillId.clear();
    // The input field is emptied as well, so it must be set again before the next FillTiles.
    SourceTableId.clear();
    SelectedTableName.clear();
    reject();
}
