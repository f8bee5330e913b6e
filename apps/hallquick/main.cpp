// HallQuick: one instance per machine; the splash connects and loads the station, the cashier
// logs in, then the sale screen fills the screen.
#include "controls/kwcommon.h"
#include "core/datamodule.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/singleinstance.h"
#include "core/lockholders.h"
#include "foundation/hallapplication.h"
#include "quick/posloginform.h"
#include "quick/quicksaleform.h"
#include "reports/reportwindows.h"
#include "touch/touchprompts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    THallApplication app(argc, argv);
    InstallKWFontSubstitutions();
    // Every message from here on is HallQuick's touch box, the shared routines' included.
    InstallTouchPrompts(TTouchFace::Quick);
    InstallReportWindows();

    const auto instance = LockSingleInstance(QStringLiteral("HallQuick"));
    if (!instance) {
        ShowMessageBox(QStringLiteral("程序已经运行！"), QStringLiteral("提示信息"));
        return 0;
    }

    InitGlobals();
    gProgram = TProgram::Quick;
    TDM dm;
    DM = &dm;
    int code = 0;
    {
        const bool connected = RunPosWelcome();
        QCoreApplication::setApplicationName(QStringLiteral("沃岚软件POS销售"));
        TQuickSaleForm mainWindow;
        // Without a connection the login can only be left, which ends the program.
        TPosLoginForm login(TPosLoginMode::Startup);
        if (!connected || login.exec() != QDialog::Accepted) {
            DM = nullptr;
            return 0;
        }
        mainWindow.ShowStatus();
        mainWindow.showMaximized();
        code = app.exec();
    }
    DM = nullptr;
    return code;
}
