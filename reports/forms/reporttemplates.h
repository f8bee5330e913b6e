#pragma once

// The shipped templates of the report forms: a list template per printing statement, made
// from its columns by the template maker.

#include <QString>

// Writes them into `folder`; returns the number written.
int WriteReportFormTemplates(const QString &folder);
