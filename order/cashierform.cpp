#include "order/cashierform.h"

#include "core/globals.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "devices/kitchentickets.h"
#include "devices/receipts.h"
#include "foundation/outcomebox.h"
#include "order/findtablekeypad.h"
#include "order/pfunction.h"
#include "order/printagainkeys.h"
#include "order/cashierbillview.h"
#include "order/tableactions.h"
#include "touchcontrols/kwtouchbutton.h"
#include "service/orderlinesunsent.h"
#include "touch/kwtouchgrid.h"
#include "touchcore/order.h"
#include "touchcore/resstr.h"
#include "touchcore/touchoperator.h"
#include "touchpay/scanpay.h"
#include "touchpay/tenders.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

const QString kSettled = QStringLiteral("已结账");
const QString kUnsettled = QStringLiteral("未结账");
const QString kShowUnpaid = QStringLiteral("未付");
const QString kShowAll = QStringLiteral("全部");

TKWTouchButton *Button(QWidget *panel, QGridLayout *grid, const char *name, const QString &caption, QChar key, int row,
                       int col)
{
    auto *b = new TKWTouchButton(panel);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaption(caption);
    b->HotKey().SetKey(key);
    b->setMinimumSize(110, 60);
    QFont f = b->font();
    f.setPixelSize(18);
    f.setBold(true);
    b->setFont(f);
    grid->addWidget(b, row, col);
    return b;
}

void Error(const QString &text)
{
    Prompts().Message(TPromptKind::Error, text, QString());
}

// Dishes the kitchen never got are not charged without a word: asked about before the tenders
// and again before the settlement. True to go on (those the kitchen may have billed as they
// stand change no amount: every pending line is counted already); after a removal the list must
// be read again.
bool UnsentLinesLeftAlone(const QString &billId, bool &removed)
{
    // The kitchen's answers to this station's sends of the bill's orders first (no other ticket's):
    // what a printer did not take is asked about, and nothing is settled while a dish is on its way.
    TOrder &order = OrderService();
    AwaitOrdersOfBills({billId}, order.Connection());
    const TUnsentOutcome outcome = AskAboutUnsentLines({billId}, order.Connection(),
                                                       {order.LogType, TLogStation{order.OperatorID, order.SiteName}});
    removed = outcome == TUnsentOutcome::Removed;
    return outcome == TUnsentOutcome::NoneUnsent || outcome == TUnsentOutcome::Sent
           || outcome == TUnsentOutcome::Billed;
}

} // namespace

