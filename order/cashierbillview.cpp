/*
 * Shows the lines and sums of one bill, open or settled, and in the modes other than View lets the
 * user pick a reason. Each show runs ShowBill, which fills the grid and the sums. The right side
 * holds two panels, one visible at a time: the bill keys, and the reason keys that ChooseReason
 * opens. PickReason stores the chosen text in Reason and closes the form, and ShowPrintAgain
 * returns it.
 */
#include "order/cashierbillview.h"

#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "order/pfunction.h"
#include "order/printagainkeys.h"
#include "order/tableactions.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touch/kwtouchgrid.h"
#include "touchcore/order.h"
#include "touchcore/resstr.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Adds a caption and its value as a new row and returns just the value label. An empty QGridLayout
// already reports one row, so the first pair lands in row 1 and each later pair below it.
QLabel *SumLabel(QWidget *parent, QGridLayout *grid, const QString &caption)
{
    const int row = grid->rowCount();
    auto *title = new QLabel(caption, parent);
    auto *value = new QLabel(parent);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *l : {title, value}) {
        QFont f = l->font();
        f.setPixelSize(20);
        f.setBold(true);
        l->setFont(f);
    }
    grid->addWidget(title, row, 0);
    grid->addWidget(value, row, 1);
    return value;
}

} // namespace

// Returns an empty text if the user left without picking a reason, so the caller can tell a cancel
// from a choice by that alone.
QString ShowPrintAgain(TPrintAgainMode mode, bool settled, const QString &billId)
{
    TCashierBillView form(mode, settled, billId);
    form.exec();
    return form.Reason;
}

TCashierBillView::TCashierBillView(TPrintAgainMode mode, bool settled, const QString &billId, QWidget *parent)
    : TTouchForm(parent), Mode(mode), Settled(settled), BillID(billId)
{
    setObjectName(QStringLiteral("frm_PrintAgain"));
    setWindowTitle(QStringLiteral("重新打印账单"));
    MakeFullScreen(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    grd_DishList = NewTouchGrid(this, "grd_DishList", 24, 15,
                                {{"编号", 80, taLeftJustify},
                                 {"菜品", 330, taLeftJustify},
                                 {"数量", 60, taRightJustify},
                                 {"价格", 80, taRightJustify},
                                 {"小计", 80, taRightJustify},
                                 {"时间", 80, taCenter},
                                 {"员工", 80, taLeftJustify}});
    layout->addWidget(grd_DishList, 1);

    // The bill panel: the sums and its keys.
    pn_Bill = new QWidget(this);
    pn_Bill->setFixedWidth(210);
    auto *bill = new QVBoxLayout(pn_Bill);
    bill->setContentsMargins(0, 0, 0, 0);
    auto *sums = new QGridLayout;
    lb_Scheme = SumLabel(pn_Bill, sums, QStringLiteral("折扣方案"));
    lb_GoodsSum = SumLabel(pn_Bill, sums, QStringLiteral("原价合计"));
    lb_Agio = SumLabel(pn_Bill, sums, QStringLiteral("折扣金额"));
    lb_RoundOff = SumLabel(pn_Bill, sums, QStringLiteral("抹零金额"));
    lb_Total = SumLabel(pn_Bill, sums, QStringLiteral("总  价"));
    bill->addLayout(sums);
    bill->addStretch(1);
    bt_Print = NewTouchKey(pn_Bill, "bt_Print", QStringLiteral("重新打印"), QLatin1Char('4'));
    bt_Exit = NewTouchKey(pn_Bill, "bt_Exit", QStringLiteral("退出"), QLatin1Char('0'));
    bt_Exit->SetCancel(true);
    // NewArrowKeys fills the array: the first key turns back a page, the second turns forward. The
    // reason panel below uses its pair the same way.
    TKWTouchButton *arrows[2];
    bill->addLayout(NewArrowKeys(pn_Bill, "bt_", QStringLiteral("上一页"), QStringLiteral("下一页"), arrows));
    bill->addWidget(bt_Print);
    bill->addWidget(bt_Exit);
    layout->addWidget(pn_Bill);
    connect(arrows[0], &TKWTouchButton::OnClick, grd_DishList, &TKWTouchGrid::PriorPage);
    connect(arrows[1], &TKWTouchButton::OnClick, grd_DishList, &TKWTouchGrid::NextPage);
    connect(bt_Print, &TKWTouchButton::OnClick, this, [this] { RunTouchAction([this] { ChooseReason(); }); });
    connect(bt_Exit, &TKWTouchButton::OnClick, this, [this] { done(QDialog::Rejected); });

    // The reason panel: nine reason keys of one page.
    pn_Reason = new QWidget(this);
    pn_Reason->setFixedWidth(210);
    auto *reason = new QVBoxLayout(pn_Reason);
    reason->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("请选择\r\n\r\n原  因"), pn_Reason);
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPixelSize(22);
    f.setBold(true);
    title->setFont(f);
    reason->addWidget(title);
    for (int i = 0; i < 9; ++i) {
        // Key i is named "sc1" to "sc9" and gets the hot key '1' to '9', so i = 3 gives "sc4" and
        // '4'. The captions stay empty until showReasonPage sets them.
        sc[i] = NewTouchKey(pn_Reason, QStringLiteral("sc%1").arg(i + 1).toLatin1().constData(), QString(),
                            QChar(u'1' + i));
        // Nine reasons, the title, the arrows and "退出" within a 768-pixel screen.
        sc[i]->setMinimumHeight(48);
        reason->addWidget(sc[i]);
        connect(sc[i], &TKWTouchButton::OnClick, this, [this, i] { PickReason(sc[i]); });
    }
    TKWTouchButton *reasonArrows[2];
    reason->addLayout(
        NewArrowKeys(pn_Reason, "bt_Reason", QStringLiteral("上一页"), QStringLiteral("下一页"), reasonArrows));
    bt_ReasonExit = NewTouchKey(pn_Reason, "bt_ReasonExit", QStringLiteral("退出"), QLatin1Char('0'));
    reason->addWidget(bt_ReasonExit);
    layout->addWidget(pn_Reason);
    pn_Reason->hide();
    connect(reasonArrows[0], &TKWTouchButton::OnClick, this, [this] { TurnReasonPage(-1); });
    connect(reasonArrows[1], &TKWTouchButton::OnClick, this, [this] { TurnReasonPage(1); });
    // Goes back to the bill panel without closing the form or setting a reason.
    connect(bt_ReasonExit, &TKWTouchButton::OnClick, this, [this] {
        pn_Reason->hide();
        pn_Bill->show();
    });

    // Viewing offers no reasons, so the key that opens them is hidden; in the other modes it is
    // renamed after what it does.
    if (Mode == TPrintAgainMode::View)
        bt_Print->hide();
    else
        bt_Print->SetCaption(QStringLiteral("消单原因"));
}

