#pragma once

// "餐厅营业分析": the business per room.

#include "reports/forms/reportform.h"

class TRoomBusinessReport : public TReportForm {
    Q_OBJECT
public:
    explicit TRoomBusinessReport(QWidget *parent = nullptr);
    TReportGrid *cxGrid1 = nullptr;
};

void RegisterRoomBusinessReport();
// The statements that print, for the shipped templates.
QList<TReportView> RoomBusinessReportPrints();
