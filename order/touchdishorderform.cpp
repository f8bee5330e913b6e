/*
 * Runs the screen on which dishes are picked for a bill, changed and sent. ShowFoodAdd is the way
 * in: Prepare opens the TDishOrder behind m_order and has to succeed before exec(), since the
 * button handlers use m_order unchecked. The picks live in that order alone; the grid is a copy
 * that RefreshList rebuilds after a change, with row i standing for dish i. The tile area shows
 * either dishes or cooking ways, and m_areaKind decides whether a touched tile adds a dish or
 * changes the chosen one. Whichever way the screen is left, done() closes the order.
 */
#include "order/touchdishorderform.h"

#include "controls/kwcommon.h"
#include "core/bounds.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "order/touchbillform.h"
#include "touchcore/orderscreendata.h"
#include "order/foodaddparts.h"
#include "touchcore/dishorder.h"
#include "order/goodstiles.h"
#include "order/tableactions.h"
#include "order/pfunction.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touchcontrols/kwtouchview.h"
#include "touch/kwtouchgrid.h"
#include "touchcore/order.h"
#include "touchcore/posoptions.h"
#include "touchcore/postext.h"
#include "touchcore/resstr.h"
#include "touchcore/touchoperator.h"
#include "service/unconfirmedlines.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr TColor kTypeTileColor = 0xEAEBC2;
constexpr TColor kDishColor = 0xF9D59D;
constexpr TColor kSoldOutColor = 0xC0C0C0;
constexpr TColor kSentRowColor = 0xFF8080;

TKWTouchButton *TouchButton(QWidget *parent, const char *name, const QString &caption, QChar hotKey = QChar())
{
    return FoodScreenButton(parent, name, caption, hotKey, 48);
}

QLabel *InfoLabel(QWidget *parent, const char *name, int pixelSize)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    label->setFont(f);
    return label;
}

void SetTile(TTouchItem *item, int pointSize, TColor color)
{
    item->Font.setPointSize(pointSize);
    item->FontColor = Qt::black;
    item->SetColor(KWColor(color));
}

// " " + the page text of a view or grid: count, page + 1, page count (zeros when empty).
QString PageText(const QString &key, int count, int page, int pages)
{
    // Page numbers come in from 0 and are shown from 1: 25 items on the first of 3 pages give 25,
    // 1, 3. Without this case an empty view would read as page 1.
    if (count == 0)
        return QStringLiteral(" ") + ResFormat(key, {0, 0, 0});
    return QStringLiteral(" ") + ResFormat(key, {count, page + 1, pages});
}

} // namespace

void ShowFoodAdd(const QString &billId, int guestQty)
{
    TTouchDishOrderForm form;
    if (!form.Prepare(billId, guestQty))
        return;
    // The result is not looked at: dishes may have been sent before the screen was cancelled, so
    // the table is announced after both ways out.
    form.exec();
    // The table's tile, here and at the other stations, says whether dishes the kitchen never
    // got are left on it.
    TOrder &order = OrderService();
    // The table is asked for after the screen has closed. Its ID is passed on in single quotes, A1
    // as 'A1'; a bill without one announces nothing.
    const QString table = order.GetBillTableID(billId).trimmed();
    if (!table.isEmpty())
        order.NotifyTableChange(QLatin1Char('\'') + table + QLatin1Char('\''));
}

TTouchDishOrderForm::TTouchDishOrderForm(QWidget *parent) : TTouchForm(parent)
{
    setObjectName(QStringLiteral("frm_FoodAdd"));
    setWindowTitle(QStringLiteral("点菜"));
    MakeFullScreen(this);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    tv_MenuType = GoodsTypeBar(this, "tv_MenuType");
    root->addWidget(tv_MenuType);

    auto *middle = new QHBoxLayout;
    root->addLayout(middle, 1);
    middle->addWidget(BuildPickedColumn());
    middle->addLayout(BuildMenuColumn(), 1);
    middle->addWidget(BuildCommandColumn());
    BuildSendPanel();
    // Comes last, as it connects controls that the Build methods create.
    ConnectControls();
}

