// HallOrder's full-screen forms cover the screen they are shown on, every control inside it.
// With ORDER_SHOTS naming a folder (scripts/touchshots runs this program on Xvfb with openbox
// at 1024 x 768 and 1920 x 1080), a picture of the screen per form goes there:
// order-<form>-<screen width>.png.
#include "order/touchdblinkform.h"
#include "order/reprintform.h"
#include "order/cashierbillview.h"
#include "order/cashierform.h"
#include "order/terminalsettingsform.h"
#include "devices/foresetting/frontdesksettingsform.h"
#include "foundation/formregistry.h"
#include "touch/touchkeyboardform.h"
#include "touch/kwtouchgrid.h"
#include "foundation/splashscreen.h"
#include "tests/order/mapfixture.h"
#include "tests/support/modal.h"
#include "tests/support/pointer.h"

#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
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
        EXPECT_TRUE(form.rect().contains(at)) << qPrintable(w->objectName()) << " at " << at.x() << "," << at.y() << " "
                                              << at.width() << "x" << at.height();
    }
}

// Every column shown lies inside its grid and every text of it fits its width (a cut number
// made the rows of the reprint list look alike).
void ExpectColumnsFit(TKWTouchGrid &grid)
{
    QApplication::processEvents();
    const QFontMetrics metrics(grid.ItemFont());
    int right = 0;
    for (int c = 0; c < grid.Columns().Count(); ++c) {
        const TKWListColumn *column = grid.Columns()[c];
        if (column->Width() <= 0)
            continue;
        right += column->Width();
        EXPECT_LE(right, grid.width()) << qPrintable(grid.objectName()) << " " << qPrintable(column->Caption());
        for (int r = 0; r < grid.Items().Count(); ++r) {
            const QString text = grid.Items()[r]->SubItems().value(c);
            EXPECT_LE(metrics.horizontalAdvance(text), column->Width() - 2)
                << qPrintable(column->Caption()) << ": " << qPrintable(text);
        }
    }
}

// A full-screen form at the touch screen's size, 1024 × 768, whatever the screen under test.
void AtTouchSize(QWidget &form)
{
    form.setGeometry(0, 0, 1024, 768);
    QApplication::processEvents();
}

// The form keeps to the 1024 × 768 screen and every control shown lies inside it.
void ExpectInside(QWidget &form)
{
    QApplication::processEvents();
    EXPECT_EQ(form.size(), QSize(1024, 768)) << qPrintable(form.objectName());
    for (QWidget *w : form.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&form))
            continue;
        const QRect at(w->mapTo(&form, QPoint(0, 0)), w->size());
        EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(at)) << qPrintable(w->objectName()) << " at " << at.x() << ","
                                                         << at.y() << " " << at.width() << "x" << at.height();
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
    OnModal<TTerminalSettingsForm>([&](TTerminalSettingsForm &form) {
        shown = true;
        ExpectFullScreen(form);
        Shoot(form, "options");
        form.close();
    });
    ShowSetSystem();
    EXPECT_TRUE(shown);

    TTouchDbLinkForm link(db.dm);
    link.show();
    ExpectFullScreen(link);
    Shoot(link, "link-form");
    link.close();
    window.hide();

    // The splash shows while its step runs.
    TSplashScreen *splash = nullptr;
    TSplashScreen welcome({{QStringLiteral("正在更新餐台信息...."),
                            [&] {
                                Shoot(*splash, "splash");
                                return true;
                            },
                            0,
                            false,
                            {}}});
    splash = &welcome;
    welcome.Title = QStringLiteral("沃岚触摸屏点菜");
    welcome.exec();
}

