/*
 * Lists ordered dishes for the kitchen's pass, as a grid or as cards, and moves them from state to
 * state. RefreshKitchenList reads the filter bar, runs the query and hands the rows to the views;
 * the cards always get them, the grid only while it is shown, and m_listBehind remembers that it
 * is owed them. A command takes its dish from CurrentDish, lets the service change it, refreshes,
 * and finds the dish again by its line id through LocateLine, because its row may have moved. A
 * timer repeats the refresh while the box is ticked.
 */
#include "desk/kitchen/cookroomform.h"

#include "controls/kwcheckbox.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwpngbutton.h"
#include "controls/kwpopup.h"
#include "controls/lookups/lookupfillers.h"
#include "desk/kitchen/cookcardview.h"
#include "desk/kitchen/cookroomslip.h"
#include "desk/deskregistry.h"
#include "devices/foresetting/frontdesksettingsform.h"
#include "devices/foresetting/ticketpage.h"
#include "service/orderops.h"
#include "devices/kitchentickets.h"
#include "core/dblink.h"
#include "core/globals.h"
#include "foundation/housegrid.h"
#include "core/inifile.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "foundation/waitcursor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kAutoRefreshMs = 60000;
const QString kAll = QStringLiteral("全部");
const QString kFormSection = QStringLiteral("F_CookRoom");
// The display mode is stored under this key, so renaming it loses the user's choice.
const QString kModeKey = QStringLiteral("KWComboBox1");

// A tool bar picture: the command's name on the screen's teal.
QImage PassButtonPicture(const QString &caption)
{
    QImage image(72, 46, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x3A, 0x8A, 0x88));
    p.setBrush(QColor(0x4F, 0xAF, 0xAD));
    // With the half-pixel offsets the one-pixel outline covers whole pixels and stays sharp under
    // antialiasing.
    p.drawRoundedRect(QRectF(1.5, 1.5, 69, 43), 6, 6);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, caption);
    return image;
}

QLabel *FilterCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QList<TGridColumn> ListColumns()
{
    // The field name ties a column to a field of the list's query and is plain Latin-1; the
    // caption is Chinese and has to be decoded as UTF-8.
    const auto column = [](const char *field, const char *caption, int width) {
        TGridColumn c;
        c.FieldName = QLatin1String(field);
        c.Caption = QString::fromUtf8(caption);
        c.Width = width;
        return c;
    };
    return {column("dBeginTime", "点菜时间", 140), column("bRoomID", "所在餐厅", 70),
            column("bTableID", "点餐餐台", 70),    column("dGoodsID", "菜品编号", 80),
            column("dGoodsName", "菜品名称", 140), column("dGoodsNum", "点菜数量", 70),
            column("dQuickCount", "催菜次数", 70), column("dGoodsUnit", "菜品单位", 70),
            column("dMemo", "制作要求", 160),      column("sGoodsState", "出品状态", 170),
            column("sWaiting", "点菜状态", 70)};
}

} // namespace