// The picked dishes: the chosen dish's name, note and price, the list, its sum and the quantity keypad.
QWidget *TTouchDishOrderForm::BuildPickedColumn()
{
    auto *left = new QVBoxLayout;
    left->setSpacing(2);
    // The table the picks go to, above them all the time the screen shows.
    lb_Table = InfoLabel(this, "lb_Table", 20);
    lb_Table->setStyleSheet(QStringLiteral("font-weight: bold"));
    left->addWidget(lb_Table);
    lb_DishName = InfoLabel(this, "lb_DishName", 18);
    lb_DishMemo = InfoLabel(this, "lb_DishMemo", 14);
    lb_DishPrice = InfoLabel(this, "lb_DishPrice", 18);
    lb_DishMemo->setWordWrap(true);
    left->addWidget(lb_DishName);
    left->addWidget(lb_DishMemo);
    // The chosen dish's amount says what it is.
    lb_DishPriceCaption = InfoLabel(this, "lb_DishPriceCaption", 18);
    lb_DishPriceCaption->setText(QStringLiteral("金额："));
    auto *price = new QHBoxLayout;
    price->setSpacing(0);
    price->addWidget(lb_DishPriceCaption);
    price->addWidget(lb_DishPrice, 1);
    left->addLayout(price);
    grd_DishList = new TKWTouchGrid(this);
    grd_DishList->setObjectName(QStringLiteral("grd_DishList"));
    grd_DishList->SetShowTitle(false);
    grd_DishList->SetItemHeight(27);
    // RefreshList fills the columns by position, quantity first and dish second, so a change of
    // order here needs one there.
    grd_DishList->Columns().Add()->SetCaption(QStringLiteral("数量"));
    grd_DishList->Columns()[0]->SetWidth(34);
    grd_DishList->Columns()[0]->SetAlignment(taRightJustify);
    grd_DishList->Columns().Add()->SetCaption(QStringLiteral("菜品"));
    QFont gridFont = grd_DishList->font();
    gridFont.setPixelSize(15);
    grd_DishList->SetItemFont(gridFont);
    left->addWidget(grd_DishList, 1);
    pl_DishSum = InfoLabel(this, "pl_DishSum", 14);
    left->addWidget(pl_DishSum);
    lb_BillSum = InfoLabel(this, "lb_BillSum", 18);
    lb_BillSum->setStyleSheet(QStringLiteral("font-weight: bold"));
    left->addWidget(lb_BillSum);

    left->addWidget(BuildKeypad());
    pl_KeyBoard->hide();

    auto *leftBox = new QWidget(this);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(300);
    return leftBox;
}

// The quantity keypad, hidden until "数量".
QWidget *TTouchDishOrderForm::BuildKeypad()
{
    pl_KeyBoard = new QWidget(this);
    pl_KeyBoard->setObjectName(QStringLiteral("pl_KeyBoard"));
    auto *keys = new QGridLayout(pl_KeyBoard);
    keys->setContentsMargins(0, 0, 0, 0);
    keys->setSpacing(2);
    ed_Input = new QLineEdit(pl_KeyBoard);
    ed_Input->setObjectName(QStringLiteral("ed_Input"));
    ed_Input->setAlignment(Qt::AlignCenter);
    // Applies to what is typed into the edit. setText() does not go through a validator, so
    // KeyTyped relies on being given digits.
    ed_Input->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), ed_Input));
    QFont inputFont = ed_Input->font();
    inputFont.setPixelSize(24);
    ed_Input->setFont(inputFont);
    ed_Input->setMinimumHeight(40);
    keys->addWidget(ed_Input, 0, 0, 1, 4);
    const QStringList captions{QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("←"),
                               QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("00"),
                               QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("0")};
    for (int i = 0; i < captions.size(); ++i) {
        // No hot keys: typed digits go into the entry.
        TKWTouchButton *key = TouchButton(pl_KeyBoard, "bt_Key", captions[i]);
        key->setObjectName(QStringLiteral("bt_Key") + captions[i]);
        key->setMinimumHeight(40);
        // Row 0 is the entry, so the keys start in row 1, four to a row: i = 7, the "00" key,
        // lands in row 2, column 3. The twelve keys fill rows 1 to 3 and leave row 4 to bt_Add.
        keys->addWidget(key, 1 + i / 4, i % 4);
        const QString caption = captions[i];
        connect(key, &TKWTouchButton::OnClick, this, [this, caption] {
            // This key empties the entry, while Backspace on a keyboard takes one character off.
            if (caption == QStringLiteral("←"))
                ed_Input->clear();
            else
                KeyTyped(caption);
        });
    }
    bt_Add = TouchButton(pl_KeyBoard, "bt_Add", QStringLiteral("√"));
    bt_Add->setMinimumHeight(40);
    keys->addWidget(bt_Add, 4, 0, 1, 4);
    connect(bt_Add, &TKWTouchButton::OnClick, this, [this] { RunTouchAction([this] { TakeEntry(); }); });
    return pl_KeyBoard;
}

