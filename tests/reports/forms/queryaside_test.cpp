// A report's statements run on its form's worker: the window takes input while a listing runs,
// the rows that arrive are those the statement gives, a new query stops the one under way, and
// a form closed meanwhile goes at once without waiting for the server.
//
// Another station holds the lines table locked, so the listing waits on the server until the
// case lets go: nothing depends on how long a statement takes. A form that ran the statement
// on the window's thread would never let the case act meanwhile; the lock then gives up and
// the case fails instead of hanging.
#include "tests/reports/forms/linesheld.h"
#include "tests/reports/forms/salesfixture.h"

#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "foundation/formtabs.h"
#include "reports/forms/goodssoldquery.h"
#include "reports/forms/reportcharts.h"
#include "reports/forms/guesttrendchart.h"

#include <QPointer>
#include <QProgressBar>
#include <QChartView>
#include <QTabBar>

namespace {

constexpr int kLinesTab = 1; // " 销售商品明细表 "

class QueryAside : public ::testing::Test {
protected:
    QueryAside()
    {
        // Enough lines for several batches of rows.
        db.Exec(
            "insert into ReckonDT (dDocNo, dBillID, dGoodsID, dGoodsName, dGoodsNum, dGoodsPrice, dAgioPrice,"
            " dCostPrice, dState, dBeginTime, dWaiter)"
            " select 'ZD01', 'K240513', case when k % 3 = 0 then 'G02' else 'G01' end, '菜' || k, 1 + k % 4, 10, 9, 4, 0,"
            " '2024-05-13 11:05:00', '[0001]张三' from generate_series(1, 1200) k");
        db.Exec(QStringLiteral("alter database %1 set lock_timeout = '60s'").arg(db.database.name()));
    }

    // Shows the lines' tab and sums the marked days, so a query after it reads the lines only.
    void ShowLines(TGoodsSoldQuery &form)
    {
        form.show();
        ClickTab(form.KWPageControl1, kLinesTab);
        QuickRange(form, "所有");
        ASSERT_GT(form.LinesGrid->Model()->TotalCount(), 1200);
    }
    static void QuickRange(TReportForm &form, const QString &text)
    {
        for (QAction *a : form.QuickMenu->actions())
            if (a->text() == text)
                a->trigger();
    }

    // Runs `step` from the window's events once a statement waits for the lock (one that
    // `matches`, when given); `ran` tells whether it ran while the query was still under way.
    void WhenWaiting(TReportForm &form, std::function<void()> step, bool &ran,
                     std::function<bool(const QString &)> matches = {})
    {
        auto poke = std::make_shared<std::function<void()>>();
        auto tries = std::make_shared<int>(0);
        *poke = [this, &form, step, &ran, poke, tries, matches] {
            const QStringList waiting = held.Waiting();
            if (waiting.isEmpty() || (matches && !matches(waiting.join("\n")))) {
                if (++*tries < 20000)
                    QTimer::singleShot(1, &form, *poke);
                return;
            }
            ran = form.QueryBar->isVisible();
            step();
        };
        QTimer::singleShot(0, &form, *poke);
    }

