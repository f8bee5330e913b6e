#pragma once

// HallOrder's main window: full screen, made after the database link; its creation shows the
// splash that loads the station's settings and the table map. The map: table tiles coloured
// by state, the area column, the state filters with their counts and the status line.

#include <QWidget>

class QLabel;
class TKWTouchButton;
class TKWTouchView;

class Tfrm_Main : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_Main(QWidget *parent = nullptr);

    // The splash with its three steps, each followed by `waitMs` on screen; false when a step
    // ended start-up.
    bool RunWelcome(int waitMs = 1000);

    // The area column: "全部" first, then the areas; the first selected.
    void LoadAreas();
    // The tiles of the filter and area chosen, and the counts of every table.
    void BuildTableMap();
    // The tiles of the tables in a change notice ("'A01','A05'") take their state again; the
    // counts stay as they are.
    void RefreshTables(const QString &list);

    TKWTouchView *tv_Tables = nullptr;
    TKWTouchView *tv_Area = nullptr;
    TKWTouchButton *bt_ShowAll = nullptr;
    TKWTouchButton *bt_Null = nullptr;
    TKWTouchButton *bt_Use = nullptr;
    TKWTouchButton *bt_Destine = nullptr;
    QLabel *Label_SMS = nullptr;   // hidden: the SMS account's status before the pane shows it
    QLabel *gs_Site = nullptr;
    QLabel *RzStatusPane1 = nullptr;
    int StateFilter = -1;

protected:
    // WM_REFRESHTABLE: the tables of gPendingTables.
    bool event(QEvent *event) override;
};
