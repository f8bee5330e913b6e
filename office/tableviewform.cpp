/*
 * Paints the tables of one room, or of the linked or shared ones, as a single picture beside a
 * page of details for the selected table and a page of the day's figures. Reload rebuilds the tabs
 * and calls Draw, which fills Tiles and Groups and paints them into m_picture; SelectTile and
 * RefreshListedTables later repaint single tiles in that same picture. Tabs, mouse and arrow keys
 * lead to Draw, SelectTile or SelectPanelTile. Showing the form sets gMainWindow, starts the
 * listener and loads the map, and hiding it undoes the first two. The labels of both pages live in
 * m_values, keyed by caption.
 */
#include "office/tableviewform.h"

#include "controls/kwroomview.h"
#include "foundation/formregistry.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "tablemap/billstrip.h"
#include "tablemap/mapimage.h"
#include "tablemap/tilepainter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <cmath>

namespace {

// These captions are also the keys of m_values, inner spaces included. ShowDetails looks its
// labels up by the same strings and uses the result unchecked, so a caption changed here must
// change there too.
const QStringList kDetailCaptions{QStringLiteral("餐    厅"), QStringLiteral("餐    台"), QStringLiteral("最低消费"),
                                  QStringLiteral("餐台人数"), QStringLiteral("状    态"), QStringLiteral("开台时间"),
                                  QStringLiteral("已用时间"), QStringLiteral("消费金额"), QStringLiteral("备    注")};
// The keys that ReadTableFigures returns must all be in this list, because RefreshFigures writes
// to the label of each key without a null check. No caption may repeat one of kDetailCaptions,
// since both pages fill one map.
const QStringList kFigureCaptions{
    QStringLiteral("餐台总数"), QStringLiteral("当前空闲"), QStringLiteral("当前开台"), QStringLiteral("当前预订"),
    QStringLiteral("当前脏台"), QStringLiteral("当前停用"), QStringLiteral("翻 台 率"), QStringLiteral("上 座 率"),
    QStringLiteral("人均消费"), QStringLiteral("最高消费"), QStringLiteral("已结台数"), QStringLiteral("已结人数"),
    QStringLiteral("已结金额"), QStringLiteral("未结台数"), QStringLiteral("未结人数"), QStringLiteral("未结金额")};

// A whole percentage of part / whole; "0%" without a whole.
QString Percent(int part, int whole)
{
    // Multiplying by 100.0 makes the division a floating-point one: 7 of 12 gives 58.33 and so
    // "58%". The result is not capped, and a turnover above 100% is a normal value.
    return QString::number(whole <= 0 ? 0 : qRound(part * 100.0 / whole)) + QLatin1Char('%');
}

// Builds one page as a form of caption and empty label, and enters each label in `values` under
// its bare caption, without the colon that the page shows. The page has no parent until the caller
// adds it to the tab widget, which then owns it.
QWidget *CaptionPage(const QStringList &captions, QMap<QString, QLabel *> &values)
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    for (const QString &caption : captions) {
        auto *value = new QLabel(page);
        value->setObjectName(caption);
        values.insert(caption, value);
        form->addRow(caption + QStringLiteral("："), value);
    }
    return page;
}

} // namespace

