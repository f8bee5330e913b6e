/*
 * Runs the terminal's main screen: the table map, the search edit, the function buttons and a
 * status line that follows the logged-in operator. The constructor builds the bars and hooks the
 * operator's change callback; RunWelcome must then load the settings, areas and tiles.
 * BuildTableMap redraws the whole map from StateFilter and the selected area, while RefreshTables
 * updates named tiles only. Tile touches, the search edit and the number box all end in FindTable,
 * which looks the table up afresh before acting on it. Change notices and an optional timer keep
 * the map current.
 */
#include "order/ordermainwindow.h"

#include "controls/kwcommon.h"
#include "core/globals.h"
#include "core/inifile.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "foundation/startupservices.h"
#include "foundation/splashscreen.h"
#include "order/touchbillform.h"
#include "order/clearingform.h"
#include "order/touchsoldoutform.h"
#include "order/pfunction.h"
#include "order/printagainkeys.h"
#include "order/tableactions.h"
#include "order/tablemapdata.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touchcontrols/kwtouchview.h"
#include "touch/touchkeyboardform.h"
#include "touch/touchlogin.h"
#include "touchcore/posoptions.h"
#include "touchcore/resstr.h"
#include "touchcore/touchoperator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr TColor kAreaColor = 0xF9D59D;
const QColor kBarColor(0x1E, 0x3C, 0x5A);

TKWTouchButton *BarButton(QWidget *parent, const char *name, const QString &caption, QChar hotKey = QChar())
{
    TKWTouchButton *b = NewTouchKey(parent, name, caption, hotKey);
    QFont f = b->font();
    f.setPixelSize(20);
    b->setFont(f);
    // The title is the small second text of a button; UpdateOperatorDisplay puts the operator's
    // name there.
    QFont title = f;
    title.setPixelSize(12);
    title.setBold(false);
    b->SetTitleFont(title);
    return b;
}

// The filter button in force.
const QColor kFilterOnColor(0xFF, 0xD7, 0x00);

void SetTileFont(TTouchItem *item)
{
    QFont f = item->Font;
    f.setPointSize(12);
    item->Font = f;
    item->FontColor = Qt::black;
}

// The keypad picture beside the search: a keyboard outline with its keys.
QPixmap KeyboardPicture()
{
    QPixmap picture(40, 28);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1, 1, 38, 26), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 8; ++col)
            p.drawRect(5 + col * 4 + (row == 1 ? 2 : 0), 5 + row * 5, 2, 3);
    p.drawRect(10, 20, 20, 3);
    return picture;
}

// Limits the search to Backspace and ASCII letters and digits: "A" and "7" pass, "-" and Chinese
// characters do not.
bool FindKeyAllowed(QChar c)
{
    return c == QLatin1Char('\b') || (c.unicode() < 0x80 && (c.isDigit() || c.isLetter()));
}

} // namespace

