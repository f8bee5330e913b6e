#include "reports/forms/reporttemplates.h"

#include "reports/forms/gathercash.h"
#include "reports/forms/reckonbillquery.h"
#include "reports/frxreport.h"
#include "reports/templates.h"

#include <QDir>
#include <QFile>

int WriteReportFormTemplates(const QString &folder)
{
    QDir().mkpath(folder);
    int written = 0;
    for (const TReportView &view : ReckonBillQueryPrints() + GatherCashPrints()) {
        QList<TReportColumn> columns;
        for (const TGridColumn &c : view.Columns)
            columns << TReportColumn{c.Caption, c.FieldName, c.Width / 4.0, c.Footer == TGridColumn::fkSum,
                                     c.IsMoney ? QStringLiteral("0.00") : QString()};
        const QString path = QDir(folder).filePath(view.Template + QStringLiteral(".fr3"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EReportError(path, QString(), QString(), file.errorString());
        file.write(MakeListTemplate(view.Title, columns).toUtf8());
        ++written;
    }
    return written;
}
