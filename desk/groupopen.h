#pragma once

// The group opening "团体开单": several tables, or a group reservation's tables, opened in one
// transaction as one link group (the first table's bill is the master), and its dialog.

#include "service/openbill.h"
#include "foundation/baseform.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// One chosen table of the group.
struct TGroupTableRow {
    QString TableId;
    QString DestId; // the group reservation the table came from, empty when none
    int Guests = 1;
    QString Waiter;
};

// Opens the rows in their order as one group: the tables are locked in id order and tested
// again (free, reserved or dirty, and no open bill), each gets a bill linked to the first
// row's bill, the room's default goods (sent) and, with a reservation, the reservation's
// dishes of that table and its advance payment (taken once). Returns the bill ids in row
// order. Nothing is written on a failure: EBillRefused "餐台 [id] 已被其他操作员开台!" when a
// table was taken, EDatabaseError "餐台 id 开单失败!原因:" + reason otherwise.
QStringList OpenTablesAsGroup(const QList<TGroupTableRow> &rows, const QSqlDatabase &db = QSqlDatabase(),
                              const TBillWriter &writer = TBillWriter());

// Today's booked reservations of more than one table: id, name, phone, hold-until time.
struct TGroupReservation {
    QString Id, Name, Tel, CancelTime;
};
QList<TGroupReservation> TodaysGroupReservations();
// The tables of a reservation, in table order.
QStringList ReservationTables(const QString &destId);

class QListWidget;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class TKWCheckBox;
class TKWEdit;

class TF_GroupCheckIn : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_GroupCheckIn(QWidget *parent = nullptr);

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
    void AppendChosen(const QString &tableId, const QString &destId);
    void TableTicked(QTreeWidgetItem *item);
    void DestTicked(QTreeWidgetItem *item);
    void SearchWaiters();
    void PickWaiter(int row);
    void UpdateCheckInButton();
    QStringList m_roomIds;
    bool m_filling = false;
};

// Command 10: shows the dialog; 1 when tables were opened.
int GroupOpenCommand();
void RegisterGroupOpen();