TOrderMainWindow::TOrderMainWindow(QWidget *parent) : TTouchForm(parent)
{
    setObjectName(QStringLiteral("frm_Main"));
    setWindowTitle(gProductTitle + QStringLiteral("v5.3"));
    setWindowFlags(Qt::Window);
    MakeFullScreen(this);
    QPalette p = palette();
    p.setColor(QPalette::Window, kBarColor);
    setPalette(p);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);
    layout->addWidget(makeTopBar());

    auto *middle = new QHBoxLayout;
    tv_Tables = new TKWTouchView(this);
    tv_Tables->setObjectName(QStringLiteral("tv_Tables"));
    // Fitting shrinks the counts to the view's size when they are set: none for the map.
    tv_Tables->SetMinLength(0);
    tv_Tables->SetUpDownButtonStyle(ubTwoButton);
    tv_Tables->SetHorizonButtonSpace(2);
    tv_Tables->SetVerticalButtonSpace(2);
    tv_Tables->SetRowCount(6);
    tv_Tables->SetColCount(7);
    middle->addWidget(tv_Tables, 1);
    tv_Area = new TKWTouchView(this);
    tv_Area->setObjectName(QStringLiteral("tv_Area"));
    tv_Area->SetMinLength(0);
    tv_Area->SetRowCount(8);
    tv_Area->SetColCount(1);
    tv_Area->setFixedWidth(150);
    middle->addWidget(tv_Area);
    connect(tv_Area, &TKWTouchView::OnItemClick, this, [this] { RunTouchAction([this] { BuildTableMap(); }); });
    connect(tv_Tables, &TKWTouchView::OnItemClick, this, [this](TKWTouchView *, int, TTouchItem *item) {
        // The ID is copied because the action can rebuild the map, which clears the tiles and this
        // item with them.
        const QString id = item->ID.trimmed();
        // Another station may have changed the table since its tile was drawn: the tile is
        // drawn again and the touch acts on the table as it is now.
        RunTouchAction([&] {
            // Quoted like a change notice, for example 'A01', because RefreshTables reads its list
            // in that form.
            RefreshTables(QLatin1Char('\'') + id + QLatin1Char('\''));
            FindTable(id);
        });
    });
    layout->addLayout(middle, 1);
    layout->addWidget(makeBottomBar());
    layout->addWidget(makeStatusBar());
    Label_SMS = new QLabel(this);
    Label_SMS->hide();

    // Created stopped. ApplyRefreshOption starts it when the window is shown, if the option is on.
    Timer_RefreshTable = new QTimer(this);
    Timer_RefreshTable->setInterval(30000);
    connect(Timer_RefreshTable, &QTimer::timeout, this, &TOrderMainWindow::RefreshTimerTick);

    // The callback holds this window's pointer, so the destructor has to take it back. It reports
    // changes only, hence the direct call that follows for the first display.
    CurrentOperator().OnChange = [this] { UpdateOperatorDisplay(); };
    UpdateOperatorDisplay();
}

TOrderMainWindow::~TOrderMainWindow()
{
    // The operator object is reached globally and can change after this window is gone; a callback
    // left behind would then use a destroyed window.
    CurrentOperator().OnChange = nullptr;
}

QWidget *TOrderMainWindow::makeTopBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Each row ties a member pointer to its object name and state, so one loop can create, place
    // and connect all four filters.
    const struct {
        TKWTouchButton **button;
        const char *name;
        int state;
    } filters[] = {{&bt_ShowAll, "bt_ShowAll", -1},
                   {&bt_Null, "bt_Null", 0},
                   {&bt_Use, "bt_Use", 1},
                   {&bt_Destine, "bt_Destine", 2}};
    for (const auto &f : filters) {
        TKWTouchButton *b = BarButton(bar, f.name, QString());
        *f.button = b;
        row->addWidget(b, 2);
        // Copied, because the table is local to this function and the click comes long after it
        // has returned.
        const int state = f.state;
        connect(b, &TKWTouchButton::OnClick, this, [this, state] {
            StateFilter = state;
            RunTouchAction([this] { BuildTableMap(); });
        });
    }
    ed_Find = new QLineEdit(bar);
    ed_Find->setObjectName(QStringLiteral("ed_Find"));
    ed_Find->setMaxLength(20);
    QFont f = ed_Find->font();
    f.setPixelSize(28);
    f.setBold(true);
    ed_Find->setFont(f);
    ed_Find->setMinimumHeight(56);
    // Lets findKey see each key before the edit does, so arrows and Enter can work the map from
    // the search field.
    ed_Find->installEventFilter(this);
    // The keypad picture beside it opens the table-number box.
    MarkOwnKeypad(ed_Find);
    row->addWidget(ed_Find, 2);
    img_KeyBoard = BarButton(bar, "img_KeyBoard", QString());
    img_KeyBoard->SetGlyph(KeyboardPicture());
    img_KeyBoard->setFixedWidth(64);
    row->addWidget(img_KeyBoard);
    connect(img_KeyBoard, &TKWTouchButton::OnClick, this, [this] {
        QString text;
        // A cancelled box does nothing; an entered number takes the same path as the search edit.
        if (InputResText(QStringLiteral("InputTableID"), text))
            FindTable(text);
    });
    return bar;
}