TEST_F(TableMap, TheCashiersScreensShowEveryColumnAndKeyAt1024x768)
{
    LoginAs(QStringLiteral("0000"));
    ASSERT_TRUE(CurrentOperator().EnsureLogin());
    window.show();
    int shown = 0;
    OnModal<TCashierForm>([&](TCashierForm &cashier) {
        ++shown;
        AtTouchSize(cashier);
        ExpectInside(cashier);
        ExpectColumnsFit(*cashier.BillGrid);
        Shoot(cashier, "cashier");

        OnModal<TReprintForm>([&](TReprintForm &reprint) {
            ++shown;
            AtTouchSize(reprint);
            ExpectInside(reprint);
            ExpectColumnsFit(*reprint.KWTouchGrid1);
            Shoot(reprint, "reprint-list");
            reprint.done(0);
        });
        cashier.ReprintButton->Click(); // "重新打印"
        cashier.done(0);
    });
    ShowCashierForm();

    // A bill's view ("查单") and its cancel reasons.
    OnModal<TCashierBillView>([&](TCashierBillView &view) {
        ++shown;
        AtTouchSize(view);
        ExpectInside(view);
        ExpectColumnsFit(*view.grd_DishList);
        const QRect sums(view.pn_Bill->mapTo(&view, QPoint()), view.pn_Bill->size());
        const QRect lines(view.grd_DishList->mapTo(&view, QPoint()), view.grd_DishList->size());
        EXPECT_FALSE(sums.intersects(lines));
        Shoot(view, "bill-view");
        view.bt_Print->Click(); // "消单原因"
        QApplication::processEvents();
        EXPECT_TRUE(view.pn_Reason->isVisible());
        ExpectInside(view);
        Shoot(view, "cancel-reasons");
        view.done(0);
    });
    ShowPrintAgain(TPrintAgainMode::Reason, false, QStringLiteral("BI01261214001"));
    EXPECT_EQ(shown, 3);
}

// "其它系统设置" (the front desk's settings form) opened from the options at the touch screen:
// it lies inside the screen, no page scrolls sideways, and a tap on an entry opens the keyboard
// clear of that entry and of "保存" and "退出".
TEST_F(TableMap, TheOtherSettingsFitTheScreenAndTakeTheKeyboard)
{
    RegisterForeSetting();
    InstallTouchEntries();
    LoginAs(QStringLiteral("0000"));
    ASSERT_TRUE(CurrentOperator().EnsureLogin());
    window.show();
    bool shown = false;
    OnModal<TTerminalSettingsForm>([&](TTerminalSettingsForm &options) {
        OnModal<TFrontDeskSettingsForm>([&](TFrontDeskSettingsForm &form) {
            shown = true;
            form.cbb_Pos_PrintStyle->setCurrentIndex(1); // the receipt printer: its layout shows
            QApplication::processEvents();
            EXPECT_TRUE(Screen().contains(form.frameGeometry()))
                << form.frameGeometry().width() << "x" << form.frameGeometry().height();
            for (int page = 0; page < form.PageControl1->count(); ++page) {
                form.PageControl1->setCurrentIndex(page);
                QApplication::processEvents();
                for (QScrollArea *area : form.findChildren<QScrollArea *>())
                    if (area->isVisible())
                        EXPECT_FALSE(area->horizontalScrollBar()->isVisible())
                            << qPrintable(form.PageControl1->tabText(page) + " " + area->objectName());
            }
            form.PageControl1->setCurrentIndex(0);
            QApplication::processEvents();
            Shoot(form, "other-settings");
            // The receipt's title, or the first entry the page shows.
            QWidget *title = form.Layout.value(QStringLiteral("mm_PosTitle"));
            if (!title || !title->isVisible())
                for (QLineEdit *line : form.findChildren<QLineEdit *>())
                    if (line->isVisible() && !line->isReadOnly() && line->isEnabled()
                        && !qobject_cast<QComboBox *>(line->parentWidget())) {
                        title = line;
                        break;
                    }
            EXPECT_TRUE(title && title->isVisible());
            if (title) {
                ClickAtPointer(title);
                QApplication::processEvents();
            }
            TTouchKeyboardForm *keyboard = TouchKeyboard();
            EXPECT_NE(keyboard, nullptr);
            if (keyboard && title) {
                const QRect place = keyboard->geometry();
                for (QWidget *w : std::initializer_list<QWidget *>{title, form.bt_OK, form.bt_Cancel})
                    EXPECT_FALSE(place.intersects(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())))
                        << qPrintable(w->objectName());
                EXPECT_TRUE(QTest::qWaitForWindowExposed(keyboard));
                Shoot(form, "other-settings-keyboard");
                keyboard->close();
            }
            form.reject();
        });
        ClickAtPointer(options.bt_Bill_01);
        options.done(0);
    });
    ShowSetSystem();
    RegisterForm(QStringLiteral("TF_ForeSetting"), nullptr); // as the other tests find the registry
    EXPECT_TRUE(shown);
}

} // namespace