// Builds the controls and restores the settings; the filter boxes and the list are filled by the
// first showEvent.
TCookRoomForm::TCookRoomForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_CookRoom"));
    setWindowTitle(QStringLiteral("出品划菜"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    Sizeable = true;
    resize(1024, 700);

    grdList = new THouseGrid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->SetColumns(ListColumns());
    grdList->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdList->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    grdCards = new TCookCardView(this);
    grdCards->setObjectName(QStringLiteral("grdCards"));
    lb_Count = new QLabel(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // The two bars create cb_AutoRefresh and KWComboBox1, which the rest of the constructor uses,
    // and MakeMenu needs both views to exist.
    layout->addWidget(MakeToolbar());
    layout->addWidget(MakeFilterBar());
    layout->addWidget(grdList, 1);
    layout->addWidget(grdCards, 1);
    layout->addWidget(lb_Count);
    MakeMenu();

    tm_AutoRefresh = new QTimer(this);
    tm_AutoRefresh->setInterval(kAutoRefreshMs);
    connect(tm_AutoRefresh, &QTimer::timeout, this, [this] {
        if (!cb_AutoRefresh->Checked())
            return;
        // Stopped during the refresh because an error dialog runs its own event loop, in which the
        // timer could fire again behind the message. Starting it afterwards gives a full 60
        // seconds until the next refresh.
        tm_AutoRefresh->stop();
        RefreshKitchenList();
        tm_AutoRefresh->start();
    });

    KWPopUp1 = new TKWPopUp(this);
    KWPopUp1->ScrollSpeed = 40;

    PrepareGrids(this);
    cb_AutoRefresh->SetCheckedWithoutClick(ReadSettingBool(QStringLiteral("AutoRefresh"), true));
    // The tick was restored without a click, so the timer has to be brought in line by hand.
    SyncAutoRefresh();
    // Cards are the default: only a stored 0 chooses the grid, and a missing settings file or any
    // other value gives 1.
    const int mode = gSettingsIni ? gSettingsIni->ReadInteger(kFormSection, kModeKey, 1) : 1;
    KWComboBox1->SetItemIndex(mode == 0 ? 0 : 1);
    // Called directly so that the right view is shown whether or not setting the index raised a
    // change event.
    ShowDisplayMode(KWComboBox1->ItemIndex());
}

// With an empty key the button gets neither a key label nor a key in its tooltip; with one the
// tooltip reads like 刷新(F4).
TKWPNGButton *TCookRoomForm::ToolButton(const QString &caption, const QString &key)
{
    auto *button = new TKWPNGButton(this);
    button->SetPicture(PassButtonPicture(caption));
    button->setFixedSize(76, 52);
    button->setToolTip(key.isEmpty() ? caption : caption + QStringLiteral("(") + key + QStringLiteral(")"));
    // A click leaves the focus where it was, so the user can go on typing in the goods box.
    button->setFocusPolicy(Qt::NoFocus);
    if (!key.isEmpty()) {
        button->SetHotKey(key);
        button->SetShowHotKey(gShowHotKey);
    }
    return button;
}

QWidget *TCookRoomForm::MakeToolbar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    btnRefresh = ToolButton(QStringLiteral("刷新"), QStringLiteral("F4"));
    btnStart = ToolButton(QStringLiteral("开始制作"), QStringLiteral("F5"));
    btnUrgent = ToolButton(QStringLiteral("加急制作"), QStringLiteral("F6"));
    btnDone = ToolButton(QStringLiteral("制作完成"), QStringLiteral("F8"));
    btnWait = ToolButton(QStringLiteral("等叫"), QStringLiteral("F9"));
    btnServe = ToolButton(QStringLiteral("划菜"), QString());
    btnHurry = ToolButton(QStringLiteral("催菜"), QStringLiteral("F10"));
    btnClose = ToolButton(QStringLiteral("关闭"), QStringLiteral("PgUp"));
    const std::pair<TKWPNGButton *, int> states[] = {{btnStart, ksCooking},
                                                     {btnUrgent, ksUrgent},
                                                     {btnDone, ksDone},
                                                     {btnWait, ksWaitForCall},
                                                     {btnServe, ksServed}};
    // The init-capture copies the number into each handler; a structured binding cannot be
    // captured by its plain name before C++20.
    for (const auto &[button, state] : states)
        connect(button, &TKWPNGButton::OnClick, this, [this, state = state] { SetKitchenState(state); });
    connect(btnRefresh, &TKWPNGButton::OnClick, this, &TCookRoomForm::RefreshKitchenList);
    connect(btnHurry, &TKWPNGButton::OnClick, this, &TCookRoomForm::HurryKitchenDish);
    connect(btnClose, &TKWPNGButton::OnClick, this, &QDialog::reject);
    for (TKWPNGButton *button : {btnRefresh, btnStart, btnUrgent, btnDone, btnWait, btnServe, btnHurry, btnClose})
        row->addWidget(button);
    row->addStretch(1);
    // The screen's own settings stand at the right of the buttons: beside the filters they
    // made the screen wider than a 1024-pixel one.
    cb_AutoRefresh = new TKWCheckBox(bar);
    cb_AutoRefresh->setObjectName(QStringLiteral("cb_AutoRefresh"));
    cb_AutoRefresh->setText(QStringLiteral("每隔 60 秒自动刷新一次"));
    Button1 = new QPushButton(QStringLiteral("打印设置"), bar);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFocusPolicy(Qt::NoFocus);
    row->addWidget(cb_AutoRefresh, 0, Qt::AlignBottom);
    row->addWidget(Button1, 0, Qt::AlignBottom);
    // A click on the box starts or stops the timer at once; the setting itself is written in done.
    connect(cb_AutoRefresh, &TKWCustomCheckBox::OnClick, this, &TCookRoomForm::SyncAutoRefresh);
    connect(Button1, &QPushButton::clicked, this, &TCookRoomForm::OpenPrintSettings);
    return bar;
}

// The sort box is filled before its signal is connected, so its starting choice does not run a
// query while the form is still being built.
QWidget *TCookRoomForm::MakeFilterBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    cb_Room = new TKWComboBox(bar);
    cb_Room->setObjectName(QStringLiteral("cb_Room"));
    cb_Table = new TKWComboBox(bar);
    cb_Table->setObjectName(QStringLiteral("cb_Table"));
    // Makes the box editable, so a table can be typed as well as picked; Filter reads its text for
    // that reason.
    cb_Table->SetStyle(csDropDown);
    cb_State = new TKWComboBox(bar);
    cb_State->setObjectName(QStringLiteral("cb_State"));
    ed_Goods = new TKWEdit(bar);
    ed_Goods->setObjectName(QStringLiteral("ed_Goods"));
    ed_Goods->setToolTip(QStringLiteral("可输入菜品的编号/名称/简拼来查询"));
    cmbSort = new TKWComboBox(bar);
    cmbSort->setObjectName(QStringLiteral("cmbSort"));
    cmbSort->addItems({QStringLiteral("按催菜次数"), QStringLiteral("按点菜时间")});
    cmbSort->SetItemIndex(1);
    KWComboBox1 = new TKWComboBox(bar);
    KWComboBox1->setObjectName(QStringLiteral("KWComboBox1"));
    KWComboBox1->addItems({QStringLiteral("列表显示"), QStringLiteral("大图显示")});
    const std::pair<const char *, QWidget *> fields[] = {{"餐厅：", cb_Room},      {"餐台：", cb_Table},
                                                         {"状态(F2)：", cb_State}, {"菜品(F3)：", ed_Goods},
                                                         {"排序方式：", cmbSort},  {"显示方式：", KWComboBox1}};
    for (const auto &[caption, field] : fields) {
        row->addWidget(FilterCaption(QString::fromUtf8(caption), bar));
        field->setMinimumWidth(field == ed_Goods ? 150 : 90);
        row->addWidget(field);
    }
    row->addStretch(1);

    // The tables are filled first, so that the refresh does not filter by a table left over from
    // the previous room.
    connect(cb_Room, &TKWCustomComboBox::OnChange, this, [this] {
        FillTables();
        RefreshKitchenList();
    });
    for (TKWComboBox *box : {cb_Table, cb_State, cmbSort})
        connect(box, &TKWCustomComboBox::OnChange, this, &TCookRoomForm::RefreshKitchenList);
    // The query runs again at every change of the text.
    connect(ed_Goods, &QLineEdit::textChanged, this, &TCookRoomForm::RefreshKitchenList);
    // The mode is saved as soon as it is changed, unlike the auto-refresh box, which is saved on
    // closing.
    connect(KWComboBox1, &TKWCustomComboBox::OnChange, this, [this] {
        ShowDisplayMode(KWComboBox1->ItemIndex());
        if (gSettingsIni)
            gSettingsIni->WriteInteger(kFormSection, kModeKey, KWComboBox1->ItemIndex());
    });
    return bar;
}

