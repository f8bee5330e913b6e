// The table map, the sub-bill strip and the detail area of the main window.
#include "desk/deskmainform.h"

#include "controls/kwroomview.h"
#include "desk/deskregistry.h"
#include "tablemap/mapimage.h"
#include "desk/map/refreshlabelsum.h"
#include "desk/map/subbillstrip.h"
#include "tablemap/tilepainter.h"
#include "foundation/waitcursor.h"
#include "core/datamodule.h"
#include "core/globals.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>

namespace {

// Sets a flag back when the scope ends, also on an exception.
class TFlagGuard {
public:
    // The flag reads true while the work is free to start. The destructor raises it whatever it
    // was before, so a second guard on the same flag would raise it too early; the users below
    // test the flag and return before they make a guard.
    explicit TFlagGuard(bool &flag) : m_flag(flag) { m_flag = false; }
    ~TFlagGuard() { m_flag = true; }

private:
    bool &m_flag;
};

void ShowFailure(const EHallError &e)
{
    ShowErrorDlg(e.Text());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Map

void TDeskMainForm::InitTableMap()
{
    // Raised whenever Tiles is replaced or emptied: a tile read carries indexes into the old list,
    // and ApplyTilesRead compares the generation before it uses them.
    ++m_mapGeneration;
    Tiles.clear();
    Groups.clear();
    Strip.Clear();
    // Reset before the scroll step is worked out below, which takes its BoxHeight.
    gCurTableBox = TTableBox();
    MapBitmap = NewMapImage(1, 1);
    sb_Table->SetBackColor(0xF4F4F5);
    // A wheel notch scrolls three increments of a third of a tile, about one row of tiles.
    sb_Table->verticalScrollBar()->setSingleStep(gCurTableBox.BoxHeight / 3);
}

void TDeskMainForm::FreeTableMap()
{
    Strip = TBillStrip();
    ++m_mapGeneration;
    Tiles.clear();
    Groups.clear();
    MapBitmap = QImage();
}

void TDeskMainForm::LoadRoomTabs()
{
    const QList<TRoomTab> rooms = ReadRoomTabs();
    // The list runs parallel to the tab bar, so a tab's index finds its room id. The entry "-1"
    // holds the place of the first tab, which stands for no single room; the two view tabs at the
    // end have no entry.
    gRoomTabIds = {QStringLiteral("-1")};
    for (const TRoomTab &room : rooms)
        gRoomTabIds << room.Id;
    // Removing and adding tabs moves the current index, and without the block each move could run
    // a tab change and draw the map. So no redraw follows from here; the caller has to ask for
    // one.
    const QSignalBlocker block(tc_Table);
    while (tc_Table->count() > 0)
        tc_Table->removeTab(0);
    for (const QString &caption : RoomTabCaptions(rooms))
        tc_Table->addTab(caption);
    tc_Table->setCurrentIndex(0);
}

void TDeskMainForm::ChangeRoomTab(int index)
{
    HideSubBillStrip();
    if (isVisible()) {
        const int count = tc_Table->count();
        // The last two tabs are views, not rooms: with 6 tabs, index 4 gives mvLinkedBills, index
        // 5 mvSharedTables and the rest mvPlain. While the window is not visible the mode stays as
        // it was.
        ViewMode = index == count - 2 ? mvLinkedBills : index == count - 1 ? mvSharedTables : mvPlain;
    }
    RedrawTableMap();
}

void TDeskMainForm::SetStateFilter(int state)
{
    StateFilter = state;
    RedrawTableMap();
}

TMapScope TDeskMainForm::CurrentScope() const
{
    TMapScope scope;
    scope.ViewMode = ViewMode;
    scope.StateFilter = StateFilter;
    const int index = tc_Table->currentIndex();
    // The first tab and the two view tabs leave RoomId at its default. With 6 tabs, indexes 1 to 3
    // name a room.
    if (index >= 1 && index < tc_Table->count() - 2)
        scope.RoomId = gRoomTabIds.value(index);
    return scope;
}

void TDeskMainForm::RedrawTableMap()
{
    HideSubBillStrip();
    // A bar with fewer than four tabs is not filled yet, and a lowered MapReady means a redraw is
    // already running further up the stack. The strip is hidden even then.
    if (tc_Table->count() < 4 || !MapReady)
        return;
    // Lowered until the function returns, so a map read that arrives meanwhile is dropped by
    // ApplyMapRead and a tile read is put back on the waiting list by ApplyTilesRead.
    TFlagGuard ready(MapReady);
    // The whole map is read now: tables listed for a refresh before this (a settlement's, a
    // send's) are in it and are not read a second time when their message arrives.
    gPendingTables.clear();
    TMapRead map;
    map.Scope = CurrentScope();
    map.Width = sb_Table->viewport()->width();
    try {
        map.Height = LoadTableMap(map.Scope, map.Width, map.Tiles, map.Groups);
    } catch (const EHallError &e) {
        // After a failed read the selection, tiles and groups go together, so that no index is
        // left pointing into a map that no longer exists.
        Strip.Clear();
        gSelectedTile = -1;
        ++m_mapGeneration;
        Tiles.clear();
        Groups.clear();
        ShowFailure(e);
        return;
    }
    ShowWholeMap(map, false);
    sb_Table->setFocus();
}

void TDeskMainForm::ShowWholeMap(const TMapRead &map, bool keepSelection)
{
    // With `keepSelection` the selected table stays selected where it is still shown. Otherwise
    // nothing is selected and the details, which follow the selected tile, are empty: they
    // would tell what the table was before the redraw.
    const QString selected =
        keepSelection && gSelectedTile >= 0 && gSelectedTile < Tiles.size() ? Tiles[gSelectedTile].TableId : QString();
    // The table's id was taken above because gSelectedTile is an index into the old list. The
    // index is dropped before Tiles is replaced; otherwise SelectTileAt would first draw the wrong
    // tile unlit.
    Strip.Clear();
    gSelectedTile = -1;
    ++m_mapGeneration;
    Tiles = map.Tiles;
    Groups = map.Groups;
    MapBitmap = NewMapImage(map.Width, map.Height);
    // The group boxes go beneath the tiles, so they are drawn first. The painter has its own scope
    // because an image takes one active painter at a time, and it must have ended before DrawTile
    // paints on MapBitmap.
    if (ViewMode != mvPlain) {
        QPainter canvas(&MapBitmap);
        canvas.setFont(QFont(gCurTableBox.FontName, gCurTableBox.FontSize));
        DrawGroupBoxes(Groups, canvas);
    }
    for (int i = 0; i < Tiles.size(); ++i)
        DrawTile(i, MapBitmap, false);
    // Stays -1 when nothing was selected or when the table is no longer on the map; both cases end
    // in the empty details below.
    int keep = -1;
    for (int i = 0; i < Tiles.size() && keep < 0 && !selected.isEmpty(); ++i)
        if (Tiles[i].TableId == selected)
            keep = i;
    if (keep >= 0) {
        // Lights the tile, presents the picture and fills the details, so this branch needs no
        // PresentTableMap of its own.
        SelectTileAt(keep);
    } else {
        PresentTableMap(MapBitmap);
        ClearTableDetail();
        // Nor the lines of the table that was selected (one just settled would show its
        // settled lines): emptied in place, without asking the server for no rows.
        grd_ListBill->SetData(TQuery());
    }
}

// The indexes must be valid for Tiles, as they are used without a check. The listed tiles are
// drawn unlit first and the selected group is lit afterwards, so a tile that is in both ends up
// lit.
void TDeskMainForm::RepaintTiles(const QList<int> &indexes)
{
    if (indexes.isEmpty())
        return;
    // With nothing selected gSelectedTile is -1, which is not among the indexes, so the code after
    // the return below may use it to index Tiles.
    const bool selectedChanged = indexes.contains(gSelectedTile);
    // The view lets the picture go while the tiles are drawn: shared, the first tile would copy
    // the whole map (500 tables: megabytes) before drawing.
    imgView->ReleasePicture();
    QList<QRect> areas;
    for (int i : indexes) {
        DrawTile(i, MapBitmap, false);
        areas << Tiles[i].Rect.ToQRect();
    }
    // The selected tile and its group are lit again; the details follow the tile.
    if (gSelectedTile >= 0 && gSelectedTile < Tiles.size())
        for (int i : LitTiles(Tiles, gSelectedTile, ViewMode != mvLinkedBills)) {
            DrawTile(i, MapBitmap, true);
            areas << Tiles[i].Rect.ToQRect();
        }
    imgView->ShowChanged(MapBitmap, areas);
    if (!selectedChanged)
        return;
    // A table of several bills (or one whose strip shows) is selected anew; the others show
    // their details and lines as the tile now tells them, without drawing the map again.
    if ((ViewMode == mvPlain && Tiles[gSelectedTile].SubBillCount >= 1) || SubBillStripShown()) {
        SelectTileAt(gSelectedTile);
        return;
    }
    m_mapPopup = pop_POSItem;
    // gCurTableInfo is a copy of the tile, so it has to be taken again once the tile has changed;
    // the calls below and the table commands work from the copy.
    gCurTableInfo = Tiles[gSelectedTile];
    ShowBillLines(gCurTableInfo.BillId);
    ShowTableDetail();
    UpdateTableMenu();
}

void TDeskMainForm::StartMapRead()
{
    // One map read runs at a time: m_mapReader stays set until the thread has finished. A call
    // made meanwhile does nothing, and a caller that needs a later read sets m_mapReadAgain.
    if (!DM || m_mapReader || !MapReady || tc_Table->count() < 4)
        return;
    auto *reader = new TMapReader(DM->GlobalSettings(), CurrentScope(), sb_Table->viewport()->width());
    // Names noted during an earlier read say nothing about this one. Left in, they would keep
    // fresh tiles from being applied.
    m_heardDuringRead.clear();
    connect(reader, &TMapReader::Read, this, &TDeskMainForm::ApplyMapRead, Qt::QueuedConnection);
    StartReader(reader, m_mapReader, [this] {
        // The flag is lowered before the new read starts, so a notice that comes during that read
        // can raise it again.
        if (std::exchange(m_mapReadAgain, false))
            StartMapRead();
    });
}

// `running` is captured by reference and used when the thread ends, so it must be a member of the
// window and not a local. It is emptied before `then` is called; that lets `then` start the next
// reader, which would be refused while the old one was still named.
void TDeskMainForm::StartReader(QThread *reader, QPointer<QThread> &running, const std::function<void()> &then)
{
    running = reader;
    connect(reader, &QThread::finished, this, [this, reader, &running, then] {
        m_workers.removeAll(QPointer<QThread>(reader));
        if (running == reader)
            running = nullptr;
        reader->deleteLater();
        then();
    });
    m_workers << reader;
    reader->start();
}

void TDeskMainForm::TablesHeard(const QString &tables)
{
    for (const QString &id : tables.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!m_heardTables.contains(id + QLatin1Char(','), Qt::CaseInsensitive))
            m_heardTables += id + QLatin1Char(',');
    StartTilesRead();
}

void TDeskMainForm::StartTilesRead()
{
    // The ids stay in m_heardTables when no read can start now. If a reader is under way, its end
    // calls this method again and they are read together.
    if (m_heardTables.isEmpty() || m_tilesReader || !DM || tc_Table->count() < 4)
        return;
    if (ViewMode != mvPlain) {
        // A bill view's groups follow the bills: the whole view is read aside, once more when a
        // read is under way (it may have begun before the change).
        m_heardTables.clear();
        if (m_mapReader)
            m_mapReadAgain = true;
        else
            StartMapRead();
        return;
    }
    // The generation travels with the read so that its indexes can be checked against the list
    // they were made for. The list ends in a comma, which is chopped: "A01,A02," is passed as
    // "A01,A02".
    auto *reader =
        new TTilesReader(DM->GlobalSettings(), CurrentScope(), m_mapGeneration, Tiles, m_heardTables.chopped(1));
    m_heardTables.clear();
    m_shownDuringTilesRead.clear();
    ++HeardReads;
    connect(reader, &TTilesReader::Read, this, &TDeskMainForm::ApplyTilesRead, Qt::QueuedConnection);
    // The tables heard of while it read, in one read.
    StartReader(reader, m_tilesReader, [this] { StartTilesRead(); });
}

void TDeskMainForm::ApplyTilesRead(const TTilesRead &read)
{
    const TMapScope scope = CurrentScope();
    if (read.Scope.ViewMode != scope.ViewMode || read.Scope.StateFilter != scope.StateFilter
        || read.Scope.RoomId != scope.RoomId || read.Generation != m_mapGeneration || !MapReady) {
        // The map was drawn anew since (its tiles may have moved): the tables are read again.
        TablesHeard(read.Ids + QLatin1Char(','));
        return;
    }
    QList<int> changed;
    QString shown;
    // Indexes and Tiles of the read run side by side. The equal generation checked above is what
    // makes the indexes fit the present list.
    for (int k = 0; k < read.Indexes.size(); ++k) {
        const int i = read.Indexes[k];
        // The quotes make the search match a whole id: 'A1' is not found inside 'A12'.
        const QString quoted = QLatin1Char('\'') + Tiles[i].TableId + QLatin1Char('\'');
        if (m_shownDuringTilesRead.contains(quoted, Qt::CaseInsensitive))
            continue;
        // Tables that turn out unchanged are noted as well: what they show is now confirmed by
        // this read, and a map read that began earlier must not put an older state over it.
        shown += quoted + QLatin1Char(',');
        if (SameTile(Tiles[i], read.Tiles[k]))
            continue;
        Tiles[i] = read.Tiles[k];
        changed << i;
    }
    NoteTablesShown(shown);
    try {
        // The strip is built again, at the cost of asking for open bills, when the selected tile
        // is among the changed ones; otherwise drawing the tiles is enough.
        if (changed.contains(gSelectedTile))
            RepaintRefreshedTiles(changed);
        else
            RepaintTiles(changed);
    } catch (const EHallError &e) {
        ShowFailure(e);
    }
}

void TDeskMainForm::NoteTablesShown(const QString &tables)
{
    if (m_mapReader)
        m_heardDuringRead += tables;
    if (m_tilesReader)
        m_shownDuringTilesRead += tables;
}

void TDeskMainForm::ApplyMapRead(const TMapRead &map)
{
    const TMapScope scope = CurrentScope();
    // A map read for another room, filter or width, or while the map is being drawn, is dropped:
    // the map shown is newer.
    if (!MapReady || map.Scope.ViewMode != scope.ViewMode || map.Scope.StateFilter != scope.StateFilter
        || map.Scope.RoomId != scope.RoomId || map.Width != sb_Table->viewport()->width())
        return;
    // Tables a notice refreshed after the read began show what was read later.
    const QString heard = m_heardDuringRead;
    m_heardDuringRead.clear();
    if (!SameLayout(map, Tiles, Groups)) {
        ShowWholeMap(map, true);
        if (!heard.isEmpty()) {
            // The whole map has just put earlier readings over the tables refreshed during the
            // read, so they are listed and read once more. In a bill view RefreshListedTables
            // answers with a full redraw.
            gPendingTables += heard;
            RefreshListedTables();
        }
        return;
    }
    QList<int> changed;
    // Both lists are walked by the same index, which relies on SameLayout having found the same
    // tiles in the same places.
    for (int i = 0; i < Tiles.size(); ++i) {
        if (SameTile(Tiles[i], map.Tiles[i])
            || heard.contains(QLatin1Char('\'') + Tiles[i].TableId + QLatin1Char('\''), Qt::CaseInsensitive))
            continue;
        Tiles[i] = map.Tiles[i];
        changed << i;
    }
    RepaintTiles(changed);
}

void TDeskMainForm::DrawTile(int index, QImage &bitmap, bool highlighted)
{
    if (index < 0 || index >= Tiles.size())
        return;
    PaintTile(bitmap, Tiles[index],
              MapTileLook(Tiles[index], highlighted, index == gSelectedTile, ViewMode == mvPlain));
}

void TDeskMainForm::PresentTableMap(const QImage &bitmap)
{
    const int controlHeight = sb_Table->viewport()->height();
    // A map smaller than the view is copied onto an image that fills it: 900 by 400 in a view of
    // 1000 by 700 becomes 1000 by 700.
    if (bitmap.height() < controlHeight || bitmap.width() < sb_Table->viewport()->width()) {
        QImage taller =
            NewMapImage(qMax(bitmap.width(), sb_Table->viewport()->width()), qMax(bitmap.height(), controlHeight));
        QPainter(&taller).drawImage(0, 0, bitmap);
        // Told by address, not content: when the caller passed MapBitmap itself, the enlarged
        // image replaces it, so later partial repaints work on the picture that is shown. `bitmap`
        // then refers to the new image too.
        if (&bitmap == &MapBitmap)
            MapBitmap = taller;
        imgView->SetPicture(taller, sb_Table->viewport()->width(), taller.height());
        return;
    }
    imgView->SetPicture(bitmap, sb_Table->viewport()->width(), bitmap.height());
}

void TDeskMainForm::DrawTileAndGroup(int index, bool highlighted)
{
    for (int i : LitTiles(Tiles, index, ViewMode != mvLinkedBills))
        DrawTile(i, MapBitmap, highlighted);
}

void TDeskMainForm::SelectTileAt(int index)
{
    if (gSelectedTile >= 0 && gSelectedTile < Tiles.size())
        DrawTileAndGroup(gSelectedTile, false);
    // Set between the two drawings. The old group is unlit first, so a tile belonging to both
    // groups ends lit, and DrawTile compares with gSelectedTile, so the new tile is drawn as the
    // selected one only after this line.
    gSelectedTile = index;
    const bool valid = index >= 0 && index < Tiles.size();
    if (valid)
        DrawTileAndGroup(index, true);
    PresentTableMap(MapBitmap);
    // Hidden before the details are filled, because ShowTableDetail chooses the source of the
    // turnover by whether the strip shows.
    HideSubBillStrip();
    if (!valid) {
        gSelectedTile = -1;
        m_mapPopup = pop_POSNil;
        ClearTableDetail();
        ClearCurrentTable();
        return;
    }
    gCurTableInfo = Tiles[index];
    if (ViewMode != mvPlain || Tiles[index].SubBillCount < 1) {
        m_mapPopup = pop_POSItem;
        ShowBillLines(gCurTableInfo.BillId);
        ShowTableDetail();
        UpdateTableMenu();
    } else {
        // No menu is offered until a bill is chosen. SelectSubBillTile sets the menu and the
        // details; if the strip came out without tiles it returns at once and both stay empty.
        m_mapPopup = nullptr;
        ClearTableDetail();
        BuildSubBillStrip();
        SelectSubBillTile(0);
    }
}

void TDeskMainForm::RunTileDefaultAction()
{
    if (gSelectedTile < 0)
        return;
    TWaitCursor wait;
    switch (gCurTableInfo.State) {
    case tsFree: RunTableCommand(1); break;
    case tsOccupied:
        // In the plain view a shared table does not say which bill is meant, so nothing runs here;
        // RunStripDefaultAction does it for the bill chosen in the strip.
        if (!(ViewMode == mvPlain && gCurTableInfo.Shared))
            RunRegisteredTableCommand(2, gCurTableInfo.BillId, QStringLiteral("加单"));
        break;
    case tsReserved: OpenReservedTable(gCurTableInfo.TableId); break;
    case tsDirty:
    case tsDisabled: RunTableCommand(8); break;
    default: break;
    }
}

bool TDeskMainForm::SelectTableTile(const QString &tableId)
{
    for (int i = 0; i < Tiles.size(); ++i) {
        if (Tiles[i].TableId.compare(tableId, Qt::CaseInsensitive) != 0)
            continue;
        sb_Table->setFocus();
        const int top = Tiles[i].Rect.Top;
        // Scrolled before the tile is selected, because selecting may build the strip, and its
        // place is worked out from MapTop. The scroll bar keeps the value within its range, so a
        // top above the map becomes 0.
        SetMapTop(ViewMode == mvPlain ? top - gCurTableBox.SpaceY
                                      : top - gCurTableBox.TitleHeight - gCurTableBox.SpaceY);
        SelectTileAt(i);
        return true;
    }
    return false;
}

void TDeskMainForm::SelectBill(const QString &tableId, const QString &billId)
{
    if (!SelectTableTile(tableId) || !SubBillStripShown())
        return;
    // Selecting the table has already chosen the first bill, which stays chosen when billId is not
    // in the strip.
    for (int i = 0; i < Strip.Tiles.size(); ++i)
        if (Strip.Tiles[i].BillId == billId)
            SelectSubBillTile(i);
}

void TDeskMainForm::LocateTable(const QString &code)
{
    if (code.trimmed().isEmpty())
        return;
    const QString id = code.trimmed().toUpper();
    if (SelectTableTile(id))
        return;
    QString roomId;
    try {
        if (!ReadTableRoom(id, roomId))
            return;
    } catch (const EHallError &e) {
        ShowFailure(e);
        return;
    }
    int tab = -1;
    // Starts at 1 to pass over the "-1" of the first tab.
    for (int i = 1; i < gRoomTabIds.size(); ++i)
        if (gRoomTabIds[i].compare(roomId, Qt::CaseInsensitive) == 0)
            tab = i;
    // Setting the index a tab bar already has sends no signal, so in that case, or when the room
    // has no tab, the map is redrawn by a direct call.
    if (tab >= 0 && tab != tc_Table->currentIndex())
        tc_Table->setCurrentIndex(tab); // runs the tab change
    else
        ChangeRoomTab(tc_Table->currentIndex());
    SelectTableTile(id);
}

void TDeskMainForm::RefreshListedTables()
{
    if (ViewMode != mvPlain) {
        gPendingTables.clear();
        RedrawTableMap();
        return;
    }
    if (gPendingTables.isEmpty() || !MapReady || !ListRefreshIdle)
        return;
    TFlagGuard idle(ListRefreshIdle);
    // The list holds quoted ids, each followed by a comma: 'A01','A02', loses its last comma here.
    // The ids are copied and noted before the list is emptied, so tables added during the refresh
    // start a new list.
    const QString ids = gPendingTables.left(gPendingTables.size() - 1);
    NoteTablesShown(gPendingTables);
    gPendingTables.clear();
    try {
        RepaintRefreshedTiles(RefreshTiles(Tiles, ids, CurrentScope()));
    } catch (const EHallError &e) {
        ShowFailure(e);
    }
}

void TDeskMainForm::RepaintRefreshedTiles(const QList<int> &indexes)
{
    // Both are taken before the repaint, which may select the table anew and so put the strip back
    // on its first bill.
    const bool stripWasShown = SubBillStripShown();
    const int stripIndex = Strip.Index;
    RepaintTiles(indexes);
    if ((stripWasShown || SubBillStripShown()) && gSelectedTile >= 0) {
        if (!HasOpenBill(Tiles[gSelectedTile].TableId)) {
            HideSubBillStrip();
        } else {
            BuildSubBillStrip();
            // The bill chosen before is chosen again by position, kept within the new strip:
            // position 2 with two bills left becomes 1.
            SelectSubBillTile(qBound(0, stripIndex, int(Strip.Tiles.size()) - 1));
        }
    }
}

void TDeskMainForm::RefreshStateCounts()
{
    try {
        ApplyStateCounts(CountTableStates());
    } catch (const EHallError &e) {
        ShowFailure(e);
    }
}

void TDeskMainForm::ApplyStateCounts(const TStateCounts &counts)
{
    const QStringList captions = StateButtonCaptions(counts);
    for (int i = 0; i < captions.size() && i < StateButtons.size(); ++i)
        StateButtons[i]->setText(captions[i]);
}

void TDeskMainForm::StartStateCountWorker()
{
    if (!DM)
        return;
    auto *worker = new TRefreshLabel_Sum(DM->GlobalSettings());
    connect(worker, &TRefreshLabel_Sum::Counted, this, &TDeskMainForm::ApplyStateCounts, Qt::QueuedConnection);
    connect(worker, &QThread::finished, this, [this, worker] {
        m_workers.removeAll(QPointer<QThread>(worker));
        worker->deleteLater();
    });
    m_workers << worker;
    worker->start();
}

void TDeskMainForm::MapMouseDown(int x, int y)
{
    SelectTileAt(HitTestTile(Tiles, x, y, 0));
    // The tile is selected first because SelectTileAt decides which menu m_mapPopup names and
    // which of its items are enabled.
    if (QApplication::mouseButtons() & Qt::RightButton)
        ShowMapPopup(QCursor::pos());
}

void TDeskMainForm::ShowMapPopup(const QPoint &globalPos)
{
    QMenu *menu = SubBillStripShown() ? pop_POSItem : m_mapPopup;
    if (menu)
        menu->popup(globalPos);
}

int TDeskMainForm::MapTop() const
{
    return sb_Table->ViewTop();
}

void TDeskMainForm::SetMapTop(int position)
{
    sb_Table->verticalScrollBar()->setValue(position);
}

void TDeskMainForm::MapKeyDown(int key)
{
    if (SubBillStripShown()) {
        StripKeyDown(key);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        RunTileDefaultAction();
        return;
    }
    int margin = 0;
    // MapKeyTarget also fills in the margin that KeepSelectedInView uses; a negative target means
    // the key moves nothing.
    const int target = MapKeyTarget(Tiles, gSelectedTile, key, ViewMode, sb_Table->viewport()->width(), margin);
    if (target < 0)
        return;
    SelectTileAt(target);
    KeepSelectedInView(margin);
}

void TDeskMainForm::KeepSelectedInView(int margin)
{
    if (gSelectedTile < 0 || gSelectedTile >= Tiles.size())
        return;
    const int top = MapTopShowing(Tiles[gSelectedTile].Rect, MapTop(), sb_Table->viewport()->height(), margin);
    if (top != MapTop())
        SetMapTop(top);
}

// ---------------------------------------------------------------------------------------------
// Sub-bill strip

void TDeskMainForm::HideSubBillStrip()
{
    // Hides the picture and leaves the tiles in Strip, so whether the strip is in use is asked
    // through SubBillStripShown and not by looking at Strip.
    img_Join->hide();
}

bool TDeskMainForm::SubBillStripShown() const
{
    // isHidden tells whether the strip itself was hidden; isVisible would also be false whenever
    // the window around it is not shown.
    return !img_Join->isHidden();
}

void TDeskMainForm::BuildSubBillStrip()
{
    Strip.Clear();
    img_Join->hide();
    if (gSelectedTile < 0 || gSelectedTile >= Tiles.size())
        return;
    const TTableInfo &table = Tiles[gSelectedTile];
    if (!table.Shared || table.State != tsOccupied)
        return;
    // The map's offset in the view is the negated scroll position: scrolled down by 300, it begins
    // at -300. The strip is placed here but stays hidden until SelectSubBillTile calls
    // ShowBillStrip.
    if (Strip.Build(table, MapBitmap, -MapTop(), sb_Table->viewport()->size()))
        img_Join->move(Strip.Position);
}

void TDeskMainForm::SelectSubBillTile(int index)
{
    if (index < 0 || index >= Strip.Tiles.size())
        return;
    Strip.Select(index);
    ShowBillStrip(img_Join, Strip);
    m_mapPopup = pop_POSItem;
    // From here the current table is the bill's own tile, so the details, the menu and the
    // commands act on that bill and not on the table as a whole.
    gCurTableInfo = Strip.Tiles[Strip.Index];
    ShowBillLines(gCurTableInfo.BillId);
    ShowTableDetail();
    UpdateTableMenu();
}

void TDeskMainForm::RunStripDefaultAction()
{
    if (Strip.Index < 0 || Strip.Index >= Strip.Tiles.size())
        return;
    TWaitCursor wait;
    if (gCurTableInfo.State == tsFree)
        RunTableCommand(1);
    else if (gCurTableInfo.State == tsOccupied)
        RunRegisteredTableCommand(2, gCurTableInfo.BillId, QStringLiteral("加单"));
}

void TDeskMainForm::StripKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        RunStripDefaultAction();
        return;
    }
    const int target = Strip.KeyTarget(key);
    if (target >= 0)
        SelectSubBillTile(target);
}