// Gets all the figures with one statement, so they come back as a single row: the table counts by
// tState, `s` for what was settled today and `o` for the bills still open. The texts are formatted
// here, ready for the labels. A failing query throws to the caller.
QMap<QString, QString> ReadTableFigures(const QDateTime &now)
{
    TQuery q;
    // The lateral subquery folds the bills of one ReckonBF row into one count and one guest sum,
    // so a settlement covering three bills still adds its bIncomeM once; a plain join would add it
    // three times. The coalesce calls turn the null sums of a day without business into 0. The
    // bounds are texts to the minute: at 14:35 the range runs from 00:00 to 14:35 of that day.
    TSqlHelper().OpenQueryParams(
        q,
        QStringLiteral(
            "select"
            " (select count(*) from TableInfo) as Total,"
            " (select count(*) from TableInfo where tState = 0) as Free,"
            " (select count(*) from TableInfo where tState = 1) as Occupied,"
            " (select count(*) from TableInfo where tState = 2) as Reserved,"
            " (select count(*) from TableInfo where tState = 3) as Dirty,"
            " (select count(*) from TableInfo where tState = 4) as Disabled,"
            " s.Settled, s.SettledGuests, s.SettledMoney, s.Highest, o.OpenBills, o.OpenGuests, o.OpenMoney"
            " from (select coalesce(sum(f.Bills), 0) as Settled, coalesce(sum(f.Guests), 0) as SettledGuests,"
            "        coalesce(sum(r.bIncomeM), 0) as SettledMoney, coalesce(max(r.bIncomeM), 0) as Highest"
            "       from ReckonBF r cross join lateral (select count(*) as Bills, coalesce(sum(bManNum), 0) as Guests"
            "                                          from BillInfo where bDocNo = r.bDocNo) f"
            "       where r.bDate >= :today and r.bDate <= :now) s,"
            "      (select count(*) as OpenBills, coalesce(sum(bManNum), 0) as OpenGuests,"
            "        coalesce(sum((select sum(dAgioPrice * dGoodsNum) from BillDetail where dBillID = bID)), 0) as OpenMoney"
            "       from BillInfo where bInRoom = 1) o"),
        {TParameterMap(QStringLiteral("today"),
                       now.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00")),
         TParameterMap(QStringLiteral("now"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm")))});
    auto number = [&](const char *field) { return q.FieldByName(QString::fromLatin1(field)).AsInteger(); };
    auto money = [&](const char *field) {
        return Money::FromVariant(q.FieldByName(QString::fromLatin1(field)).Value());
    };
    const int total = number("Total");
    const int settledGuests = number("SettledGuests");
    QMap<QString, QString> f;
    f.insert(QStringLiteral("餐台总数"), QString::number(total));
    f.insert(QStringLiteral("当前空闲"), QString::number(number("Free")));
    f.insert(QStringLiteral("当前开台"), QString::number(number("Occupied")));
    f.insert(QStringLiteral("当前预订"), QString::number(number("Reserved")));
    f.insert(QStringLiteral("当前脏台"), QString::number(number("Dirty")));
    f.insert(QStringLiteral("当前停用"), QString::number(number("Disabled")));
    // Turnover counts the settled and the open bills against the tables in use: 30 settled and 6
    // open bills on 40 tables, 4 of them disabled, give 36 / 36 = "100%". The occupancy below
    // divides by all tables, the disabled ones included.
    f.insert(QStringLiteral("翻 台 率"), Percent(number("Settled") + number("OpenBills"), total - number("Disabled")));
    f.insert(QStringLiteral("上 座 率"), Percent(number("Occupied"), total));
    // Average per settled guest: 960 taken from 24 guests shows 40. Without guests a zero amount
    // is shown, which avoids the division by zero.
    f.insert(QStringLiteral("人均消费"), settledGuests == 0
                                             ? MoneyText(Money())
                                             : MoneyText(money("SettledMoney") / Money::FromInt(settledGuests)));
    f.insert(QStringLiteral("最高消费"), MoneyText(money("Highest")));
    f.insert(QStringLiteral("已结台数"), QString::number(number("Settled")));
    f.insert(QStringLiteral("已结人数"), QString::number(settledGuests));
    f.insert(QStringLiteral("已结金额"), MoneyText(money("SettledMoney")));
    f.insert(QStringLiteral("未结台数"), QString::number(number("OpenBills")));
    f.insert(QStringLiteral("未结人数"), QString::number(number("OpenGuests")));
    f.insert(QStringLiteral("未结金额"), MoneyText(money("OpenMoney")));
    return f;
}

// Builds the widgets and wires the signals, but loads no tiles: the map needs the viewport's
// width, so it waits for showEvent. The figures need no layout and are read at the end.
TTableViewForm::TTableViewForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("frm_TableInfo"));
    setWindowTitle(QStringLiteral("餐台信息"));
    Sizeable = true;
    resize(900, 560);
    auto *layout = new QHBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFixedWidth(220);
    QWidget *state = CaptionPage(kDetailCaptions, m_values);
    KWCheckBox1 = new QCheckBox(QStringLiteral("每隔1分钟刷新一次"), state);
    KWCheckBox1->setObjectName(QStringLiteral("KWCheckBox1"));
    // The cast relies on CaptionPage giving its page a QFormLayout. Row 0 puts the check box above
    // the captions.
    static_cast<QFormLayout *>(state->layout())->insertRow(0, KWCheckBox1);
    PageControl1->addTab(state, QStringLiteral(" 餐台状态 "));
    PageControl1->addTab(CaptionPage(kFigureCaptions, m_values), QStringLiteral(" 数据统计 "));
    layout->addWidget(PageControl1);

    auto *right = new QVBoxLayout;
    tc_Table = new QTabBar(this);
    tc_Table->setObjectName(QStringLiteral("tc_Table"));
    right->addWidget(tc_Table);
    sb_Table = new TKWRoomView(this);
    sb_Table->setObjectName(QStringLiteral("sb_Table"));
    sb_Table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sb_Table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The map lies in the scrolled content, while the bill panel is a child of the viewport
    // itself. The panel's position is therefore in viewport coordinates, which is why SelectTile
    // hands Strip.Build the negative scroll offset.
    img_Table = new TMapImage(sb_Table->Content());
    img_Table->setObjectName(QStringLiteral("img_Table"));
    img_Join = new TMapImage(sb_Table->viewport());
    img_Join->setObjectName(QStringLiteral("img_Join"));
    img_Join->hide();
    // The mouse handlers give sb_Table the focus, so the key presses arrive there. The filter sees
    // them before the scroll area can use the arrows for scrolling.
    sb_Table->installEventFilter(this);
    right->addWidget(sb_Table, 1);
    layout->addLayout(right, 1);

    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("刷新界面"), this, [this] { Reload(); });
    QMenu *show = menu->addMenu(QStringLiteral("显示方式"));
    const QStringList items{QStringLiteral("显示所有"), QStringLiteral("显示空闲"), QStringLiteral("显示占用"),
                            QStringLiteral("显示预订"), QStringLiteral("显示脏台"), QStringLiteral("显示禁用")};
    for (int i = 0; i < items.size(); ++i) {
        QAction *a = show->addAction(items[i]);
        a->setCheckable(true);
        a->setChecked(i == 0);
        // A click on a checkable action toggles it, so clicking the current choice would uncheck
        // it; the loop sets the marks afresh and leaves exactly the clicked one checked.
        // setChecked doesn't emit triggered, so the handler isn't entered again.
        connect(a, &QAction::triggered, this, [this, show, a, i] {
            for (QAction *other : show->actions())
                other->setChecked(other == a);
            // Item 0, "显示所有", becomes -1 for no filter; the others become the tState value they
            // name, such as item 2, "显示占用", giving 1 for occupied.
            StateFilter = i - 1;
            Draw();
        });
    }
    img_Table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(img_Table, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(img_Table->mapToGlobal(at)); });
    connect(img_Table, &TMapImage::MouseDown, this, [this](int x, int y) {
        sb_Table->setFocus();
        SelectTile(HitTestTile(Tiles, x, y, 0));
    });
    connect(img_Join, &TMapImage::MouseDown, this, [this](int x, int y) {
        sb_Table->setFocus();
        SelectPanelTile(Strip.TileAt(x, y));
    });
    // The last two tabs are the fixed ones that Reload adds after the rooms. With 5 rooms there
    // are 7 tabs: 0 to 4 are rooms, 5 shows linked bills and 6 shared tables. While the form is
    // hidden nothing is drawn, as showEvent loads the map anyway.
    connect(tc_Table, &QTabBar::currentChanged, this, [this](int index) {
        HidePanel();
        if (!isVisible() || index < 0)
            return;
        const int count = tc_Table->count();
        ViewMode = index == count - 2 ? mvLinkedBills : index == count - 1 ? mvSharedTables : mvPlain;
        Draw();
    });

    Timer1 = new QTimer(this);
    Timer1->setInterval(60000);
    // The timer is stopped during the redraw, so the next minute counts from its end. A redraw
    // also drops the selection and closes the bill panel.
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        Draw();
        Timer1->start();
    });
    connect(KWCheckBox1, &QCheckBox::toggled, this, [this](bool on) { on ? Timer1->start() : Timer1->stop(); });
    tmr_RefreshLabel = new QTimer(this);
    tmr_RefreshLabel->setInterval(60000);
    connect(tmr_RefreshLabel, &QTimer::timeout, this, [this] { RefreshFigures(); });
    // Needs both pages' labels and tmr_RefreshLabel to exist, since it writes to the former and
    // starts the latter.
    RefreshFigures();
}