// The menu's dish tiles and their page count.
QVBoxLayout *TTouchDishOrderForm::BuildMenuColumn()
{
    auto *centre = new QVBoxLayout;
    // One view for two kinds of tiles: LoadDishes fills it from m_menu, ShowWays from m_ways.
    tv_MenuItem = GoodsTileView(this, "tv_MenuItem");
    tv_MenuItem->SetUpDownButtonStyle(ubTwoButton);
    centre->addWidget(tv_MenuItem, 1);
    pl_MenuSum = InfoLabel(this, "pl_MenuSum", 14);
    centre->addWidget(pl_MenuSum);
    return centre;
}

// "+", "-", "清除", "数量", "要求", "先送", "口味", "查看", "送单" and "退出".
QWidget *TTouchDishOrderForm::BuildCommandColumn()
{
    // The digits given as hot keys also serve for quantities: while the keypad is visible,
    // FormKeyPress keeps them from the base form, so that 7 is entered and does not clear a dish.
    auto *buttons = new QVBoxLayout;
    bt_Inc = TouchButton(this, "bt_Inc", QStringLiteral("+"));
    bt_Dec = TouchButton(this, "bt_Dec", QStringLiteral("-"));
    bt_Clear = TouchButton(this, "bt_Clear", QStringLiteral("清除"), QLatin1Char('7'));
    bt_KeyBoard = TouchButton(this, "bt_KeyBoard", QStringLiteral("数量"), QLatin1Char('.'));
    bt_Request = TouchButton(this, "bt_Request", QStringLiteral("要求"), QLatin1Char('3'));
    bt_FirstSend = TouchButton(this, "bt_FirstSend", QStringLiteral("先送"), QLatin1Char('1'));
    bt_Taste = TouchButton(this, "bt_Taste", QStringLiteral("口味"), QLatin1Char('2'));
    bt_View = TouchButton(this, "bt_View", QStringLiteral("查看"), QLatin1Char('4'));
    bt_Send = TouchButton(this, "bt_Send", QStringLiteral("送单"), QLatin1Char('5'));
    bt_Cancel = TouchButton(this, "bt_Cancel", QStringLiteral("退出"), QLatin1Char('0'));
    bt_Cancel->SetCancel(true);
    for (TKWTouchButton *b :
         {bt_Inc, bt_Dec, bt_Clear, bt_KeyBoard, bt_Request, bt_FirstSend, bt_Taste, bt_View, bt_Send, bt_Cancel})
        buttons->addWidget(b, 1);
    auto *buttonBox = new QWidget(this);
    buttonBox->setLayout(buttons);
    buttonBox->setFixedWidth(110);
    return buttonBox;
}

// The panel over the screen while a send runs.
void TTouchDishOrderForm::BuildSendPanel()
{
    // In no layout, so it lies over the other controls; SendDishes centres and raises it. The
    // fixed size is what that centring counts on, and the filled background hides what is beneath.
    pl_Send = new QWidget(this);
    pl_Send->setObjectName(QStringLiteral("pl_Send"));
    pl_Send->setAutoFillBackground(true);
    pl_Send->setFixedSize(360, 90);
    auto *sendLayout = new QVBoxLayout(pl_Send);
    auto *sendText = InfoLabel(pl_Send, "lb_Send", 18);
    sendText->setText(QStringLiteral("正在送单,请稍后..."));
    sendLayout->addWidget(sendText);
    pb_SendDish = new QProgressBar(pl_Send);
    pb_SendDish->setObjectName(QStringLiteral("pb_SendDish"));
    sendLayout->addWidget(pb_SendDish);
    pl_Send->hide();
}