TCashierForm::TCashierForm(QWidget *parent) : TTouchForm(parent)
{
    setObjectName(QStringLiteral("frm_ReckonSys"));
    setWindowTitle(QStringLiteral("收银"));
    MakeFullScreen(this);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x1E, 0x3C, 0x5A));
    setPalette(p);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *left = new QVBoxLayout;
    Header = new QLabel(QStringLiteral(" 单号     桌号  日期"), this);
    Header->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: bold"));
    left->addWidget(Header);
    BillGrid = NewTouchGrid(this, "KWTouchGrid1", 27, 15,
                            // Every column within the grid at 1024 × 768, and the cashier's
                            // "[0000] admin" whole in what the others leave: the bill's number is
                            // the site's and three or four digits.
                            {{"单号", 60, taLeftJustify},
                             {"桌号", 55, taLeftJustify},
                             {"日期", 110, taCenter},
                             {"人数", 40, taRightJustify},
                             {"总计", 80, taRightJustify},
                             {"实收", 80, taRightJustify},
                             {"找零", 66, taRightJustify},
                             {"结账状态", 70, taCenter},
                             {"付款方式", 90, taCenter},
                             {"IsCancelBill", 0, taLeftJustify},
                             {"bUNReckon", 0, taLeftJustify},
                             {"sBillID", 0, taLeftJustify},
                             {"收银员", 90, taCenter}});
    left->addWidget(BillGrid, 1);
    layout->addLayout(left, 1);

    // The two panels take turns in one place, so each place of the bill panel holds either
    // nothing or a harmless command where the payment panel has a tender: a finger left over
    // 银行卡 or 结账 when the settlement brings the bill panel back never lands on 消单, which
    // stands where the payment panel has no button at all.
    bill = new QWidget(this);
    auto *b = new QGridLayout(bill);
    PayButton = Button(bill, b, "KWTouchButton25", QStringLiteral("付款"), QLatin1Char('1'), 0, 0);
    ReprintButton = Button(bill, b, "KWTouchButton26", QStringLiteral("重新打印"), QLatin1Char('2'), 0, 1);
    ViewBillButton = Button(bill, b, "KWTouchButton27", QStringLiteral("查单"), QLatin1Char('3'), 1, 0);
    ChangeButton = Button(bill, b, "KWTouchButton32", QStringLiteral("找零"), QLatin1Char('5'), 1, 1);
    FindTableButton = Button(bill, b, "KWTouchButton31", QStringLiteral("餐台查找"), QLatin1Char('6'), 2, 0);
    FindBillButton = Button(bill, b, "KWTouchButton35", QStringLiteral("账单查找"), QLatin1Char('7'), 2, 1);
    FilterButton = Button(bill, b, "KWTouchButton29", kShowUnpaid, QLatin1Char('8'), 3, 0);
    BillUpButton = Button(bill, b, "KWTouchButton33", QStringLiteral("▲"), QLatin1Char('-'), 5, 0);
    BillDownButton = Button(bill, b, "KWTouchButton34", QStringLiteral("▼"), QLatin1Char('+'), 5, 1);
    ExitButton = Button(bill, b, "KWTouchButton28", QStringLiteral("退出"), QLatin1Char('0'), 6, 0);
    CancelBillButton = Button(bill, b, "KWTouchButton30", QStringLiteral("消单"), QLatin1Char('4'), 6, 1);
    b->setRowStretch(7, 1);

    cash = new QWidget(this);
    auto *c = new QGridLayout(cash);
    CashButton = Button(cash, c, "KWTouchButton_Xj", ResText(QStringLiteral("R045")), QLatin1Char('1'), 0, 0);
    StoredValueCardButton =
        Button(cash, c, "KWTouchButton_Czk", ResText(QStringLiteral("R046")), QLatin1Char('2'), 0, 1);
    VoucherButton = Button(cash, c, "KWTouchButton_Djq", ResText(QStringLiteral("R047")), QLatin1Char('3'), 1, 0);
    BankCardButton = Button(cash, c, "KWTouchButton_Yhk", ResText(QStringLiteral("R048")), QLatin1Char('4'), 1, 1);
    OnAccountButton = Button(cash, c, "KWTouchButton_Gz", ResText(QStringLiteral("R049")), QLatin1Char('5'), 2, 0);
    SignedBillButton = Button(cash, c, "KWTouchButton_Qd", ResText(QStringLiteral("R050")), QLatin1Char('6'), 2, 1);
    OtherTenderButton = Button(cash, c, "KWTouchButton_Qtfs", ResText(QStringLiteral("R051")), QLatin1Char('7'), 3, 0);
    AlipayButton = Button(cash, c, "KWTouchButton_Zfb", QStringLiteral("支付宝"), QLatin1Char('8'), 3, 1);
    WeChatButton = Button(cash, c, "KWTouchButton_Wx", QStringLiteral("微信"), QLatin1Char('9'), 4, 0);
    SettleButton = Button(cash, c, "KWTouchButton23", QStringLiteral("结账"), QLatin1Char('*'), 4, 1);
    TenderUpButton = Button(cash, c, "KWTouchButton13", QStringLiteral("▲"), QLatin1Char('-'), 5, 0);
    TenderDownButton = Button(cash, c, "KWTouchButton14", QStringLiteral("▼"), QLatin1Char('+'), 5, 1);
    LeavePaymentButton = Button(cash, c, "KWTouchButton10", QStringLiteral("退出"), QLatin1Char('0'), 6, 0);
    c->setRowStretch(7, 1);
    // The same rows and columns in both: an empty place holds a blank of a button's size (a
    // row without a widget would lose its spacing and move the rows below it).
    const auto blank = [](QWidget *panel, QGridLayout *grid, int row, int col) {
        auto *place = new QWidget(panel);
        place->setMinimumSize(110, 60);
        grid->addWidget(place, row, col);
    };
    blank(bill, b, 3, 1);
    blank(bill, b, 4, 0);
    blank(bill, b, 4, 1);
    blank(cash, c, 6, 1);
    const int panelWidth = std::max(bill->sizeHint().width(), cash->sizeHint().width());
    bill->setFixedWidth(panelWidth);
    cash->setFixedWidth(panelWidth);
    layout->addWidget(bill);
    layout->addWidget(cash);

    // Every action but the arrows belongs to one panel: a hot key typed while the other shows
    // does nothing.
    const auto on = [this](TKWTouchButton *button, QWidget *panel, std::function<void()> action) {
        connect(button, &TKWTouchButton::OnClick, this, [this, panel, action] {
            if (PanelShown(panel))
                Act(action);
        });
    };
    on(PayButton, bill, [this] { Pay(); });
    on(ReprintButton, bill, [] { ShowAgainPrint(); });
    on(ViewBillButton, bill, [this] { ViewBill(); });
    on(CancelBillButton, bill, [this] { CancelBill(); });
    on(ChangeButton, bill, [this] { CalcChange(); });
    on(FindTableButton, bill, [this] { FindTable(); });
    on(FindBillButton, bill, [this] { FindBill(); });
    on(FilterButton, bill, [this] { SwitchFilter(); });
    on(ExitButton, bill, [this] { reject(); });
    for (TKWTouchButton *tender : {CashButton, StoredValueCardButton, VoucherButton, BankCardButton, OnAccountButton,
                                   SignedBillButton, OtherTenderButton, AlipayButton, WeChatButton})
        on(tender, cash, [this, tender] { OpenTender(tender); });
    on(SettleButton, cash, [this] { SettleBill(); });
    on(LeavePaymentButton, cash, [this] { LeavePayment(); });
    for (TKWTouchButton *arrow : {BillUpButton, TenderUpButton})
        connect(arrow, &TKWTouchButton::OnClick, this, [this] { Step(-1); });
    for (TKWTouchButton *arrow : {BillDownButton, TenderDownButton})
        connect(arrow, &TKWTouchButton::OnClick, this, [this] { Step(1); });
    connect(BillGrid, &TKWTouchGrid::OnSelectItem, this, [this] { RowSelected(); });

    ShowPanel(false);
    ShowTenderTitles();
    RunTouchAction([this] { FillBillList(false); });

    // The list follows the tables' notices (this station's and the others'), which reach the
    // main window: a bill settled, cancelled or changed elsewhere shows so at once.
    m_noticeTimer.setSingleShot(true);
    m_noticeTimer.setInterval(0);
    connect(&m_noticeTimer, &QTimer::timeout, this, [this] { FollowNotices(); });
    if (gMainWindow)
        gMainWindow->installEventFilter(this);
}