// Repeats the check of hideEvent because a form destroyed while visible doesn't reach its own
// hideEvent: this class's part is already gone when QWidget's destructor hides the widget.
TTableViewForm::~TTableViewForm()
{
    // A freed view must not receive the next table change.
    if (gMainWindow == this)
        gMainWindow = nullptr;
}

// Returns null for a caption that is on neither page; the spaces inside a caption count.
QLabel *TTableViewForm::Value(const QString &caption) const
{
    return m_values.value(caption);
}

// The listener is set up before Reload reads the tables, so that a change made during the read can
// still be heard. An existing listener is kept if a second show comes without a hide between.
void TTableViewForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    gMainWindow = this;
    if (!m_tables)
        m_tables = std::make_unique<TTablesListener>();
    Reload();
}

void TTableViewForm::hideEvent(QHideEvent *event)
{
    // A closed tab hides and detaches its form: the table changes go nowhere until it shows.
    if (gMainWindow == this)
        gMainWindow = nullptr;
    m_tables.reset();
    TBaseForm::hideEvent(event);
}

// The tiles are laid out for the viewport's width, so a new size needs a full Draw. Sizes set
// before the form is visible are skipped; showEvent draws with the final one.
void TTableViewForm::resizeEvent(QResizeEvent *event)
{
    TBaseForm::resizeEvent(event);
    if (parentWidget() && isVisible())
        Draw();
}

