#pragma once

// The table order screen of one open bill: its lines and the thirteen buttons whose actions
// change with the menu level; also, over the dish ordering screen's picks, the view of the
// dishes not yet sent where each can be marked to wait or not to be made.

#include "core/money.h"
#include "touchcore/orderscreendata.h"
#include "touchcore/dish.h"
#include "touch/touchform.h"
#include "touchcore/order.h"

#include <QList>
#include <QString>

class QLabel;
class TKWTouchButton;
class TKWTouchGrid;
class TKWTouchPanel;

// Loads the bill and shows its order screen modally.
void ShowTableOrder(const QString &billId);
// An open order screen whose table is among `tables` (the table ids of a change notice, made
// here or at another station) reads its bill again: a move shows the new table, a settlement
// or a cancel elsewhere says so and closes the screen. A screen under another form of its own
// (a prompt, the dish screen) follows once it is on top again.
void FollowTableNotice(const QStringList &tables);
// The pending view over the picked dishes of `billId`; the marks set there are written into
// the records, which stay the caller's.
void ShowPendingDishes(const QString &billId, const QList<TDish *> &dishes);

class TTouchBillForm : public TTouchForm {
    Q_OBJECT
public:
    explicit TTouchBillForm(QWidget *parent = nullptr);

    // Reads the bill, its discount and its lines (nothing when `billId` is empty or already
    // loaded); a bill without any line goes straight to ordering.
    void LoadBill(const QString &billId);
    // Level 8 over the dish ordering screen's records.
    void ShowPending(const QList<TDish *> &dishes);
    // The pending view's bill (its lines are not read).
    void SetBillId(const QString &billId) { m_billId = billId; }
    int Level() const { return m_level; }
    // True when ordering from LoadBill ended with the operator logged out: nothing to show.
    bool CloseAtOnce() const { return m_closeAtOnce; }

    bool FormKeyPress(QKeyEvent *event) override;
    // The notice named this bill's table (FollowTableNotice).
    void TablesChanged(const QStringList &tables);

    TKWTouchGrid *grd_DishList = nullptr;
    TKWTouchButton *bt_Dot = nullptr;
    TKWTouchButton *bt_[10] = {}; // bt_0 … bt_9
    TKWTouchButton *bt_Up = nullptr;
    TKWTouchButton *bt_Down = nullptr;
    TKWTouchPanel *pl_CalcBill = nullptr;
    QLabel *lb_Calc[5] = {}; // scheme, goods total, reduction, round-off, due

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The lines above and the totals ("查单") under them when they show, never over the lines.
    void placeLinesAndTotals();
    // 编号 as wide as the widest goods id listed; 菜品 takes what is left.
    void fitColumns();
    void followBill();
    // A notice held back while another form stood over this one, once it no longer does.
    void followIfPending();
    void setLevel(int level);
    void setCaptions();
    bool readAgioCaptions();
    void fillPendingRows();
    void setColumnCaptions();
    // Reads the lines again and selects the row of line `keepLine` (none when it is gone), or
    // the first row for kFirstRow.
    static constexpr int kFirstRow = -1;
    static constexpr int kNoLine = 0;
    void reloadLines(int keepLine);
    TDish *selectedDish() const;
    // The selected row's line number, kNoLine without one.
    int selectedLine() const;
    // The selected row's dish; without one, asks the person to choose a line and answers null.
    TDish *chosenDish();
    Money selectedQty() const;
    bool checked(bool done);

    void buttonClick(int n);
    void dotClick();
    void editGuestQty();
    void returnOrGive(bool give);
    void runLineOperation(const QString &reason);
    void editQty();
    void editPrice();
    void agioScheme();
    void roundOff();
    void showTotals();
    void printTempBill();
    void changeTable();
    void markPending(int mark, bool all);

    void openChoice(int kind);
    void showChoicePage();
    void takeChoice(int n);
    void leaveChoice();

    TOrder &order() const;

    QString m_billId;
    TOrderBillHead m_head;
    QString m_agioId, m_agioName;
    Money m_agioMoney;
    int m_level = 1;
    bool m_closeAtOnce = false;
    bool m_followPending = false; // a notice came while another form was over this one
    QList<TScreenLine> m_lines;
    QList<TDish *> m_pending; // level 8: the dish screen's records
    TBillSums m_sums;

    int m_choiceKind = 0;
    int m_choicePage = 0;
    QList<TChoiceEntry> m_choices;
    bool m_giving = false; // the line operation waiting for a reason: gift, else return
    Money m_pendingQty;
    int m_pendingLine = 0;
};