TCashierForm::~TCashierForm()
{
    if (gMainWindow)
        gMainWindow->removeEventFilter(this);
}

bool TCashierForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == gMainWindow) {
        // Only heard here: the main window deals with the notice as ever.
        if (event->type() == WM_REFRESHTABLE || event->type() == WM_TABLESHEARD)
            m_noticeTimer.start();
        return false;
    }
    return TTouchForm::eventFilter(watched, event);
}

void TCashierForm::Act(const std::function<void()> &action)
{
    ++m_acting;
    RunTouchAction(action);
    --m_acting;
    if (m_acting == 0 && m_noticeHeard)
        m_noticeTimer.start();
}

void TCashierForm::FollowNotices()
{
    // Not under an action, whose rows and tenders stay as it found them until it ends.
    m_noticeHeard = m_acting > 0;
    if (m_noticeHeard)
        return;
    const TCashierBill *b = SelectedBill();
    const QString keep = b ? b->BillID : QString();
    RunTouchAction([&] { FillBillList(m_unpaidOnly, keep); });
}

void TCashierForm::ShowRowsAgain(const std::vector<TCashierBill> &fresh)
{
    for (const TCashierBill &f : fresh)
        for (int i = 0; i < int(m_bills.size()); ++i)
            if (m_bills[i].BillID == f.BillID) {
                m_bills[i] = f;
                BillGrid->Items()[i]->SetSubItems(RowTexts(f));
            }
    BillGrid->update();
}

bool TCashierForm::FormKeyPress(QKeyEvent *event)
{
    m_inKey = true;
    m_keyPaying = m_paying;
    const bool dropped = TTouchForm::FormKeyPress(event);
    m_inKey = false;
    return dropped;
}

void TCashierForm::reject()
{
    if (ResetTenders())
        TTouchForm::reject();
}

void TCashierForm::ShowPanel(bool paying)
{
    m_paying = paying;
    bill->setVisible(!paying);
    cash->setVisible(paying);
}