// The hot keys go to the visible panel only, because both panels use the same digits: '4' is the
// reason key of the bill panel and the fourth reason on the other, and '0' leaves either one. Keys
// without a single printable character skip this step. TouchDialogKey gets the event in each case
// and decides the result.
bool TCashierBillView::FormKeyPress(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isPrint())
        ClickTouchHotKeys(pn_Reason->isVisible() ? pn_Reason : pn_Bill, text.at(0));
    return TouchDialogKey(this, event);
}

// Clears Reason so that a form shown again can't return the choice of the previous time.
void TCashierBillView::showEvent(QShowEvent *event)
{
    TTouchForm::showEvent(event);
    Reason.clear();
    RunTouchAction([this] { ShowBill(); });
}

// Reads the lines into the grid first and then the bill's head for the sums. A settled bill has
// its lines in ReckonDT, an open one in BillDetail; the name is put into the text because SQL
// can't bind a table name as a parameter. The left join keeps lines whose waiter is not in
// PersonnelInfo.
void TCashierBillView::ShowBill()
{
    // The lines as they were billed: a line whose goods were deleted since still counts.
    TSqlHelper helper;
    TQuery lines;
    helper.OpenQueryParams(
        lines,
        QStringLiteral("select d.dGoodsID, d.dGoodsName, d.dMemo, d.dGoodsNum, d.dAgioPrice, d.dBeginTime, "
                       "coalesce(p.pName, '') from %1 d left join PersonnelInfo p on p.pID = d.dWaiter "
                       "where d.dBillID = :bill order by d.dID")
            .arg(Settled ? QStringLiteral("ReckonDT") : QStringLiteral("BillDetail")),
        {{QStringLiteral("bill"), BillID}});
    grd_DishList->Items().BeginUpdate();
    grd_DishList->Items().Clear();
    for (lines.First(); !lines.Eof(); lines.Next()) {
        const Money qty = lines.Fields(3).AsMoney();
        const Money price = lines.Fields(4).AsMoney();
        // The columns are taken by position, so this list and the select must keep the same order.
        // The subtotal is rounded to cents: 1.3 at 8.88 is 11.544 and shows 11.54. The last five
        // characters of the time leave the hour and minute of a text ending in HH:mm.
        grd_DishList->Items().Add()->SetSubItems(
            {lines.Fields(0).AsString().trimmed(),
             lines.Fields(1).AsString().trimmed() + lines.Fields(2).AsString().trimmed(),
             FormatResText(QStringLiteral("%d"), {QVariant::fromValue(qty)}), PosMoneyText(price),
             PosMoneyText((price * qty).Rounded(2)), lines.Fields(5).AsString().trimmed().right(5),
             lines.Fields(6).AsString().trimmed()});
    }
    grd_DishList->Items().EndUpdate();
    // Selects the first line, since ChooseReason refuses to go on without a selected one; a bill
    // without lines is thus turned away there.
    if (grd_DishList->Items().Count() > 0)
        grd_DishList->SelectItem(0);

    TQuery head;
    // The left joins return the bill even if its table, room or discount scheme is not found; the
    // coalesce calls then give 0 or an empty name.
    helper.OpenQueryParams(
        head,
        QStringLiteral("select b.bAgioFoodID, b.bAgioMoney, b.bServiceFeeTag, coalesce(r.rServiceRate, 0), "
                       "coalesce(r.rType, 0), coalesce(s.sName, '') from BillInfo b "
                       "left join TableInfo t on t.tID = b.bTableID left join RoomInfo r on r.rID = t.tRoomID "
                       "left join SetAgio s on s.sID = b.bAgioFoodID where b.bID = :bill"),
        {{QStringLiteral("bill"), BillID}});
    if (head.IsEmpty())
        return;
    const QString scheme = head.Fields(0).AsString().trimmed();
    const Money agioMoney = head.Fields(1).AsMoney();
    // The room's rate is a percentage and is passed on as a fraction: 10 becomes 0.1. Without the
    // bill's service fee tag the rate is zero, whatever the room says.
    const Money serviceRate =
        head.Fields(2).AsInteger() != 0 ? head.Fields(3).AsMoney() / Money::FromInt(100) : Money();
    const QString schemeName = head.Fields(5).AsString().trimmed();
    lb_Scheme->setText(schemeName.isEmpty() ? ResText(QStringLiteral("Nothing")) : schemeName);
    TBillSums sums;
    TOrder &order = OrderService();
    const bool ok =
        Settled ? order.CalcReckonedBill(BillID, scheme, agioMoney, serviceRate, head.Fields(4).AsInteger(), sums)
                : order.CalcBill(BillID, scheme, agioMoney, serviceRate, head.Fields(4).AsInteger(), sums);
    // When the sums can't be calculated, the lines and the scheme's name stay visible and the
    // amounts are left as they were.
    if (!ok)
        return;
    // Both sums give the goods before the scheme, so one layout serves an open and a settled bill.
    lb_GoodsSum->setText(PosMoneyText(sums.GoodsSum));
    // AgioSum is shown without the rounded-off amount, which has its own line below: 25.50 with
    // 0.50 rounded off shows 25.00 and 0.50.
    lb_Agio->setText(PosMoneyText(sums.AgioSum - agioMoney));
    lb_RoundOff->setText(PosMoneyText(agioMoney));
    lb_Total->setText(PosMoneyText(sums.Total));
}

