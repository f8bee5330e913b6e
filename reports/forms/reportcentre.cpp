/*
 * Shows the navigation page with a button for each report and opens the chosen report in a tab
 * beside it. One table drives the buttons: it gives each its place, title, form class and right,
 * and a click passes through the rights check, the form registry and the tabs in that order. The
 * class names in the table must therefore match those the Register functions enter, which
 * RegisterReportForms calls. Afterwards the window is moved back if a wide report has pushed it
 * off the screen.
 */
#include "reports/forms/reportcentre.h"

#include "foundation/formregistry.h"
#include "foundation/formtabs.h"
#include "foundation/startupservices.h"
#include "core/textutil.h"
#include "reports/forms/daysummaries.h"
#include "core/prompts.h"
#include "core/rights.h"
#include "reports/forms/addeddishquery.h"
#include "reports/forms/cashierreview.h"
#include "reports/forms/cashiertakingsquery.h"
#include "reports/forms/commissionreport.h"
#include "reports/forms/creditsummary.h"
#include "reports/forms/customerspendquery.h"
#include "reports/forms/discountsummary.h"
#include "reports/forms/gifteddishquery.h"
#include "reports/forms/giftsummary.h"
#include "reports/forms/itemreversequery.h"
#include "reports/forms/perguestspendquery.h"
#include "reports/forms/periodsummary.h"
#include "reports/forms/reservationquery.h"
#include "reports/forms/returneddishquery.h"
#include "reports/forms/returnsummary.h"
#include "reports/forms/roombusinessreport.h"
#include "reports/forms/signedbillquery.h"
#include "reports/forms/staffsalessummary.h"
#include "reports/forms/tablebusinessreport.h"
#include "reports/forms/tablecancelquery.h"
#include "reports/forms/tableturnoverreport.h"
#include "reports/forms/takingsbybillquery.h"
#include "reports/forms/takingsbydayquery.h"
#include "reports/forms/voucherquery.h"
#include "reports/forms/waiterservicereport.h"
#include "reports/forms/waiterspendsummary.h"
#include "reports/forms/goodssalesranking.h"
#include "reports/forms/goodssoldquery.h"
#include "reports/forms/handoverquery.h"
#include "reports/forms/invoicequery.h"
#include "reports/forms/settledbillquery.h"
#include "reports/forms/reportsession.h"
#include "reports/forms/reportpictures.h"
#include "reports/forms/livetakingsform.h"
#include "reports/forms/trendchartform.h"

#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The trailing note gives the same colour with its bytes in the order blue, green, red.
const QColor kPanelColour(0x4f, 0xaf, 0xad); // $ADAF4F
// Buttons are 138 by 42, so the steps of 164 and 64 leave gaps of 26 across and 22 down.
const int kColumnLefts[] = {50, 214, 378, 542, 706};
const int kRowTops[] = {26, 90, 154, 218, 282, 346, 410};

TReportButton B(int row, int column, const char *title, const char *className, int right)
{
    return TReportButton{row, column, QString::fromUtf8(title), QString::fromUtf8(className), right};
}

} // namespace

