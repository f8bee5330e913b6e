// HallOrder: one instance per machine; the data module connects (offering the link form when
// it cannot), then the main window's splash loads the station and the table map.
#include "controls/kwcommon.h"
#include "core/datamodule.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/singleinstance.h"
#include "core/lockholders.h"
#include "devices/foresetting/frontdesksettingsform.h"
#include "devices/kitchentickets.h"
#include "devices/smsservices.h"
#include "foundation/hallapplication.h"
#include "order/touchdblinkform.h"
#include "order/orderlink.h"
#include "order/ordermainwindow.h"
#include "order/tableactions.h"
#include "reports/reportwindows.h"
#include "touch/touchprompts.h"
#include "touchcore/order.h"
#include "touchcore/resstr.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char **argv)
{
    THallApplication app(argc, argv);
    InstallKWFontSubstitutions();
    // Every message from here on is the touch box, the shared routines' included.
    InstallTouchPrompts(TTouchFace::Order);
    InstallReportWindows();
    // The dish screen's sends print the new dishes' tickets, as the front desk's do.
    InstallKitchenTickets();

    const auto instance = LockSingleInstance(QStringLiteral("HallOrder"));
    if (!instance) {
        QMessageBox::critical(nullptr, ResText(QStringLiteral("Error")), ResText(QStringLiteral("AppExist")));
        return 0;
    }

    // The program folder first: the link is read from its system.ini.
    InitGlobals();
    gProgram = TProgram::Order;
    RegisterSmsServices();
    // "其它系统设置" of the options form is the front desk's settings form.
    RegisterForeSetting();
    TDM dm;
    DM = &dm;
    const bool connected = ConnectOrderDatabase(dm, [&dm] {
        TTouchDbLinkForm form(dm);
        form.exec();
    });
    if (!connected) {
        DM = nullptr;
        return 0;
    }
    int code = 0;
    {
        TOrderMainWindow mainWindow;
        gMainWindow = &mainWindow;
        // The other stations' table changes reach the map at once.
        const TTablesListener tables;
        RunTouchAction(ConnectOrderService);
        if (mainWindow.RunWelcome()) {
            mainWindow.show();
            code = app.exec();
        }
        gMainWindow = nullptr;
    }
    ResetOrderService();
    DM = nullptr;
    return code;
}
