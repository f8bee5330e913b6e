/*
 * Keeps one report object with one data source, and turns a template file and a set of rows into a
 * preview, a printout or a designer window. The preview calls bind their rows to the shared
 * source, load the template into the shared report, then start it, so each replaces what was bound
 * and loaded before. A TReport reference handed out is that same report: loading another template
 * changes it for whoever still holds one.
 */
#include "reports/dmreports.h"

#include "core/datamodule.h"
#include "core/globals.h"
#include "reports/frxreport.h"

#include <QObject>

namespace {

// The report objects of one data module, freed with it.
class TDMReports : public QObject {
public:
    explicit TDMReports(QObject *parent) : QObject(parent)
    {
        // Reports() finds the object again by this name, so no other direct child of DM may carry
        // it; without Q_OBJECT the class alone does not tell it from other QObjects.
        setObjectName(QStringLiteral("frxReport1"));
        report.DataSets.push_back(&dataset);
    }
    TReport report;
    TReportDataSource dataset;
};

TDMReports &Reports()
{
    if (!DM) {
        // no data module (a tool without a database): one set for the process
        static TDMReports *standalone = new TDMReports(nullptr);
        return *standalone;
    }
    if (auto *found = DM->findChild<TDMReports *>(QStringLiteral("frxReport1"), Qt::FindDirectChildrenOnly))
        return *found;
    return *new TDMReports(DM);
}

void Load(const QString &file)
{
    frxReport1().LoadFromFile(file);
}

void Run(const QString &file, const QString &beginText, const QString &endText, bool preview)
{
    Load(file);
    TReport &report = frxReport1();
    // The designer opens without this call setting BeginDate and EndDate; the rows were already
    // bound by the caller.
    if (!preview) {
        report.DesignReport();
        return;
    }
    report.SetVariable(QStringLiteral("BeginDate"), QuotedStr(beginText));
    report.SetVariable(QStringLiteral("EndDate"), QuotedStr(endText));
    report.ClearPrepared();
    report.ShowReport();
}

QString ReportFolderFile(const QString &name)
{
    return gAppPath + QStringLiteral("Report/") + name;
}

} // namespace

TReport &frxReport1()
{
    return Reports().report;
}

TReportDataSource &frxDBDataset1()
{
    return Reports().dataset;
}

void RunReport(const QString &file, const QString &beginText, const QString &endText, const TQuery &query, bool preview)
{
    frxDBDataset1().Bind(query);
    Run(file, beginText, endText, preview);
}

void RunMemReport(const QString &file, const QString &beginText, const QString &endText, TReportDataset &table,
                  bool preview)
{
    frxDBDataset1().Bind(table);
    Run(file, beginText, endText, preview);
}

void PreviewReport(const QString &file, TReportDataset &data)
{
    frxDBDataset1().Bind(data);
    Load(file);
    frxReport1().ShowReport();
}

void PreviewReport(const QString &file, const TQuery &query)
{
    frxDBDataset1().Bind(query);
    Load(file);
    frxReport1().ShowReport();
}

void DesignReport(const QString &file)
{
    Load(file);
    frxReport1().DesignReport();
}

void ShowReport(const QString &name, TReportDataset &data, bool preview)
{
    // Without preview the rows in data are not bound; only the template is opened.
    if (preview)
        PreviewReport(ReportFolderFile(name), data);
    else
        DesignReport(ReportFolderFile(name));
}

void ShowReport(const QString &name, const TQuery &query, bool preview)
{
    if (preview)
        PreviewReport(ReportFolderFile(name), query);
    else
        DesignReport(ReportFolderFile(name));
}

TReport &LoadReportTemplate(const QString &name)
{
    Load(ReportFolderFile(name));
    return frxReport1();
}

void PreviewOrPrint(TReport &report, const QString &printer, bool preview)
{
    // An empty name keeps the printer already in the report's options.
    if (!printer.isEmpty())
        report.PrintOptions.Printer = printer;
    report.PrintOptions.ShowDialog = preview;
    // Prepared once, after the options are set; the same pages are then either shown or printed.
    report.PrepareReport();
    if (preview)
        report.ShowPreparedReport();
    else
        report.Print();
}