QStringList TCashierForm::RowTexts(const TCashierBill &b) const
{
    // A linked group's or a settlement's money once, on the row that carries it.
    const auto money = [&](Money m) { return PosMoneyText(b.Carries ? m : Money()); };
    return {b.SufNo,
            b.TableID,
            b.InTime.mid(2),
            QString::number(b.Guests),
            money(b.Due),
            money(b.PayMoney),
            money(b.Balance),
            b.Settled ? kSettled : kUnsettled,
            b.PayType,
            b.Cancelled ? QStringLiteral("1") : QStringLiteral("0"),
            QString::number(b.Unreckoned),
            b.BillID,
            b.Cashier};
}

void TCashierForm::FillBillList(bool unpaidOnly, const QString &keepBill)
{
    m_unpaidOnly = unpaidOnly;
    m_bills = ReadCashierBills(OrderService(), unpaidOnly);
    TKWGridItems &items = BillGrid->Items();
    items.BeginUpdate();
    items.Clear();
    int keep = 0;
    for (const TCashierBill &b : m_bills) {
        if (b.BillID == keepBill)
            keep = items.Count();
        items.Add()->SetSubItems(RowTexts(b));
    }
    items.EndUpdate();
    if (!m_bills.empty())
        SelectGridRow(BillGrid, keep);
    else
        RowSelected();
}

const TCashierBill *TCashierForm::SelectedBill() const
{
    const int row = BillGrid->GetSelectedIndex();
    return row >= 0 && row < int(m_bills.size()) ? &m_bills[row] : nullptr;
}

void TCashierForm::RowSelected()
{
    if (m_selecting)
        return;
    const TCashierBill *b = SelectedBill();
    if (b && b->BillID == m_tenderBill)
        return;
    if (ResetTenders())
        return;
    // The scan payment is kept: back to its bill.
    for (int i = 0; i < int(m_bills.size()); ++i)
        if (m_bills[i].BillID == m_tenderBill) {
            m_selecting = true;
            SelectGridRow(BillGrid, i);
            m_selecting = false;
        }
}

bool TCashierForm::ResetTenders()
{
    const Money scanned = m_tenders.Alipay + m_tenders.WeChat;
    if (!scanned.IsZero()
        && Prompts().Message(
               TPromptKind::Confirm,
               QStringLiteral("已扫码收款 %1 元（交易号 %2），放弃后须另行退款。<br>您确定放弃这笔收款吗？")
                   .arg(PosMoneyText(scanned), m_tenders.ScanTradeNo),
               QString())
               != 1)
        return false;
    m_tenders.Reset();
    const TCashierBill *b = SelectedBill();
    m_tenderBill = b ? b->BillID : QString();
    ShowTenderTitles();
    return true;
}

void TCashierForm::ShowTenderTitles()
{
    const std::pair<TKWTouchButton *, Money> titles[] = {
        {CashButton, m_tenders.Cash},           {StoredValueCardButton, m_tenders.Card},
        {VoucherButton, m_tenders.Voucher},     {BankCardButton, m_tenders.BankCard},
        {OnAccountButton, m_tenders.OnAccount}, {SignedBillButton, m_tenders.SignedBill},
        {OtherTenderButton, m_tenders.Other},   {AlipayButton, m_tenders.Alipay},
        {WeChatButton, m_tenders.WeChat}};
    for (const auto &[button, amount] : titles)
        button->SetTitle(PosMoneyText(amount));
}

void TCashierForm::Step(int delta)
{
    const int row = BillGrid->GetSelectedIndex() + delta;
    if (row >= 0 && row < int(m_bills.size()))
        SelectGridRow(BillGrid, row);
}

void TCashierForm::Pay()
{
    if (!CurrentOperator().CanReckon())
        return;
    const TCashierBill *b = SelectedBill();
    if (!b)
        return ErrorRes(QStringLiteral("R058"));
    const QString billId = b->BillID;
    // The bill as it is now, with its group: settled, cancelled or changed elsewhere since the
    // list was read, it shows so before any tender is keyed.
    const std::vector<TCashierBill> fresh = ReadCashierBillsAgain(OrderService(), {billId});
    if (std::none_of(fresh.begin(), fresh.end(), [&](const TCashierBill &f) { return f.BillID == billId; })) {
        FillBillList(m_unpaidOnly);
        return Error(QStringLiteral("账单已被其他站点修改，请重新选择账单！"));
    }
    ShowRowsAgain(fresh);
    b = SelectedBill();
    if (b->Settled)
        return Error(QStringLiteral("该单据已经结过账了"));
    if (!ResetTenders())
        return;
    bool removed = false;
    if (!UnsentLinesLeftAlone(billId, removed)) {
        if (removed)
            FillBillList(m_unpaidOnly, billId);
        return;
    }
    ShowPanel(true);
}

