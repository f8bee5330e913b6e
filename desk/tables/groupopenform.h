/*
 * Declares the dialog in which ticked tables are gathered in dbg_Tables and opened together by
 * CheckIn, which reads them through ChosenRows; the private methods keep lists, grid and button in
 * step.
 */
#pragma once

// The group opening's dialog "团体开单" over service/groupopen.h.

#include "foundation/baseform.h"
#include "service/groupopen.h"

#include <QList>
#include <QString>

class QListWidget;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class TKWCheckBox;
class TKWEdit;

class TGroupOpenForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TGroupOpenForm(QWidget *parent = nullptr);

    QListWidget *TL_RoomList;
    QTabWidget *tc_Table;
    QTreeWidget *TV_TableList; // free
    QTreeWidget *KWListView2;  // reserved
    QTreeWidget *KWListView1;  // dirty
    QTreeWidget *lv_DestList;  // today's group reservations
    QTableWidget *dbg_Tables;  // the chosen tables: 餐台, 服务员, 人数
    QWidget *pl_Waiter;
    TKWEdit *ed_Find;
    QTableWidget *aqy_Waiter;
    TKWCheckBox *cb_AddFood;
    QPushButton *bt_CheckIn;
    QPushButton *bt_Cancel;

    QList<TGroupTableRow> ChosenRows() const;
    void FillTableLists();
    void CheckIn();

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QTreeWidget *ActiveList() const;
    int ChosenRow(const QString &tableId) const;
    // An empty destId stands for a table chosen without a reservation.
    void AppendChosen(const QString &tableId, const QString &destId);
    void TableTicked(QTreeWidgetItem *item);
    void DestTicked(QTreeWidgetItem *item);
    void SearchWaiters();
    void PickWaiter(int row);
    void UpdateCheckInButton();
    // Room ids by row of TL_RoomList; entry 0 is "0" for all rooms.
    QStringList m_roomIds;
    // True while code sets the ticks itself; TableTicked and DestTicked then return at once.
    bool m_filling = false;
};

// Command 10: shows the dialog; 1 when tables were opened.
int GroupOpenCommand();
void RegisterGroupOpen();