QWidget *TOrderMainWindow::makeBottomBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    bt_BillManage = BarButton(bar, "bt_BillManage", QStringLiteral("收银"), QLatin1Char('/'));
    bt_Setup = BarButton(bar, "bt_Setup", QStringLiteral("参数设置"), QLatin1Char('4'));
    KWTouchButton12 = BarButton(bar, "KWTouchButton12", QStringLiteral("交班"), QLatin1Char('3'));
    DayCloseButton = BarButton(bar, "KWTouchButton15", QStringLiteral("日结"), QLatin1Char('2'));
    SoldOutButton = BarButton(bar, "KWTouchButton17", QStringLiteral("沽清"), QLatin1Char('1'));
    bt_Exit = BarButton(bar, "bt_Exit", QString());
    // The table fixes both the order on the bar and what each touch runs. Rights are asked at the
    // moment of the touch, so a change of operator needs no update of the buttons.
    const struct {
        TKWTouchButton *button;
        std::function<void()> action;
    } buttons[] = {
        {bt_BillManage, OpenCashier},
        {bt_Setup,
         [this] {
             OpenOptionsForm();
             // The form may have switched the area column on or off. Only its visibility follows
             // here; the tiles are filtered anew at the next BuildTableMap.
             tv_Area->setVisible(PosOptions().ShowTableArea);
             // "定时刷新餐台" as the form left it, without a restart.
             ApplyRefreshOption();
         }},
        {KWTouchButton12,
         [] {
             if (CurrentOperator().CanChangeWork())
                 ShowClearing(TClearingKind::HandOver);
         }},
        {DayCloseButton,
         [] {
             if (CurrentOperator().CanDayClosing())
                 ShowClearing(TClearingKind::DayClose);
         }},
        {SoldOutButton,
         [] {
             if (CurrentOperator().CanSaleOut())
                 ShowFoodManage();
         }},
        {bt_Exit, [this] { bt_ExitClick(); }},
    };
    for (const auto &b : buttons) {
        row->addWidget(b.button);
        // The action is copied into the handler, since the table ends with this function.
        connect(b.button, &TKWTouchButton::OnClick, this, [action = b.action] { RunTouchAction(action); });
    }
    return bar;
}

QWidget *TOrderMainWindow::makeStatusBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 2, 0, 2);
    sp_AppVer = new QLabel(gProductTitle + QStringLiteral("v5.3"), bar);
    gs_Site = new QLabel(bar);
    gs_Operator = new QLabel(bar);
    RzStatusPane1 = new QLabel(bar);
    RzClockStatus1 = new QLabel(bar);
    for (QLabel *l : {sp_AppVer, gs_Site, gs_Operator, RzStatusPane1, RzClockStatus1}) {
        l->setStyleSheet(QStringLiteral("color: white;"));
        row->addWidget(l);
    }
    // The stretch goes in after the first four labels, which pushes the clock, the fifth, to the
    // right edge.
    row->insertStretch(4, 1);
    auto *clock = new QTimer(this);
    clock->setInterval(1000);
    const auto tick = [this] { RzClockStatus1->setText(PosClockText(QDateTime::currentDateTime())); };
    connect(clock, &QTimer::timeout, this, tick);
    // Run once by hand, otherwise the clock would stay blank for its first second.
    tick();
    clock->start();
    return bar;
}

