// Not a test: pictures of HallQuick's windows for docs/screens/, taken on an X display with a window
// manager (tests/quick/onxvfb.sh runs it on Xvfb with openbox at both screen sizes). Needs the
// database server of PGHOST/PGPORT/PGUSER/PGPASSWORD.
#include "core/globals.h"
#include "foundation/splashscreen.h"
#include "quick/salelineeditform.h"
#include "quick/posloginform.h"
#include "quick/quicksettingsform.h"
#include "quick/quicksaleform.h"
#include "touchcontrols/kwtouchview.h"
#include "tests/quick/posstation.h"
#include "touch/touchkeyboardform.h"
#include "touch/touchprompts.h"
#include "devices/foresetting/paypage.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

namespace {

QString g_folder;

// Waits 400 ms with events running so that the window is drawn, then saves the whole screen, as
// hallquick-login-1024x768.png on a screen of that size. The folder must already exist, since
// save() creates none.
void Shoot(const QString &what)
{
    QTest::qWait(400);
    const QSize size = QGuiApplication::primaryScreen()->size();
    const QString file = QStringLiteral("hallquick-%1-%2x%3.png").arg(what).arg(size.width()).arg(size.height());
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(g_folder).filePath(file));
}

// Clicks the middle of the item through the top-level window's handle, so the window must be shown
// first.
void Press(TKWTouchView &view, int index)
{
    QTest::mouseClick(view.window()->windowHandle(), Qt::LeftButton, {},
                      view.mapTo(view.window(), view.ItemRect(index).center()));
    QTest::qWait(50);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screens");
    InstallTouchPrompts(TTouchFace::Quick);
    QTemporaryDir folder;
    InitGlobals(folder.path());
    GlobalDatabase database;
    DM = &database.dm;
    StorePosSample();
    LoadStationSettings();

    {
        // The step does no connecting: its Run takes the picture while exec() has the splash on
        // screen.
        TStartupStep step;
        step.Status = QStringLiteral("正在连接数据库....");
        step.Run = [] {
            Shoot("splash");
            return true;
        };
        TSplashScreen splash({step});
        splash.Title = QStringLiteral("沃岚软件POS销售");
        splash.exec();
    }
    {
        TPosLoginForm login(TPosLoginMode::Startup);
        login.show();
        Shoot("login");
    }
    // The login window above is only shown and nobody logs in, so the name is set here as a login
    // of 0001 would leave it.
    gOperatorName = QStringLiteral("张三");
    {
        TQuickSaleForm form;
        form.ShowStatus();
        form.showMaximized();
        QTest::qWait(400);
        // These are positions in tv_Goods, not goods ids: other goods in StorePosSample() can
        // change what the picture shows.
        for (int i : {2, 0, 0, 4})
            Press(*form.tv_Goods, i);
        Press(*form.tv_Sale, 1);
        ShowTouchKeyboard(form.edt_Search->mapToGlobal(form.edt_Search->rect().bottomLeft()));
        Shoot("sale");
        // Closed here so that the keyboard does not stand in the next pictures.
        if (TouchKeyboard())
            TouchKeyboard()->close();
    }
    {
        TSaleLineEditForm line(QStringLiteral("牛肉面"), Money::FromInt(2), Money::FromString("12.5"));
        line.show();
        Shoot("line");
    }
    {
        TQuickSettingsForm settings;
        settings.cbb_Pos_PrintStyle->setCurrentIndex(1); // the receipt printer's fields
        settings.show();
        const char *pages[] = {"settings-receipt", "settings-other", "settings-payment"};
        // The names follow the tab order, so a page added or moved needs both the list and the 3
        // changed.
        for (int i = 0; i < 3; ++i) {
            settings.PageControl1->setCurrentIndex(i);
            Shoot(QString::fromLatin1(pages[i]));
        }
    }
    // DM points into the local database object, so it is cleared before that object is destroyed
    // on return.
    DM = nullptr;
    return 0;
}