// ---------------------------------------------------------------------------------------------
// Detail area

void TDeskMainForm::ShowBillLines(const QString &billId)
{
    // Declared outside the try so that after a failure the grid is given this query without rows,
    // and the lines of the bill shown before do not stay.
    TQuery q;
    try {
        TSqlHelper helper;
        // The joins are inner ones, so a line whose goods or goods type is missing is not listed.
        // dSum is price times rate times quantity: 20 at a rate of 0.9, three times, gives 54.
        helper.OpenQueryParams(
            q,
            QStringLiteral("select dGoodsID, dGoodsName, dGoodsUnit, dGoodsNum, bTableID,"
                           " dGoodsPrice, dMoveTable, dUser, dWhys, dMemo, dBillID, dBeginTime, dEndTime, dGoodsJM,"
                           " dState, dRateAgio,"
                           " dAddMan, dWaiter, gTypeID, GType.tName, dGoodsPrice * dRateAgio * dGoodsNum as dSum,"
                           " dIsAttributeMeal, dMealId, dMealName, dIsSaleAgio, dSaleAgioBillID, dMealAutoID,"
                           " dAutoInsert, dIsTimeGood, dBellLength, dCostPrice, dGspec"
                           " from BillDetail join BillInfo on bID = dBillID"
                           " join GoodsInfo on dGoodsID = gID join GType on gTypeID = GType.tID"
                           " where dIsTemp = 0 and bInRoom = :InRoom and bID = :BillID"
                           " order by bTableID, dID"),
            {TParameterMap(QStringLiteral("InRoom"), 1), TParameterMap(QStringLiteral("BillID"), billId)});
    } catch (const EHallError &e) {
        ShowFailure(e);
    }
    grd_ListBill->SetData(q);
    grd_ListBill->FitColumnsToContents();
}

