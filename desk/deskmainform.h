#pragma once

// HallDesk's main window: the toolbar, the table map with its room tabs, the detail area, the
// status bar, the timers, the keys and the two dispatchers of commands and function forms.

#include "desk/map/mapreader.h"
#include "tablemap/billstrip.h"
#include "tablemap/tableinfo.h"
#include "tablemap/core/tablemap.h"
#include "core/lookups.h"
#include "foundation/baseform.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabBar;
class QTabWidget;
class QThread;
class QTimer;
class THouseGrid;
class TRecentBills;
class TKWPNGButton;
class TKWPanel;
class TFindTableKeyboard;
class TMapImage;
class TKWRoomView;

// The clock of the status bar: "2026年12月14日 09:05 周一 ".
QString ClockText(const QDateTime &moment);
// The width of the detail area beside the map: 308 pixels on the smallest screen, the same share
// of a wider window, so that a wider screen shows more of the bill's columns.
int DetailAreaWidth(int windowWidth);

class TDeskMainForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TDeskMainForm(QWidget *parent = nullptr);
    ~TDeskMainForm() override;

    // Start-up: the splash and its steps (engine, database, settings, SMS, tables); false when
    // start-up was abandoned at the database link. `waitMs` is the pause after three steps.
    bool RunWelcome(int waitMs = 1000);
    // The labels and the map once the settings are read.
    void FinishCreation();
    // Shows the window maximized and starts its timers.
    void ShowAndStart();

    // Dispatchers.
    void RunTableCommand(int code);
    void RunFunction(int code);
    void OpenReservedTable(const QString &tableId);

    // Table map.
    void InitTableMap();
    void FreeTableMap();
    void LoadRoomTabs();
    void RedrawTableMap();
    void DrawTile(int index, QImage &bitmap, bool highlighted);
    void PresentTableMap(const QImage &bitmap);
    void SelectTileAt(int index);
    void RunTileDefaultAction();
    bool SelectTableTile(const QString &tableId);
    // Selects the table's tile and, on a table of several bills, the bill's tile in the strip.
    void SelectBill(const QString &tableId, const QString &billId);
    void LocateTable(const QString &code);
    // The tables of gPendingTables (the program's own changes) read and drawn at once.
    void RefreshListedTables();
    // Tables other programs changed (TTablesHeardEvent): read aside with those heard before
    // that are not read yet, one read at a time, then ApplyTilesRead.
    void TablesHeard(const QString &tables);
    // Draws the tiles of `read` that differ from those shown; tables read on the window's
    // thread since the read began keep what they show.
    void ApplyTilesRead(const TTilesRead &read);
    // The periodic refresh: the map read on a worker (desk/map/mapreader.h), then ApplyMapRead.
    void StartMapRead();
    // Draws the tiles of `map` that differ from those shown, or the whole map when its tiles
    // or groups moved; tables refreshed by a notice meanwhile keep what they show.
    void ApplyMapRead(const TMapRead &map);
    void RefreshStateCounts();
    void ApplyStateCounts(const TStateCounts &counts);
    void StartStateCountWorker();
    void ChangeRoomTab(int index);
    int MapTop() const; // how far the map is scrolled down
    void SetMapTop(int position);
    void SetStateFilter(int state);

    // Sub-bill strip and details.
    void BuildSubBillStrip();
    void SelectSubBillTile(int index);
    void HideSubBillStrip();
    bool SubBillStripShown() const;
    void RunStripDefaultAction();
    void ShowBillLines(const QString &billId);
    void ShowTableDetail();
    void UpdateTableMenu();
    void ClearTableDetail();

    // Controls.
    QMenuBar *MainMenu = nullptr;
    TKWPanel *pnlTop = nullptr;
    QList<TKWPNGButton *> AdvShapeButtons; // AdvShapeButton1 .. AdvShapeButton10
    QWidget *ViewDetail = nullptr;
    TKWPanel *DetailPanel = nullptr;
    QLabel *RoomNameLabel = nullptr, *TableNameLabel = nullptr, *MinChargeLabel = nullptr, *TurnoverLabel = nullptr;
    QLabel *GuestsLabel = nullptr, *StateLabel = nullptr, *OpenTimeLabel = nullptr, *ElapsedLabel = nullptr;
    QLabel *ConsumeLabel = nullptr, *MemoLabel = nullptr;
    QLabel *DepositLabel = nullptr;
    QTabWidget *DetailPages = nullptr;
    THouseGrid *grd_ListBill = nullptr;
    THouseGrid *RecentBillsGrid = nullptr;
    TRecentBills *RecentBills = nullptr; // the page "最近账单"
    QList<QPushButton *> StateButtons;   // 空闲, 占用, 预定, 脏台, 停用, 全部, 拼台
    QWidget *ViewStage = nullptr;
    QTabBar *tc_Table = nullptr;
    TKWRoomView *sb_Table = nullptr;
    TMapImage *imgView = nullptr;
    TMapImage *img_Join = nullptr;
    QLabel *ShortcutsLabel = nullptr;
    QLabel *Label_Main_User = nullptr;
    QLabel *Label_Main_ID = nullptr;
    QLabel *Label_Main_Ck = nullptr;
    QLabel *Label_Sms = nullptr;
    QLabel *lb_Date = nullptr;
    QMenu *pop_POSItem = nullptr;
    QMenu *pop_POSNil = nullptr;
    QMenu *pop_SaleOut = nullptr;
    QTimer *tmr_Time = nullptr;
    QTimer *Timer_RefreshTable = nullptr;
    // The other stations' table changes, heard while the map shows.
    std::unique_ptr<TTablesListener> TablesListener;
    QTimer *tmr_RefreshLabel = nullptr;
    TFindTableKeyboard *FindTable = nullptr;

    // Map state.
    int StateFilter = -1;
    int ViewMode = mvPlain;
    QList<TTableInfo> Tiles;
    QList<TGroupInfo> Groups;
    QImage MapBitmap;
    TBillStrip Strip;
    bool MapReady = true;
    bool ListRefreshIdle = true;
    // How many reads of tables heard of were made (each burst of notices is read once).
    int HeardReads = 0;
    // How many times the whole map was drawn: a read aside for an earlier drawing is not applied.
    int MapGeneration() const { return m_mapGeneration; }

    // The pop-up menu the map offers now (pop_POSItem, pop_POSNil or none).
    QMenu *MapPopupMenu() const { return m_mapPopup; }
    // The item of pop_POSItem with that caption.
    QAction *TableMenuItem(const QString &caption) const;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void FormKeyDown(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void BuildToolbar();
    void BuildMenus();
    void BuildDetailArea();
    void BuildStatusBar();
    void BuildMapArea();
    void RunMenuFunction(const QString &caption);
    void ShowFinder(const QString &text, const QString &sign, bool setSign);
    void MapKeyDown(int key);
    void StripKeyDown(int key);
    void KeepSelectedInView(int margin);
    void MapMouseDown(int x, int y);
    void ShowMapPopup(const QPoint &globalPos);
    void DrawTileAndGroup(int index, bool highlighted);
    // The map of `map` drawn whole and shown, the selected table kept selected where it is
    // (`keepSelection`) or nothing selected.
    void ShowWholeMap(const TMapRead &map, bool keepSelection);
    // Draws the listed tiles again (the selected one lit) and shows just their areas.
    void RepaintTiles(const QList<int> &indexes);
    // RepaintTiles, then the selected table's strip built again as its tile now tells.
    void RepaintRefreshedTiles(const QList<int> &indexes);
    void StartTilesRead();
    // Starts a reader of the map, named by `running` while it runs; `then` once it ended.
    void StartReader(QThread *reader, QPointer<QThread> &running, const std::function<void()> &then);
    // Tables read (and shown) on the window's thread or from a read aside: a read still under
    // way that began earlier leaves them as they are.
    void NoteTablesShown(const QString &tables);
    TMapScope CurrentScope() const;

    QMenu *m_mapPopup = nullptr;
    QList<QPointer<QThread>> m_workers;
    QPointer<QThread> m_mapReader;
    QString m_heardDuringRead;   // tables refreshed by notices while m_mapReader reads, as gPendingTables lists them
    bool m_mapReadAgain = false; // tables were heard of while m_mapReader read a bill view
    QPointer<QThread> m_tilesReader;
    QString m_heardTables;          // heard of, not read yet (each table once)
    QString m_shownDuringTilesRead; // tables shown while m_tilesReader reads
    int m_mapGeneration = 0;        // counts the whole map's drawings: tiles may move at each
};