void TCookRoomForm::MakeMenu()
{
    pm_Cook = new QMenu(this);
    pm_Cook->setObjectName(QStringLiteral("pm_Cook"));
    pm_Cook->addAction(QStringLiteral("刷      新"), this, &TCookRoomForm::RefreshKitchenList);
    // The menu has one state more than the tool bar: ksCannotMake has neither a button nor a key.
    const std::pair<const char *, int> states[] = {{"开始制作", ksCooking},       {"加急制作", ksUrgent},
                                                   {"无法制作", ksCannotMake},    {"制作完成", ksDone},
                                                   {"等      叫", ksWaitForCall}, {"划      菜", ksServed}};
    for (const auto &[caption, state] : states)
        pm_Cook->addAction(QString::fromUtf8(caption), this, [this, state = state] { SetKitchenState(state); });
    pm_Cook->addAction(QStringLiteral("催      菜"), this, &TCookRoomForm::HurryKitchenDish);
    pm_Cook->addSeparator();
    pm_Cook->addAction(QStringLiteral("设置显示列"), this, [this] { ChooseGridColumns(grdList); });
    // Both views report the position in viewport coordinates, so it is mapped from the viewport
    // and not from the view. The casts give the list one common element type.
    for (QAbstractItemView *view :
         {static_cast<QAbstractItemView *>(grdList->View()), static_cast<QAbstractItemView *>(grdCards)})
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint &at) { pm_Cook->popup(view->viewport()->mapToGlobal(at)); });
}