void TCashierForm::LeavePayment()
{
    if (!ResetTenders())
        return;
    ShowPanel(false);
}

void TCashierForm::OpenTender(TKWTouchButton *button)
{
    const TCashierBill *b = SelectedBill();
    if (!b)
        return ErrorRes(QStringLiteral("R058"));
    const Money due = b->Due;
    TTenderSet &t = m_tenders;
    if (button == AlipayButton || button == WeChatButton) {
        const bool alipay = button == AlipayButton;
        Money &amount = alipay ? t.Alipay : t.WeChat;
        if (!amount.IsZero()
            && Prompts().Message(
                   TPromptKind::Confirm,
                   QStringLiteral("已扫码收款 %1 元，重新扫码将放弃这笔收款，您确定吗？").arg(PosMoneyText(amount)),
                   QString())
                   != 1)
            return;
        amount = Money();
        t.ScanTradeNo.clear();
        TScanPayResult result;
        if (ShowScanPay({alipay ? TScanPayKind::Alipay : TScanPayKind::WeChat, due, due, b->BillID}, result)) {
            amount = result.Amount;
            t.ScanTradeNo = result.TradeNo;
        }
    } else if (button == StoredValueCardButton || button == SignedBillButton) {
        const bool card = button == StoredValueCardButton;
        (card ? t.Card : t.SignedBill) = Money();
        (card ? t.CardNo : t.Signer).clear();
        ShowCardPay(card ? TCardPayMode::MemberCard : TCardPayMode::SignedBill, due, t);
    } else if (button == OnAccountButton) {
        if (!CurrentOperator().CanOnAccount())
            return;
        t.OnAccount = Money();
        t.CompanyID.clear();
        t.CompanyName.clear();
        ShowOnAccount(due, t);
    } else {
        const std::pair<TKWTouchButton *, std::pair<TCashPadMode, Money *>> pads[] = {
            {CashButton, {TCashPadMode::Cash, &t.Cash}},
            {VoucherButton, {TCashPadMode::Voucher, &t.Voucher}},
            {BankCardButton, {TCashPadMode::BankCard, &t.BankCard}},
            {OtherTenderButton, {TCashPadMode::Other, &t.Other}}};
        for (const auto &[padButton, pad] : pads)
            if (padButton == button) {
                *pad.second = Money();
                ShowCashPad(pad.first, due, t);
            }
    }
    ShowTenderTitles();
}

void TCashierForm::SettleBill()
{
    const TCashierBill *b = SelectedBill();
    if (!b)
        return ErrorRes(QStringLiteral("R058"));
    const TCashierBill shown = *b;
    const int row = BillGrid->GetSelectedIndex();
    bool removed = false;
    if (!UnsentLinesLeftAlone(shown.BillID, removed)) {
        if (removed)
            FillBillList(m_unpaidOnly, shown.BillID);
        return;
    }
    const TCashierResult r = SettleCashierBill(OrderService(), shown, m_tenders);
    if (!r.Outcome.IsDone()) {
        ShowOutcome(r.Outcome);
        // The list as it is now; the tenders stay while their bill is still listed.
        if (r.Outcome.Reload)
            FillBillList(m_unpaidOnly, shown.BillID);
        return;
    }
    try {
        PrintCheckoutReceipt(r.DocNo, PosMoneyText(r.Sum.Change), QStringLiteral("结账单"));
    } catch (const std::exception &e) {
        Error(QString::fromUtf8(e.what()));
    }
    // Every row the settlement closed (a linked group's all), with the settlement's own figures
    // on the row that carries them.
    try {
        ShowRowsAgain(ReadCashierBillsAgain(OrderService(), r.BillIds));
    } catch (const EHallError &) {
        // Settled all the same: the next notice or refill shows it.
    }
    QStringList texts = BillGrid->Items()[row]->SubItems();
    texts[10] = QStringLiteral("1");
    BillGrid->Items()[row]->SetSubItems(texts);
    m_tenders.Reset();
    ShowTenderTitles();
    InfoResFmt(QStringLiteral("R038"), {shown.TableID});
    ShowPanel(false);
}

