#pragma once

// The reservation list "预订管理" and the chooser "预订开单" of a reserved table.

#include "foundation/baseform.h"

#include <QStringList>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QMenu;
class THouseGrid;
class TKWPNGButton;
class QTimeEdit;
class QTreeWidget;

class TReservationsForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TReservationsForm(QWidget *parent = nullptr);
    QLineEdit *ed_Find = nullptr;
    QDateEdit *de_From = nullptr, *de_To = nullptr;
    QTimeEdit *te_From = nullptr, *te_To = nullptr;
    QCheckBox *cb_Valid = nullptr;
    THouseGrid *grid_Destine = nullptr, *grid_Tables = nullptr, *grid_Goods = nullptr;
    QMenu *pm_Destine = nullptr; // the reservation grid's pop-up
    TKWPNGButton *KWPNGButton7 = nullptr, *KWPNGButton1 = nullptr, *KWPNGButton2 = nullptr, *KWPNGButton3 = nullptr,
                 *KWPNGButton4 = nullptr, *KWPNGButton9 = nullptr, *KWPNGButton8 = nullptr, *KWPNGButton5 = nullptr;

    void Query();
    void AddReservation();
    void ModifyReservation();
    void CancelSelected();
    void RestoreSelected();
    // "退押金": gives back the deposit a cancelled reservation still holds, out of this drawer.
    void RefundSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void ShowTables();
    void ShowGoods();
    void SelectReservation(const QString &destId);
};

class TReservationOpenForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TReservationOpenForm(const QString &tableId, QWidget *parent = nullptr);
    QTreeWidget *lv_Guests = nullptr;
    QPushButton *btn_Open = nullptr, *btn_Cancel = nullptr;
    QString DestID;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    QStringList m_ids; // parallel to the entries
};

// Sets the reservation hooks of the main window, the expiry timer and launcher 33.
void RegisterReservations();