// Captions and ItemsEx run in parallel, so each addItem needs its append. The first entry carries
// an empty value, which Filter reads as all states.
void TCookRoomForm::FillStates()
{
    cb_State->Clear();
    cb_State->addItem(kAll);
    cb_State->ItemsEx().append(QString());
    for (int state : {ksToMake, ksWaitForCall, ksCooking, ksUrgent, ksCannotMake, ksDone, ksServed}) {
        cb_State->addItem(KitchenStateText(state));
        cb_State->ItemsEx().append(QString::number(state));
    }
    cb_State->SetItemIndex(0);
}

void TCookRoomForm::FillTables()
{
    // Empty for the first entry, which stands for all rooms; the tables are then listed without a
    // room condition.
    const QString room = cb_Room->ItemEx(cb_Room->ItemIndex());
    // Emptied before the query, so after a failure the box does not offer the previous room's
    // tables.
    cb_Table->Clear();
    try {
        if (room.isEmpty())
            FillComboFromSql(QStringLiteral("select tID from TableInfo order by tID"), cb_Table, kAll);
        else
            FillComboFromSql(QStringLiteral("select tID from TableInfo where tRoomID = :room order by tID"),
                             {TParameterMap(QStringLiteral("room"), room)}, cb_Table, kAll);
    } catch (const EHallError &e) {
        ShowErrorDlg(ActionErrorText(QStringLiteral("刷新"), e.Text()));
    }
}

TKitchenFilter TCookRoomForm::Filter() const
{
    TKitchenFilter filter;
    filter.Goods = ed_Goods->text();
    filter.RoomId = cb_Room->ItemEx(cb_Room->ItemIndex());
    // The table box is edited: what counts is its text, unless that is the first entry's.
    const QString table = cb_Table->currentText().trimmed();
    // The first entry means no table filter. Other text counts even if it is not in the list: a
    // typed "A1 " filters by "A1", and typing also works when the box could not be filled.
    if (cb_Table->count() == 0 || cb_Table->currentText() != cb_Table->itemText(0))
        filter.Table = table;
    const QString state = cb_State->ItemEx(cb_State->ItemIndex());
    // -1 stands for every state; any other entry gives back the number FillStates stored for it.
    filter.State = state.isEmpty() ? -1 : state.toInt();
    // The first entry of cmbSort sorts by hurries, the other by order time.
    filter.ByHurries = cmbSort->ItemIndex() == 0;
    return filter;
}

void TCookRoomForm::RefreshKitchenList()
{
    // Opened in a local query first, so a failed refresh leaves the old list and both views as
    // they were.
    TQuery query;
    try {
        OpenKitchenList(query, Filter());
    } catch (const EHallError &e) {
        ShowErrorDlg(ActionErrorText(QStringLiteral("刷新"), e.Text()));
        return;
    }
    m_list = std::move(query);
    // CurrentDish uses the grid's source row as an index into these dishes, so they have to stay
    // in the order of m_list.
    grdCards->Model()->SetDishes(KitchenDishes(m_list));
    // The reset dropped the current card. The first one is chosen for now; callers that want their
    // dish back call LocateLine afterwards.
    grdCards->SetCurrentRow(0);
    // The hidden list takes the rows when it is shown.
    m_listBehind = m_mode != 0;
    if (!m_listBehind)
        grdList->SetData(m_list);
    lb_Count->setText(QStringLiteral("共%1条记录").arg(m_list.RecordCount()));
}

// Returns a copy, because the commands still need the dish after a refresh has replaced the list.
// Empty when there are no dishes or the row lies outside them.
std::optional<TKitchenDish> TCookRoomForm::CurrentDish() const
{
    const QList<TKitchenDish> &dishes = grdCards->Model()->Dishes();
    int row = -1;
    // The card's row is the list's row. The grid goes through a proxy, so its row has to be mapped
    // back: if the sixth dish is sorted to the top, grid row 0 gives source row 5.
    if (m_mode == 1)
        row = grdCards->CurrentRow();
    else if (const QModelIndex current = grdList->View()->currentIndex(); current.isValid())
        row = grdList->Proxy()->mapToSource(current).row();
    // With nothing selected, the commands act on the first dish of the list.
    if (row < 0 && !dishes.isEmpty())
        row = 0;
    if (row < 0 || row >= dishes.size())
        return std::nullopt;
    return dishes.at(row);
}