// Reads the reasons anew each time, starts at the first page and swaps the panels. The captions
// are set before the panel shows, so no old page appears.
void TCashierBillView::ChooseReason()
{
    if (!grd_DishList->GetSelectedItem()) {
        Prompts().Message(TPromptKind::Info, QStringLiteral("请选择单据！"), QString());
        return;
    }
    TSqlHelper helper;
    TQuery q;
    helper.OpenQuery(q, QStringLiteral("select uCase from UnDoCase order by uid"));
    m_reasons.clear();
    for (q.First(); !q.Eof(); q.Next())
        m_reasons << q.Fields(0).AsString().trimmed();
    m_reasonPage = 0;
    showReasonPage();
    pn_Bill->hide();
    pn_Reason->show();
}

// value() gives an empty text past the end of the list, which blanks the unused keys. With 11
// reasons, page 1 starts at index 9, fills two keys and clears the other seven.
void TCashierBillView::showReasonPage()
{
    for (int i = 0; i < 9; ++i)
        sc[i]->SetCaption(m_reasons.value(m_reasonPage * 9 + i));
}

void TCashierBillView::TurnReasonPage(int step)
{
    // Rounds up to full pages: 9 reasons give 17 / 9 = 1 page, 11 give 19 / 9 = 2. An empty list
    // counts as one page, which keeps the upper bound below at 0 or more. Turning past either end
    // changes nothing.
    const int pages = qMax(1, int((m_reasons.size() + 8) / 9));
    const int page = qBound(0, m_reasonPage + step, pages - 1);
    if (page == m_reasonPage)
        return;
    m_reasonPage = page;
    showReasonPage();
}

// Takes the reason from the key's caption, so it is exactly the text the user saw. An unused key
// has an empty caption: it brings a message and the panel stays open for another choice.
void TCashierBillView::PickReason(TKWTouchButton *key)
{
    Reason = key->Caption().trimmed();
    if (Reason.isEmpty()) {
        ErrorRes(QStringLiteral("R053"));
        return;
    }
    done(QDialog::Accepted);
}