void TTouchDishOrderForm::ConnectControls()
{
    // Makes a slot from a TDishOrder method that takes a row and returns whether it changed
    // something. If the change shortened the list, the row is drawn back to the last one: row 4 of
    // 5 becomes row 3 of 4. On an emptied list that is -1 and nothing is selected.
    const auto edit = [this](auto change) {
        return [this, change] {
            const int row = SelectedRow();
            if ((m_order.get()->*change)(row))
                RefreshList(std::min(row, m_order->Count() - 1));
        };
    };
    connect(bt_Inc, &TKWTouchButton::OnClick, this, edit(&TDishOrder::Increase));
    connect(bt_Dec, &TKWTouchButton::OnClick, this, edit(&TDishOrder::Decrease));
    connect(bt_Clear, &TKWTouchButton::OnClick, this, edit(&TDishOrder::Clear));
    connect(bt_KeyBoard, &TKWTouchButton::OnClick, this, [this] { ToggleKeyboard(); });
    connect(bt_Taste, &TKWTouchButton::OnClick, this,
            [this] { RunTouchAction([this] { ShowWays(LoadFoodMemos(0), 0); }); });
    connect(bt_Request, &TKWTouchButton::OnClick, this,
            [this] { RunTouchAction([this] { ShowWays(LoadFoodMemos(1), 1); }); });
    connect(bt_FirstSend, &TKWTouchButton::OnClick, this, [this] { FirstSend(); });
    connect(bt_Send, &TKWTouchButton::OnClick, this, [this] { SendAndClose(); });
    connect(bt_Cancel, &TKWTouchButton::OnClick, this, [this] { Exit(); });
    connect(bt_View, &TKWTouchButton::OnClick, this, [this] { View(); });

    connect(tv_MenuType, &TKWTouchView::OnItemClick, this, [this](TKWTouchView *, int index, TTouchItem *) {
        m_typeIndex = index;
        RunTouchAction([this] { LoadDishes(); });
    });
    connect(tv_MenuItem, &TKWTouchView::OnItemClick, this,
            [this](TKWTouchView *, int index, TTouchItem *) { RunTouchAction([this, index] { TileTouched(index); }); });
    connect(tv_MenuItem, &TKWTouchView::OnPageChange, this, [this] { DrawMenuSum(); });
    connect(grd_DishList, &TKWTouchGrid::OnSelectItem, this, [this] { DrawInfo(); });
    connect(grd_DishList, &TKWTouchGrid::OnPageChange, this, [this] { DrawInfo(); });
    connect(grd_DishList, &TKWTouchGrid::OnDrawItem, this,
            [this](TKWTouchGrid *, QPainter *canvas, QRect rect, TKWGridItem *item, bool &defaultDraw) {
                // The grid can be painted while there is no order, or while it still holds more
                // rows than the order, so both are checked before Dish() is used.
                if (!m_order || item->Index() >= m_order->Count() || !m_order->Dish(item->Index())->Sent)
                    return;
                canvas->fillRect(rect, KWColor(kSentRowColor));
                defaultDraw = false;
            });
}

// Defined here, where TDishOrder is a complete type, as the unique_ptr needs that to delete it.
TTouchDishOrderForm::~TTouchDishOrderForm() = default;

