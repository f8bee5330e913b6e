/*
 * Lists the settled bills of a chosen period and prints the receipt of the selected one again.
 * Showing the form loads today's bills; a period key is turned into a first and last day, and the
 * query for those days refills the grid. Each grid row has an entry at the same index in
 * `m_changes`, so the two are cleared and filled together. Printing takes the settlement number
 * from the selected row and the change from that list.
 */
#include "order/reprintform.h"

#include "core/prompts.h"
#include "core/settlementjoins.h"
#include "core/sqlhelper.h"
#include "devices/receipts.h"
#include "order/pfunction.h"
#include "order/cashierbillview.h"
#include "order/printagainkeys.h"
#include "order/tableactions.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touch/kwtouchgrid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Positions in the select list of FillAgainPrintList. Up to cCashier they are the grid's column
// positions too, which lets PrintAgain read cDocNo from a row; cSettlementChange comes last
// because it has no grid column. A new order here must also be made in the query, the column list
// and SetSubItems.
enum Column {
    cDocNo,
    cTable,
    cDate,
    cGuests,
    cTotal,
    cPaid,
    cChange,
    cPayType,
    cCancel,
    cUnReckon,
    cBillId,
    cCashier,
    cSettlementChange
};

// The settlement's change: as it keeps it, or for a row written before it kept one, as its
// bills' cashier columns hold it.
const QString kChange = QStringLiteral(
    "coalesce(nullif(r.bChange, 0), (select sum(f.BalanceMoney) from BillInfo f where f.bDocNo = r.bDocNo), 0)");

} // namespace

void ShowAgainPrint()
{
    TReprintForm form;
    form.exec();
}

// Both days belong to the period. `last` starts as today, so the current week and month end today
// and not at their calendar end.
void AgainPrintPeriodDays(TAgainPrintPeriod period, const QDate &today, QDate &first, QDate &last)
{
    last = today;
    switch (period) {
    case TAgainPrintPeriod::Today: first = today; break;
    case TAgainPrintPeriod::Yesterday: first = last = today.addDays(-1); break;
    // dayOfWeek runs from 1 for Monday to 7 for Sunday: a Wednesday gives 1 - 3 = -2 days, the
    // Monday before, and a Monday gives 0.
    case TAgainPrintPeriod::ThisWeek: first = today.addDays(1 - today.dayOfWeek()); break;
    case TAgainPrintPeriod::ThisMonth: first = QDate(today.year(), today.month(), 1); break;
    case TAgainPrintPeriod::LastMonth:
        // The day before the 1st of this month is last month's end whatever its length. Its own
        // year and month then give the start, so any day in January yields 1 to 31 December of the
        // year before.
        last = QDate(today.year(), today.month(), 1).addDays(-1);
        first = QDate(last.year(), last.month(), 1);
        break;
    }
}

