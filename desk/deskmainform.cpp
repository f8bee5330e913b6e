/*
 * Builds and runs the front desk's main window: the room tabs and table map, the detail area
 * beside them, and the menus, toolbar and status bar around both. Menus, keys and events lead to a
 * few dispatchers, above all RunTableCommand and RunMenuFunction, which look the request up in the
 * constant tables below and pass it to the registered commands, functions and forms. The current
 * table is shared global state (gSelectedTile, gCurTableInfo), so a table is selected or located
 * before a command works on it. The constructor builds the window, RunWelcome runs the startup
 * steps and fills it, and ShowAndStart shows it and starts the timers.
 */
#include "desk/deskmainform.h"
#include "desk/checkout/recentbills.h"

#include "desk/deskmessages.h"
#include "desk/deskregistry.h"
#include "desk/map/findtablekeyboard.h"
#include "tablemap/mapimage.h"
#include "desk/map/refreshlabelsum.h"
#include "tablemap/tilepainter.h"
#include "foundation/waitcursor.h"
#include "foundation/startupservices.h"
#include "foundation/splashscreen.h"
#include "controls/kwpanel.h"
#include "controls/kwpngbutton.h"
#include "controls/kwroomview.h"
#include "devices/smsmessages.h"
#include "core/datamodule.h"
#include "core/globals.h"
#include "foundation/housegrid.h"
#include "core/inifile.h"
#include "foundation/lockscreen.h"
#include "core/prompts.h"
#include "core/rights.h"
#include "core/textutil.h"
#include "foundation/telling.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Which id of the current table a command receives as its key; ckNone passes an empty string.
enum TCommandKey { ckNone, ckTableId, ckBillId };

// The table commands of RunTableCommand. Their rights are tested where every path to a
// command passes: RunRegisteredTableCommand (desk/deskregistry.h).
struct TTableCommand {
    // The number that the popup menus, the function keys and the table events hand to
    // RunTableCommand.
    int Code;
    const char *Caption;
    // With no tile selected, such a command opens the table finder instead of running.
    bool NeedsTile;
    TCommandKey Key;
    // Whether the map is read and drawn again once the command has returned 1.
    bool Redraw;
};
// F4, for instance, gives code 1, whose row asks for a tile, passes the table id and redraws the
// map. Code 2 passes the bill id and leaves the map as it is.
const TTableCommand kTableCommands[] = {
    {1, "开单", true, ckTableId, true},    {2, "加单", true, ckBillId, false},     {3, "结账", true, ckTableId, true},
    {4, "关联餐台", false, ckNone, true},  {5, "调换餐台", true, ckTableId, true}, {6, "续交押金", true, ckNone, true},
    {7, "修改登记", true, ckNone, true},   {8, "餐台状态", true, ckNone, true},    {9, "刷新界面", false, ckNone, true},
    {10, "团体开单", false, ckNone, true}, {11, "退台", true, ckBillId, true},
};

// Null for a code that is not in the table; RunTableCommand then does nothing.
const TTableCommand *FindTableCommand(int code)
{
    for (const TTableCommand &c : kTableCommands)
        if (c.Code == code)
            return &c;
    return nullptr;
}

// The function forms of RunFunction.
struct TFunctionForm {
    int Code;
    const char *Caption;
};
// RunFunction ignores a code that is not listed here, so a maFunction row of kMenuFunctions needs
// its Code in this table too.
const TFunctionForm kFunctionForms[] = {
    {32, "出品划菜"}, {33, "预订管理"}, {34, "会员刷卡"},   {35, "物品寄存"},
    {41, "临时沽清"}, {42, "数量沽清"}, {43, "时价菜设置"},
};

// The functions of the menu and the toolbar.
enum TMenuAction { maFunction, maForm, maSaleOutMenu, maClose, maLockScreen };
struct TMenuFunction {
    // Both the shown text and the key: menus and toolbar pass it to RunMenuFunction, which finds
    // the row by it. Rename it here and in BuildMenus together.
    const char *Caption;
    int Button; // toolbar button 1..10, 0 for none
    // Front-desk position of a form, 0 for none; a function's right is tested by
    // RunRegisteredFunction, the one way to a function form.
    int Right;
    // Decides which of the two fields below is read: maFunction uses Code, maForm uses Form, the
    // others neither.
    TMenuAction Action;
    int Code;         // RunFunction code
    const char *Form; // registered form
};
// Captions must stay unique, since the search stops at the first match. The button numbers 1 to 10
// are each given once; a gap would leave a toolbar button without a caption and without effect.
const TMenuFunction kMenuFunctions[] = {
    {"出品划菜", 1, 0, maFunction, 32, nullptr},
    {"沽清管理", 2, 0, maSaleOutMenu, 0, nullptr},
    {"临时沽清", 0, 0, maFunction, 41, nullptr},
    {"数量沽清", 0, 0, maFunction, 42, nullptr},
    {"时价菜管理", 3, 0, maFunction, 43, nullptr},
    {"宴席预订", 4, 0, maFunction, 33, nullptr},
    {"会员管理", 5, 0, maForm, 0, "TF_Member"},
    {"操作员交班", 6, FrontRight::ShiftHandOver, maForm, 0, "TF_HandOver"},
    {"报表查询", 7, 0, maForm, 0, "TF_Report"},
    {"前台设置", 8, FrontRight::FrontDeskSettings, maForm, 0, "TF_ForeSetting"},
    {"短信发送", 9, FrontRight::SendSms, maForm, 0, "TF_SMS"},
    {"退出系统", 10, 0, maClose, 0, nullptr},
    {"菜品称重", 0, 0, maForm, 0, "TF_FoodCz"},
    {"物品寄存", 0, 0, maFunction, 35, nullptr},
    {"备份数据库", 0, FrontRight::BackupDatabase, maForm, 0, "TF_Backups"},
    {"恢复数据库", 0, FrontRight::RestoreDatabase, maForm, 0, "TF_Recovery"},
    {"数据库维护", 0, 0, maForm, 0, "TF_Sjkwh"},
    {"升级数据库", 0, 0, maForm, 0, "TF_SET_UpdateDB"},
    {"锁屏", 0, 0, maLockScreen, 0, nullptr},
    {"软件帮助", 0, 0, maForm, 0, "TF_Help"},
};

