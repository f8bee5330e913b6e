// HallDesk: one instance per machine; the splash connects, the login admits an operator, then
// the main window runs the front desk.
#include "desk/login.h"
#include "desk/deskmainform.h"
#include "desk/ordering/orderdishesform.h"
#include "desk/tables/opentableform.h"
#include "desk/tables/linktablesform.h"
#include "desk/tables/tabletransfercommands.h"
#include "desk/checkout/checkoutcommand.h"
#include "desk/checkout/checkoutmemberform.h"
#include "desk/reservations/reservationsform.h"
#include "desk/kitchen/cookroomform.h"
#include "reports/forms/reportcentre.h"
#include "desk/checkout/settledbillsform.h"
#include "foundation/maintenanceforms.h"
#include "desk/mytimers.h"
#include "controls/kwcommon.h"
#include "devices/foresetting/frontdesksettingsform.h"
#include "desk/kitchen/soldoutquantityform.h"
#include "desk/ordering/marketpriceform.h"
#include "desk/ordering/weighingform.h"
#include "desk/shiftservices.h"
#include "devices/kitchentickets.h"
#include "devices/smsservices.h"
#include "core/singleinstance.h"
#include "foundation/baseform.h"
#include "core/datamodule.h"
#include "foundation/housedialogs.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/lockholders.h"
#include "members/memberforms.h"
#include "reports/reportwindows.h"
#include "foundation/hallapplication.h"

#include <QApplication>

int main(int argc, char **argv)
{
    THallApplication app(argc, argv);
    InstallKWFontSubstitutions();
    InstallHouseDialogs();
    InstallReportWindows();
    InstallKitchenTickets();

    const auto instance = LockSingleInstance(QStringLiteral("Tavrin_cy"));
    if (!instance) {
        ShowMessageBox(QStringLiteral("程序已经运行！"), QStringLiteral("提示信息"));
        return 0;
    }

    // The program folder is known before the splash: its first step looks there for the
    // engine manager.
    InitGlobals();
    gProgram = TProgram::Desk;
    TDM dm;
    DM = &dm;
    TMyTimers timers;
    gMyTimers = &timers;

    RegisterMaintenanceForms();
    RegisterSmsServices();
    RegisterForeSetting();
    RegisterTableServiceCommands();
    RegisterReservations();
    RegisterOrderingForm();
    RegisterTableTransferCommands();
    RegisterTableLinkCommands();
    RegisterCheckout();
    RegisterMemberCardQuery();
    RegisterCookRoom();
    RegisterSaleOutForms();
    RegisterWeighingForm();
    RegisterMarketPriceForms();
    RegisterShiftServices();
    // An undo in the report centre books its reversal on the shift of the operator logged in here.
    RegisterReportForms(TUndoPlace::FrontDesk);
    RegisterSettledBillForms();
    RegisterMemberForms();
    TDeskMainForm mainWindow;
    if (!mainWindow.RunWelcome())
        return 0;
    {
        TOperatorLoginForm login(FrontDeskLogin());
        login.Tag = 0;
        login.UserLabel = mainWindow.Label_Main_User;
        if (login.exec() != QDialog::Accepted)
            return 0;
    }
    mainWindow.ShowAndStart();
    QObject::connect(&mainWindow, &QDialog::finished, &app, &QApplication::quit);
    const int code = app.exec();
    gMyTimers = nullptr;
    DM = nullptr;
    return code;
}
