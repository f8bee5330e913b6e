/*
 * Declares a dialog that edits one slot and the form that lists the slots and opens it. The dialog
 * starts in Add mode and is switched to Modify by Edit; the form reads it only through the result
 * of exec.
 */
#pragma once

// The time slots of reservations: the list "预订设置" and its edit dialog.

#include "foundation/baseform.h"

class QLineEdit;
class QPushButton;
class THouseGrid;
class QTimeEdit;

class TReservationSlotDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TReservationSlotDialog(QWidget *parent = nullptr);
    TEditKind Mode = TEditKind::Add;
    // Empty in Add mode until a save succeeds, then the id that SaveReservationSlot returned.
    QString SlotId;
    QLineEdit *ed_Name = nullptr;
    QTimeEdit *te_Begin = nullptr;
    QTimeEdit *te_End = nullptr;
    QPushButton *btn_OK = nullptr;
    QPushButton *btn_Cancel = nullptr;
    // Modify mode: the slot's stored values.
    void Edit(const QString &id, const QString &name, const QString &begin, const QString &end);

protected:
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Save();
};

class TReservationSlotsForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TReservationSlotsForm(QWidget *parent = nullptr);
    THouseGrid *grid = nullptr;
    void ReadSlots();

protected:
    void done(int result) override;

private:
    // Reloads the grid only when the dialog was accepted.
    void EditSlot(TEditKind kind);
    void DeleteSlot();
};