// The list is built at the first call and lives until the program ends, so the returned reference
// stays valid. Rows run from 1 to 7 and columns from 1 to 5, the extent of the position arrays.
// Rights don't follow the button order, so each entry names its own.
const QList<TReportButton> &ReportCentreButtons()
{
    static const QList<TReportButton> buttons{
        B(1, 1, "结帐单查询", "TF_ReckonBillQuery", 5),
        B(1, 2, "加单查询", "TF_OpenTableBillQuery", 4),
        B(1, 3, "人均消费查询", "TF_AverageConsumeStati", 10),
        B(1, 4, "销售商品查询", "TF_GoodsSellStati", 11),
        B(1, 5, "值台服务生服务情况", "TF_WaiterOnDuty", 12),
        B(2, 1, "赠菜查询", "TF_AddDishStati", 6),
        B(2, 2, "退菜查询", "TF_CancelFormStati", 7),
        B(2, 3, "赠菜汇总", "TF_PresentGoodsStati", 17),
        B(2, 4, "退菜汇总", "TF_CancelStati", 16),
        B(2, 5, "退台查询", "TF_WithDrawTableQuery", 8),
        B(3, 1, "项目反查", "TF_ItemReverse", 9),
        B(3, 2, "预订查询", "TF_DestineReport", 3),
        B(3, 3, "客户消费查询", "TF_ClientSellStati", 14),
        B(3, 4, "赠券查询", "TF_AddTicketStati", 33),
        B(3, 5, "发票查询", "TF_InvoiceQuery", 32),
        B(4, 1, "营业时段汇总", "TF_PeriodStati", 13),
        B(4, 2, "翻台率统计", "TF_RollbackTableDegree", 15),
        B(4, 3, "折扣汇总", "TF_MemAgioStati", 18),
        B(4, 4, "挂帐汇总", "TF_CompanyArrearStati", 19),
        B(4, 5, "消费明细汇总", "TF_ConsumeDetailStatiAccordToWaiter", 20),
        B(5, 1, "餐台营业分析", "TF_TableBusinessAnalysis", 23),
        B(5, 2, "餐厅营业分析", "TF_RoomBusinessAnalysis", 24),
        B(5, 3, "收款查询-单据汇总", "TF_GatherCashBillStati", 30),
        B(5, 4, "收款查询-日汇总", "TF_GatherCashDateStati", 31),
        B(5, 5, "交班查询", "TF_NextShiftStati", 34),
        B(6, 1, "销售出品走势图", "TF_SellGoodsTrendChart", 26),
        B(6, 2, "走势图分析", "TF_ClientFluxStati", 25),
        B(6, 3, "员工业绩汇总", "TF_SellerWorkStati", 22),
        B(6, 4, "提成统计", "TF_EmployeeDeductList", 27),
        B(6, 5, "签单查询", "TF_SignFormStati", 29),
        B(7, 1, "收银查询", "TF_GatherCashStati", 28),
        B(7, 2, "收银员考核", "TF_CashierAssess", 21),
    };
    return buttons;
}

// The face is drawn once here and paintEvent only copies it, so a later setText alone would not
// change what is seen. The picture and the fixed size must stay equal.
TAdvShapeButton::TAdvShapeButton(const QString &title, QWidget *parent)
    : QAbstractButton(parent), m_picture(TitlePicture(title, QSize(138, 42), kPanelColour))
{
    setText(title);
    setFixedSize(138, 42);
    setCursor(Qt::PointingHandCursor);
}

void TAdvShapeButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A pressed button is drawn one pixel to the right and down.
    if (isDown())
        p.translate(1, 1);
    p.drawImage(0, 0, m_picture);
}

TReportCentre::TReportCentre(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_Report"));
    setWindowTitle(QStringLiteral("报表查询"));
    Sizeable = true;
    // Qt holds back the resize event of a hidden window until it is shown, so FormResize first
    // runs when the page control and the buttons exist.
    resize(1000, 640);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    AdvPageControl1 = new QTabWidget(this);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    layout->addWidget(AdvPageControl1);

    auto *navigation = new QWidget;
    navigation->setObjectName(QStringLiteral("NavigationPage"));
    navigation->setAutoFillBackground(true);
    QPalette palette = navigation->palette();
    palette.setColor(QPalette::Window, QColor(241, 254, 253));
    navigation->setPalette(palette);
    pnlButtons = new QWidget(navigation);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    // The last column and row plus one button and a margin: 706 + 138 + 50 = 894 wide, 410 + 42 +
    // 26 = 478 high.
    pnlButtons->setFixedSize(kColumnLefts[4] + 138 + 50, kRowTops[6] + 42 + 26);
    for (const TReportButton &b : ReportCentreButtons()) {
        auto *button = new TAdvShapeButton(b.Title, pnlButtons);
        // The class name serves as object name, by which Button() finds it; a class listed twice
        // would make that lookup ambiguous.
        button->setObjectName(b.ClassName);
        // Table positions count from 1: row 4, column 3 lands at left 378, top 218.
        button->move(kColumnLefts[b.Column - 1], kRowTops[b.Row - 1]);
        connect(button, &QAbstractButton::clicked, this, [this, b] { ButtonClick(b); });
    }
    // Navigation must stay tab 0, since FormKeyDown and FormResize know it by that index.
    AdvPageControl1->addTab(navigation, QStringLiteral("查询导航窗口"));
    Tabs = new TFormTabs(AdvPageControl1);
}

// Returns null when no button carries the class name.
TAdvShapeButton *TReportCentre::Button(const QString &className) const
{
    return pnlButtons->findChild<TAdvShapeButton *>(className);
}

