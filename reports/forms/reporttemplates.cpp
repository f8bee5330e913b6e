#include "reports/forms/reporttemplates.h"

#include "foundation/globals.h"
#include "reports/forms/billqueries.h"
#include "reports/forms/gathercash.h"
#include "reports/forms/placequeries.h"
#include "reports/forms/goodssellstati.h"
#include "reports/forms/goodssellsort.h"
#include "reports/forms/invoicequery.h"
#include "reports/forms/periodstati.h"
#include "reports/forms/usagesummaries.h"
#include "reports/forms/reckonbillquery.h"
#include "reports/forms/staffstati.h"
#include "reports/frxreport.h"
#include "reports/templates.h"

#include <QDir>
#include <QFile>

namespace {

QList<TReportView> &AddedPrints()
{
    static QList<TReportView> views;
    return views;
}

} // namespace

void AddReportFormPrints(const QList<TReportView> &views)
{
    AddedPrints() << views;
}

void EnsureReportFormTemplate(const QString &name)
{
    const QString path = ReportTemplatePath(name);
    if (name.isEmpty() || QFile::exists(path))
        return;
    for (const TReportView &view : ReckonBillQueryPrints() + GatherCashPrints() + BillQueryPrints() + PlaceQueryPrints()
                                   + GoodsSellStatiPrints() + UsageSummaryPrints() + PeriodStatiPrints()
                                   + InvoicePrints() + StaffPrints() + GoodsSellSortPrints() + AddedPrints()) {
        if (view.Template != name)
            continue;
        QList<TReportColumn> columns;
        for (const TGridColumn &c : view.Columns)
            columns << TReportColumn{c.Caption, c.FieldName, c.Width / 4.0, c.Footer == TGridColumn::fkSum,
                                     c.IsMoney ? QStringLiteral("0.00") : QString()};
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EReportError(path, QString(), QString(), file.errorString());
        file.write(MakeListTemplate(view.Title, columns).toUtf8());
        return;
    }
}