// Settings come first because the later steps and the status bar read them. The waits keep the
// first two messages readable; the last step closes without one.
bool TOrderMainWindow::RunWelcome(int waitMs)
{
    QList<TStartupStep> steps{
        {QStringLiteral("正在加载系统参数...."),
         [] {
             LoadStationSettings();
             QApplication::processEvents();
             return true;
         },
         waitMs},
        {QStringLiteral("正在登录短信账户...."),
         [this] {
             // An unset callback skips the SMS login, and the pane takes the label's text as it
             // stands.
             if (StartupServices().LoadSmsSettings)
                 StartupServices().LoadSmsSettings(Label_SMS);
             RzStatusPane1->setText(Label_SMS->text());
             return true;
         },
         waitMs},
        {QStringLiteral("正在更新餐台信息...."),
         [this] {
             QApplication::processEvents();
             LoadAreas();
             BuildTableMap();
             return true;
         },
         0},
    };
    TSplashScreen welcome(steps);
    welcome.Title = QStringLiteral("沃岚触摸屏点菜");
    welcome.exec();
    // The constructor already drew the status bar, but before the settings step, so the site is
    // drawn again here.
    drawStatusBar();
    return gStartupAbort == 0;
}

void TOrderMainWindow::LoadAreas()
{
    tv_Area->BeginUpdate();
    tv_Area->Clear();
    // "All" is put in front with an empty ID. BuildTableMap relies on it being at index 0.
    QList<TMapArea> areas{{QString(), ResText(QStringLiteral("All"))}};
    areas += LoadMapAreas();
    for (const TMapArea &area : areas) {
        TTouchItem *item = tv_Area->Items().Add(area.Name);
        item->ID = area.ID;
        item->SetColor(KWColor(kAreaColor));
        SetTileFont(item);
    }
    tv_Area->EndUpdate();
    tv_Area->SetItemIndex(0);
}

// Called for a filter or area change, by the refresh timer and at start-up. It also takes the
// focus back to the search edit, so a table number can be typed straight away.
void TOrderMainWindow::BuildTableMap()
{
    tv_Area->setVisible(PosOptions().ShowTableArea);
    QString room;
    // Asks whether the column itself is hidden, not whether the window is on screen, so it also
    // holds during the splash. With the column hidden or "All" selected the room stays empty and
    // no area is left out.
    if (tv_Area->isVisibleTo(this) && tv_Area->GetItemIndex() > 0)
        room = tv_Area->GetSelectedItem()->ID;
    // Loaded before the tiles are cleared, so an exception from the query leaves the old map
    // standing and no update half done.
    const QList<TMapTable> tables = LoadMapTables(StateFilter, room);
    tv_Tables->BeginUpdate();
    tv_Tables->Clear();
    for (const TMapTable &table : tables) {
        TTouchItem *item = tv_Tables->Items().Add(MapTileCaption(table));
        item->ID = table.ID;
        item->State = table.State;
        item->SetColor(TableStateColor(table.State));
        SetTileFont(item);
    }
    tv_Tables->EndUpdate();
    tv_Tables->SetItemIndex(-1);
    drawCounts();
    ed_Find->setFocus();
    // The old entry is selected so that the next typed character replaces it.
    ed_Find->selectAll();
}

// Changes state, colour and caption in place, which keeps the page and the selection as they are.
// Tables without a tile are passed over, and no tile is added or removed, even when its new state
// no longer fits the filter.
void TOrderMainWindow::RefreshTables(const QString &list)
{
    for (const TMapTable &table : LoadTableStates(NoticeTableIds(list))) {
        for (int i = 0; i < tv_Tables->Items().Count(); ++i) {
            TTouchItem *item = tv_Tables->Items()[i];
            // The trimmed tile ID is compared, so padding does not prevent a match.
            if (item->ID.trimmed() != table.ID)
                continue;
            item->State = table.State;
            item->SetColor(TableStateColor(table.State));
            item->SetCaption(MapTileCaption(table));
        }
    }
    // The tiles just drawn count again: the filters never show the states as they were.
    drawCounts();
}