// Makes the line current in both views. If it is no longer listed, for instance because its new
// state does not pass the filter, nothing is changed and the refresh's first card stays current.
void TCookRoomForm::LocateLine(int lineId)
{
    const QList<TKitchenDish> &dishes = grdCards->Model()->Dishes();
    for (int row = 0; row < dishes.size(); ++row) {
        if (dishes[row].LineId != lineId)
            continue;
        // The current cell has to be in a column that is shown; the first visible one is taken, or
        // column 0 if there is none.
        const int column = grdList->VisibleColumnsInOrder().value(0, 0);
        grdList->View()->setCurrentIndex(grdList->Proxy()->mapFromSource(grdList->Model()->index(row, column)));
        grdCards->SetCurrentRow(row);
        return;
    }
}

// A failure shows in two ways: an exception opens a dialog, and a change that was not stored
// brings the red note with its reason. Both leave the list as it is.
void TCookRoomForm::SetKitchenState(int state)
{
    const std::optional<TKitchenDish> dish = CurrentDish();
    if (!dish)
        return;
    const QString stateText = KitchenStateText(state);
    TKitchenStateChange change;
    {
        // The inner block ends the wait cursor before the notes and the refresh below.
        TWaitCursor wait;
        try {
            // Only serving a dish asks for a slip printer; for the other states, or when none is
            // found, a null pointer is passed.
            const std::optional<TDishPassPrinter> slip = state == ksServed ? DishPassPrinterFor(*dish) : std::nullopt;
            change = ChangeKitchenState(*dish, state, slip ? &*slip : nullptr);
        } catch (const EHallError &e) {
            ShowErrorDlg(ActionErrorText(QStringLiteral("设置 [") + stateText + QStringLiteral("]"), e.Text()));
            return;
        }
    }
    if (!change.Stored) {
        ShowKitchenError(change.Error);
        return;
    }
    // The slip prints aside: its failure, if any, is told once its printer has answered.
    RefreshKitchenList();
    ShowKitchenInfo(QStringLiteral("设置 [") + stateText + QStringLiteral("] 成功!"));
    // Has to follow the refresh, which made the first card current.
    LocateLine(dish->LineId);
}

void TCookRoomForm::HurryKitchenDish()
{
    const std::optional<TKitchenDish> dish = CurrentDish();
    if (!dish)
        return;
    // Counted once the ticket is out, and told and shown then (at once when nothing is to print):
    // a failed one says so alone and changes nothing.
    const QPointer<TCookRoomForm> form(this);
    const int line = dish->LineId;
    try {
        HurryWhenPrinted({line, dish->TableId, dish->GoodsName, PlainNumberText(dish->Quantity), dish->Unit,
                          QString::number(dish->GoodsTypeId), dish->Memo},
                         [form, line](bool printed) {
                             if (!printed || !form)
                                 return;
                             form->ShowKitchenInfo(QStringLiteral("催菜 成功!"));
                             form->RefreshKitchenList();
                             form->LocateLine(line);
                         });
    } catch (const EHallError &e) {
        ShowErrorDlg(ActionErrorText(QStringLiteral("催菜"), e.Text()));
        // After an error the list is read again too, so the screen shows the stored state, with
        // the same dish current.
        RefreshKitchenList();
        LocateLine(line);
    }
}

// One popup serves all notes, so a new note takes over the texts and the time of the one before.
// The properties are set before it is shown.
void TCookRoomForm::ShowNote(const QString &title, const QColor &colour, int seconds, const QString &text)
{
    KWPopUp1->Title = title;
    KWPopUp1->TitleFontColor = colour;
    KWPopUp1->TimeOut = seconds;
    KWPopUp1->Text = text;
    KWPopUp1->ShowPopUp();
}

void TCookRoomForm::ShowKitchenInfo(const QString &text)
{
    ShowNote(QStringLiteral("提示"), Qt::black, 3, text);
    // Starts the timer if the box is ticked but the timer stands still; a running one keeps its
    // countdown.
    SyncAutoRefresh();
}

