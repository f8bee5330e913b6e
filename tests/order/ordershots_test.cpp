// HallOrder's full-screen forms cover the screen they are shown on, every control inside it.
// With ORDER_SHOTS naming a folder (scripts/touchshots runs this program on Xvfb with openbox
// at 1024 x 768 and 1920 x 1080), a picture of the screen per form goes there:
// order-<form>-<screen width>.png.
#include "order/linksql.h"
#include "order/setsystem.h"
#include "foundation/welcome.h"
#include "tests/order/mapfixture.h"
#include "tests/support/modal.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

namespace {

QRect Screen()
{
    return QGuiApplication::primaryScreen()->geometry();
}

void Shoot(QWidget &form, const char *name)
{
    const QString folder = qEnvironmentVariable("ORDER_SHOTS");
    if (folder.isEmpty())
        return;
    // Mapped and painted by the window manager before the screen is read.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::processEvents();
    const QString file = QStringLiteral("order-%1-%2.png").arg(QLatin1String(name)).arg(Screen().width());
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(file))) << name;
}

// The form covers the screen and each control shown lies inside it.
void ExpectFullScreen(QWidget &form)
{
    QApplication::processEvents();
    EXPECT_EQ(form.geometry(), Screen()) << qPrintable(form.objectName());
    for (QWidget *w : form.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&form))
            continue;
        const QRect at(w->mapTo(&form, QPoint(0, 0)), w->size());
        EXPECT_TRUE(form.rect().contains(at)) << qPrintable(w->objectName()) << " at " << at.x() << "," << at.y()
                                              << " " << at.width() << "x" << at.height();
    }
}

TEST_F(TableMap, TheFullScreenFormsFitTheScreen)
{
    LoginAs(QStringLiteral("0000"));
    ASSERT_TRUE(CurrentOperator().EnsureLogin());
    PosOptions().SiteID = QStringLiteral("01");
    PosOptions().SiteName = QStringLiteral("一楼大厅");
    window.UpdateOperatorDisplay();
    window.show();
    ExpectFullScreen(window);
    Shoot(window, "map");

    bool shown = false;
    OnModal<Tfrm_SetSystem>([&](Tfrm_SetSystem &form) {
        shown = true;
        ExpectFullScreen(form);
        Shoot(form, "options");
        form.close();
    });
    ShowSetSystem();
    EXPECT_TRUE(shown);

    Tfrm_LinkSql link(db.dm);
    link.show();
    ExpectFullScreen(link);
    Shoot(link, "link-form");
    link.close();
    window.hide();

    // The splash shows while its step runs.
    TF_Welcome *splash = nullptr;
    TF_Welcome welcome({{QStringLiteral("正在更新餐台信息...."), [&] {
                             Shoot(*splash, "splash");
                             return true;
                         }, 0}});
    splash = &welcome;
    welcome.Title = QStringLiteral("沃岚触摸屏点菜");
    welcome.exec();
}

} // namespace
