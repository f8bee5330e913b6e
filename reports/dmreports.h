#pragma once

// The data module's report services: its report object frxReport1 with the data source
// frxDBDataset1, and the calls every form uses to preview, print or design a template.
// They belong to the program's one data module DM and live as long as it does.

#include <QString>

class TReportDataSource;
class TReport;
class TQuery;
class TReportDataset;

TReport &frxReport1();
TReportDataSource &frxDBDataset1();

// Binds the rows, loads the template; with `preview` sets BeginDate and EndDate to the two
// texts in single quotes and shows the report, without it opens the designer on it.
void RunReport(const QString &file, const QString &beginText, const QString &endText, const TQuery &query,
               bool preview);
// The same over an in-memory table.
void RunMemReport(const QString &file, const QString &beginText, const QString &endText, TReportDataset &table,
                  bool preview);
// Binds the rows, loads the template and shows the report, with no variables set.
void PreviewReport(const QString &file, TReportDataset &data);
void PreviewReport(const QString &file, const TQuery &query);
// Loads the template and opens the designer; the rows bound last stay bound.
void DesignReport(const QString &file);
// A template of the program folder's report folder by its file name ("frStockAlarm.fr3").
void ShowReport(const QString &name, TReportDataset &data, bool preview);
void ShowReport(const QString &name, const TQuery &query, bool preview);

// Loads a template of the program folder's report folder into frxReport1 for a receipt or a
// printout that sets its own variables ("FrReckonBill.fr3").
TReport &LoadReportTemplate(const QString &name);
// Shows the loaded report in the preview, the print dialog on, or prints it at once on
// `printer` without a dialog, as the station's "preview before printing" setting says.
void PreviewOrPrint(TReport &report, const QString &printer, bool preview);