void TCookRoomForm::ShowKitchenError(const QString &text)
{
    // Stays up 6 seconds, twice as long as an information note.
    ShowNote(QStringLiteral("错误"), Qt::red, 6, text);
}

// May be called at any time. A running timer is left alone, because start() would begin its 60
// seconds again, and frequent calls could put the refresh off without end.
void TCookRoomForm::SyncAutoRefresh()
{
    if (!cb_AutoRefresh->Checked())
        tm_AutoRefresh->stop();
    else if (!tm_AutoRefresh->isActive())
        tm_AutoRefresh->start();
}

// Mode 0 shows the grid, 1 the cards. The dish has to be read before m_mode changes, because
// CurrentDish asks the view that m_mode names.
void TCookRoomForm::ShowDisplayMode(int mode)
{
    // The other view takes over the current dish.
    const std::optional<TKitchenDish> dish = CurrentDish();
    m_mode = mode;
    // Hands the grid the rows of refreshes made while it was hidden, without running the query
    // again.
    if (mode == 0 && m_listBehind) {
        grdList->SetData(m_list);
        m_listBehind = false;
    }
    grdList->setVisible(mode == 0);
    grdCards->setVisible(mode == 1);
    // Comes after SetData, so that the line is looked up in the grid's new rows.
    if (dish)
        LocateLine(dish->LineId);
}

void TCookRoomForm::OpenPrintSettings()
{
    TFrontDeskSettingsForm settings(this);
    settings.PageControl1->setCurrentWidget(settings.TabSheet_Cphc);
    settings.exec();
}

void TCookRoomForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // Show events can come again, for instance after minimising; the filters chosen by the user
    // must not be reset then.
    if (m_shown)
        return;
    m_shown = true;
    FillStates();
    try {
        // Rooms come before tables, because FillTables reads the chosen room, and the list comes
        // last, because Filter reads all the boxes. A failure here is told and the rest still
        // runs.
        FillComboFromSql(QStringLiteral("select rID from RoomInfo order by rID"), cb_Room, kAll);
    } catch (const EHallError &e) {
        ShowErrorDlg(ActionErrorText(QStringLiteral("刷新"), e.Text()));
    }
    FillTables();
    RefreshKitchenList();
    ed_Goods->setFocus();
}

void TCookRoomForm::FormKeyDown(QKeyEvent *event)
{
    // Accepts the key before the action runs, so it counts as handled even when the action opens a
    // dialog or closes the form.
    const auto act = [event](const std::function<void()> &action) {
        event->accept();
        action();
    };
    switch (event->key()) {
    case Qt::Key_F1: return act([this] { cb_Table->setFocus(); });
    case Qt::Key_F2: return act([this] { cb_State->setFocus(); });
    case Qt::Key_F3:
    case Qt::Key_Control: return act([this] { ed_Goods->setFocus(); });
    case Qt::Key_F4: return act([this] { RefreshKitchenList(); });
    case Qt::Key_F5: return act([this] { SetKitchenState(ksCooking); });
    case Qt::Key_F6: return act([this] { SetKitchenState(ksUrgent); });
    // F7 is taken and does nothing, so it does not reach the base form.
    case Qt::Key_F7: return act([] {});
    case Qt::Key_F8: return act([this] { SetKitchenState(ksDone); });
    case Qt::Key_F9: return act([this] { SetKitchenState(ksWaitForCall); });
    // F10 sits on the hurry button and hurries, as the button does.
    case Qt::Key_F10: return act([this] { HurryKitchenDish(); });
    case Qt::Key_PageUp: return act([this] { reject(); });
    default: TBaseForm::FormKeyDown(event);
    }
}

// Accepting and rejecting a QDialog both end here, so the layouts and the tick are saved whichever
// way the screen is closed. The timer is stopped so that no refresh starts afterwards.
void TCookRoomForm::done(int result)
{
    SaveGridLayouts(this);
    WriteSettingBool(QStringLiteral("AutoRefresh"), cb_AutoRefresh->Checked());
    tm_AutoRefresh->stop();
    TBaseForm::done(result);
}

void ShowCookRoom()
{
    // The form lives on the stack and is gone when exec returns, while a hurry ticket may still be
    // printing.
    TCookRoomForm form(MainWindowWidget());
    form.setWindowState(Qt::WindowMaximized);
    form.exec();
}

void RegisterCookRoom()
{
    RegisterFunction(32, ShowCookRoom);
}
