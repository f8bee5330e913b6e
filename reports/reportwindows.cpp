#include "reports/reportwindows.h"

#include "reports/reportdesigner.h"
#include "reports/reportpreview.h"
#include "reports/reportui.h"

#include <QApplication>

namespace {

class TReportWindows : public TReportUi {
public:
    void Preview(TfrxReport &report) override
    {
        TfrxPreviewForm form(report, QApplication::activeWindow());
        form.exec();
    }
    void Design(TfrxReport &report) override
    {
        TfrxDesignerForm form(report, QApplication::activeWindow());
        form.exec();
    }
};

} // namespace

void InstallReportWindows()
{
    static TReportWindows windows;
    SetReportUi(&windows);
}