// Opens the order and fills the screen; false means the form must not be run. A refusal text is
// shown here, so the caller has nothing to report.
bool TTouchDishOrderForm::Prepare(const QString &billId, int guestQty)
{
    m_order = std::make_unique<TDishOrder>(billId, guestQty);
    QString refusal;
    bool open = false;
    RunTouchAction([&] { open = m_order->Open(refusal); });
    if (!open) {
        if (!refusal.isEmpty())
            ErrorResFmt(QStringLiteral("Info"), {refusal});
        // Leaves done() and the row painting without an order, which both check for.
        m_order.reset();
        return false;
    }
    RunTouchAction([&] {
        const TOrderBillHead head = LoadOrderBillHead(billId);
        // The name used in the questions before sending and leaving; the ID stands in when the
        // table has no name.
        m_tableName = head.TableName.isEmpty() ? head.TableID : head.TableName;
        lb_Table->setText(QStringLiteral("餐台 [%1] %2").arg(head.TableID, head.TableName));
        m_order->ReadBillGoods();
    });
    // A printer answering after a send marks what it did not take.
    m_order->OnAnswered([this] { RefreshList(SelectedRow()); });
    RunTouchAction([this] { LoadTypes(); });
    RefreshList(m_order->Count() - 1);
    return true;
}

int TTouchDishOrderForm::SelectedRow() const
{
    return grd_DishList->GetSelectedIndex();
}

void TTouchDishOrderForm::LoadTypes()
{
    FillGoodsTypeTiles(tv_MenuType);
    tv_MenuType->BeginUpdate();
    for (int i = 0; i < tv_MenuType->Items().Count(); ++i)
        SetTile(tv_MenuType->Items()[i], 15, kTypeTileColor);
    tv_MenuType->EndUpdate();
    SelectType(0);
}

void TTouchDishOrderForm::SelectType(int index)
{
    if (index < 0 || index >= tv_MenuType->Items().Count())
        return;
    tv_MenuType->SetItemIndex(index);
    m_typeIndex = index;
    LoadDishes();
}

void TTouchDishOrderForm::LoadDishes()
{
    // Touches mean dishes again from here. Both lists are emptied first, so a missing type or a
    // load that ends early leaves no old dishes to pick by index.
    m_areaKind = 0;
    m_ways.clear();
    m_menu.clear();
    if (m_typeIndex >= 0 && m_typeIndex < tv_MenuType->Items().Count())
        m_menu = LoadMenuItems(tv_MenuType->Items()[m_typeIndex]->ID.toInt());
    const bool showSoldOut = PosOptions().ShowSaleOutInfo;
    tv_MenuItem->BeginUpdate();
    tv_MenuItem->Clear();
    // Tiles are added in the order of m_menu and must stay so: TileTouched gets a tile's position
    // and looks the dish up under the same number.
    for (const TMenuItem &goods : m_menu) {
        TTouchItem *item = tv_MenuItem->Items().Add(goods.GoodsID + QStringLiteral("\r\r") + goods.Name);
        item->ID = goods.GoodsID;
        SetTile(item, 11, showSoldOut && goods.SoldOut() ? kSoldOutColor : kDishColor);
    }
    tv_MenuItem->EndUpdate();
    tv_MenuItem->SetItemIndex(-1);
    DrawMenuSum();
}

// memoKind is 0 for tastes, 1 for requests and 2 for the ways of the dish just picked. The dishes
// come back when a type is chosen, since that calls LoadDishes.
void TTouchDishOrderForm::ShowWays(const QList<TCookWay> &ways, int memoKind)
{
    // A dish without ways of its own leaves the dishes on show, ready for the next pick; kinds 0
    // and 1 switch even to an empty page.
    if (ways.isEmpty() && memoKind == 2)
        return;
    m_areaKind = 2;
    m_memoKind = memoKind;
    m_ways = ways;
    tv_MenuItem->BeginUpdate();
    tv_MenuItem->Clear();
    for (const TCookWay &way : m_ways) {
        TTouchItem *item = tv_MenuItem->Items().Add(way.WayName);
        item->ID = way.WayID;
        SetTile(item, 11, kDishColor);
    }
    tv_MenuItem->EndUpdate();
    tv_MenuItem->SetItemIndex(-1);
    DrawMenuSum();
}

void TTouchDishOrderForm::DrawMenuSum()
{
    const QString key = m_areaKind == 0   ? QStringLiteral("MenuSumInfo")
                        : m_memoKind == 1 ? QStringLiteral("RequestSumInfo")
                                          : QStringLiteral("TasteSumInfo");
    pl_MenuSum->setText(
        PageText(key, tv_MenuItem->Items().Count(), tv_MenuItem->GetPageIndex(), tv_MenuItem->GetPageCount()));
}

