#pragma once

// The main window's page "最近账单": today's settlements of the logged-in operator, loaded each
// time the page is shown, with its pop-up menu: undo, receipt reprint, details.

#include <QObject>

class QMenu;
class QTabWidget;
class THouseGrid;

class TRecentBills : public QObject {
    Q_OBJECT
public:
    // Fills `grid`, the page of `pages`, and takes it over.
    TRecentBills(QTabWidget *pages, THouseGrid *grid);

    THouseGrid *Grid = nullptr;
    QMenu *pop_Bill = nullptr;

    void Load();
    void UndoClick();    // "反结账"
    void ReprintClick(); // "补打小票"
    void DetailsClick(); // "详细情况"
};
