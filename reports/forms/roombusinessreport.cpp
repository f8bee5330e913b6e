/*
 * Shows the business per room in one grid, narrowed by a room filter. The grid and the print list
 * both call PlaceBusinessView(false), so a change to that view reaches screen and print together.
 */
#include "reports/forms/roombusinessreport.h"

#include "foundation/formregistry.h"
#include "reports/forms/placebusinessview.h"
#include "reports/forms/placefilters.h"

TRoomBusinessReport::TRoomBusinessReport(QWidget *parent) : TReportForm(QStringLiteral("餐厅营业分析"), parent)
{
    AddFilter(RoomFilter(QStringLiteral("cmbRoom"), true));
    cxGrid1 = AddGrid(PlaceBusinessView(false), this);
    Body->addWidget(cxGrid1);
}

void RegisterRoomBusinessReport()
{
    RegisterFormClass(QStringLiteral("TF_RoomBusinessAnalysis"), [] { return new TRoomBusinessReport; });
}

QList<TReportView> RoomBusinessReportPrints()
{
    return {PlaceBusinessView(false)};
}
