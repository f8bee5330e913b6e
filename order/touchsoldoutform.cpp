/*
 * Runs the full-screen dialog where dishes are marked sold out, released or given a new price. A
 * touched type fills the dish tiles, a touched dish fills the detail grid, and the mark and price
 * buttons act on the selected tile. Those changes are stored first and shown on the tile only
 * afterwards, so a failed store leaves the tile as it was. The one tile view is filled in turn by
 * a type's dishes, the sold-out list or a search result, and each fill drops the selection and
 * empties the details with it.
 */
#include "order/touchsoldoutform.h"

#include "controls/kwcommon.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "order/foodaddparts.h"
#include "touchcore/soldoutmarks.h"
#include "order/goodstiles.h"
#include "order/findtablekeypad.h"
#include "order/returndishkeypad.h"
#include "order/pfunction.h"
#include "order/tableactions.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touchcontrols/kwtouchview.h"
#include "touch/kwtouchgrid.h"
#include "touchcore/resstr.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// TColor values, which KWColor turns into the colours the tiles take.
constexpr TColor kMarkedColor = 0xC8D0D4;
constexpr TColor kUnmarkedColor = 0x6994E3;

TKWTouchButton *ManageButton(QWidget *parent, const char *name, const QString &caption, QChar hotKey)
{
    return FoodScreenButton(parent, name, caption, hotKey, 64);
}

// id CR name CR " ￥" + price, the figure in brackets after it when there is one.
QString ManagedCaption(const TTouchItem *tile, const QString &price)
{
    // The caption is built from the tile's own fields, so ID, GoodsName and Spec must be set
    // before this is called; only the price comes in as text.
    QString caption = tile->ID + QLatin1Char('\r') + tile->GoodsName + QLatin1Char('\r') + QLatin1Char(' ')
                      + ResText(QStringLiteral("R032")) + price;
    // A Spec of "0" puts "[0]" after the price, while an empty Spec adds no brackets at all.
    if (!tile->Spec.isEmpty())
        caption += QLatin1Char('[') + tile->Spec + QLatin1Char(']');
    return caption;
}

} // namespace

void ShowFoodManage()
{
    TTouchSoldOutForm form;
    // The tiles are loaded before exec, so the first type's dishes are in place when the dialog
    // appears.
    RunTouchAction([&] { form.Load(); });
    form.exec();
}