void TDeskMainForm::ShowTableDetail()
{
    const TTableInfo &t = gCurTableInfo;
    RoomNameLabel->setText(QStringLiteral("[") + t.RoomId + QStringLiteral("] ") + t.RoomName);
    TableNameLabel->setText(QStringLiteral("[") + t.TableId + QStringLiteral("] ") + t.TableName);
    MinChargeLabel->setText(MoneyText(t.MinCharge));
    GuestsLabel->setText(QStringLiteral("%1/%2").arg(t.Guests).arg(t.Seats));
    StateLabel->setText(GetTableStateName(t.State));
    if (t.State != tsOccupied) {
        for (QLabel *label : {OpenTimeLabel, ElapsedLabel, ConsumeLabel, MemoLabel, DepositLabel})
            label->clear();
    } else {
        OpenTimeLabel->setText(t.OpenTime.mid(2));
        ElapsedLabel->setText(ElapsedText(t.OpenTime, CurrentDateTime()));
        MemoLabel->setText(t.Memo);
        // The total comes from the grid's footer, so ShowBillLines has to run before this method;
        // otherwise the label would show the sum of the bill listed earlier. An empty footer shows
        // as zero money.
        const QString total = grd_ListBill->FooterText(6);
        ConsumeLabel->setText(total.isEmpty() ? MoneyText(Money()) : total);
        DepositLabel->setText(PlainNumberText(t.Deposit)); // plain currency text, no fixed decimals
    }
    if (SubBillStripShown()) {
        try {
            TurnoverLabel->setText(QString::number(SubTableTurnover(t.TableName)));
        } catch (const EHallError &e) {
            ShowFailure(e);
        }
    } else {
        TurnoverLabel->setText(QString::number(t.Turnover));
    }
}

