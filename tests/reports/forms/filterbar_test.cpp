// The bill queries' filter bars on the smallest screen, in the windows that host them as they
// open there: every control of the bar in sight without scrolling, and "查询" clicked where it
// shows runs the query.
#include "tests/reports/forms/settlementfixture.h"

#include "foundation/formtabs.h"
#include "office/officemainwindow.h"
#include "office/navframe.h"
#include "office/officeentries.h"
#include "tests/support/pointer.h"
#include "tests/support/screenfit.h"

#include <QLabel>
#include <QTabWidget>

#include <functional>
#include <memory>

namespace {

// Whether `w` shows whole inside `window`: within the window's area and cut by no parent (a
// scrolled bar's viewport, the form's edge).
void ExpectShownWhole(QWidget *window, QWidget *w)
{
    const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
    EXPECT_TRUE(window->rect().contains(at))
        << w->objectName().toStdString() << " at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
        << " in " << window->width() << "x" << window->height();
    EXPECT_EQ(w->visibleRegion().boundingRect(), w->rect()) << w->objectName().toStdString();
}

struct Host {
    const char *name;
    // Makes the window as it opens on the small screen, shows it and opens the form of
    // `className` with the pointer, as the cashier does; the window and its tabs.
    std::function<std::pair<std::shared_ptr<QWidget>, TFormTabs *>(const QString &className)> open;
};

const QList<Host> &Hosts()
{
    static const QList<Host> hosts{
        // HallDesk's report centre opens at its own size, which the small screen holds.
        {"desk",
         [](const QString &className) -> std::pair<std::shared_ptr<QWidget>, TFormTabs *> {
             auto centre = std::make_shared<TReportCentre>();
             centre->show();
             QApplication::processEvents();
             ClickAtPointer(centre->Button(className));
             return {centre, centre->Tabs};
         }},
        // HallOffice's main window opens maximised: the whole screen but its chrome.
        {"office",
         [](const QString &className) -> std::pair<std::shared_ptr<QWidget>, TFormTabs *> {
             auto window = std::make_shared<TOfficeMainWindow>();
             window->resize(kSmallScreenWidth, kSmallScreenHeight - kSmallScreenChrome);
             window->show();
             QApplication::processEvents();
             ClickAtPointer(window->AdvShapeButton9); // "营业查询"
             for (const TOfficeEntry &entry : ReportEntries())
                 if (entry.ClassName == className)
                     ClickAtPointer(window->F_Yycx_Back1->Button(entry.Button));
             return {window, window->Tabs};
         }},
    };
    return hosts;
}

TEST(FilterBars, EveryControlShowsAndQueryIsClickedWhereItShows)
{
    InstallKWFontSubstitutions(); // the house font as the programs draw it
    SettlementDatabase db;
    db.Settle(Row("ZD0001", "2024-05-14 13:00:00"));
    gOperatorName = QStringLiteral("admin");
    for (const Host &host : Hosts())
        for (const char *className : {"TF_ReckonBillQuery", "TF_OpenTableBillQuery"}) {
            SCOPED_TRACE(std::string(host.name) + " " + className);
            const auto [window, tabs] = host.open(QString::fromLatin1(className));
            auto *form = qobject_cast<TReportForm *>(tabs->ActiveForm());
            ASSERT_NE(form, nullptr);
            QApplication::processEvents();
            EXPECT_LE(window->width(), kSmallScreenWidth);
            SaveSmallScreenShot(window.get(), QStringLiteral("filterbar-%1-%2").arg(host.name, className));
            QWidget *bar = form->BitBtn1->parentWidget();
            int shown = 0;
            for (QWidget *w : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (w->isVisible()) {
                    ExpectShownWhole(window.get(), w);
                    ++shown;
                }
            // The range with its times and quick button, the four filters with their captions,
            // "查询".
            EXPECT_EQ(shown, 16);
            // A caption never ends a row: its control stands on its right in the same row.
            for (QLabel *caption : bar->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
                bool followed = false;
                for (QWidget *w : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                    followed = followed
                               || (w->isVisible() && !qobject_cast<QLabel *>(w) && w->x() > caption->x()
                                   && qAbs(w->geometry().center().y() - caption->geometry().center().y()) <= 1);
                EXPECT_TRUE(followed) << caption->text().toStdString();
            }

            auto *grid = form->findChild<TReportGrid *>(QStringLiteral("cxGrid1DBTableView1"));
            ASSERT_NE(grid, nullptr);
            EXPECT_FALSE(grid->HasRows());
            ClickAtPointer(form->BitBtn1);
            EXPECT_EQ(grid->ReportModel()->TotalCount(), 1);
        }
}

} // namespace