TTouchSoldOutForm::TTouchSoldOutForm(QWidget *parent) : TTouchForm(parent)
{
    setObjectName(QStringLiteral("frm_FoodManage"));
    setWindowTitle(QStringLiteral("沽清管理"));
    MakeFullScreen(this);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    TVFoodType = GoodsTypeBar(this, "TVFoodType");
    root->addWidget(TVFoodType);

    auto *middle = new QHBoxLayout;
    root->addLayout(middle, 1);
    TVFoodList = GoodsTileView(this, "TVFoodList");
    TVFoodList->SetUpDownStyle(usLeftRight);
    middle->addWidget(TVFoodList, 1);

    auto *side = new QVBoxLayout;
    TGFoodList = new TKWTouchGrid(this);
    TGFoodList->setObjectName(QStringLiteral("TGFoodList"));
    TGFoodList->SetShowTitle(false);
    TGFoodList->SetItemHeight(34);
    // The two columns take 120 + 150 = 270 pixels of the grid's fixed 274; change the three
    // figures together.
    TGFoodList->Columns().Add()->SetWidth(120);
    TGFoodList->Columns()[0]->SetAlignment(taRightJustify);
    TGFoodList->Columns().Add()->SetWidth(150);
    QFont gridFont = TGFoodList->font();
    gridFont.setPixelSize(15);
    TGFoodList->SetItemFont(gridFont);
    TGFoodList->setFixedWidth(274);
    side->addWidget(TGFoodList, 1);
    auto *buttons = new QGridLayout;
    TempSoldOutButton = ManageButton(this, "KWTouchButton18", QStringLiteral("临时\r\n沽清"), QLatin1Char('1'));
    KWTouchButton1 = ManageButton(this, "KWTouchButton1", QStringLiteral("取消\r\n沽清"), QLatin1Char('2'));
    MarketPriceButton = ManageButton(this, "KWTouchButton11", QStringLiteral("时价菜\r\n设置"), QLatin1Char('3'));
    TempSoldOutListButton = ManageButton(this, "KWTouchButton2", QStringLiteral("临时沽清表"), QLatin1Char('4'));
    KWTouchButton12 = ManageButton(this, "KWTouchButton12", QStringLiteral("查找"), QLatin1Char('5'));
    ExitButton = ManageButton(this, "KWTouchButton4", QStringLiteral("退出"), QLatin1Char('0'));
    ExitButton->SetCancel(true);
    const QList<TKWTouchButton *> all{TempSoldOutButton,     KWTouchButton1,  MarketPriceButton,
                                      TempSoldOutListButton, KWTouchButton12, ExitButton};
    // Two buttons to a row in list order: index 4 (查找) lands in row 2, column 0.
    for (int i = 0; i < all.size(); ++i)
        buttons->addWidget(all[i], i / 2, i % 2);
    side->addLayout(buttons);
    middle->addLayout(side);

    // Wraps a method without parameters as a click handler run through RunTouchAction. The method
    // pointer is captured by value because the handler outlives this constructor; SetMark takes an
    // argument and so has handlers of its own.
    const auto act = [this](void (TTouchSoldOutForm::*action)()) {
        return [this, action] { RunTouchAction([this, action] { (this->*action)(); }); };
    };
    connect(TempSoldOutButton, &TKWTouchButton::OnClick, this, [this] { RunTouchAction([this] { SetMark(true); }); });
    connect(KWTouchButton1, &TKWTouchButton::OnClick, this, [this] { RunTouchAction([this] { SetMark(false); }); });
    connect(MarketPriceButton, &TKWTouchButton::OnClick, this, act(&TTouchSoldOutForm::SetPrice));
    connect(TempSoldOutListButton, &TKWTouchButton::OnClick, this, act(&TTouchSoldOutForm::ShowSoldOutList));
    connect(KWTouchButton12, &TKWTouchButton::OnClick, this, act(&TTouchSoldOutForm::Find));
    connect(ExitButton, &TKWTouchButton::OnClick, this, [this] { reject(); });
    connect(TVFoodType, &TKWTouchView::OnItemClick, this,
            [this](TKWTouchView *, int index, TTouchItem *) { RunTouchAction([this, index] { LoadType(index); }); });
    // The handler takes no arguments, so Qt drops those of the signal; ShowDetails asks the view
    // for its selection instead.
    connect(TVFoodList, &TKWTouchView::OnItemClick, this, act(&TTouchSoldOutForm::ShowDetails));
}

void TTouchSoldOutForm::Load()
{
    // The type bar has to be filled first, because LoadType reads the type's id from its tile.
    FillGoodsTypeTiles(TVFoodType);
    LoadType(0);
}

void TTouchSoldOutForm::LoadType(int index)
{
    // Covers an empty type bar, where even Load's index 0 is out of range, and the -1 that Find
    // may pass on.
    if (index < 0 || index >= TVFoodType->Items().Count())
        return;
    TVFoodType->SetItemIndex(index);
    // toInt gives 0 for an id that is not a number.
    FillGoodsTilesByType(TVFoodList, TVFoodType->Items()[index]->ID.toInt());
    // The selection and the details go together, so the grid does not keep rows of a dish that has
    // left the view.
    TVFoodList->SetItemIndex(-1);
    TGFoodList->Items().Clear();
}

TTouchItem *TTouchSoldOutForm::SelectedTile() const
{
    return TVFoodList->GetItemIndex() >= 0 ? TVFoodList->GetSelectedItem() : nullptr;
}

void TTouchSoldOutForm::ShowDetails()
{
    TGFoodList->Items().BeginUpdate();
    // The rows are cleared before the selection is tested, so with no tile selected the grid ends
    // up empty.
    TGFoodList->Items().Clear();
    if (const TTouchItem *tile = SelectedTile()) {
        // The details are looked up with the tile's Spec, so a caller that changes the mark must
        // update Spec before calling ShowDetails.
        for (const auto &row : GoodsDetailRows(tile->ID, tile->Spec))
            TGFoodList->Items().Add()->SetSubItems({row.first, row.second});
    }
    TGFoodList->Items().EndUpdate();
}