const TMenuFunction *FindMenuFunction(const QString &caption)
{
    for (const TMenuFunction &f : kMenuFunctions)
        if (caption == QString::fromUtf8(f.Caption))
            return &f;
    return nullptr;
}

// A toolbar picture: the function's name on a blue face.
QImage ToolbarPicture(const QString &caption)
{
    // At 64 by 48 the picture leaves a margin of 3 pixels on each side of the 70 by 54 button
    // BuildToolbar puts it on.
    QImage pixmap(64, 48, QImage::Format_ARGB32_Premultiplied);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 48);
    g.setColorAt(0, QColor(0x5B, 0x9B, 0xE0));
    g.setColorAt(1, QColor(0x23, 0x5E, 0xA8));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    // One pixel in from the border, so the smoothed edge is not cut off.
    p.drawRoundedRect(QRectF(1, 1, 62, 46), 8, 8);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 64, 48), Qt::AlignCenter | Qt::TextWordWrap, caption);
    return pixmap;
}

QLabel *DetailValue(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

} // namespace

QString ClockText(const QDateTime &moment)
{
    // The locale is named explicitly so that the weekday is Chinese whatever language the system
    // is set to.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    return moment.toString(QStringLiteral("yyyy年MM月dd日 HH:mm "))
           + chinese.dayName(moment.date().dayOfWeek(), QLocale::ShortFormat) + QLatin1Char(' ');
}

TDeskMainForm::TDeskMainForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_Main"));
    // Turns the dialog this form derives from into an ordinary top-level window.
    setWindowFlags(Qt::Window);
    Sizeable = true;
    setSizeGripEnabled(true);
    setWindowTitle(gProductTitle + QStringLiteral("v5.3"));
    QCoreApplication::setApplicationName(QStringLiteral("沃岚餐饮前台营业"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Each Build call creates the widget that the next lines put into the layout, so it has to
    // come first: MainMenu, pnlTop, ViewStage and ViewDetail do not exist before.
    BuildMenus();
    layout->setMenuBar(MainMenu);
    BuildToolbar();
    layout->addWidget(pnlTop);
    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    BuildMapArea();
    BuildDetailArea();
    middle->addWidget(ViewStage, 1);
    middle->addWidget(ViewDetail);
    layout->addLayout(middle, 1);
    // Adds its bar to the layout itself; called last, it puts the bar at the bottom.
    BuildStatusBar();

    // The three timers are only set up here. ShowAndStart starts them, so none ticks during the
    // startup steps.
    tmr_Time = new QTimer(this);
    tmr_Time->setInterval(1000);
    connect(tmr_Time, &QTimer::timeout, this, [this] {
        lb_Date->setText(ClockText(CurrentDateTime()));
        // Paints at once instead of waiting for the next paint event.
        lb_Date->repaint();
    });
    Timer_RefreshTable = new QTimer(this);
    Timer_RefreshTable->setInterval(30000);
    // The map is read off the window's thread; only the tiles that changed are drawn again.
    connect(Timer_RefreshTable, &QTimer::timeout, this, &TDeskMainForm::StartMapRead);
    tmr_RefreshLabel = new QTimer(this);
    tmr_RefreshLabel->setInterval(30000);
    connect(tmr_RefreshLabel, &QTimer::timeout, this, &TDeskMainForm::StartStateCountWorker);

    // Writes to the detail labels, so it comes after BuildDetailArea.
    ClearTableDetail();
    // -1 stands for no filter, the same value the \"全部\" button sets.
    StateFilter = -1;
    MapReady = true;
    ListRefreshIdle = true;

    FindTable = new TFindTableKeyboard(this);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // Keeps 100 pixels free to the right and below: on a 1920-wide screen a finder 400 wide
        // starts at x 1420.
        FindTable->move(s.width() - FindTable->width() - 100, s.height() - FindTable->height() - 100);
    }
    InitTableMap();
    DetailPages->setCurrentIndex(0);
    PrepareGrids(this);
    resize(1280, 800);
}