void TOrderMainWindow::drawCounts()
{
    // Totals of the whole map, independent of the filter and the area.
    const TMapCounts counts = CountMapTables();
    bt_ShowAll->SetCaption(QStringLiteral("  ") + ResFormat(QStringLiteral("b_AllTable"), {counts.All}));
    bt_Null->SetCaption(QStringLiteral("  ") + ResFormat(QStringLiteral("b_NullTable"), {counts.Free}));
    bt_Use->SetCaption(QStringLiteral("  ") + ResFormat(QStringLiteral("b_UseTable"), {counts.Used}));
    bt_Destine->SetCaption(QStringLiteral("  ") + ResFormat(QStringLiteral("b_Destine"), {counts.Reserved}));
    // The filter in force stands out: the map shows its tables only.
    const std::pair<TKWTouchButton *, int> filters[] = {{bt_ShowAll, -1}, {bt_Null, 0}, {bt_Use, 1}, {bt_Destine, 2}};
    for (const auto &[button, state] : filters) {
        // The normal colour is learned once, from the first button before any has been
        // highlighted. Reading it later could pick up the highlight colour and spread it to the
        // other buttons.
        if (!m_filterColor.isValid())
            m_filterColor = button->Color();
        button->SetColor(state == StateFilter ? kFilterOnColor : m_filterColor);
    }
}

// State -1 marks a table that was not found. Otherwise the ID and state just read are passed on,
// not the typed text or what a tile shows.
void TOrderMainWindow::FindTable(const QString &text)
{
    const TMapTable table = FindMapTable(text);
    // A search that finds no table says so: the person waits for a screen otherwise.
    if (table.State == -1)
        return ErrorResFmt(QStringLiteral("NotFindTable"), {text.trimmed()});
    ActOnTable(table.ID, table.State);
}

void TOrderMainWindow::UpdateOperatorDisplay()
{
    const TOperator &op = CurrentOperator();
    // An empty operator ID means nobody is logged in; bt_ExitClick uses the same test, so the
    // caption matches what the button does.
    const bool in = !op.ID.isEmpty();
    bt_Exit->SetCaption(ResText(in ? QStringLiteral("TOperator.Logout") : QStringLiteral("Exit")));
    for (TKWTouchButton *b : {bt_BillManage, bt_Setup, bt_Exit, KWTouchButton12, DayCloseButton, SoldOutButton})
        b->SetTitle(in ? op.Name : QString());
    drawStatusBar();
}

// Reads the options and the operator anew each time, so it can be called after either changes.
// Site 3 named Hall shows as " [3]Hall " after the site label.
void TOrderMainWindow::drawStatusBar()
{
    gs_Site->setText(QStringLiteral(" ") + ResText(QStringLiteral("Bar_Site")) + QStringLiteral(" [")
                     + PosOptions().SiteID + QStringLiteral("]") + PosOptions().SiteName + QStringLiteral(" "));
    const TOperator &op = CurrentOperator();
    const QString user = ResText(QStringLiteral("Bar_User"));
    gs_Operator->setText(op.ID.isEmpty() ? QStringLiteral(" ") + user + QStringLiteral(" ")
                                               + ResText(QStringLiteral("Bar_NotLogin")) + QStringLiteral(" ")
                                         : QStringLiteral(" ") + user + QStringLiteral(" [") + op.ID
                                               + QStringLiteral("]") + op.Name + QStringLiteral(" "));
}

// With an operator logged in, the touch only logs out; leaving the program takes a second one.
// That one asks for a login when ExitCheckUser is set, else for a plain confirmation.
void TOrderMainWindow::bt_ExitClick()
{
    TOperator &op = CurrentOperator();
    if (!op.ID.isEmpty()) {
        op.Logout();
        return;
    }
    if (PosOptions().ExitCheckUser) {
        // An empty ID means the login did not succeed, and the window stays open.
        if (!LoginByCheckUser().ID.isEmpty())
            close();
        return;
    }
    if (AskRes(QStringLiteral("ExitApp"), 1) == prOK)
        close();
}

void TOrderMainWindow::RefreshTimerTick()
{
    // Stopped while the map is rebuilt, so a slow query or an open message cannot let further
    // ticks pile up. The next 30 seconds count from the end of the rebuild.
    Timer_RefreshTable->stop();
    RunTouchAction([this] { BuildTableMap(); });
    Timer_RefreshTable->start();
}

