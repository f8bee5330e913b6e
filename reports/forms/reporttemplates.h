#pragma once

// The default templates of the report forms: a list template per printing statement, made
// from its columns by the template maker and written into the program folder's report folder
// when a form first prints or designs a template that is not there.

#include <QList>
#include <QString>

// Writes the default of template `name` (without ".fr3") into gAppPath/report when the file
// is missing; a name no form declares is left alone. Throws EReportError naming the file when
// it cannot be written.
void EnsureReportFormTemplate(const QString &name);

struct TReportView;
// Printing statements of forms outside this library, whose default templates are made the same way.
void AddReportFormPrints(const QList<TReportView> &views);
