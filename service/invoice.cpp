/*
 * Checks and records in one conditional update, whose row count tells the caller whether this
 * amount was kept.
 */
#include "service/invoice.h"

#include "core/sqlhelper.h"

bool RecordInvoice(const QString &docNo, Money amount, const QSqlDatabase &db)
{
    return ExecSqlOn(db, QStringLiteral("update ReckonBF set bInvoice = :amount where bDocNo = :no and bInvoice = 0"),
                     {{QStringLiteral("amount"), MoneyParam(amount)}, {QStringLiteral("no"), docNo}})
           > 0;
}