QAction *TDeskMainForm::TableMenuItem(const QString &caption) const
{
    // Captions are compared exactly, including the wide spaces inside them. UpdateTableMenu uses
    // the result without a null check, so a caption changed in the menu must be changed there as
    // well.
    for (QAction *action : pop_POSItem->actions())
        if (action->text() == caption)
            return action;
    return nullptr;
}

void TDeskMainForm::UpdateTableMenu()
{
    TTableMenuState menu;
    // A state that TableMenuFor does not handle leaves the items enabled or disabled as they were.
    if (!TableMenuFor(gCurTableInfo.State, menu))
        return;
    TableMenuItem(QStringLiteral("开　　单"))->setEnabled(menu.Open);
    for (const char *caption : {"加　　单", "结　　账", "调换餐台", "续交押金", "修改登记", "退　　台"})
        TableMenuItem(QString::fromUtf8(caption))->setEnabled(menu.BillCommands);
    TableMenuItem(QStringLiteral("餐台状态"))->setEnabled(menu.ChangeState);
}

void TDeskMainForm::ClearTableDetail()
{
    // Empties the labels alone; the bill lines stay in the grid, which is why ShowWholeMap empties
    // that itself.
    for (QLabel *label : {RoomNameLabel, TableNameLabel, MinChargeLabel, TurnoverLabel, GuestsLabel, StateLabel,
                          OpenTimeLabel, ElapsedLabel, ConsumeLabel, MemoLabel, DepositLabel})
        label->clear();
}