TDeskMainForm::~TDeskMainForm()
{
    // Workers still counting or sending are waited for and freed; none outlives the window.
    WaitSmsWorkers();
    // The pointers are QPointers, so a worker already deleted reads as null and is skipped.
    for (const QPointer<QThread> &worker : m_workers) {
        if (!worker)
            continue;
        // Cut off first, so that a worker finishing now calls nothing in a window being destroyed.
        // The wait must come before the delete, because destroying a QThread that still runs
        // aborts the program.
        worker->disconnect(this);
        worker->wait();
        delete worker.data();
    }
    // Cleared only when it points to this window, so another main window would keep its entry.
    if (gMainWindow == this)
        gMainWindow = nullptr;
}

bool TDeskMainForm::RunWelcome(int waitMs)
{
    // The steps run in list order behind the engine and link steps. The settings come before the
    // SMS login, and the window is filled last.
    QList<TStartupStep> steps = EngineAndLinkSteps();
    steps << QList<TStartupStep>{
        {QStringLiteral("正在加载系统参数...."),
         [] {
             LoadSettingsAndBackupTimer();
             return true;
         },
         waitMs},
        {QStringLiteral("正在登录短信账户...."),
         [this] {
             LoginSmsAccount(Label_Sms);
             return true;
         },
         waitMs},
        {QStringLiteral("正在加载餐台信息...."),
         [] {
             // Only lets pending events through, so the step's text can be painted; the room tabs
             // are loaded in the next step, by FinishCreation.
             QApplication::processEvents();
             return true;
         },
         waitMs},
        {QString(),
         [this] {
             // The listener and FinishCreation come after this line, so code they reach already
             // finds gMainWindow set.
             gMainWindow = this;
             TablesListener = std::make_unique<TTablesListener>();
             FinishCreation();
             return true;
         },
         0},
    };
    TSplashScreen welcome(steps);
    welcome.Title = QStringLiteral("沃岚餐饮前台营业");
    welcome.exec();
    // The splash's own result is not used: gStartupAbort tells whether the startup went through,
    // with 0 for yes.
    return gStartupAbort == 0;
}

void TDeskMainForm::FinishCreation()
{
    // The constructor set this title before the startup steps; it is set again so that it shows
    // gProductTitle as it stands after them. The labels below likewise take the globals as they
    // are now.
    setWindowTitle(gProductTitle + QStringLiteral("v5.3"));
    Label_Main_ID->setText(QStringLiteral("本机编号：[") + gMachineNo + QLatin1Char(']'));
    Label_Main_Ck->setText(QStringLiteral("默认仓库：[") + gDepotId + QLatin1Char(']') + gDepotName);
    LoadRoomTabs();
    // The service may be unset, hence the test. It runs before RefreshStateCounts, so the counts
    // are taken after the reservation states were brought up to date.
    if (DeskServices().RefreshReservationStates)
        DeskServices().RefreshReservationStates();
    RefreshStateCounts();
}

void TDeskMainForm::ShowAndStart()
{
    showMaximized();
    // The timer's first tick comes a second later; without this line the clock would be blank
    // until then.
    lb_Date->setText(ClockText(CurrentDateTime()));
    tmr_Time->start();
    // DM can be null, and its reservation timer too; the window then starts without it.
    if (DM && DM->Timer_Destine)
        DM->Timer_Destine->start();
    tmr_RefreshLabel->start();
    Timer_RefreshTable->start();
}

// ---------------------------------------------------------------------------------------------
// Building the window

