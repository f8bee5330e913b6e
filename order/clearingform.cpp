/*
 * Shows the takings of an open shift or an open day in a four-column grid and closes that period
 * on request. The first show reads the figures into Figures, and the grid, the receipt and both
 * closing actions work from that one copy, so what is stored is tied to what the operator saw.
 * When the takings have changed by the time of closing, the new figures replace the copy and a
 * question follows. An accepted close ends the form, and a stored hand-over also logs the operator
 * out.
 */
#include "order/clearingform.h"

#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "order/clearingreceipt.h"
#include "order/pfunction.h"
#include "order/printagainkeys.h"
#include "order/tableactions.h"
#include "order/touchprint.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touch/kwtouchgrid.h"
#include "touchcore/order.h"
#include "touchcore/posoptions.h"
#include "touchcore/resstr.h"
#include "touchcore/touchoperator.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QString R(const char *key)
{
    return ResText(QString::fromLatin1(key));
}

} // namespace

// The form lives for the length of exec() and its figures go with it, so the next call reads
// afresh.
void ShowClearing(TClearingKind kind)
{
    TClearingForm form(kind);
    form.exec();
}

// Both kinds share one layout: the day close hides the hand-over key and recaptions bt_Print,
// whose click handler looks at Kind to choose between DayClosing and PrintHandOver.
TClearingForm::TClearingForm(TClearingKind kind, QWidget *parent) : TTouchForm(parent), Kind(kind)
{
    setObjectName(QStringLiteral("frm_Clearing"));
    setWindowTitle(QStringLiteral("交班"));
    MakeFullScreen(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    grd_Sums = NewTouchGrid(
        this, "grd_Sums", 28, 18,
        {{"", 200, taLeftJustify}, {"", 200, taLeftJustify}, {"", 200, taLeftJustify}, {"", 200, taLeftJustify}});
    grd_Sums->SetShowTitle(false);
    layout->addWidget(grd_Sums, 1);

    auto *keys = new QHBoxLayout;
    bt_Prior = NewTouchKey(this, "bt_Prior", QStringLiteral("上一页"), QLatin1Char('-'));
    bt_Next = NewTouchKey(this, "bt_Next", QStringLiteral("下一页"), QLatin1Char('+'));
    bt_ChangeWork = NewTouchKey(this, "bt_ChangeWork", QStringLiteral("交班"), QLatin1Char('3'));
    bt_Print = NewTouchKey(this, "bt_Print", QStringLiteral("打印"), QLatin1Char('4'));
    bt_Exit = NewTouchKey(this, "bt_Exit", QStringLiteral("退出"), QLatin1Char('0'));
    bt_Exit->SetCancel(true);
    for (TKWTouchButton *b : {bt_Prior, bt_Next, bt_ChangeWork, bt_Print, bt_Exit})
        keys->addWidget(b);
    layout->addLayout(keys);

    connect(bt_Prior, &TKWTouchButton::OnClick, grd_Sums, &TKWTouchGrid::PriorPage);
    connect(bt_Next, &TKWTouchButton::OnClick, grd_Sums, &TKWTouchGrid::NextPage);
    connect(bt_ChangeWork, &TKWTouchButton::OnClick, this, [this] { RunTouchAction([this] { ChangeWork(); }); });
    connect(bt_Print, &TKWTouchButton::OnClick, this,
            [this] { RunTouchAction([this] { Kind == TClearingKind::DayClose ? DayClosing() : PrintHandOver(); }); });
    connect(bt_Exit, &TKWTouchButton::OnClick, this, [this] { done(QDialog::Rejected); });

    if (Kind == TClearingKind::DayClose) {
        bt_ChangeWork->hide();
        bt_Print->SetCaption(R("J025"));
    }
}

// m_filled limits the automatic read to the first show. Qt also sends a show event when a
// minimised window returns, and reading again then would swap Figures without the question that
// ChangeWork and DayClosing ask.
void TClearingForm::showEvent(QShowEvent *event)
{
    TTouchForm::showEvent(event);
    if (!m_filled) {
        m_filled = true;
        RunTouchAction([this] { FillFigures(); });
    }
}

void TClearingForm::resizeEvent(QResizeEvent *event)
{
    TTouchForm::resizeEvent(event);
    // The first three columns keep their 200 pixels, 600 together, and the last takes the rest: a
    // client width of 1000 gives it 400, and anything under 800 still leaves it 200.
    grd_Sums->Columns()[3]->SetWidth(qMax(200, grd_Sums->ClientRect().width() - 600));
}

void TClearingForm::addRow(const QString &a, const QString &b, const QString &c, const QString &d)
{
    grd_Sums->Items().Add()->SetSubItems({a, b, c, d});
}

void TClearingForm::FillFigures()
{
    Figures = Kind == TClearingKind::HandOver ? ReadShiftFigures(CurrentOperator().ID, PosNowText(0))
                                              : ReadDayFigures(PosNowText(0));
    ShowFigures();
}

// Rebuilds the grid from Figures without reading the database, so it must run after each
// replacement of Figures. The tender rows hold two caption and value pairs; the goods type rows
// below use name, amount and quantity.
void TClearingForm::ShowFigures()
{
    const bool handOver = Kind == TClearingKind::HandOver;
    const THandOverSums &s = Figures.Takings;
    const auto m = [](Money v) { return PosMoneyText(v); };
    grd_Sums->Items().BeginUpdate();
    grd_Sums->Items().Clear();
    if (handOver)
        addRow(R("J001"), Figures.StartText(), R("J002"), Figures.End);
    else
        addRow(R("J027"), Figures.StartText(), R("J028"), Figures.End);
    addRow(R("J003"), m(s.Income), R("J004"), m(s.Change));
    addRow(R("J005"), m(s.Cash), R("J006"), m(s.Arrear));
    addRow(R("J007"), m(s.ICCard), R("J008"), m(s.SignDoc));
    addRow(R("J009"), m(s.Ticket), R("J010"), m(s.Other));
    addRow(R("J011"), m(s.BankCard), R("J012"), m(s.Trunc));
    // Both modes show every tender, so the day's screen adds up to its income.
    addRow(QStringLiteral("支付宝"), m(s.Zfb), QStringLiteral("微信"), m(s.Wx));
    addRow(R("J013"), m(s.Foregift), R("J014"), m(s.DestMoney));
    // The day's drawers hold the members' top-ups beside the deposits (a terminal's shift takes
    // none).
    if (!handOver)
        addRow(QStringLiteral("会员充值"), m(s.TopUps), QString(), QString());
    // Settlements an earlier hand-over or day close counted, taken back by an undo since: the
    // tenders above hold them already.
    if (!s.Undone.IsZero())
        addRow(QStringLiteral("反结账冲减"), m(s.Undone), QString(), QString());
    addRow(R("J015"), m(s.Invoice), R("J016"), m(s.GivenTickets));
    addRow(R("J017"), R("J018"), R("J017"), R("J017"));
    addRow(R("J019"), R("J020"), R("J021"), QString());
    for (const TGoodsTypeSales &t : Figures.Types)
        addRow(t.Name, m(t.Amount), m(t.Quantity), QString());
    addRow(R("J022"), m(Figures.TypesTotal), QString(), QString());
    grd_Sums->Items().EndUpdate();
}

// Prints the figures on the screen without reading them again, so paper and grid agree even if a
// settlement has come in since. Without the print right the press ends silently.
void TClearingForm::PrintHandOver()
{
    if (!CurrentOperator().CanPrintChangeWork())
        return;
    // A station without a configured character count gets a 32-character layout, since the
    // receipt's columns are worked out from this width.
    const int width = PosOptions().CharCount > 0 ? PosOptions().CharCount : 32;
    const TPosReceiptSet set = ReadPosReceiptSet();
    PrintRawText(HandOverReceiptLines(Figures, CurrentOperator().ID, CurrentOperator().Name, set, width, PosNowText(1)),
                 set.Copies);
}

void TClearingForm::log(const char *key)
{
    OrderService().LogMessage(QString::fromLatin1(key), {CurrentOperator().ID, CurrentOperator().Name});
}

bool TClearingForm::ShownShiftConfirmed()
{
    const TClearingFigures now = ReadShiftFigures(CurrentOperator().ID, PosNowText(0));
    if (now.Takings.Settlements == Figures.Takings.Settlements)
        return true;
    // Replaced before the question, so the person judges the new figures. A refusal leaves them on
    // the screen, and the next press compares against them.
    Figures = now;
    ShowFigures();
    return Prompts().Message(TPromptKind::Confirm, kOpenShiftChanged, QString()) == prOK;
}

void TClearingForm::ChangeWork()
{
    if (!ShownShiftConfirmed())
        return;
    // The logout depends on a stored hand-over: after an EHallError the message appears and the
    // operator stays logged in, while the form closes either way.
    bool stored = false;
    try {
        // The settlements the screen shows: one stored while the question was on it is the next
        // hand-over's.
        Figures = ConfirmTouchHandOver(CurrentOperator().ID, PosOptions().SiteID, Figures.Start, QSqlDatabase(),
                                       Figures.Takings.Settlements);
        stored = true;
    } catch (const EHallError &e) {
        ErrorResFmt(QStringLiteral("J024"), {e.Text()});
    }
    // Logged ahead of Logout because log() takes the id and name from CurrentOperator().
    log("Log_ChangeWork");
    if (stored)
        CurrentOperator().Logout();
    done(QDialog::Accepted);
}

void TClearingForm::DayClosing()
{
    if (!CurrentOperator().CanPrintDayClosing())
        return;
    try {
        // The close ties the figures on the screen; when the day took more since they were read,
        // the new figures go on the screen and the person confirms those, or nothing is closed
        // and the form stays.
        for (TDayClose close = CloseTouchDay(Figures); close.No == 0; close = CloseTouchDay(Figures)) {
            // Handing these to the next CloseTouchDay makes the accepted figures the ones to be
            // closed. A settlement that arrives during the question gives No == 0 again and so a
            // second question; the loop ends with a numbered close, a refusal or an EHallError.
            Figures = close.Figures;
            ShowFigures();
            if (Prompts().Message(TPromptKind::Confirm, kOpenDayChanged, QString()) != prOK)
                return;
        }
    } catch (const EHallError &e) {
        ErrorResFmt(QStringLiteral("J026"), {e.Text()});
    }
    log("Log_DayClosing");
    done(QDialog::Accepted);
}