void TTouchDishOrderForm::TileTouched(int index)
{
    if (m_areaKind == 0) {
        if (index >= 0 && index < m_menu.size())
            PickDish(m_menu[index]);
        return;
    }
    if (index < 0 || index >= m_ways.size())
        return;
    // The way goes to the dish chosen in the list. After a pick that is the new one, because
    // AddPick selects its row.
    const int row = SelectedRow();
    if (m_order->TouchTaste(row, m_ways[index]))
        RefreshList(row);
}

// Asks what has to be asked, then adds the dish and offers its ways; a cancelled entry leaves the
// order untouched. goods refers into m_menu when it comes from a tile, so nothing here may reload
// the menu before its last use.
void TTouchDishOrderForm::PickDish(const TMenuItem &goods)
{
    if (PosOptions().ShowSaleOutInfo && goods.SoldOut()
        && AskResFmt(QStringLiteral("AskDishSaleOut"), {goods.Name}, 0) == 1)
        return;
    // Checked where typed, with the bounds the send checks again: a pick the send would refuse
    // would leave the order half sent.
    int quantity = 1;
    if (PosOptions().OrderDishAskQty && !InputResInt(QStringLiteral("InputDishQty"), quantity, [](int typed) {
            return QuantityRefusal(Money::FromInt(typed));
        }))
        return;
    Money price = goods.Price;
    if (goods.ModPrice && !InputResMoney(QStringLiteral("InputDishPrice"), price, PriceRefusal))
        return;
    // Added before the ways appear, since a touched way applies to the selected row.
    AddPick(goods, price, quantity);
    ShowWays(LoadCookWays(goods.GoodsID), 2);
}

void TTouchDishOrderForm::AddPick(const TMenuItem &goods, Money price, int quantity)
{
    const int row = m_order->Add(goods, price, quantity, PosOptions().UniteDish, CurrentOperator().ID);
    RefreshList(row);
}

// Rebuilds the grid from the order, one row for each dish in the same sequence; SelectedRow and
// the row painting rely on that match. A select outside the order selects no row, but the labels
// are redrawn all the same.
void TTouchDishOrderForm::RefreshList(int select)
{
    grd_DishList->Items().BeginUpdate();
    grd_DishList->Items().Clear();
    for (int i = 0; i < m_order->Count(); ++i) {
        const TPickedDish *dish = m_order->Dish(i);
        grd_DishList->Items().Add()->SetSubItems(
            {PickedQuantityText(*dish),
             dish->GoodsName + dish->Taste + UnsentRowMark(dish->LeftUnsent, dish->MayBeInTheKitchen)});
    }
    grd_DishList->Items().EndUpdate();
    if (select >= 0 && select < m_order->Count())
        SelectGridRow(grd_DishList, select);
    DrawInfo();
}

void TTouchDishOrderForm::DrawInfo()
{
    const int row = SelectedRow();
    if (row >= 0 && row < m_order->Count()) {
        const TPickedDish *dish = m_order->Dish(row);
        lb_DishName->setText(PickedQuantityText(*dish) + QStringLiteral("×") + dish->GoodsName);
        // The chosen dish the kitchen may have says what becomes of it.
        const bool unconfirmed = dish->LeftUnsent && dish->MayBeInTheKitchen;
        // The taste and the notice are parted by a line break, left out when there is no taste so
        // that the notice does not start with an empty line.
        lb_DishMemo->setText(unconfirmed ? (dish->Taste.isEmpty() ? QString() : dish->Taste + QLatin1Char('\n'))
                                               + UnconfirmedLineText()
                                         : dish->Taste);
        lb_DishPrice->setText(PlainNumberText(PickedAmount(*dish)));
    } else {
        lb_DishName->clear();
        lb_DishMemo->clear();
        lb_DishPrice->clear();
    }
    pl_DishSum->setText(PageText(QStringLiteral("DishSumInfo"), m_order->Count(), grd_DishList->GetPageIndex(),
                                 grd_DishList->GetPageCount()));
    DrawSums();
}

