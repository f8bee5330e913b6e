/*
 * Keeps a tab page listing today's settlements and offers undo, reprint and details for the
 * current row. Load fills the grid through OpenTodaysSettlements, and runs when the page is
 * selected, when Refresh finds it showing, and after a successful undo. The menu actions read the
 * settlement's number from the grid's current row.
 */
#include "desk/checkout/recentbills.h"

#include "desk/reservations/destinegrid.h"
#include "desk/checkout/settledbillsform.h"
#include "devices/receipts.h"
#include "reports/forms/undosettlement.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"

#include <QMenu>
#include <QTabWidget>
#include <QTableView>

TRecentBills::TRecentBills(QTabWidget *pages, THouseGrid *grid) : QObject(grid), Grid(grid), m_pages(pages)
{
    // The settlement time is hidden but has to stay in the grid, since UndoClick passes it on with
    // the number.
    Grid->SetColumns({DestineColumn(QStringLiteral("bDocNo"), QStringLiteral("结账单号"), 110),
                      DestineColumn(QStringLiteral("bConsumeM"), QStringLiteral("应收金额"), 70, 1),
                      DestineColumn(QStringLiteral("bIncomeM"), QStringLiteral("实收金额"), 70, 1),
                      DestineColumn(QStringLiteral("pName"), QStringLiteral("收银员"), 70),
                      HiddenColumn(QStringLiteral("bDate"), QStringLiteral("结账时间"), 120)});
    pop_Bill = new QMenu(Grid);
    pop_Bill->addAction(QStringLiteral("反结账"), this, &TRecentBills::UndoClick);
    pop_Bill->addAction(QStringLiteral("补打小票"), this, &TRecentBills::ReprintClick);
    pop_Bill->addSeparator();
    pop_Bill->addAction(QStringLiteral("详细情况"), this, &TRecentBills::DetailsClick);
    Grid->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid->View(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pop_Bill->popup(Grid->View()->viewport()->mapToGlobal(at)); });
    // The page is recognised by its widget, not its index, so tabs may be added or moved.
    connect(pages, &QTabWidget::currentChanged, this, [this, pages](int index) {
        if (pages->widget(index) == Grid)
            Load();
    });
}

void TRecentBills::Load()
{
    TQuery rows;
    // When the query fails, the message is shown and the rows listed before stay in place.
    try {
        OpenTodaysSettlements(rows);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    ShowRows(Grid, rows);
    // As wide as what they show: the sums and the cashier beside the number in the narrow area.
    Grid->FitColumnsToContents();
}

void TRecentBills::Refresh()
{
    if (m_pages->currentWidget() == Grid)
        Load();
}

void TRecentBills::UndoClick()
{
    if (UndoSettlementAsked(Grid->CurrentValue(QStringLiteral("bDocNo")).toString(),
                            Grid->CurrentValue(QStringLiteral("bDate")).toString(), TUndoPlace::FrontDesk))
        Load();
}

void TRecentBills::ReprintClick()
{
    const QString docNo = Grid->CurrentValue(QStringLiteral("bDocNo")).toString();
    // The second argument is the change, which SettleAndFinish takes from its model; a reprint has
    // no model here and gives 0.00.
    if (!docNo.isEmpty())
        PrintCheckoutReceipt(docNo, QStringLiteral("0.00"), QStringLiteral("补打结账单"));
}

void TRecentBills::DetailsClick()
{
    const QString docNo = Grid->CurrentValue(QStringLiteral("bDocNo")).toString();
    if (docNo.isEmpty()) {
        ShowTipBox(QStringLiteral("无可以查看的账单信息！"));
        return;
    }
    ShowSettledBill(docNo);
}