void TTouchSoldOutForm::SetMark(bool soldOut)
{
    TTouchItem *tile = SelectedTile();
    // Without a selected tile no question is asked; the answer 2 leaves everything unchanged.
    if (!tile
        || AskResFmt(soldOut ? QStringLiteral("R009") : QStringLiteral("R011"), {tile->ID, tile->GoodsName}, 1) == 2)
        return;
    try {
        SetSoldOut(tile->ID, soldOut);
    } catch (const EHallError &e) {
        // Nothing was stored: the tile keeps showing the mark as it stands.
        ErrorResFmt(QStringLiteral("R010"), {e.Text()});
        return;
    }
    tile->SetColor(KWColor(soldOut ? kMarkedColor : kUnmarkedColor));
    // Spec carries the mark on the tile: "0" when sold out, empty when released. It is set before
    // the caption and the details below, since both read it.
    tile->Spec = soldOut ? QStringLiteral("0") : QString();
    // Taking the mark off rebuilds the caption, now without the bracketed figure because Spec is
    // empty.
    if (!soldOut)
        tile->SetCaption(ManagedCaption(tile, PlainNumberText(tile->Price)));
    ShowDetails();
}

void TTouchSoldOutForm::SetPrice()
{
    TTouchItem *tile = SelectedTile();
    if (!tile || AskResFmt(QStringLiteral("R015"), {tile->ID, tile->GoodsName}, 1) == 2)
        return;
    // The keypad's result is shared and outlives each use. Clearing it first means a keypad that
    // enters nothing leaves it empty, instead of an earlier entry being taken as this dish's
    // price.
    FoodBackResult().clear();
    ShowFoodBack(6, tile->ID, tile->GoodsName);
    const QString entered = FoodBackResult().trimmed();
    if (entered.isEmpty())
        return;
    try {
        SetMarketPrice(tile->ID, entered);
    } catch (const EHallError &e) {
        ErrorResFmt(QStringLiteral("R016"), {e.Text()});
        return;
    }
    // The tile's price changes only once the store has succeeded. Price gets the parsed number
    // while the caption shows the text as typed, so an entry of "12.50" appears with its last
    // zero.
    tile->Price = Money::FromString(entered);
    tile->SetCaption(ManagedCaption(tile, entered));
    ShowDetails();
}

void TTouchSoldOutForm::ShowSoldOutList()
{
    // Fills the dish view with the sold-out dishes and leaves the type bar's selection alone, so
    // touching a type brings ordinary dishes back.
    TVFoodList->BeginUpdate();
    TVFoodList->Clear();
    for (const TSoldOutTile &goods : LoadSoldOutTiles()) {
        TTouchItem *tile = TVFoodList->Items().Add(QString());
        tile->ID = goods.GoodsId;
        tile->GoodsName = goods.Name;
        tile->Price = goods.Price;
        // Set before SetCaption, which reads it to write "[0]" after the price; ShowDetails passes
        // it on later.
        tile->Spec = QStringLiteral("0");
        tile->SetCaption(ManagedCaption(tile, PlainNumberText(goods.Price)));
        tile->SetColor(KWColor(kMarkedColor));
        tile->Font.setPointSize(12);
        tile->FontColor = Qt::black;
    }
    TVFoodList->EndUpdate();
    TVFoodList->SetItemIndex(-1);
    TGFoodList->Items().Clear();
}

void TTouchSoldOutForm::Find()
{
    // The result for kind 3 is emptied first, so an entry left from an earlier search cannot be
    // taken for a new one. The same 3 must go to ShowFindTable and to the read after it.
    FindTableResult(3).clear();
    ShowFindTable(3);
    const QString goodsId = FindTableResult(3).trimmed();
    if (goodsId.isEmpty())
        return;
    // The search replaces the tiles, which is why an empty view afterwards means that no dish has
    // this id.
    FillGoodsTileById(TVFoodList, goodsId);
    if (TVFoodList->Items().Count() == 0) {
        // Nothing found says so, and the dishes shown before come back.
        Prompts().Message(TPromptKind::Info, QStringLiteral("没有找到编号为[%1]的菜品！").arg(goodsId), QString());
        // The type bar kept its selection while the tiles were replaced, so it tells which dishes
        // to load again; an index of -1 makes LoadType do nothing.
        LoadType(TVFoodType->GetItemIndex());
        return;
    }
    TVFoodList->SetItemIndex(-1);
    TGFoodList->Items().Clear();
}
