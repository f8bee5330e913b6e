// "当天营业数据实时查看" reads on its own worker: the window takes input while a refresh waits on
// the server, a refresh asked for meanwhile does not start a second statement, the figures that
// arrive are those of the statement, and a form closed meanwhile goes without waiting.
//
// Another station holds the settlement lines locked, so the refresh waits on the server until
// the case lets go: nothing depends on how long a statement takes. A form that read on the
// window's thread would never let the case act meanwhile; the lock then gives up and the case
// fails instead of hanging.
#include "controls/kwlistview.h"
#include "tests/reports/forms/linesheld.h"
#include "tests/reports/forms/settlementfixture.h"

#include "foundation/formtabs.h"
#include "reports/forms/livetakingsform.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>

namespace {

class RunningAside : public ::testing::Test {
protected:
    RunningAside()
    {
        TSettlementRow settled = Row("ZD01", "2024-05-15 10:00:00");
        settled.Lines = {Line("G01", "1", "30"), Line("G02", "2", "20")};
        settled.Lines[1].State = 2;
        db.Settle(settled);
        db.Exec(QStringLiteral("alter database %1 set lock_timeout = '60s'").arg(db.database.name()));
    }

    // Runs the window's events till a statement waits for the lock.
    void AwaitWaiting()
    {
        while (held.Waiting().isEmpty())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    // Runs the window's events till the form has shown what its refresh read.
    static void AwaitFigures(TLiveTakingsForm &form, bool &shown)
    {
        while (!shown)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        shown = false;
    }
    static QStringList Shown(TLiveTakingsForm &form)
    {
        QStringList values;
        for (int row = 0; row < form.LstVwRunningData->topLevelItemCount(); ++row)
            values << form.LstVwRunningData->topLevelItem(row)->text(1).trimmed();
        return values;
    }

    SettlementDatabase db;
    TLinesHeld held{db.database};
};

TEST_F(RunningAside, TheWindowTakesInputWhileARefreshWaitsAndShowsItsStatementsFigures)
{
    TLiveTakingsForm form;
    bool shown = false;
    QObject::connect(&form, &TLiveTakingsForm::Refreshed, [&shown] { shown = true; });
    form.show();
    AwaitFigures(form, shown);
    const QStringList before = Shown(form);
    EXPECT_EQ(before.value(5), "30.00(元)");

    // Another settlement arrives while the lines are held: the refresh waits for them.
    held.Hold();
    execOrFail(held.Admin(),
               "insert into ReckonBF (bDocNo, bDate, bUser) values ('ZD02', '2024-05-15 11:00:00', '0001')");
    Click(form.BtnRefresh);
    AwaitWaiting();
    EXPECT_TRUE(form.Refreshing());
    // The person works the form meanwhile: the refresh button again starts nothing, and the
    // automatic refresh is switched on, which hides the button.
    Click(form.BtnRefresh);
    form.Refresh();
    Click(form.ChkAutomaticRefresh);
    EXPECT_TRUE(form.BtnRefresh->isHidden());
    EXPECT_FALSE(form.ChkManalRefresh->isChecked());
    EXPECT_EQ(held.Waiting().size(), 1);
    EXPECT_EQ(Shown(form), before);
    EXPECT_FALSE(shown);

    held.Release();
    AwaitFigures(form, shown);
    EXPECT_FALSE(form.Refreshing());
    const QStringList figures = Shown(form);
    EXPECT_EQ(figures, ReadRunningFigures(QDate(2024, 5, 15)));
    EXPECT_EQ(figures.value(3), "2(个)"); // ZD01's bill and the sale without one
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
}

TEST_F(RunningAside, AFormClosedWhileItsRefreshWaitsGoesWithoutWaitingForTheServer)
{
    QTabWidget pages;
    pages.addTab(new QWidget, QStringLiteral("导航"));
    TFormTabs tabs(&pages);
    pages.show();
    held.Hold();
    // The form reads as it shows.
    QPointer<TLiveTakingsForm> form = static_cast<TLiveTakingsForm *>(
        tabs.OpenFormInTab([] { return new TLiveTakingsForm; }, QStringLiteral("F_RunningDataTimeLook")));
    AwaitWaiting();
    ASSERT_TRUE(form->Refreshing());

    // The tab's close button, clicked while the refresh waits.
    QWidget *close = pages.tabBar()->tabButton(1, QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    Click(close);
    while (form) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(pages.count(), 1);
    // Gone while the other station still holds the lines: its statement was stopped.
    EXPECT_TRUE(held.Waiting().isEmpty()) << held.Waiting().join("\n").toStdString();
    held.Release();
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
}

TEST_F(RunningAside, AFormDeletedWhileItsRefreshWaitsStopsItsStatement)
{
    // The program ends, or the host deletes the form, while a refresh waits.
    held.Hold();
    auto *form = new TLiveTakingsForm;
    form->show();
    AwaitWaiting();
    ASSERT_TRUE(form->Refreshing());
    delete form;
    // Its statement was stopped while the other station still holds the lines, and its end,
    // which came back to the form's connection, goes with it.
    EXPECT_TRUE(held.Waiting().isEmpty()) << held.Waiting().join("\n").toStdString();
    QCoreApplication::processEvents();
    held.Release();
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
}

} // namespace