    // Every row of the grid, read to the end.
    static QStringList AllRows(TReportGrid *grid, const QStringList &fields)
    {
        while (grid->Model()->canFetchMore(QModelIndex()))
            grid->Model()->fetchMore(QModelIndex());
        return GridRowsInOrder(grid, fields);
    }
    // The rows of the grid's statement run directly, in their order.
    QStringList DirectRows(TReportGrid *grid, const QStringList &fields)
    {
        const TBoundSql sql = grid->CurrentSql();
        TQuery q(held.Admin());
        q.SQL << sql.Text;
        for (const auto &[name, value] : sql.Params)
            if (TParam *p = q.Parameters().FindParam(name))
                p->Value = value;
        q.Open();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            for (const QString &field : fields)
                cells << q.FieldByName(field).AsString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    SalesDatabase db;
    TLinesHeld held{db.database};
    const QStringList fields{"bID", "bDate", "dGoodsID", "dGoodsName"};
};

TEST_F(QueryAside, TheWindowTakesInputWhileAListingWaitsAndItsRowsAreTheStatements)
{
    TGoodsSoldQuery form;
    ShowLines(form);
    const QStringList before = AllRows(form.LinesGrid, fields);

    held.Hold();
    bool ran = false;
    QString typed;
    WhenWaiting(
        form,
        [&] {
            // The person types into the filter while the listing waits, and takes it back.
            TKWEdit *edit = form.TextFilter("KWEdtBillId");
            edit->setFocus();
            QTest::keyClicks(edit, "K24");
            typed = edit->text();
            for (int k = 0; k < 3; ++k)
                QTest::keyClick(edit, Qt::Key_Backspace);
            held.Release();
        },
        ran);
    QuickRange(form, "所有");

    EXPECT_TRUE(ran);
    EXPECT_EQ(typed, "K24");
    EXPECT_TRUE(form.QueryBar->isHidden());
    const QStringList rows = AllRows(form.LinesGrid, fields);
    EXPECT_TRUE(rows == DirectRows(form.LinesGrid, fields)) << rows.size();
    EXPECT_TRUE(rows == before) << rows.size() << " " << before.size();
    EXPECT_EQ(form.LinesGrid->Model()->TotalCount(), rows.size());
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
}

TEST_F(QueryAside, ANewQueryStopsTheOneUnderWayAndShowsItsOwnRows)
{
    TGoodsSoldQuery form;
    ShowLines(form);

    held.Hold();
    bool ran = false;
    bool secondWaits = false;
    const auto filtered = [](const QString &waiting) { return waiting.contains("dBillID = $", Qt::CaseInsensitive); };
    WhenWaiting(
        form,
        [&] {
            // Another bill number typed and "查询" clicked while the whole range still waits.
            TKWEdit *edit = form.TextFilter("KWEdtBillId");
            edit->setFocus();
            QTest::keyClicks(edit, "K240514");
            Click(form.BitBtn1);
            // The first statement is stopped on the server, the lock still held, and the filtered
            // one waits for it in its place.
            WhenWaiting(
                form,
                [&] {
                    secondWaits = held.Waiting().size() == 1;
                    held.Release();
                },
                ran, filtered);
        },
        ran, [&](const QString &waiting) { return !filtered(waiting); });
    QuickRange(form, "所有");

    EXPECT_TRUE(ran);
    EXPECT_TRUE(secondWaits);
    const QStringList rows = AllRows(form.LinesGrid, fields);
    ASSERT_FALSE(rows.isEmpty());
    for (const QString &row : rows)
        EXPECT_TRUE(row.startsWith("K240514|")) << row.toStdString();
    EXPECT_TRUE(rows == DirectRows(form.LinesGrid, fields)) << rows.size();
    EXPECT_TRUE(form.QueryBar->isHidden());
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
}

TEST_F(QueryAside, AFormClosedWhileItsListingWaitsGoesWithoutWaitingForTheServer)
{
    QTabWidget pages;
    pages.addTab(new QWidget, QStringLiteral("导航"));
    TFormTabs tabs(&pages);
    pages.show();
    QPointer<TGoodsSoldQuery> form = static_cast<TGoodsSoldQuery *>(
        tabs.OpenFormInTab([] { return new TGoodsSoldQuery; }, QStringLiteral("F_GoodsSellStati")));
    ShowLines(*form);

    held.Hold();
    bool ran = false;
    WhenWaiting(
        *form,
        [&] {
            // The tab's close button, clicked while the listing waits.
            QWidget *close = pages.tabBar()->tabButton(1, QTabBar::RightSide);
            ASSERT_NE(close, nullptr);
            Click(close);
        },
        ran);
    QuickRange(*form, "所有");
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(ran);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(pages.count(), 1);
    // Gone while the other station still holds the lines: its statement was stopped.
    EXPECT_TRUE(held.Waiting().isEmpty()) << held.Waiting().join("\n").toStdString();
    held.Release();
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
}

TEST_F(QueryAside, ATrendChartReadsWhileTheWindowTakesInputAndDrawsTheSameFigures)
{
    TGuestTrendChart form;
    form.show();
    ClickTab(form.PageControl1, 2); // the takings, read from the settlements themselves
    QuickRange(form, "所有");
    PickEntry(form.cmbGroupStyle, "月");
    const TChartPoints before = ChartPoints(form.Charts[2]);
    ASSERT_EQ(before.size(), 2);
    EXPECT_EQ(before[0].first, "2024年4月");
    EXPECT_EQ(before[1].first, "2024年5月");

    held.Hold(QStringLiteral("ReckonBF"));
    bool ran = false;
    WhenWaiting(
        form,
        [&] {
            // The person looks at the guests' tab while the takings wait, and comes back.
            ClickTab(form.PageControl1, 0);
            ClickTab(form.PageControl1, 2);
            held.Release();
        },
        ran, [](const QString &waiting) { return waiting.contains("TurnOverSum", Qt::CaseInsensitive); });
    Click(form.BitBtn1);

    EXPECT_TRUE(ran);
    EXPECT_TRUE(form.QueryBar->isHidden());
    EXPECT_EQ(form.PageControl1->currentIndex(), 2);
    EXPECT_EQ(ChartPoints(form.Charts[2]), before);
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
}

} // namespace