void TDeskMainForm::BuildMenus()
{
    MainMenu = new QMenuBar(this);
    auto addFunction = [this](QMenu *menu, const char *caption) {
        // The lambda keeps its own copy of the text, since it runs long after this call has
        // returned. A caption missing from kMenuFunctions would give an entry that does nothing.
        const QString text = QString::fromUtf8(caption);
        menu->addAction(text, this, [this, text] { RunMenuFunction(text); });
    };
    QMenu *guide = MainMenu->addMenu(QStringLiteral("功能导航"));
    addFunction(guide, "出品划菜");
    QMenu *saleOut = guide->addMenu(QStringLiteral("沽清管理"));
    addFunction(saleOut, "临时沽清");
    addFunction(saleOut, "数量沽清");
    for (const char *c :
         {"时价菜管理", "宴席预订", "会员管理", "报表查询", "短信发送", "前台设置", "操作员交班", "菜品称重"})
        addFunction(guide, c);
    QMenu *other = MainMenu->addMenu(QStringLiteral("其它功能"));
    for (const char *c : {"物品寄存", "备份数据库", "恢复数据库", "数据库维护", "升级数据库", "锁屏", "软件帮助"})
        addFunction(other, c);

    // A separate popup with the same two entries as the submenu above; RunMenuFunction opens it
    // below the toolbar button.
    pop_SaleOut = new QMenu(this);
    addFunction(pop_SaleOut, "临时沽清");
    addFunction(pop_SaleOut, "数量沽清");

    pop_POSItem = new QMenu(this);
    // These captions are padded for looks and identify nothing; the number beside each is what
    // reaches RunTableCommand.
    const QList<QPair<QString, int>> items{{QStringLiteral("开　　单"), 1},  {QStringLiteral("加　　单"), 2},
                                           {QStringLiteral("结　　账"), 3},  {QStringLiteral("调换餐台"), 5},
                                           {QStringLiteral("续交押金"), 6},  {QStringLiteral("修改登记"), 7},
                                           {QStringLiteral("退　　台"), 11}, {QStringLiteral("餐台状态"), 8},
                                           {QStringLiteral("关联餐台"), 4},  {QStringLiteral("团体开单"), 10}};
    for (const auto &item : items) {
        QAction *action = pop_POSItem->addAction(item.first);
        action->setData(item.second);
        connect(action, &QAction::triggered, this, [this, code = item.second] { RunTableCommand(code); });
    }
    // The table commands here (10, 4 and 9) have NeedsTile false, so they work with no table
    // selected and none of them opens the finder.
    pop_POSNil = new QMenu(this);
    for (const auto &item : QList<QPair<QString, int>>{
             {QStringLiteral("团体开单"), 10}, {QStringLiteral("关联餐台"), 4}, {QStringLiteral("刷新界面"), 9}}) {
        QAction *action = pop_POSNil->addAction(item.first);
        action->setData(item.second);
        connect(action, &QAction::triggered, this, [this, code = item.second] { RunTableCommand(code); });
    }
    pop_POSNil->addAction(QStringLiteral("锁定屏幕"), this, [this] { RunMenuFunction(QStringLiteral("锁屏")); });
    pop_POSNil->addMenu(QStringLiteral("显示方式"))->menuAction()->setVisible(false);
    m_mapPopup = pop_POSNil;
}

void TDeskMainForm::BuildToolbar()
{
    pnlTop = new TKWPanel(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->SetVisualStyle(vsGradient);
    pnlTop->SetGradientDirection(gdVerticalEnd);
    pnlTop->SetGradientColorStart(QColor(0xF4, 0xF7, 0xFB));
    pnlTop->SetGradientColorStop(QColor(0xD5, 0xE1, 0xF0));
    auto *row = new QHBoxLayout(pnlTop);
    row->setContentsMargins(6, 4, 6, 4);
    // Placed by button number, not by table order: \"操作员交班\" has button 6 and lands at index 5. A
    // number above 10 would write past the list.
    QStringList captions(10);
    for (const TMenuFunction &f : kMenuFunctions)
        if (f.Button > 0)
            captions[f.Button - 1] = QString::fromUtf8(f.Caption);
    for (int i = 0; i < 10; ++i) {
        // Pictures only, no captions.
        auto *button = new TKWPNGButton(pnlTop);
        button->setObjectName(QStringLiteral("AdvShapeButton%1").arg(i + 1));
        button->SetPicture(ToolbarPicture(captions[i]));
        button->setFixedSize(70, 54);
        button->setToolTip(captions[i]);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &TKWPNGButton::OnClick, this, [this, caption = captions[i]] { RunMenuFunction(caption); });
        row->addWidget(button);
        // Index i holds button i + 1, which RunMenuFunction relies on when it looks up the button
        // to open a popup under.
        AdvShapeButtons << button;
    }
    row->addStretch(1);
}