TReprintForm::TReprintForm(QWidget *parent) : TTouchForm(parent)
{
    setObjectName(QStringLiteral("F_AgainPrint"));
    setWindowTitle(QStringLiteral("重新打印"));
    MakeFullScreen(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    KWTouchGrid1 = NewTouchGrid(this, "KWTouchGrid1", 27, 12,
                                // The whole settlement number (its last digits tell the bills apart).
                                {{"单号", 100, taLeftJustify},
                                 {"桌号", 50, taLeftJustify},
                                 {"日期", 120, taCenter},
                                 {"人数", 40, taRightJustify},
                                 {"总计", 80, taRightJustify},
                                 {"实收", 80, taRightJustify},
                                 {"找零", 66, taRightJustify},
                                 {"付款方式", 100, taCenter},
                                 {"IsCancelBill", 0, taLeftJustify},
                                 {"bUNReckon", 0, taLeftJustify},
                                 {"sBillID", 0, taLeftJustify},
                                 {"收银员", 100, taCenter}});
    layout->addWidget(KWTouchGrid1, 1);

    auto *keys = new QVBoxLayout;
    bt_Today = NewTouchKey(this, "bt_Today", QStringLiteral("今天"), QLatin1Char('1'));
    bt_Yesterday = NewTouchKey(this, "bt_Yesterday", QStringLiteral("昨天"), QLatin1Char('2'));
    bt_Week = NewTouchKey(this, "bt_Week", QStringLiteral("本周"), QLatin1Char('3'));
    bt_Month = NewTouchKey(this, "bt_Month", QStringLiteral("本月"), QLatin1Char('4'));
    bt_LastMonth = NewTouchKey(this, "bt_LastMonth", QStringLiteral("上月"), QLatin1Char('5'));
    bt_Print = NewTouchKey(this, "bt_Print", QStringLiteral("重新打印"), QLatin1Char('6'));
    bt_Exit = NewTouchKey(this, "bt_Exit", QStringLiteral("退出"), QLatin1Char('0'));
    bt_Exit->SetCancel(true);
    const struct {
        TKWTouchButton *key;
        TAgainPrintPeriod period;
    } periods[] = {{bt_Today, TAgainPrintPeriod::Today},
                   {bt_Yesterday, TAgainPrintPeriod::Yesterday},
                   {bt_Week, TAgainPrintPeriod::ThisWeek},
                   {bt_Month, TAgainPrintPeriod::ThisMonth},
                   {bt_LastMonth, TAgainPrintPeriod::LastMonth}};
    for (const auto &p : periods) {
        keys->addWidget(p.key);
        // Copied so that the lambda holds its own value: `p` refers into `periods`, which is gone
        // once the constructor returns.
        const TAgainPrintPeriod period = p.period;
        connect(p.key, &TKWTouchButton::OnClick, this, [this, period] { fillPeriod(period); });
    }
    keys->addStretch(1);
    TKWTouchButton *arrows[2];
    keys->addLayout(NewArrowKeys(this, "bt_", QStringLiteral("上一条"), QStringLiteral("下一条"), arrows));
    keys->addWidget(bt_Print);
    keys->addWidget(bt_Exit);
    auto *side = new QWidget(this);
    side->setFixedWidth(200);
    // Installing the layout also moves the keys, made as children of the form, under this panel.
    side->setLayout(keys);
    layout->addWidget(side);
    connect(arrows[0], &TKWTouchButton::OnClick, this, [this] { moveSelection(-1); });
    connect(arrows[1], &TKWTouchButton::OnClick, this, [this] { moveSelection(1); });
    connect(bt_Print, &TKWTouchButton::OnClick, this, [this] { RunTouchAction([this] { PrintAgain(); }); });
    connect(bt_Exit, &TKWTouchButton::OnClick, this, [this] { done(QDialog::Rejected); });
}

void TReprintForm::showEvent(QShowEvent *event)
{
    TTouchForm::showEvent(event);
    fillPeriod(TAgainPrintPeriod::Today);
}

void TReprintForm::fillPeriod(TAgainPrintPeriod period)
{
    QDate first, last;
    AgainPrintPeriodDays(period, QDate::currentDate(), first, last);
    RunTouchAction([&] { FillAgainPrintList(first, last); });
}

// The days are matched as text on the first ten characters of the bill's bInTime, both ends
// included. The join to ReckonBF leaves out bills without a settlement, and a settlement of
// several bills gives a row for each of them in the period.
void TReprintForm::FillAgainPrintList(const QDate &first, const QDate &last)
{
    // The old rows and their changes go before the query runs, so a query that fails leaves an
    // empty list, not another period's bills, and `m_changes` still matches the grid.
    KWTouchGrid1->Items().BeginUpdate();
    KWTouchGrid1->Items().Clear();
    KWTouchGrid1->Items().EndUpdate();
    m_changes.clear();
    TSqlHelper helper;
    TQuery q;
    helper.OpenQueryParams(
        q,
        // What the settlement took and how, as it stored them, once: a linked group's money on
        // its master bill (as every listing shows it). A bill settled at the front desk has no
        // cashier's columns of the terminal: its cashier is the settlement's operator.
        QStringLiteral(
            "select b.bDocNo, b.bTableID, b.bInTime, b.bManNum, %1, %2, %3, "
            "coalesce(nullif(trim(b.PayType), ''), r.bFkfs), b.IsCancelBill, b.bUNReckon, b.bID, "
            "coalesce(nullif(trim(b.Cashier), ''), '[' || trim(r.bUser) || '] ' || coalesce(trim(p.pName), '')), "
            "%4 from BillInfo b join ReckonBF r on r.bDocNo = b.bDocNo "
            "left join PersonnelInfo p on p.pID = r.bUser "
            "where substr(b.bInTime, 1, 10) between :first and :last")
            .arg(OnFirstBill(QStringLiteral("r.bConsumeM"), QStringLiteral("b"), QStringLiteral("r.bDocNo")),
                 OnFirstBill(QStringLiteral("r.bIncomeM"), QStringLiteral("b"), QStringLiteral("r.bDocNo")),
                 OnFirstBill(kChange, QStringLiteral("b"), QStringLiteral("r.bDocNo")), kChange),
        {{QStringLiteral("first"), first.toString(QStringLiteral("yyyy-MM-dd"))},
         {QStringLiteral("last"), last.toString(QStringLiteral("yyyy-MM-dd"))}});
    KWTouchGrid1->Items().BeginUpdate();
    for (q.First(); !q.Eof(); q.Next()) {
        const auto text = [&q](int i) { return q.Fields(i).AsString().trimmed(); };
        const auto money = [&q](int i) { return PosMoneyText(q.Fields(i).AsMoney()); };
        // mid(2) cuts the century, so a date 2031-05-04 shows as 31-05-04. The cancel flag is
        // stored as 0 or 1, any other non-zero value becoming 1.
        KWTouchGrid1->Items().Add()->SetSubItems({text(cDocNo), text(cTable), text(cDate).mid(2), text(cGuests),
                                                  money(cTotal), money(cPaid), money(cChange), text(cPayType),
                                                  QString::number(q.Fields(cCancel).AsInteger() != 0 ? 1 : 0),
                                                  text(cUnReckon), text(cBillId), text(cCashier)});
        // The whole settlement's change, kept for every row and not just where the change column
        // shows it: with bChange 0 and two bills holding 3 and 2, both rows keep 5.
        m_changes << money(cSettlementChange);
    }
    KWTouchGrid1->Items().EndUpdate();
    if (KWTouchGrid1->Items().Count() > 0)
        KWTouchGrid1->SelectItem(0);
}

void TReprintForm::moveSelection(int step)
{
    const int count = KWTouchGrid1->Items().Count();
    if (count == 0)
        return;
    // The selection stops at the ends: with 5 rows, a step of 1 from index 4 stays at 4. An empty
    // list has to return earlier, as its upper bound would be -1, below the lower one.
    SelectGridRow(KWTouchGrid1, qBound(0, KWTouchGrid1->GetSelectedIndex() + step, count - 1));
}

void TReprintForm::PrintAgain()
{
    const TKWGridItem *row = KWTouchGrid1->GetSelectedItem();
    if (!row) {
        Prompts().Message(TPromptKind::Info, QStringLiteral("您还没有选择要打印的账单！"), QString());
        return;
    }
    if (const QString refusal = CheckoutReceiptRefusal(); !refusal.isEmpty()) {
        Prompts().Message(TPromptKind::Info, refusal, QString());
        return;
    }
    // The settlement's change, whichever of its bills is chosen.
    PrintCheckoutReceipt(row->SubItems().value(cDocNo), m_changes.value(KWTouchGrid1->GetSelectedIndex()),
                         QStringLiteral("补打结账单"));
}
