/*
 * Builds the back office's main window and steers its startup, navigation and closing. The top bar
 * and the four frames draw their buttons from the entry tables, and every entry clicked arrives at
 * RunEntry, which opens the form through Tabs. The navigation page is tab 0 and hosted forms come
 * after it, which closeEvent relies on. An event filter on the whole application centres the
 * button panels and handles Escape. RunWelcome performs the startup steps, and FinishCreation
 * fills in texts that depend on loaded globals.
 */
#include "office/officemainwindow.h"

#include "core/datamodule.h"
#include "foundation/formtabs.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "foundation/startupservices.h"
#include "core/textutil.h"
#include "foundation/splashscreen.h"
#include "office/navframe.h"
#include "office/officeentries.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kPanelStyle = QStringLiteral("background: #4fafad;");

QString ClockNow()
{
    return CurrentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// Creates the widgets from top to bottom and installs the event filter last, because the filter
// uses Frames and Tabs.
TOfficeMainWindow::TOfficeMainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("沃岚餐饮管理后台"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    BuildTopBar();
    layout->addWidget(AdvPanel1);
    AdvPageControl1 = new QTabWidget(central);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    BuildNavigationPage();
    // Added before Tabs is created and before a form can open, so the navigation page has index 0.
    AdvPageControl1->addTab(AdvTabSheet1, QStringLiteral("功能导航窗口"));
    Tabs = new TFormTabs(AdvPageControl1);
    layout->addWidget(AdvPageControl1, 1);

    RzClockStatus1 = new QLabel(ClockNow(), this);
    // Wide enough for the whole time in the font the bar uses, with the label's margins.
    RzClockStatus1->setFixedWidth(RzClockStatus1->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00"))
                                  + 16);
    RzStatusPane1 = new QLabel(this);
    RzStatusPane1->setFixedWidth(180);
    RzStatusPane2 = new QLabel(this);
    RzStatusPane2->setFixedWidth(173);
    RzStatusPane3 = new QLabel(this);
    // A hidden holder for the SMS login's text; RunWelcome copies that text to RzStatusPane3,
    // where it can be seen.
    Label_SMS = new QLabel(this);
    Label_SMS->hide();
    statusBar()->addWidget(RzClockStatus1);
    statusBar()->addWidget(RzStatusPane1);
    statusBar()->addWidget(RzStatusPane2);
    statusBar()->addWidget(RzStatusPane3, 1);
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, [this] { RzClockStatus1->setText(ClockNow()); });
    m_clock->start();

    // Installed on the application, not on this window, so that key presses aimed at a child
    // widget and resizes of Frames are seen too.
    qApp->installEventFilter(this);
}

TOfficeMainWindow::~TOfficeMainWindow()
{
    // Stops events from arriving here before the child widgets are torn down.
    qApp->removeEventFilter(this);
}

void TOfficeMainWindow::BuildTopBar()
{
    AdvPanel1 = new QWidget(this);
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    AdvPanel1->setFixedHeight(88);
    AdvPanel1->setAttribute(Qt::WA_StyledBackground);
    AdvPanel1->setStyleSheet(QStringLiteral("#AdvPanel1 { background: #4fafad; }"
                                            "QPushButton { background: #e8f3f2; border: 1px solid #2f7f7d;"
                                            " border-radius: 8px; font-size: 13px; }"
                                            "QPushButton:hover { background: #ffffff; }"));
    auto *bar = new QHBoxLayout(AdvPanel1);
    bar->setContentsMargins(8, 6, 8, 6);
    // A copy, so that adding the exit entry leaves the shared static table unchanged.
    QList<TOfficeEntry> entries = TopBarEntries();
    TOfficeEntry exit; // no form: closes the window
    exit.Button = QStringLiteral("AdvShapeButton6");
    exit.Title = QStringLiteral("退出系统");
    entries << exit;
    for (const TOfficeEntry &entry : entries) {
        auto *button = new QPushButton(entry.Title, AdvPanel1);
        button->setObjectName(entry.Button);
        button->setToolTip(entry.Title);
        button->setFixedSize(80, 75);
        button->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(button);
        // The exit entry is the one without a class name. Its button closes the window directly,
        // tests no right and goes through the confirmation in closeEvent.
        if (entry.ClassName.isEmpty())
            connect(button, &QPushButton::clicked, this, &QWidget::close);
        else
            connect(button, &QPushButton::clicked, this, [this, entry] { RunEntry(entry); });
    }
    bar->addStretch();
}

