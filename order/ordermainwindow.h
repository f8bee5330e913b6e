#pragma once

// HallOrder's main window: full screen, made after the database link; its creation shows the
// splash that loads the station's settings and the table map. The map: table tiles coloured
// by state, the area column, the state filters with their counts, the table search, the
// buttons of the bottom bar and the status line.

#include "touch/touchform.h"

#include <QColor>

class QLabel;
class QLineEdit;
class QTimer;
class TKWTouchButton;
class TKWTouchView;

class TOrderMainWindow : public TTouchForm {
    Q_OBJECT
public:
    explicit TOrderMainWindow(QWidget *parent = nullptr);
    ~TOrderMainWindow() override;

    // The splash with its three steps, each followed by `waitMs` on screen; false when a step
    // ended start-up.
    bool RunWelcome(int waitMs = 1000);

    // The area column: "全部" first, then the areas; the first selected.
    void LoadAreas();
    // The tiles of the filter and area chosen, and the counts of every table.
    void BuildTableMap();
    // The tiles of the tables in a change notice ("'A01','A05'") take their state again and
    // every table is counted again.
    void RefreshTables(const QString &list);
    // The exit button's caption, the operator's name on the bottom bar and the status line.
    void UpdateOperatorDisplay();
    // Acts on the table typed (any case): by its state, nothing unless exactly one table has it.
    void FindTable(const QString &text);

    TKWTouchView *tv_Tables = nullptr;
    TKWTouchView *tv_Area = nullptr;
    TKWTouchButton *bt_ShowAll = nullptr;
    TKWTouchButton *bt_Null = nullptr;
    TKWTouchButton *bt_Use = nullptr;
    TKWTouchButton *bt_Destine = nullptr;
    QLineEdit *ed_Find = nullptr;
    TKWTouchButton *img_KeyBoard = nullptr;
    TKWTouchButton *bt_BillManage = nullptr;   // 收银
    TKWTouchButton *bt_Setup = nullptr;        // 参数设置
    TKWTouchButton *KWTouchButton12 = nullptr; // 交班
    TKWTouchButton *DayCloseButton = nullptr;  // 日结
    TKWTouchButton *SoldOutButton = nullptr;   // 沽清
    TKWTouchButton *bt_Exit = nullptr;
    QLabel *Label_SMS = nullptr; // hidden: the SMS account's status before the pane shows it
    QLabel *sp_AppVer = nullptr;
    QLabel *gs_Site = nullptr;
    QLabel *gs_Operator = nullptr;
    QLabel *RzStatusPane1 = nullptr;
    QLabel *RzClockStatus1 = nullptr;
    QTimer *Timer_RefreshTable = nullptr;
    int StateFilter = -1;
    QColor m_filterColor; // a filter button's own colour, while another filter is in force

    void bt_ExitClick();
    // A tick of Timer_RefreshTable: stopped while the map is rebuilt.
    void RefreshTimerTick();
    // Starts or stops Timer_RefreshTable as FRefreshTable of Default.ini says now.
    void ApplyRefreshOption();

protected:
    // WM_REFRESHTABLE: the tables of gPendingTables.
    bool event(QEvent *event) override;
    // ApplyRefreshOption.
    void showEvent(QShowEvent *event) override;
    // Always allowed; with ExitShutDown on the computer is powered off.
    void closeEvent(QCloseEvent *event) override;
    // Esc never closes the map.
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A letter or digit typed into the search is the search's, not a hot key: a table number
    // with a 1 in it must not open the sold-out screen on its way.
    bool FormKeyPress(QKeyEvent *event) override;

private:
    QWidget *makeTopBar();
    QWidget *makeBottomBar();
    QWidget *makeStatusBar();
    // ed_Find's keys: paging and area moves consumed, Enter looks up, other characters than
    // digits, letters and backspace dropped. True when the key is consumed.
    bool findKey(QKeyEvent *event);
    void drawStatusBar();
    // The filter buttons' counts of every table.
    void drawCounts();
};
