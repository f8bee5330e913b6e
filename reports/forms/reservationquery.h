#pragma once

// The guests and the places: "预订查询" the reservations with their tables and dishes,
// "人均消费查询" the spend per guest by day and room, "客户消费查询" the settled bills with their
// member, "翻台率统计" the openings per table, "餐台营业分析" and "餐厅营业分析" the business per
// table and per room.

#include "reports/forms/reportform.h"

class QCheckBox;

class TReservationQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TReservationQuery(QWidget *parent = nullptr);
    QCheckBox *chkValid = nullptr; // "只显示有效预订"
    TReportGrid *cxGrid1 = nullptr; // reservations
    TReportGrid *cxGrid2 = nullptr; // their tables
    TReportGrid *DishesGrid = nullptr; // dishes of the reservation or of the table

protected:
    void RunQuery() override;
    void FirstShown() override;

private:
    void ReservationClicked();
    void TableClicked();
};

class TPerGuestSpendQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TPerGuestSpendQuery(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr;
};

class TCustomerSpendQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TCustomerSpendQuery(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr;
};

class TTableTurnoverReport : public TReportForm {
    Q_OBJECT
public:
    explicit TTableTurnoverReport(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr;
};

class TTableBusinessReport : public TReportForm {
    Q_OBJECT
public:
    explicit TTableBusinessReport(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr;
};

class TRoomBusinessReport : public TReportForm {
    Q_OBJECT
public:
    explicit TRoomBusinessReport(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr;
};

void RegisterPlaceQueries();
// The statements that print, for the shipped templates.
QList<TReportView> PlaceQueryPrints();