// Takes the table-refresh message: first the changed tiles, then the figures, since a changed
// table state alters the counts as well. Returning true ends the handling of the event here.
bool TTableViewForm::event(QEvent *event)
{
    if (event->type() == WM_REFRESHTABLE) {
        RefreshListedTables();
        RefreshFigures();
        return true;
    }
    return TBaseForm::event(event);
}

// A key that MapKeyDown has used is swallowed; the others go on to the scroll area.
bool TTableViewForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == sb_Table && event->type() == QEvent::KeyPress && MapKeyDown(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return TBaseForm::eventFilter(watched, event);
}

// Repaints just the tables named in gPendingTables and keeps the rest of the picture, the scroll
// position and the selection. In the grouped modes one changed table can alter a whole group, so
// there everything is drawn again.
void TTableViewForm::RefreshListedTables()
{
    if (ViewMode != mvPlain) {
        gPendingTables.clear();
        Draw();
        return;
    }
    // A list that arrives during a Draw stays in gPendingTables for the next refresh.
    if (gPendingTables.isEmpty() || m_drawing)
        return;
    // Cuts off the last character of the list, which the check above has shown not to be empty.
    // The list is cleared before the read, so ids added afterwards belong to the next refresh.
    const QString ids = gPendingTables.left(gPendingTables.size() - 1);
    gPendingTables.clear();
    // Saved now because SelectTile below hides the panel and clears Strip.
    const bool panelShown = PanelShown();
    const int panelIndex = Strip.Index;
    TMapScope scope;
    scope.StateFilter = StateFilter;
    scope.RoomId = m_roomIds.value(tc_Table->currentIndex());
    try {
        const QList<int> touched = RefreshTiles(Tiles, ids, scope);
        for (int i : touched)
            PaintTile(m_picture, Tiles[i], MapTileLook(Tiles[i], i == SelectedTile, i == SelectedTile, true));
        img_Table->SetPicture(m_picture, m_picture.width(), m_picture.height());
        // If the selected table changed, its details and panel are stale, so it is selected again.
        // SelectTile opens the panel at bill 0; the earlier bill is then restored, limited to
        // those left: index 3 with 3 bills remaining becomes 2. If the table no longer has a
        // panel, that step is skipped.
        if (touched.contains(SelectedTile)) {
            SelectTile(SelectedTile);
            if (panelShown && PanelShown())
                SelectPanelTile(std::min(panelIndex, int(Strip.Tiles.size()) - 1));
        }
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
}

// Reads the rooms before touching the tabs, so a failed read leaves the old tabs and map in place.
void TTableViewForm::Reload()
{
    try {
        const QList<TRoomTab> rooms = ReadRoomTabs();
        const int current = tc_Table->currentIndex();
        // Without the blocker, removing and adding tabs would emit currentChanged and draw the map
        // repeatedly from half-built tabs. It ends with the try block, before Draw.
        const QSignalBlocker block(tc_Table);
        while (tc_Table->count() > 0)
            tc_Table->removeTab(0);
        // m_roomIds runs parallel to the room tabs. The two fixed tabs have no entry, so value()
        // gives an empty id for them.
        m_roomIds.clear();
        for (const TRoomTab &room : rooms) {
            tc_Table->addTab(QStringLiteral("  ") + room.Name + QStringLiteral("  "));
            m_roomIds << room.Id;
        }
        tc_Table->addTab(QStringLiteral("  关联 | 团体  "));
        tc_Table->addTab(QStringLiteral("  拼桌 | 搭台  "));
        // Keeps the tab position where possible. On the first load the index is -1 and becomes 0;
        // index 6 with only 5 tabs left becomes 4. The two fixed tabs keep the upper bound at 1 or
        // more.
        tc_Table->setCurrentIndex(std::clamp(current, 0, tc_Table->count() - 1));
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    Draw();
}

// Loads and paints the whole map for the current tab, mode and filter, and starts without a
// selection. Does nothing until Reload has found a room, or while another Draw is running.
void TTableViewForm::Draw()
{
    if (m_roomIds.isEmpty() || m_drawing)
        return;
    m_drawing = true;
    HidePanel();
    // SelectedTile and the panel refer to the old Tiles, so they are reset together with the list;
    // a kept index could point at a different table after the load.
    Tiles.clear();
    Groups.clear();
    SelectedTile = -1;
    ShowDetails(nullptr);
    TMapScope scope;
    scope.ViewMode = ViewMode;
    scope.StateFilter = StateFilter;
    scope.RoomId = m_roomIds.value(tc_Table->currentIndex());
    const int width = sb_Table->viewport()->width();
    try {
        const int height = LoadTableMap(scope, width, Tiles, Groups);
        // The picture is at least as high as the viewport, so a room with few tables still fills
        // the visible area.
        m_picture = NewMapImage(width, std::max(height, sb_Table->viewport()->height()));
        // The group boxes are painted first so that the tiles lie on top of them. The block also
        // ends the painter before PaintTile gets the image, as a paint device takes one active
        // painter at a time.
        if (ViewMode != mvPlain) {
            QPainter canvas(&m_picture);
            canvas.setFont(QFont(gCurTableBox.FontName, gCurTableBox.FontSize));
            DrawGroupBoxes(Groups, canvas, TGroupBandStyle::BackOffice);
        }
        for (const TTableInfo &tile : Tiles)
            PaintTile(m_picture, tile, MapTileLook(tile, false, false, ViewMode == mvPlain));
        img_Table->SetPicture(m_picture, width, m_picture.height());
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    m_drawing = false;
}

// Moves the selection by repainting two tiles, the old one plain and the new one selected, and
// then shows either the table's details or its bill panel. An index outside Tiles, such as a click
// beside the tiles, changes nothing.
void TTableViewForm::SelectTile(int index)
{
    if (index < 0 || index >= Tiles.size())
        return;
    HidePanel();
    if (SelectedTile >= 0 && SelectedTile < Tiles.size())
        PaintTile(m_picture, Tiles[SelectedTile], MapTileLook(Tiles[SelectedTile], false, false, ViewMode == mvPlain));
    SelectedTile = index;
    const TTableInfo &tile = Tiles[index];
    PaintTile(m_picture, tile, MapTileLook(tile, true, true, ViewMode == mvPlain));
    img_Table->SetPicture(m_picture, m_picture.width(), m_picture.height());
    // Only a shared table with at least one open bill, seen in a room's tab, gets the panel. The
    // other cases show the tile's own details.
    if (ViewMode != mvPlain || !tile.Shared || tile.SubBillCount < 1) {
        ShowDetails(&tile);
        return;
    }
    // The details now belong to a single bill, so they stay empty until SelectPanelTile fills
    // them. If the strip can't be built, the table remains selected with empty details.
    ShowDetails(nullptr);
    try {
        if (!Strip.Build(tile, m_picture, -sb_Table->ViewTop(), sb_Table->viewport()->size()))
            return;
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    // Moved before SelectPanelTile puts the strip into it, so the panel doesn't appear at its
    // previous place first.
    img_Join->move(Strip.Position);
    SelectPanelTile(0);
}

// The strip's own selection changes first, because ShowBillStrip then puts the strip with the new
// mark into img_Join. An index outside the strip is ignored.
void TTableViewForm::SelectPanelTile(int index)
{
    if (index < 0 || index >= Strip.Tiles.size())
        return;
    Strip.Select(index);
    ShowBillStrip(img_Join, Strip);
    ShowDetails(&Strip.Tiles[index]);
}

bool TTableViewForm::PanelShown() const
{
    // isHidden reads the panel's own flag; isVisible would also be false whenever the form around
    // it is hidden.
    return !img_Join->isHidden();
}

// Hides the image and clears the strip in one step, so that PanelShown and Strip stay in
// agreement.
void TTableViewForm::HidePanel()
{
    img_Join->hide();
    Strip.Clear();
}

// While the bill panel shows, it gets the keys and the map's selection can't move. The result
// tells eventFilter whether to swallow the key.
bool TTableViewForm::MapKeyDown(int key)
{
    if (PanelShown()) {
        if (key == Qt::Key_Escape || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            HidePanel();
            return true;
        }
        if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        SelectPanelTile(Strip.KeyTarget(key));
        return true;
    }
    int margin = 0;
    const int target = MapKeyTarget(Tiles, SelectedTile, key, ViewMode, sb_Table->viewport()->width(), margin);
    // Without a target, as at the edge of the map, an arrow key still counts as used; otherwise
    // the scroll area would scroll the map away from the selected tile.
    if (target < 0)
        return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Scrolls before selecting, because SelectTile places the bill panel by the current scroll
    // offset.
    const int top = MapTopShowing(Tiles[target].Rect, sb_Table->ViewTop(), sb_Table->viewport()->height(), margin);
    if (top != sb_Table->ViewTop())
        sb_Table->verticalScrollBar()->setValue(top);
    SelectTile(target);
    return true;
}

// Clears every detail first, so nothing of the previous table remains in fields that the new one
// doesn't fill. Null just clears the page.
void TTableViewForm::ShowDetails(const TTableInfo *tile)
{
    for (const QString &caption : kDetailCaptions)
        m_values.value(caption)->clear();
    if (!tile)
        return;
    m_values.value(QStringLiteral("餐    厅"))
        ->setText(QStringLiteral("[") + tile->RoomId + QStringLiteral("] ") + tile->RoomName);
    m_values.value(QStringLiteral("餐    台"))
        ->setText(QStringLiteral("[") + tile->TableId + QStringLiteral("] ") + tile->TableName);
    m_values.value(QStringLiteral("最低消费"))->setText(MoneyText(tile->MinCharge));
    m_values.value(QStringLiteral("餐台人数"))->setText(QStringLiteral("%1/%2").arg(tile->Guests).arg(tile->Seats));
    m_values.value(QStringLiteral("状    态"))->setText(GetTableStateName(tile->State));
    // The fields below describe a bill, so a table that isn't occupied or has no bill id leaves
    // them blank.
    if (tile->State != tsOccupied || tile->BillId.isEmpty())
        return;
    // Drops the first two characters; in a time that starts with a four-digit year these are the
    // century.
    m_values.value(QStringLiteral("开台时间"))->setText(tile->OpenTime.mid(2));
    m_values.value(QStringLiteral("已用时间"))->setText(ElapsedText(tile->OpenTime, CurrentDateTime()));
    m_values.value(QStringLiteral("备    注"))->setText(tile->Memo);
    // The amount is read afresh for this one bill, 0 if it has no lines. If the read fails, the
    // other details stay and the amount remains blank.
    try {
        TQuery q;
        TSqlHelper().OpenQueryParams(q,
                                     QStringLiteral("select coalesce(sum(dAgioPrice * dGoodsNum), 0) as m"
                                                    " from BillDetail where dBillID = :bill"),
                                     {TParameterMap(QStringLiteral("bill"), tile->BillId)});
        m_values.value(QStringLiteral("消费金额"))->setText(MoneyText(Money::FromVariant(q.Fields(0).Value())));
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
}

// The labels are written only after the whole read has succeeded, so a failure leaves the previous
// figures standing. The timer restarts after the catch, and so tries again a minute later in
// either case.
void TTableViewForm::RefreshFigures()
{
    tmr_RefreshLabel->stop();
    try {
        const QMap<QString, QString> figures = ReadTableFigures(CurrentDateTime());
        for (auto it = figures.begin(); it != figures.end(); ++it)
            m_values.value(it.key())->setText(it.value());
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    tmr_RefreshLabel->start();
}

// Makes the form available by its class name; each call of the factory gives a new form without a
// parent.
void RegisterTableView()
{
    RegisterFormClass(QStringLiteral("Tfrm_TableInfo"), [] { return new TTableViewForm; });
}
