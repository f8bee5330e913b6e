#pragma once

// The dialog "转单" of the ordering form: dish lines of its bill move to another open bill;
// once every line has moved, the emptied bill can be withdrawn in the same transaction. The
// work itself is in service/movedishes.h.

#include "service/movedishes.h"
#include "foundation/baseform.h"

#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TKWEdit;
class TKWPopupEdit;

class TMoveDishesForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TMoveDishesForm(QWidget *parent = nullptr);
    // Lists every line of the source bill, pending ones included.
    void Prepare(const QString &billId);

    QString SourceBillId;
    TMoveTarget Target;

    QGroupBox *gb_Source;
    QLabel *lb_Source;
    QTableWidget *grd_Source;
    QGroupBox *gb_Target;
    QLabel *lb_Target;
    QTableWidget *grd_Target;
    QPushButton *bt_Right;
    QPushButton *bt_Left;
    TKWPopupEdit *ed_Table;
    QLabel *lb_RoomName;
    QLabel *lb_TableName;
    QLabel *lb_BillId;
    QWidget *pl_Choose;
    TKWEdit *ed_Filter;
    QTableWidget *grd_Bills;
    QPushButton *bt_ChooseOK;
    QPushButton *bt_ChooseCancel;
    QPushButton *KWButton1;
    QPushButton *KWButton2;

protected:
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillBills();
    void ChooseBill(int row);
    void MoveRow(QTableWidget *from, QTableWidget *to);
    void ConfirmMoveItems();
};

// Opens the dialog on the bill; true when the bill's lines all moved and it was withdrawn.
bool MoveDishesCommand(const QString &billId);
