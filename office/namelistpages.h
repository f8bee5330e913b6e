#pragma once

// The department and duty lists share one shape: a key (dID) and a name (dName) of one table,
// added and modified in the name dialog.

#include "foundation/listpage.h"

// The key and name columns, the name captioned `nameCaption`.
void SetNameColumns(TListPage *page, const QString &nameCaption);
// The rows of `table` by key.
void OpenNameRows(TQuery &query, const QString &table);
// The name dialog in `mode`; true on OK. A modify passes the row's key and name.
bool RunNameDialog(QWidget *owner, int mode, const QString &id = QString(), const QString &name = QString());
// The name dialog in `mode` on the focused row `id`; back on that row when it was changed.
void EditName(TListPage *page, int mode, const QString &id);
