#include "reports/reportui.h"

#include "reports/frxreport.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

class TStandardReportUi : public TReportUi {
public:
    void Preview(TReport &report) override
    {
        QPrinter printer(QPrinter::HighResolution);
        QPrintPreviewDialog dialog(&printer);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&report](QPrinter *device) { RenderPages(*device, report.PreparedPages()); });
        dialog.exec();
    }
    // The designer is a window of its own; until one is installed there is nothing to open.
    void Design(TReport &) override {}
};

TStandardReportUi &StandardUi()
{
    static TStandardReportUi ui;
    return ui;
}

TReportUi *g_ui = nullptr;

} // namespace

TReportUi &ReportUi()
{
    return g_ui ? *g_ui : StandardUi();
}

TReportUi *SetReportUi(TReportUi *ui)
{
    TReportUi *previous = g_ui;
    g_ui = ui;
    return previous;
}
