/*
 * Opens the preview and the designer as modal windows over the active one, and registers them
 * through SetReportUi, which keeps just a pointer, so the registered object is a function static.
 */
#include "reports/reportwindows.h"

#include "reports/reportdesignerform.h"
#include "reports/reportpreviewform.h"
#include "reports/reportui.h"

#include <QApplication>

namespace {

class TReportWindows : public TReportUi {
public:
    void Preview(TReport &report) override
    {
        TReportPreviewForm form(report, QApplication::activeWindow());
        form.exec();
    }
    void Design(TReport &report) override
    {
        TReportDesignerForm form(report, QApplication::activeWindow());
        form.exec();
    }
};

} // namespace

void InstallReportWindows()
{
    static TReportWindows windows;
    SetReportUi(&windows);
}