void TDeskMainForm::BuildMapArea()
{
    ViewStage = new QWidget(this);
    auto *column = new QVBoxLayout(ViewStage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    tc_Table = new QTabBar(ViewStage);
    tc_Table->setObjectName(QStringLiteral("tc_Table"));
    tc_Table->setExpanding(false);
    tc_Table->setFocusPolicy(Qt::NoFocus);
    tc_Table->setStyleSheet(
        QStringLiteral("QTabBar::tab { padding: 5px 4px; background: #DCE6F2; border: 1px solid #A9BED8; }"
                       "QTabBar::tab:selected { background: #2E6DB4; color: white; }"));
    connect(tc_Table, &QTabBar::currentChanged, this, &TDeskMainForm::ChangeRoomTab);
    column->addWidget(tc_Table);
    // The room view serves as the double-buffered scroll box: the window keeps its own picture.
    sb_Table = new TKWRoomView(ViewStage);
    sb_Table->setObjectName(QStringLiteral("sb_Table"));
    sb_Table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sb_Table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The map lies in the scrolled content and moves with it. img_Join is a child of the viewport
    // instead, so it keeps its place while the map scrolls beneath it. Each reports mouse
    // positions relative to itself.
    imgView = new TMapImage(sb_Table->Content());
    imgView->setObjectName(QStringLiteral("imgView"));
    img_Join = new TMapImage(sb_Table->viewport());
    img_Join->setObjectName(QStringLiteral("img_Join"));
    img_Join->hide();
    column->addWidget(sb_Table, 1);

    // FormKeyDown leaves the arrows and Enter alone while the map has the focus; they are handled
    // here.
    connect(sb_Table, &TKWRoomView::OnKeyDown, this, [this](int key, Qt::KeyboardModifiers) { MapKeyDown(key); });
    // A resize reads the map again only when the width the tiles are laid out to changed: a
    // new height (the window maximised, the status bar laid out) keeps the map as read.
    connect(sb_Table, &TKWRoomView::OnResize, this, [this] {
        if (!Tiles.isEmpty() && MapBitmap.width() == sb_Table->viewport()->width())
            return;
        RedrawTableMap();
    });
    connect(imgView, &TMapImage::MouseDown, this, &TDeskMainForm::MapMouseDown);
    connect(imgView, &TMapImage::MouseMove, this, [this](int x, int y) {
        // A hit test below 0 means the mouse is over no tile.
        imgView->setCursor(HitTestTile(Tiles, x, y, 0) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
    // Gives the map the keyboard focus, which FormKeyDown tests to decide whose the arrows and
    // Enter are.
    connect(imgView, &TMapImage::Clicked, this, [this] { sb_Table->setFocus(); });
    connect(imgView, &TMapImage::DoubleClicked, this, &TDeskMainForm::RunTileDefaultAction);
    connect(img_Join, &TMapImage::MouseDown, this, [this](int x, int y) {
        // The tile is selected before the popup opens, so a command chosen there works on the tile
        // under the mouse. A right press beside the tiles opens the popup too and leaves the
        // selection unchanged.
        const int index = Strip.TileAt(x, y);
        if (index >= 0)
            SelectSubBillTile(index);
        // The signal carries a position but no button, so the button is asked of the application.
        if (QApplication::mouseButtons() & Qt::RightButton)
            ShowMapPopup(QCursor::pos());
    });
    connect(img_Join, &TMapImage::MouseMove, this, [this](int x, int y) {
        img_Join->setCursor(Strip.TileAt(x, y) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
    connect(img_Join, &TMapImage::DoubleClicked, this, &TDeskMainForm::RunStripDefaultAction);
}

void TDeskMainForm::BuildDetailArea()
{
    ViewDetail = new QWidget(this);
    ViewDetail->setObjectName(QStringLiteral("ViewDetail"));
    // The width of the moment; resizeEvent sets it anew whenever the window changes size.
    ViewDetail->setFixedWidth(DetailAreaWidth(width()));
    auto *column = new QVBoxLayout(ViewDetail);
    column->setContentsMargins(4, 4, 4, 4);
    DetailPanel = new TKWPanel(ViewDetail);
    DetailPanel->SetColor(Qt::white);
    auto *grid = new QGridLayout(DetailPanel);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setVerticalSpacing(3);
    const QStringList captions{QStringLiteral("餐厅名称："), QStringLiteral("餐台名称："), QStringLiteral("最低消费："),
                               QStringLiteral("翻台次数："), QStringLiteral("宾客人数："), QStringLiteral("当前状态："),
                               QStringLiteral("开台时间："), QStringLiteral("已用时间："), QStringLiteral("备    注："),
                               QStringLiteral("消费金额："), QStringLiteral("押金金额：")};
    RoomNameLabel = DetailValue(DetailPanel);
    TableNameLabel = DetailValue(DetailPanel);
    MinChargeLabel = DetailValue(DetailPanel);
    TurnoverLabel = DetailValue(DetailPanel);
    GuestsLabel = DetailValue(DetailPanel);
    StateLabel = DetailValue(DetailPanel);
    OpenTimeLabel = DetailValue(DetailPanel);
    ElapsedLabel = DetailValue(DetailPanel);
    MemoLabel = DetailValue(DetailPanel);
    ConsumeLabel = DetailValue(DetailPanel);
    DepositLabel = DetailValue(DetailPanel);
    // Paired with the captions by index, so both lists need the same length and order, eleven
    // entries each.
    const QList<QLabel *> values{RoomNameLabel, TableNameLabel, MinChargeLabel, TurnoverLabel, GuestsLabel, StateLabel,
                                 OpenTimeLabel, ElapsedLabel,   MemoLabel,      ConsumeLabel,  DepositLabel};
    for (int i = 0; i < captions.size(); ++i) {
        grid->addWidget(new QLabel(captions[i], DetailPanel), i, 0);
        grid->addWidget(values[i], i, 1);
    }
    grid->setColumnStretch(1, 1);
    column->addWidget(DetailPanel);

    DetailPages = new QTabWidget(ViewDetail);
    grd_ListBill = new THouseGrid;
    grd_ListBill->setObjectName(QStringLiteral("grd_ListBill"));
    // Builds one grid column. Money columns also get a display format; the footer sum is asked for
    // separately, so quantity and total are summed while the unit price is not.
    auto column_ = [](const char *field, const char *caption, int width, bool money = false,
                      TGridColumn::TFooter footer = TGridColumn::fkNone, bool visible = true) {
        TGridColumn c;
        c.FieldName = QString::fromUtf8(field);
        c.Caption = QString::fromUtf8(caption);
        c.Width = width;
        c.IsMoney = money;
        if (money)
            c.DisplayFormat = QStringLiteral(",0.00;-,0.00");
        c.Footer = footer;
        c.Visible = visible;
        return c;
    };
    grd_ListBill->SetColumns({column_("dGoodsID", "编号 ", 60, false, TGridColumn::fkNone, false),
                              column_("dGoodsName", "品名", 72), column_("dGoodsUnit", "单位", 32),
                              column_("dGoodsPrice", "单价", 46, true), column_("dRateAgio", "折扣", 34),
                              column_("dGoodsNum", "数量", 34, false, TGridColumn::fkSum),
                              column_("dSum", "合计", 52, true, TGridColumn::fkSum), column_("dWaiter", "服务员", 60),
                              column_("dUser", "操作员", 60), column_("dMemo", "备注", 80),
                              column_("dState", "dState", 30, false, TGridColumn::fkNone, false)});
    // The prices and the total of a bill show whole in the narrow area: the names give way.
    grd_ListBill->KeepFiguresInView();
    DetailPages->addTab(grd_ListBill, QStringLiteral("项目清单"));
    RecentBillsGrid = new THouseGrid;
    RecentBillsGrid->setObjectName(QStringLiteral("cxGrid1"));
    // The sums and the cashier after them; a settlement number that gives way keeps its last
    // digits, which tell the day's settlements apart.
    RecentBillsGrid->KeepFiguresInView(QStringLiteral("pName"));
    RecentBillsGrid->View()->setTextElideMode(Qt::ElideLeft);
    DetailPages->addTab(RecentBillsGrid, QStringLiteral("最近账单"));
    RecentBills = new TRecentBills(DetailPages, RecentBillsGrid);
    auto *statePage = new QWidget;
    auto *buttons = new QGridLayout(statePage);
    // The number is the state handed to SetStateFilter, with -1 for all tables.
    const QList<QPair<QString, int>> states{{QStringLiteral("空闲"), 0}, {QStringLiteral("占用"), 1},
                                            {QStringLiteral("预定"), 2}, {QStringLiteral("脏台"), 3},
                                            {QStringLiteral("停用"), 4}, {QStringLiteral("全部"), -1},
                                            {QStringLiteral("拼台"), -2}};
    for (int i = 0; i < states.size(); ++i) {
        auto *button = new QPushButton(states[i].first, statePage);
        button->setMinimumHeight(48);
        button->setFocusPolicy(Qt::NoFocus);
        // -2 is no filter: this button stays disabled and only explains the icon that marks shared
        // tables.
        if (states[i].second == -2) {
            button->setIcon(QIcon(SharedTableIcon()));
            button->setEnabled(false);
        } else {
            connect(button, &QPushButton::clicked, this, [this, s = states[i].second] { SetStateFilter(s); });
        }
        // Two to a row: the seventh button, i = 6, goes to row 3, column 0. The stretch on the
        // empty row 4 below takes the spare height and keeps the buttons together at the top.
        buttons->addWidget(button, i / 2, i % 2);
        StateButtons << button;
    }
    buttons->setRowStretch(4, 1);
    DetailPages->addTab(statePage, QStringLiteral("餐台状态"));
    column->addWidget(DetailPages, 1);
}

void TDeskMainForm::BuildStatusBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 2, 6, 2);
    ShortcutsLabel = new QLabel(QStringLiteral("F4:开单    F5:加单    F6:结账    F7:并台    F8:转台  F9:锁屏  "), bar);
    Label_Main_User = new QLabel(bar);
    Label_Main_ID = new QLabel(bar);
    Label_Main_Ck = new QLabel(bar);
    Label_Sms = new QLabel(bar);
    lb_Date = new QLabel(bar);
    for (QLabel *label : {ShortcutsLabel, Label_Main_User, Label_Main_ID, Label_Main_Ck, Label_Sms})
        row->addWidget(label);
    row->addStretch(1);
    row->addWidget(lb_Date);
    // The cast relies on the constructor having installed a QVBoxLayout before this call.
    static_cast<QVBoxLayout *>(layout())->addWidget(bar);
}

// ---------------------------------------------------------------------------------------------
// Dispatchers

void TDeskMainForm::RunTableCommand(int code)
{
    const TTableCommand *command = FindTableCommand(code);
    if (!command)
        return;
    // The command ends here and is not taken up again. The finder's choice comes back as an event
    // such as WM_FINDTABLE, which locates the table and runs its default action.
    if (command->NeedsTile && gSelectedTile == -1) {
        gFindTableTarget = this;
        FindTable->OccupiedOnly = false;
        // Setting a text and clearing it again makes the edit report a change even when it was
        // empty before, so whatever follows its text is brought up to date.
        FindTable->ed_Find->setText(QStringLiteral("1"));
        FindTable->ed_Find->clear();
        FindTable->show();
        FindTable->raise();
        FindTable->activateWindow();
        return;
    }
    TWaitCursor wait;
    const QString caption = QString::fromUtf8(command->Caption);
    // Copied before the command runs, because the command and the redraw may change gCurTableInfo,
    // while the code after them still needs the table and bill it was started for.
    const QString tableIdBefore = gCurTableInfo.TableId;
    const QString billIdBefore = gCurTableInfo.BillId;
    int result = 0;
    // Refreshing has no registered command; a result of 1 is enough to let the redraw below do the
    // work.
    if (code == 9) {
        result = 1;
    } else if (code == 1) {
        // A new bill is opened only in the plain view; in another view mode the command does
        // nothing.
        if (ViewMode != mvPlain)
            return;
        // A reserved table takes the check-in path, which does its own redrawing and logging, so
        // nothing below applies to it.
        if (gCurTableInfo.State == tsReserved) {
            OpenReservedTable(gCurTableInfo.TableId);
            return;
        }
        result = RunRegisteredTableCommand(1, gCurTableInfo.TableId, caption);
    } else {
        // Code 3 passes the table id, code 11 the bill id and code 6 an empty string.
        const QString key = command->Key == ckTableId  ? gCurTableInfo.TableId
                            : command->Key == ckBillId ? gCurTableInfo.BillId
                                                       : QString();
        result = RunRegisteredTableCommand(code, key, caption);
    }
    // Any result other than 1 ends here, with no redraw and no log entry.
    if (result != 1 || !command->Redraw)
        return;
    RedrawTableMap();
    // The deposit and the registration change the bill the panel shows: show it as stored now.
    if (code == 6 || code == 7)
        SelectBill(tableIdBefore, billIdBefore);
    // Logged only after the command returned 1, and under the table id taken beforehand.
    if (code == 7) {
        if (DM)
            WriteLogTold(QStringLiteral("POS"),
                         QStringLiteral("修改餐台 ") + tableIdBefore + QStringLiteral(" 的登记信息"));
    }
}

void TDeskMainForm::RunFunction(int code)
{
    for (const TFunctionForm &f : kFunctionForms)
        if (f.Code == code)
            RunRegisteredFunction(code, QString::fromUtf8(f.Caption));
}

void TDeskMainForm::OpenReservedTable(const QString &tableId)
{
    // Opening a reserved table is the open command: it asks for the same right.
    if (!PermitDeskAction(1))
        return;
    TDeskServices &services = DeskServices();
    // Both services are tested before the first is called, so nobody chooses a reservation that
    // could then not be checked in.
    if (!services.ChooseReservation || !services.CheckInReserved) {
        ShowTipBox(NotAvailableText(QStringLiteral("预订开台")));
        return;
    }
    QString destId;
    if (!services.ChooseReservation(tableId, destId))
        return;
    // Runs once a reservation is chosen, so the map is fresh even if the check-in then returns
    // false.
    RedrawTableMap();
    bool addFood = false;
    QString newBillId;
    if (!services.CheckInReserved(tableId, destId, addFood, newBillId))
        return;
    if (DM)
        WriteLogTold(QStringLiteral("POS"), QStringLiteral("餐台 [") + tableId + QStringLiteral("] 预订开台"));
    if (addFood) {
        // The current table's data may still lack the bill just opened, so its id is entered by
        // hand before the ordering command gets it. This goes straight to the registered command,
        // past RunTableCommand and its tile test.
        gCurTableInfo.BillId = newBillId;
        RunRegisteredTableCommand(2, newBillId, QStringLiteral("加单"));
    } else {
        RedrawTableMap();
    }
}

void TDeskMainForm::RunMenuFunction(const QString &caption)
{
    const TMenuFunction *f = FindMenuFunction(caption);
    if (!f)
        return;
    // A Right of 0 means that nothing is tested here; the row for the shift hand-over, for
    // example, carries a right and is refused without it.
    if (f->Right > 0 && !HasFrontRight(f->Right)) {
        ShowTipBox(kRightsRefusedText);
        return;
    }
    switch (f->Action) {
    case maFunction: RunFunction(f->Code); break;
    case maForm: RunRegisteredForm(QString::fromUtf8(f->Form), caption); break;
    case maSaleOutMenu: {
        // value() gives null when there is no such button, and the popup then opens at the mouse.
        // Otherwise it opens at the button's lower left corner; button 2 is index 1.
        TKWPNGButton *button = AdvShapeButtons.value(f->Button - 1);
        pop_SaleOut->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
        break;
    }
    // Leads to closeEvent, which asks for confirmation.
    case maClose: close(); break;
    case maLockScreen: LockScreen(); break;
    }
}

// ---------------------------------------------------------------------------------------------
// Messages, keys, closing

int DetailAreaWidth(int windowWidth)
{
    // 308 pixels in a window 1024 wide, growing in proportion and never less: 1280 gives 385,
    // while 800 would give 240 and is raised to 308. Multiplying first keeps the integer division
    // from losing the fraction.
    return std::max(308, windowWidth * 308 / 1024);
}

void TDeskMainForm::resizeEvent(QResizeEvent *event)
{
    ViewDetail->setFixedWidth(DetailAreaWidth(width()));
    TBaseForm::resizeEvent(event);
}

bool TDeskMainForm::event(QEvent *event)
{
    // The desk's own event numbers are not members of QEvent::Type, so the switch works on int.
    switch (static_cast<int>(event->type())) {
    case WM_FINDTABLE:
        // The table has to be located first: the action that follows works on the current
        // selection, not on gFoundTable.
        LocateTable(gFoundTable);
        RunTileDefaultAction();
        return true;
    case WM_RECKONTABLE:
        LocateTable(gFoundTable);
        RunTableCommand(3);
        return true;
    case WM_RELATTABLE:
        LocateTable(gFoundTable);
        RunTableCommand(4);
        return true;
    case WM_UNITETABLE:
        LocateTable(gFoundTable);
        RunTableCommand(5);
        return true;
    case WM_REFRESHTABLE:
        RefreshListedTables();
        // A settlement made or undone changes the tables; the recent bills follow.
        RecentBills->Refresh();
        return true;
    case WM_TABLESHEARD:
        // The cast holds only as long as events of this number are created as TTablesHeardEvent.
        TablesHeard(static_cast<TTablesHeardEvent *>(event)->Tables);
        RecentBills->Refresh();
        event->accept();
        return true;
    // Other events must reach the base class, or painting, input and layout would stop working.
    default: return TBaseForm::event(event);
    }
}

// Fills one of the finder's two fields and empties the other: \"+\" goes to the sign label with no
// search text, while \"5\" becomes the search text with no sign.
void TDeskMainForm::ShowFinder(const QString &text, const QString &sign, bool setSign)
{
    gFindTableTarget = this;
    FindTable->OccupiedOnly = false;
    if (setSign) {
        FindTable->lb_sign->setText(sign);
        FindTable->ed_Find->clear();
    } else {
        FindTable->ed_Find->setText(text);
        FindTable->lb_sign->clear();
    }
    FindTable->show();
    FindTable->raise();
    FindTable->activateWindow();
}

void TDeskMainForm::FormKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        HideSubBillStrip();
        close();
        return;
    }
    // None of the shortcuts below work while the screen is locked.
    if (gScreenLocked) {
        event->ignore();
        return;
    }
    // Alt+F4 is the system's key for closing a window, so the function keys count as commands only
    // without Alt.
    const bool alt = event->modifiers() & Qt::AltModifier;
    static const QHash<int, int> functionKeys{
        {Qt::Key_F4, 1}, {Qt::Key_F5, 2}, {Qt::Key_F6, 3}, {Qt::Key_F7, 4}, {Qt::Key_F8, 5}};
    if (functionKeys.contains(key) && !alt) {
        event->accept();
        RunTableCommand(functionKeys.value(key));
        return;
    }
    if (key == Qt::Key_F9) {
        event->accept();
        RunMenuFunction(QStringLiteral("锁屏"));
        return;
    }
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        event->accept();
        HideSubBillStrip();
        const int index = tc_Table->currentIndex();
        // Stops at the first and last tab instead of wrapping round.
        const int target = key == Qt::Key_PageUp ? qMax(0, index - 1) : qMin(tc_Table->count() - 1, index + 1);
        // QTabBar reports no change when the index stays the same, so at either end ChangeRoomTab
        // is called directly and the room is still loaded.
        if (target != index)
            tc_Table->setCurrentIndex(target); // runs the tab change
        else
            ChangeRoomTab(index);
        return;
    }
    // The arrows and Enter on the map belong to the map.
    const bool onMap = focusWidget() == sb_Table;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (onMap && (enter || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
        event->ignore();
        return;
    }
    const QString text = event->text();
    // Keys that give no text or more than one character leave a null character, which matches none
    // of the tests below.
    const QChar c = text.size() == 1 ? text[0] : QChar();
    const bool latin =
        (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    // These three open the finder with the character as its sign, not as text to search for.
    if (c == QLatin1Char('*') || c == QLatin1Char('+') || c == QLatin1Char('/')) {
        event->accept();
        ShowFinder(QString(), QString(c), true);
        return;
    }
    // A digit, letter, hyphen or underscore becomes the first character of the search, so typing
    // can simply go on in the finder. Enter opens it empty; on the map Enter has already been left
    // to the map above.
    if (enter || c == QLatin1Char('-') || c == QLatin1Char('_') || c.isDigit() || latin) {
        event->accept();
        ShowFinder(enter ? QString() : QString(c), QString(), false);
        return;
    }
    event->ignore();
}

// QDialog's own reject would hide the window without a close event; going through close() makes
// sure closeEvent asks first.
void TDeskMainForm::reject()
{
    close();
}

void TDeskMainForm::closeEvent(QCloseEvent *event)
{
    if (ShowConfirmDlg(QStringLiteral("确认退出系统吗?")) != prOK) {
        event->ignore();
        return;
    }
    // The timers stop before the map is freed, so no tick starts a new read or count for a map
    // that is gone.
    tmr_Time->stop();
    Timer_RefreshTable->stop();
    tmr_RefreshLabel->stop();
    FreeTableMap();
    delete gSettingsIni;
    // Set to null so that later code testing the pointer does not use the deleted settings.
    gSettingsIni = nullptr;
    event->accept();
    // Ends the dialog with the result Accepted; the qualified name calls QDialog's version
    // directly, past any override.
    QDialog::done(QDialog::Accepted);
}
