#include "reports/forms/reporttemplates.h"

#include "core/globals.h"
#include "reports/forms/addeddishquery.h"
#include "reports/forms/cashiertakingsquery.h"
#include "reports/forms/reservationquery.h"
#include "reports/forms/goodssoldquery.h"
#include "reports/forms/goodssalesranking.h"
#include "reports/forms/invoicequery.h"
#include "reports/forms/periodsummary.h"
#include "reports/forms/groupedusagesummary.h"
#include "reports/forms/settledbillquery.h"
#include "reports/forms/commissionreport.h"
#include "reports/frxreport.h"
#include "reports/templates.h"

#include <QDir>
#include <QFile>

void EnsureListTemplate(const TReportView &view)
{
    const QString path = ReportTemplatePath(view.Template);
    if (view.Template.isEmpty() || QFile::exists(path))
        return;
    QList<TReportColumn> columns;
    for (const TGridColumn &c : view.Columns)
        if (c.Visible) // what the list keeps hidden is not printed either
            columns << TReportColumn{c.Caption, c.FieldName, c.Width / 4.0, c.Footer == TGridColumn::fkSum,
                                     c.IsMoney ? (c.DisplayFormat.isEmpty() ? QStringLiteral("0.00") : c.DisplayFormat)
                                               : QString()};
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EReportError(path, QString(), QString(), file.errorString());
    file.write(MakeListTemplate(view.Title, columns).toUtf8());
}

void EnsureReportFormTemplate(const QString &name)
{
    if (name.isEmpty() || QFile::exists(ReportTemplatePath(name)))
        return;
    for (const TReportView &view : ReckonBillQueryPrints() + GatherCashPrints() + BillQueryPrints() + PlaceQueryPrints()
                                   + GoodsSellStatiPrints() + UsageSummaryPrints() + PeriodStatiPrints()
                                   + InvoicePrints() + StaffPrints() + GoodsSellSortPrints())
        if (view.Template == name) {
            EnsureListTemplate(view);
            return;
        }
}
