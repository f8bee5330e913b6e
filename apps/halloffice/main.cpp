// HallOffice: one instance per machine; the splash connects, the login admits an operator,
// then the main window opens the back office's forms.
#include "controls/kwcommon.h"
#include "reports/forms/reportcentre.h"
#include "core/datamodule.h"
#include "foundation/housedialogs.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/singleinstance.h"
#include "core/lockholders.h"
#include "members/memberforms.h"
#include "office/officemainwindow.h"
#include "office/officelogin.h"
#include "reports/reportwindows.h"
#include "stock/stockregistry.h"
#include "foundation/hallapplication.h"

#include <QApplication>

int main(int argc, char **argv)
{
    THallApplication app(argc, argv);
    InstallKWFontSubstitutions();
    InstallHouseDialogs();
    InstallReportWindows();

    const auto instance = LockSingleInstance(QStringLiteral("Tavrin_Back"));
    if (!instance) {
        ShowMessageBox(QStringLiteral("程序已经运行！"), QStringLiteral("提示信息"));
        return 0;
    }
    QCoreApplication::setApplicationName(QStringLiteral("沃岚餐饮管理后台"));

    InitGlobals();
    gProgram = TProgram::Office;
    TDM dm;
    DM = &dm;
    RegisterOfficeForms();
    // The back office keeps no drawer: an undo it makes books no reversal on a shift.
    RegisterReportForms(TUndoPlace::BackOffice);
    RegisterMemberForms();
    RegisterStockForms();

    int code = 0;
    {
        TOfficeMainWindow mainWindow;
        if (!mainWindow.RunWelcome())
            return 0;
        {
            TOperatorLoginForm login(BackOfficeLogin());
            login.UserLabel = mainWindow.RzStatusPane1;
            if (login.exec() != QDialog::Accepted)
                return 0;
        }
        mainWindow.FinishCreation();
        mainWindow.showMaximized();
        code = app.exec();
    }
    DM = nullptr;
    return code;
}
