#pragma once

// The invoice of a settlement: its amount recorded on the settlement's row (ReckonBF.bInvoice),
// once.

#include "core/money.h"

#include <QSqlDatabase>
#include <QString>

// Records `amount` as the invoice of settlement `docNo`, only while it has none: two stations
// invoicing one bill keep the first amount. False when the bill had one already (or is gone).
bool RecordInvoice(const QString &docNo, Money amount, const QSqlDatabase &db = QSqlDatabase());
