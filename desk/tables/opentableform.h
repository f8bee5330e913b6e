#pragma once

// The open-table dialog "开单" in its two modes (opening a table, changing the registration
// of an open bill), and the table commands that show it.

#include "foundation/baseform.h"

#include <QString>

class QLabel;
class QPushButton;
class QTableWidget;
class TKWCheckBox;
class TKWEdit;
class TKWIntEdit;
class TKWMemo;
class TKWPopupEdit;

class TOpenTableForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TOpenTableForm(QWidget *parent = nullptr);

    // Loads the current table (gCurTableInfo) for the mode; called before the modal show.
    void Prepare();

    QString TableID;
    QString TableName;
    int SubTableNo = 0;
    QString RoomID;
    QString BillID;
    int OldGuests = 0;
    TEditKind Mode = TEditKind::Add; // add: open the table; modify: change its registration
    QString DestID;
    QString NewBillID;

    QLabel *lb_TableName;
    QLabel *lb_Money;
    TKWIntEdit *ed_ManNum;
    TKWMemo *mm_Memo;
    TKWPopupEdit *ed_Waiter;
    TKWPopupEdit *ed_Waiter1;
    TKWCheckBox *cb_AddFood;
    TKWCheckBox *cb_Print;
    QPushButton *OkButton;
    QPushButton *CancelButton;
    QWidget *pl_Waiter;
    TKWEdit *ed_Find;
    QTableWidget *aqy_Waiter;

    // "[" + pID + "]" + pName of the staff id, "" when the id is empty or unknown.
    static QString LookupWaiter(const QString &staffId);

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void done(int result) override;

private:
    void OkClick();
    void SearchWaiters();
    void FindReturnPressed();
    void PickWaiter(int row);
};

// The state of the table; 0 after the error "没有找到餐台" + id + "!" when there is none.
int GetTableState(const QString &tableId);

// The open command on a table: refuses states from 3 on, else shows the dialog; with its
// "add dishes now" box ticked the add-dishes command follows. 1 when a bill was opened.
int OpenTableCommand(const QString &tableId);
// The dialog in modify mode for the current table's bill; 1 when saved.
int ModifyRegistrationCommand();

// Registers the open, add-dishes and modify commands and the reserved-table dialog.
void RegisterTableServiceCommands();
