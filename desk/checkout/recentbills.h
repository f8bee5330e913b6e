#pragma once

// The main window's page "最近账单": today's settlements of the logged-in operator, loaded each
// time the page is shown and again, while it shows, whenever tables change (a settlement made
// or undone meanwhile), with its pop-up menu: undo, receipt reprint, details.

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
    // Loads the list again when its page is the one shown.
    void Refresh();
    void UndoClick();    // "反结账"
    void ReprintClick(); // "补打小票"
    void DetailsClick(); // "详细情况"

private:
    QTabWidget *m_pages = nullptr;
};
