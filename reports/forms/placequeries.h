#pragma once

// The guests and the places: "预订查询" the reservations with their tables and dishes,
// "人均消费查询" the spend per guest by day and room, "客户消费查询" the settled bills with their
// member, "翻台率统计" the openings per table, "餐台营业分析" and "餐厅营业分析" the business per
// table and per room.

#include "reports/forms/reportform.h"

class QCheckBox;

class TF_DestineReport : public TF_ReportForm {
    Q_OBJECT
public:
    explicit TF_DestineReport(QWidget *parent = nullptr);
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

class TF_AverageConsumeStati : public TF_ReportForm {
    Q_OBJECT
public:
    explicit TF_AverageConsumeStati(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr;
};

class TF_ClientSellStati : public TF_ReportForm {
    Q_OBJECT
public:
    explicit TF_ClientSellStati(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr;
};

class TF_RollbackTableDegree : public TF_ReportForm {
    Q_OBJECT
public:
    explicit TF_RollbackTableDegree(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr;
};

class TF_TableBusinessAnalysis : public TF_ReportForm {
    Q_OBJECT
public:
    explicit TF_TableBusinessAnalysis(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr;
};

class TF_RoomBusinessAnalysis : public TF_ReportForm {
    Q_OBJECT
public:
    explicit TF_RoomBusinessAnalysis(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr;
};

void RegisterPlaceQueries();
// The statements that print, for the shipped templates.
QList<TReportView> PlaceQueryPrints();
