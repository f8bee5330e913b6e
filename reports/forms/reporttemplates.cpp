/*
 * Makes missing print templates on demand, from the columns of the views the report forms declare.
 * A caller that knows only a template name goes through the search over the forms' views, which
 * hands the matching view on to be written; a caller that has its own view goes straight to the
 * writing. Both look for the file first, so a template already on disk, edited or not, is never
 * overwritten.
 */
#include "reports/forms/reporttemplates.h"

#include "core/globals.h"
#include "reports/forms/addeddishquery.h"
#include "reports/forms/cashierreview.h"
#include "reports/forms/cashiertakingsquery.h"
#include "reports/forms/commissionreport.h"
#include "reports/forms/creditsummary.h"
#include "reports/forms/customerspendquery.h"
#include "reports/forms/discountsummary.h"
#include "reports/forms/gifteddishquery.h"
#include "reports/forms/giftsummary.h"
#include "reports/forms/itemreversequery.h"
#include "reports/forms/perguestspendquery.h"
#include "reports/forms/periodsummary.h"
#include "reports/forms/returneddishquery.h"
#include "reports/forms/returnsummary.h"
#include "reports/forms/roombusinessreport.h"
#include "reports/forms/signedbillquery.h"
#include "reports/forms/staffsalessummary.h"
#include "reports/forms/tablebusinessreport.h"
#include "reports/forms/tablecancelquery.h"
#include "reports/forms/tableturnoverreport.h"
#include "reports/forms/takingsbybillquery.h"
#include "reports/forms/takingsbydayquery.h"
#include "reports/forms/voucherquery.h"
#include "reports/forms/waiterservicereport.h"
#include "reports/forms/waiterspendsummary.h"
#include "reports/forms/goodssoldquery.h"
#include "reports/forms/goodssalesranking.h"
#include "reports/forms/handoverquery.h"
#include "reports/forms/invoicequery.h"
#include "reports/forms/settledbillquery.h"
#include "reports/frxreport.h"
#include "reports/templates.h"

#include <QDir>
#include <QFile>

void EnsureListTemplate(const TReportView &view)
{
    const QString path = ReportTemplatePath(view.Template);
    // A view without a template name prints nothing, so no file is made for it.
    if (view.Template.isEmpty() || QFile::exists(path))
        return;
    QList<TReportColumn> columns;
    // Widths are divided by four, so a column 80 wide in the grid goes in as 20.0. Only a sum
    // footer is carried over; a count footer is dropped. A money column without a format of its
    // own gets "0.00", any other column an empty format.
    for (const TGridColumn &c : view.Columns)
        if (c.Visible) // what the list keeps hidden is not printed either
            columns << TReportColumn{c.Caption, c.FieldName, c.Width / 4.0, c.Footer == TGridColumn::fkSum,
                                     c.IsMoney ? (c.DisplayFormat.isEmpty() ? QStringLiteral("0.00") : c.DisplayFormat)
                                               : QString()};
    // Opening a file for writing does not create its folder, so the whole path is made first; a
    // folder that is already there is no error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EReportError(path, QString(), QString(), file.errorString());
    file.write(MakeListTemplate(view.Title, columns).toUtf8());
}

void EnsureReportFormTemplate(const QString &name)
{
    // Checked before the list below, because building it calls the print declarations of every
    // form named there.
    if (name.isEmpty() || QFile::exists(ReportTemplatePath(name)))
        return;
    // The first view that prints the template makes it.
    const QList<QList<TReportView>> prints{
        ReckonBillQueryPrints(),     CashierTakingsQueryPrints(), SignedBillQueryPrints(),
        TakingsByBillQueryPrints(),  TakingsByDayQueryPrints(),   AddedDishQueryPrints(),
        ItemReverseQueryPrints(),    GiftedDishQueryPrints(),     ReturnedDishQueryPrints(),
        TableCancelQueryPrints(),    PerGuestSpendQueryPrints(),  CustomerSpendQueryPrints(),
        TableTurnoverReportPrints(), TableBusinessReportPrints(), RoomBusinessReportPrints(),
        GoodsSellStatiPrints(),      ReturnSummaryPrints(),       GiftSummaryPrints(),
        DiscountSummaryPrints(),     CreditSummaryPrints(),       WaiterSpendSummaryPrints(),
        PeriodSummaryPrints(),       InvoiceQueryPrints(),        VoucherQueryPrints(),
        HandOverQueryPrints(),       WaiterServiceReportPrints(), CashierReviewPrints(),
        StaffSalesSummaryPrints(),   CommissionReportPrints(),    GoodsSellSortPrints()};
    // When two views share a template name, the order of the list decides whose title and columns
    // are used. A name that matches no view falls out of the loops with nothing written.
    for (const QList<TReportView> &views : prints)
        for (const TReportView &view : views)
            if (view.Template == name) {
                EnsureListTemplate(view);
                return;
            }
}