void TOfficeMainWindow::BuildNavigationPage()
{
    AdvTabSheet1 = new QWidget;
    AdvTabSheet1->setObjectName(QStringLiteral("AdvTabSheet1"));
    auto *page = new QHBoxLayout(AdvTabSheet1);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    Panel1 = new QWidget(AdvTabSheet1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(183);
    Panel1->setAttribute(Qt::WA_StyledBackground);
    Panel1->setStyleSheet(QStringLiteral("#Panel1 { background: #4fafad; }"
                                         "QPushButton { background: #4fafad; color: white; border: none;"
                                         " font-size: 15px; font-weight: bold; }"
                                         "QPushButton:checked { background: #ffffff; color: #2f7f7d; }"));
    auto *sections = new QVBoxLayout(Panel1);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(0);
    // A button group is exclusive by default, so checking one section button releases the one
    // before it.
    m_sections = new QButtonGroup(this);
    auto section = [&](const QString &name, const QString &title) {
        auto *button = new QPushButton(title, Panel1);
        button->setObjectName(name);
        button->setToolTip(title);
        button->setCheckable(true);
        button->setFixedSize(183, 51);
        button->setFocusPolicy(Qt::NoFocus);
        m_sections->addButton(button);
        sections->addWidget(button);
        return button;
    };
    // The order of these calls is the order on screen, from top to bottom; the numbers in the
    // names do not give it.
    AdvShapeButton10 = section(QStringLiteral("AdvShapeButton10"), QStringLiteral("会员管理"));
    AdvShapeButton11 = section(QStringLiteral("AdvShapeButton11"), QStringLiteral("库存管理"));
    AdvShapeButton9 = section(QStringLiteral("AdvShapeButton9"), QStringLiteral("营业查询"));
    AdvShapeButton13 = section(QStringLiteral("AdvShapeButton13"), QStringLiteral("系统设置"));
    sections->addStretch();
    page->addWidget(Panel1);

    Frames = new QStackedWidget(AdvTabSheet1);
    F_Member_Back1 = new TNavFrame(QStringLiteral("F_Member_Back1"), MemberEntries(), Frames);
    F_Kc_Back1 = new TNavFrame(QStringLiteral("F_Kc_Back1"), StockEntries(), Frames);
    F_Setup1 = new TNavFrame(QStringLiteral("F_Setup1"), SettingsEntries(), Frames);
    F_Yycx_Back1 = new TNavFrame(QStringLiteral("F_Yycx_Back1"), ReportEntries(), Frames);
    // Sits on the report frame's panel without a place in its grid, and is connected here because
    // the frame wires up only the buttons it creates itself.
    auto *sellSort = new QPushButton(GoodsSellSortEntry().Title, F_Yycx_Back1->RzPanel2);
    sellSort->setObjectName(GoodsSellSortEntry().Button);
    sellSort->hide();
    connect(sellSort, &QPushButton::clicked, this, [this] { RunEntry(GoodsSellSortEntry()); });
    for (TNavFrame *frame : {F_Member_Back1, F_Kc_Back1, F_Setup1, F_Yycx_Back1}) {
        Frames->addWidget(frame);
        connect(frame, &TNavFrame::EntryClicked, this, &TOfficeMainWindow::RunEntry);
    }
    page->addWidget(Frames, 1);

    connect(AdvShapeButton10, &QPushButton::clicked, this, [this] { Frames->setCurrentWidget(F_Member_Back1); });
    connect(AdvShapeButton11, &QPushButton::clicked, this, [this] { Frames->setCurrentWidget(F_Kc_Back1); });
    connect(AdvShapeButton9, &QPushButton::clicked, this, [this] { Frames->setCurrentWidget(F_Yycx_Back1); });
    connect(AdvShapeButton13, &QPushButton::clicked, this, [this] { Frames->setCurrentWidget(F_Setup1); });
}

// Searches the top bar alone, since the frames contain buttons with the same object names.
QPushButton *TOfficeMainWindow::TopButton(const QString &name) const
{
    return AdvPanel1->findChild<QPushButton *>(name);
}

void TOfficeMainWindow::RunEntry(const TOfficeEntry &entry)
{
    RunOfficeEntry(entry, *Tabs);
}

// Runs the startup steps behind the splash screen and returns false when gStartupAbort was set.
// The engine and link steps come first, and the schema upgrade precedes the report totals and the
// settings, so those work on the upgraded database. The upgrade step gets half the wait: 1000
// gives 500.
bool TOfficeMainWindow::RunWelcome(int waitMs)
{
    QList<TStartupStep> steps = EngineAndLinkSteps();
    steps << QList<TStartupStep>{
        {QStringLiteral("正在升级数据库...."),
         [] {
             RunUpgradeSchema();
             return true;
         },
         waitMs / 2},
        SumReportDaysStep(),
        {QStringLiteral("正在加载系统参数...."),
         [] {
             LoadSettingsAndBackupTimer();
             return true;
         },
         waitMs},
        {QStringLiteral("正在登录短信账户...."),
         [this] {
             LoginSmsAccount(Label_SMS);
             RzStatusPane3->setText(Label_SMS->text());
             return true;
         },
         waitMs},
    };
    TSplashScreen welcome(steps);
    welcome.Title = QStringLiteral("沃岚餐饮管理后台");
    welcome.exec();
    return gStartupAbort == 0;
}

// Replaces the constructor's window title and shows the machine number; "01" gives "本机编号：[01]".
// The globals are copied into the texts here, so call it after they have been loaded.
void TOfficeMainWindow::FinishCreation()
{
    setWindowTitle(gProductTitle + QStringLiteral("v5.3"));
    QCoreApplication::setApplicationName(QStringLiteral("沃岚餐饮后台"));
    RzStatusPane2->setText(QStringLiteral("本机编号：[") + gMachineNo + QLatin1Char(']'));
}

void TOfficeMainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The member frame comes forward when the window is shown, not when it is restored.
    if (!event->spontaneous())
        AdvShapeButton10->click();
}