void TTouchDishOrderForm::DrawSums()
{
    // Goes by the text DrawInfo has just set, so DrawSums has to run after it.
    lb_DishPriceCaption->setVisible(!lb_DishPrice->text().isEmpty());
    // As the order screen's totals show the goods total, to the cent.
    lb_BillSum->setText(QStringLiteral("原价合计：") + PosMoneyText(m_order->RunningTotal()));
}

void TTouchDishOrderForm::ToggleKeyboard()
{
    if (pl_KeyBoard->isVisible()) {
        pl_KeyBoard->hide();
        return;
    }
    // Without TouchOrder just the entry shows, 45 pixels high: the digits and bt_Add are hidden,
    // and Enter takes the entry through FormKeyPress.
    const bool keys = PosOptions().TouchOrder;
    for (TKWTouchButton *key : pl_KeyBoard->findChildren<TKWTouchButton *>())
        key->setVisible(keys);
    pl_KeyBoard->setFixedHeight(keys ? 240 : 45);
    pl_KeyBoard->show();
    ed_Input->clear();
    ed_Input->setFocus();
}

void TTouchDishOrderForm::KeyTyped(const QString &text)
{
    ed_Input->setText(ed_Input->text() + text);
    ed_Input->setFocus();
}

void TTouchDishOrderForm::TakeEntry()
{
    const QString entry = ed_Input->text();
    // Cleared at once, so the next entry starts empty whatever becomes of this one.
    ed_Input->clear();
    if (entry.isEmpty())
        return;
    // The length tells a quantity from a dish code: "12" sets the chosen dish to 12, while "012"
    // or "100" is looked up as a dish.
    if (entry.size() <= 2) {
        const int row = SelectedRow();
        if (m_order->SetQuantity(row, entry.toInt()))
            RefreshList(row);
        return;
    }
    const std::optional<TMenuItem> goods = FindMenuItem(entry);
    if (!goods) {
        InfoResFmt(QStringLiteral("NotFindDish"), {entry});
        return;
    }
    AddPick(*goods, goods->Price, 1);
}

// True only when Send reported success. An empty order, a cancelled entry and a refused waiter all
// end in false before anything is sent.
bool TTouchDishOrderForm::SendDishes()
{
    if (m_order->Count() == 0)
        return false;
    // The operator is the waiter unless DishOverAskWaiterID has another one typed, which is then
    // checked before the send starts.
    QString waiter = CurrentOperator().ID;
    if (PosOptions().DishOverAskWaiterID) {
        if (!InputResText(QStringLiteral("InputWaiterID"), waiter))
            return false;
        if (!OrderService().CheckWaiter(waiter)) {
            ErrorResFmt(QStringLiteral("Info"), {OrderService().GetLastError()});
            return false;
        }
    }
    pb_SendDish->setValue(0);
    pl_Send->move((width() - pl_Send->width()) / 2, (height() - pl_Send->height()) / 2);
    pl_Send->raise();
    pl_Send->show();
    QString error;
    bool sent = false;
    RunTouchAction([&] {
        sent = m_order->Send(
            waiter,
            [this](int percent) {
                pb_SendDish->setValue(percent);
                // repaint() draws at once; update() would leave it to the event loop, and Send has
                // not returned yet.
                pl_Send->repaint();
            },
            error);
        // What was added is on the bill now, sent or not.
        m_order->ReadBillGoods();
    });
    pl_Send->hide();
    if (!sent && !error.isEmpty())
        ErrorResFmt(QStringLiteral("Info"), {error});
    // Redrawn after a failure too, as part of the dishes may have been sent.
    RefreshList(SelectedRow());
    return sent;
}

void TTouchDishOrderForm::FirstSend()
{
    // The result is left aside: sent or not, the screen stays open for more dishes.
    SendDishes();
}

void TTouchDishOrderForm::SendAndClose()
{
    if (m_order->Count() == 0) {
        accept();
        return;
    }
    // The send starts only after the answer 1, and the screen closes only if it succeeds;
    // otherwise the dishes stay for another try.
    if (AskResFmt(QStringLiteral("AskSendBill"), {m_tableName, m_order->UnsentCount()}, 1) == 1 && SendDishes())
        accept();
}