void TCashierForm::CancelBill()
{
    const TCashierBill *b = SelectedBill();
    if (!b)
        return ErrorRes(QStringLiteral("R058"));
    const QString settledText = QStringLiteral("该单据已经结过账，不能消单！");
    if (b->Settled)
        return Error(settledText);
    if (!CurrentOperator().CanCancelBill())
        return;
    if (b->Unreckoned != 0)
        return Error(settledText);
    // The bill the list shows under the finger is named: a panel change may have put 消单 there.
    // A deposit stays where it was taken: the question says the cancellation does not give it back.
    const bool deposit = b->OwnDeposit != Money();
    if (AskResFmt(deposit ? QStringLiteral("R039D") : QStringLiteral("R039"),
                  deposit ? QVariantList{b->SufNo, b->TableID, PosMoneyText(b->Due), PosMoneyText(b->OwnDeposit)}
                          : QVariantList{b->SufNo, b->TableID, PosMoneyText(b->Due)},
                  1)
        != 1)
        return;
    const TCashierBill shown = *b;
    const int row = BillGrid->GetSelectedIndex();
    const QString reason = ShowPrintAgain(TPrintAgainMode::Reason, false, shown.BillID);
    const TCashierResult r = CancelCashierBill(OrderService(), shown, reason);
    if (!r.Outcome.IsDone()) {
        ShowOutcome(r.Outcome);
        // A bill changed elsewhere shows as it is now.
        if (r.Outcome.Reload)
            FillBillList(m_unpaidOnly, shown.BillID);
        return;
    }
    FillBillList(false);
    if (row < int(m_bills.size()))
        SelectGridRow(BillGrid, row);
}

void TCashierForm::FindBill()
{
    FindTableResult(2).clear();
    ShowFindTable(2);
    const QString entry = FindTableResult(2);
    if (entry.isEmpty())
        return;
    for (int i = 0; i < int(m_bills.size()); ++i)
        if (m_bills[i].SufNo == entry)
            return SelectGridRow(BillGrid, i);
    if (!m_bills.empty())
        InfoRes(QStringLiteral("R019"));
}

void TCashierForm::FindTable()
{
    QString entry;
    if (!InputResText(QStringLiteral("InputTableID"), entry) || entry.isEmpty())
        return;
    if (m_findStart >= int(m_bills.size()))
        m_findStart = 0;
    for (int i = m_findStart; i < int(m_bills.size()); ++i)
        if (m_bills[i].TableID == entry) {
            SelectGridRow(BillGrid, i);
            m_findStart = i + 1;
            return;
        }
    // Past the last row the next search starts over; a table with no row at all is told.
    const bool listed =
        std::any_of(m_bills.begin(), m_bills.end(), [&](const TCashierBill &b) { return b.TableID == entry; });
    if (!listed)
        InfoResFmt(QStringLiteral("TableNotListed"), {entry});
    m_findStart = 0;
}

void TCashierForm::CalcChange()
{
    const TCashierBill *b = SelectedBill();
    if (!b)
        return ErrorRes(QStringLiteral("R058"));
    FindTableResult(4).clear();
    ShowFindTable(4);
    const QString entry = FindTableResult(4);
    if (entry.isEmpty())
        return;
    Money paid;
    if (!Money::TryParse(entry, paid))
        return Error(QStringLiteral("[%1] 不是有效的金额！").arg(entry));
    InfoResFmt(QStringLiteral("R021"), {PosMoneyText(paid - b->Due)});
}

void TCashierForm::ViewBill()
{
    const TCashierBill *b = SelectedBill();
    if (!b)
        return ErrorRes(QStringLiteral("R058"));
    ShowPrintAgain(TPrintAgainMode::View, b->Settled, b->BillID);
}

void TCashierForm::SwitchFilter()
{
    const bool unpaid = FilterButton->Caption() == kShowUnpaid;
    FilterButton->SetCaption(unpaid ? kShowAll : kShowUnpaid);
    FillBillList(unpaid, m_tenderBill);
}

void ShowCashierForm()
{
    TCashierForm form;
    form.exec();
}
