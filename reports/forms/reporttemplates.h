#pragma once

// The default templates of the report forms: a list template per printing statement, made
// from its columns by the template maker and written into the program folder's report folder
// when a form first prints or designs a template that is not there.

#include "reports/forms/reportview.h"

#include <QList>
#include <QString>

// Writes the default of template `name` (without ".fr3") into gAppPath/report when the file
// is missing; a name no form declares is left alone. Throws EReportError naming the file when
// it cannot be written.
void EnsureReportFormTemplate(const QString &name);
// Writes the list template `view.Template` (without ".fr3") made from the view's title and
// columns into gAppPath/report when the file is missing, for a list that declares its own print.
// Throws EReportError naming the file when it cannot be written.
void EnsureListTemplate(const TReportView &view);
