#pragma once

// "预订查询": the reservations with their tables and dishes.

#include "reports/forms/reportform.h"

class QCheckBox;

class TReservationQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TReservationQuery(QWidget *parent = nullptr);
    QCheckBox *chkValid = nullptr;     // "只显示有效预订"
    TReportGrid *cxGrid1 = nullptr;    // reservations
    TReportGrid *cxGrid2 = nullptr;    // their tables
    TReportGrid *DishesGrid = nullptr; // dishes of the reservation or of the table

protected:
    void RunQuery() override;
    void FirstShown() override;

private:
    void ReservationClicked();
    void TableClicked();
};

void RegisterReservationQuery();
