#pragma once

// Where a report is shown and designed. The preview window and the designer install
// themselves here; tests install a recorder, so no test waits on a window.

class TReport;

class TReportUi {
public:
    virtual ~TReportUi() = default;
    // Shows the report's prepared pages; the person prints from there.
    virtual void Preview(TReport &report) = 0;
    // Opens the template of the report for editing.
    virtual void Design(TReport &report) = 0;
};

// The one in use: until a program installs its own, a standard print preview and no designer.
TReportUi &ReportUi();
// Installs `ui` (not owned); null restores the default. Returns the previous one.
TReportUi *SetReportUi(TReportUi *ui);
