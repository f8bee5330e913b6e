/*
 * Shows the per-table business figures in a single grid and offers the same view,
 * PlaceBusinessView(true), for printing, so both work from one definition.
 */
#include "reports/forms/tablebusinessreport.h"

#include "foundation/formregistry.h"
#include "reports/forms/placebusinessview.h"
#include "reports/forms/placefilters.h"

TTableBusinessReport::TTableBusinessReport(QWidget *parent) : TReportForm(QStringLiteral("餐台营业分析"), parent)
{
    AddFilter(RoomFilter(QStringLiteral("cmbRoom"), true));
    // Names cmbRoom as its room filter, so that name must match the one above.
    AddFilter(TableFilter(QStringLiteral("cmbTable"), QStringLiteral("cmbRoom"), true, true));
    cxGrid1 = AddGrid(PlaceBusinessView(true), this);
    Body->addWidget(cxGrid1);
}

void RegisterTableBusinessReport()
{
    RegisterFormClass(QStringLiteral("TF_TableBusinessAnalysis"), [] { return new TTableBusinessReport; });
}

QList<TReportView> TableBusinessReportPrints()
{
    return {PlaceBusinessView(true)};
}