void TTouchDishOrderForm::Exit()
{
    // Those the kitchen may have stay on the bill: the question says so.
    const int unconfirmed = m_order->UnconfirmedCount();
    // Without unsent dishes the screen closes unasked. The note on dishes kept on the bill is
    // added only when there are some; an answer other than 1 goes back to the screen.
    if (m_order->HasUnsent()
        && AskText(ResFormat(QStringLiteral("AskNotSendBill"), {m_tableName, m_order->UnsentCount()})
                       + (unconfirmed > 0 ? UnconfirmedKeptOnLeavingText(unconfirmed) : QString()),
                   1)
               != 1)
        return;
    // Not reject(): that is overridden to call Exit and would come straight back here.
    done(QDialog::Rejected);
}

void TTouchDishOrderForm::View()
{
    ShowPendingDishes(m_order->BillId(), m_order->Dishes());
    RefreshList(SelectedRow());
}

void TTouchDishOrderForm::reject()
{
    // QDialog calls reject() on Escape and on closing the window, so these ways out get Exit's
    // question as well.
    Exit();
}

// accept() and Exit both end here, which makes it the one place to close the order; m_order is
// null if Prepare failed.
void TTouchDishOrderForm::done(int result)
{
    if (m_order)
        RunTouchAction([this] { m_order->Close(); });
    TTouchForm::done(result);
}

// True means the key is used up, false leaves it to the control with the focus. The visible keypad
// comes first, then the keys for moving about, then "+" and "-", and the base form last.
bool TTouchDishOrderForm::FormKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    const QString text = event->text();
    const int row = SelectedRow();
    if (pl_KeyBoard->isVisible()) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunTouchAction([this] { TakeEntry(); });
            return true;
        }
        if (text == QStringLiteral(".")) {
            ToggleKeyboard();
            return true;
        }
        if (key == Qt::Key_Backspace || (text.size() == 1 && text.at(0).isDigit())) {
            // The entry takes the key itself if it has the focus; handling it here as well would
            // enter it twice.
            if (QApplication::focusWidget() == ed_Input)
                return false;
            if (key == Qt::Key_Backspace)
                ed_Input->backspace();
            else
                KeyTyped(text);
            return true;
        }
    }
    switch (key) {
    case Qt::Key_PageUp: grd_DishList->PriorPage(); return true;
    case Qt::Key_PageDown: grd_DishList->NextPage(); return true;
    case Qt::Key_Home: RefreshList(0); return true;
    case Qt::Key_End: RefreshList(m_order->Count() - 1); return true;
    case Qt::Key_Up:
        if (row > 0)
            SelectGridRow(grd_DishList, row - 1);
        DrawInfo();
        return true;
    case Qt::Key_Down:
        if (row + 1 < m_order->Count())
            SelectGridRow(grd_DishList, row + 1);
        DrawInfo();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // No wrapping round: Left on the first type gives -1 and Right on the last gives the
        // count, and both are dropped.
        const int next = tv_MenuType->GetItemIndex() + (key == Qt::Key_Left ? -1 : 1);
        if (next != tv_MenuType->GetItemIndex() && next >= 0 && next < tv_MenuType->Items().Count())
            RunTouchAction([this, next] { SelectType(next); });
        return true;
    }
    case Qt::Key_Delete:
        if (row >= 0) {
            m_order->Remove(row);
            RefreshList(std::min(row, m_order->Count() - 1));
        }
        return true;
    default: break;
    }
    if (text == QStringLiteral("+")) {
        bt_Inc->Click();
        return true;
    }
    if (text == QStringLiteral("-")) {
        bt_Dec->Click();
        return true;
    }
    // While the keypad shows, a key that types something is swallowed here, so the command
    // buttons' hot keys do not act; Escape and keys without text still reach the base form.
    if (pl_KeyBoard->isVisible())
        return !(text.isEmpty() || key == Qt::Key_Escape) || TTouchForm::FormKeyPress(event);
    return TTouchForm::FormKeyPress(event);
}