void TReportCentre::ButtonClick(const TReportButton &button)
{
    // The right is checked before the form is created, so a refused user gets only the message.
    if (!HasReportRight(button.Right)) {
        ShowTipBox(kRightsRefusedText);
        return;
    }
    OpenRegisteredFormInTab(*Tabs, button.ClassName, button.FormName(), button.Title);
    KeepOnScreen();
}

void TReportCentre::KeepOnScreen()
{
    // A wide report makes the centre grow to the right: bring it back onto the screen, centred
    // where it fits, else from the screen's left and top edges.
    const QScreen *screen = this->screen();
    if (!screen || !isVisible())
        return;
    // Applies the pending layout now, so that the frame measured below already has its grown size.
    layout()->activate();
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    if (area.contains(frame))
        return;
    // On a screen area 1280 wide, a frame of 1100 gets 90 on each side; one of 1400 would give
    // -60, which max turns into 0, keeping its left edge visible.
    const QPoint corner(area.left() + std::max(0, (area.width() - frame.width()) / 2),
                        area.top() + std::max(0, (area.height() - frame.height()) / 2));
    move(pos() + corner - frame.topLeft());
}

void TReportCentre::FormKeyDown(QKeyEvent *event)
{
    // On a report tab Escape goes to the report's form and not to the centre's own handling. On
    // the navigation page it reaches the base form; other keys are not passed on.
    if (event->key() == Qt::Key_Escape && AdvPageControl1->currentIndex() > 0) {
        Tabs->HandKeyToActiveForm(event);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape)
        TBaseForm::FormKeyDown(event);
}

void TReportCentre::resizeEvent(QResizeEvent *event)
{
    TBaseForm::resizeEvent(event);
    FormResize();
}

void TReportCentre::FormResize()
{
    const QWidget *page = AdvPageControl1->widget(0);
    // Centres the panel across the page: 1000 wide leaves 53 on each side. A page narrower than
    // the panel starts it at 0, so the first column stays in view.
    pnlButtons->move(std::max(0, (page->width() - pnlButtons->width()) / 2), 40);
}

void RegisterReportForms(TUndoPlace place)
{
    // Gives the startup services a way to bring the day summaries up to date without knowing the
    // reports. The session is local to the call, so it lasts only as long as the refresh.
    StartupServices().SumReportDays = [](const std::function<void(int, int)> &progress) {
        TReportSession connection;
        // Adapts the callbacks: progress returns nothing, while the function passed here must give
        // a bool, which is true at each step.
        RefreshDaySummaries(connection.Db(), CurrentDateTime().date(), [&progress](int done, int total) {
            progress(done, total);
            return true;
        });
    };
    // The centre lives on the stack, so it and its open tabs go when exec() returns.
    RegisterForm(QStringLiteral("TF_Report"), [] {
        TReportCentre centre;
        centre.exec();
    });
    // Only this registration receives the place; the others need nothing from the caller. A report
    // left out below would keep its button, but the registry would have no form under its class
    // name.
    RegisterReckonBillQuery(place);
    RegisterCashierTakingsQuery();
    RegisterSignedBillQuery();
    RegisterTakingsByBillQuery();
    RegisterTakingsByDayQuery();
    RegisterAddedDishQuery();
    RegisterItemReverseQuery();
    RegisterGiftedDishQuery();
    RegisterReturnedDishQuery();
    RegisterTableCancelQuery();
    RegisterReservationQuery();
    RegisterPerGuestSpendQuery();
    RegisterCustomerSpendQuery();
    RegisterTableTurnoverReport();
    RegisterTableBusinessReport();
    RegisterRoomBusinessReport();
    RegisterGoodsSellStati();
    RegisterReturnSummary();
    RegisterGiftSummary();
    RegisterDiscountSummary();
    RegisterCreditSummary();
    RegisterWaiterSpendSummary();
    RegisterPeriodSummary();
    RegisterTrendCharts();
    RegisterInvoiceQuery();
    RegisterVoucherQuery();
    RegisterHandOverQuery();
    RegisterWaiterServiceReport();
    RegisterCashierReview();
    RegisterStaffSalesSummary();
    RegisterCommissionReport();
    RegisterRunningData();
    RegisterGoodsSellSort();
}
