#pragma once

// HallOrder's main window: full screen, made after the database link; its creation shows the
// splash that loads the station's settings and the table map.

#include <QWidget>

class QLabel;

class Tfrm_Main : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_Main(QWidget *parent = nullptr);

    // The splash with its three steps, each followed by `waitMs` on screen; false when a step
    // ended start-up.
    bool RunWelcome(int waitMs = 1000);

    QLabel *Label_SMS = nullptr;   // hidden: the SMS account's status before the pane shows it
    QLabel *StatusPane = nullptr;  // the status line at the bottom
    QLabel *lb_Map = nullptr;      // the table map's place

private:
    void LoadTableMap();
};