bool TOrderMainWindow::event(QEvent *event)
{
    if (event->type() != WM_REFRESHTABLE)
        return TTouchForm::event(event);
    // Taken and cleared first: ids added during the refresh then wait for their own event and are
    // not lost.
    const QString pending = gPendingTables;
    gPendingTables.clear();
    RunTouchAction([&] { RefreshTables(pending); });
    // An order screen open over the map follows its bill as the tiles do.
    FollowTableNotice(NoticeTableIds(pending));
    return true;
}

void TOrderMainWindow::showEvent(QShowEvent *event)
{
    TTouchForm::showEvent(event);
    // The timer's option is applied at each showing, which is also where the timer first starts.
    ApplyRefreshOption();
}

void TOrderMainWindow::ApplyRefreshOption()
{
    // Straight from the file: the options form writes this key alone, at once.
    const TIniFile ini(PosOptions().AppPath + QStringLiteral("Default.ini"));
    // A missing key counts as off. Calling start() on a running timer begins its 30 seconds again.
    if (ini.ReadBool(QStringLiteral("TouchScreen"), QStringLiteral("FRefreshTable"), false))
        Timer_RefreshTable->start();
    else
        Timer_RefreshTable->stop();
}

void TOrderMainWindow::closeEvent(QCloseEvent *event)
{
    // No rebuild should start once the window is closing.
    Timer_RefreshTable->stop();
    if (PosOptions().ExitShutDown)
        ShutDownComputer();
    // Not the dialog's own close, which would answer "rejected".
    event->accept();
}

void TOrderMainWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape would otherwise reject the dialog and so close the main window past the questions in
    // bt_ExitClick.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    TTouchForm::keyPressEvent(event);
}

bool TOrderMainWindow::FormKeyPress(QKeyEvent *event)
{
    const QString text = event->text();
    // The digits 1 to 4 are also hot keys of the bottom bar. While the search edit has the focus
    // they stay text, so typing table 12 opens nothing; "/" is not a letter or digit and still
    // goes to the base form.
    if (focusWidget() == ed_Find && text.size() == 1 && text.at(0).isLetterOrNumber() && FindKeyAllowed(text.at(0)))
        return false;
    return TTouchForm::FormKeyPress(event);
}

bool TOrderMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ed_Find && event->type() == QEvent::KeyPress)
        return findKey(static_cast<QKeyEvent *>(event));
    return TTouchForm::eventFilter(watched, event);
}

// Returning true keeps the key from the edit. Page and arrow keys therefore turn the map's pages
// or move through the areas, and Left and Right do not move the caret.
bool TOrderMainWindow::findKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_Left: tv_Tables->PriorPage(); return true;
    case Qt::Key_PageDown:
    case Qt::Key_Right: tv_Tables->NextPage(); return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int index = tv_Area->GetItemIndex();
        const bool up = event->key() == Qt::Key_Up;
        if (tv_Area->isVisibleTo(this) && (up ? index > 0 : index < tv_Area->Items().Count())) {
            tv_Area->SetItemIndex(up ? index - 1 : index + 1);
            // Posted, so the click is handled after this key event has returned and not inside it.
            // Qt deletes the event once it is delivered.
            QCoreApplication::postEvent(tv_Area, new TTouchItemClickEvent(tv_Area->GetItemIndex()));
        }
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The text is taken and the edit emptied before the search, which may open another screen.
        // A blank entry is cleared without a search, and Enter still counts as handled.
        const QString text = ed_Find->text();
        ed_Find->clear();
        if (!text.trimmed().isEmpty())
            RunTouchAction([&] { FindTable(text); });
        return true;
    }
    default: break;
    }
    const QString text = event->text();
    // "-" is swallowed here, while "a" goes on to the edit. Keys without text, such as Shift, pass
    // as well.
    return !text.isEmpty() && !FindKeyAllowed(text.at(0));
}