void TOfficeMainWindow::closeEvent(QCloseEvent *event)
{
    // Any answer but OK keeps the window open and the forms untouched.
    if (ShowConfirmDlg(QStringLiteral("确认退出系统吗?")) != prOK) {
        event->ignore();
        return;
    }
    // Each open form closes as its tab's close button would close it: a document with unsaved
    // lines asks whether to save them, and one kept open keeps the program running.
    QTabWidget *pages = Tabs->Pages();
    // Runs from the last tab down because closing a form can remove its tab and shift those after
    // it. With three tabs it visits 2, then 1, and stops before the navigation page at 0.
    for (int i = pages->count() - 1; i > 0; --i) {
        // Brings the form forward, so that a question it asks appears with its own contents in
        // view.
        pages->setCurrentIndex(i);
        // close() returns false when the form refuses. The exit is then called off, but forms
        // closed earlier in the loop stay closed.
        if (auto *form = qobject_cast<QWidget *>(pages->widget(i)); form && !form->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

// Centres the four button panels and keeps them 40 pixels from the top. With a stack 1097 wide the
// left edge is 548 - 348 = 200; a stack narrower than the 697 pixel panel gives a negative value
// and cuts both sides alike.
void TOfficeMainWindow::FormResize()
{
    // The frames fill the stack, which has its new size before they get theirs.
    const int left = Frames->width() / 2 - F_Member_Back1->RzPanel2->width() / 2;
    for (TNavFrame *frame : {F_Member_Back1, F_Kc_Back1, F_Setup1, F_Yycx_Back1})
        frame->RzPanel2->move(left, 40);
}

bool TOfficeMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Frames && event->type() == QEvent::Resize)
        FormResize();
    // Sees events of the whole application, so it first makes sure the target is a widget, which
    // the cast needs, and that it lies in this window. Dialogs with a window of their own keep
    // their Escape key.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            // The active form gets Escape first; if it does not take the key, the main window
            // starts closing and asks for confirmation.
            if (!Tabs->HandKeyToActiveForm(key))
                close();
            // Consumes the key, so that it does not travel on to parent widgets and get handled
            // again.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
