/*
 * Manages temporary sold-out marks through three tile views, with the database holding the state:
 * after each change the goods lists are read again and their tiles replaced. LoadSorts settles
 * m_typeId, which LoadGoods combines with the search text; LoadSaleOut depends on neither.
 * Double-clicks, Enter, drops and the two bulk buttons end in SetTempSaleOut, which writes the
 * marks and then reloads both goods views. Loading waits for the first showing, and m_shown keeps
 * earlier resizes from reaching the database.
 */
#include "desk/kitchen/tempsoldoutform.h"

#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "service/saleout.h"
#include "desk/kitchen/goodstileview.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"

#include <QKeyEvent>
#include <QLabel>

namespace {

// A database error of a tile action: shown, the form stays usable; marks already written stay.
template <typename Work>
void Guarded(Work work)
{
    try {
        work();
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
}

// The tiles have no owner yet when they are returned; SetTiles hands them to the view, so each
// list must go to one view only.
QList<TRoomItem *> GoodsTiles(const QList<TSaleOutGoods> &goods)
{
    QList<TRoomItem *> tiles;
    for (const TSaleOutGoods &g : goods) {
        auto *tile = new TGoodsItem;
        tile->TypeId = g.TypeId;
        tile->GoodsId = g.GoodsId;
        tile->Name = g.Name;
        tiles << tile;
    }
    return tiles;
}

} // namespace

TTempSoldOutForm::TTempSoldOutForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_TempSaleOut"));
    setWindowTitle(QStringLiteral("临时沽清"));
    resize(800, 600);

    lv_Sort = new TGoodsTileView(TGoodsTileView::tkCategory, this);
    lv_Sort->setGeometry(6, 6, 184, 548);
    lb_Goods = new QLabel(this);
    lb_Goods->setGeometry(198, 6, 596, 20);
    lv_Goods = new TGoodsTileView(TGoodsTileView::tkAvailable, this);
    lv_Goods->setGeometry(198, 28, 596, 262);
    lb_SaleOut = new QLabel(this);
    lb_SaleOut->setGeometry(198, 296, 596, 20);
    lv_SaleOut = new TGoodsTileView(TGoodsTileView::tkSoldOut, this);
    lv_SaleOut->setGeometry(198, 318, 596, 236);
    for (QLabel *header : {lb_Goods, lb_SaleOut}) {
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
    }

    lb_Find = new QLabel(QStringLiteral("菜品编号/简码(F3)"), this);
    lb_Find->setGeometry(6, 566, 110, 24);
    ed_Find = new TKWEdit(this);
    ed_Find->setGeometry(118, 564, 180, 26);
    bt_SaleOut = new TKWButton(QStringLiteral("全部沽清(-)"), this);
    bt_SaleOut->setGeometry(440, 562, 110, 30);
    bt_NoSaleOut = new TKWButton(QStringLiteral("全部可用(+)"), this);
    bt_NoSaleOut->setGeometry(560, 562, 110, 30);
    bt_Clear = new TKWButton(QStringLiteral("关闭(PgUp)"), this);
    bt_Clear->setGeometry(684, 562, 110, 30);
    lb_Find->setBuddy(ed_Find);

    connect(lv_Sort, &TGoodsTileView::TileClicked, this, &TTempSoldOutForm::SortClicked);
    connect(lv_Goods, &TGoodsTileView::TileClicked, this, [this] { lv_SaleOut->SelectItem(-1); });
    connect(lv_SaleOut, &TGoodsTileView::TileClicked, this, [this] { lv_Goods->SelectItem(-1); });
    connect(lv_Goods, &TGoodsTileView::TileActivated, this,
            [this](int index) { SetTempSaleOut({lv_Goods->GoodsIdAt(index)}, true); });
    connect(lv_SaleOut, &TGoodsTileView::TileActivated, this,
            [this](int index) { SetTempSaleOut({lv_SaleOut->GoodsIdAt(index)}, false); });
    connect(lv_Goods, &TGoodsTileView::TileDropped, this, &TTempSoldOutForm::GoodsDropped);
    // Takes the goods listed at the moment of the click, so with a category or search text in
    // force only those are marked, not the whole menu.
    connect(bt_SaleOut, &QPushButton::clicked, this, [this] { SetTempSaleOut(lv_Goods->GoodsIds(), true); });
    connect(bt_NoSaleOut, &QPushButton::clicked, this, [this] { SetTempSaleOut(lv_SaleOut->GoodsIds(), false); });
    connect(bt_Clear, &QPushButton::clicked, this, &QDialog::reject);
    connect(ed_Find, &QLineEdit::textChanged, this, [this] { Guarded([this] { LoadGoods(); }); });
    // The layout depends on the width: every resize lays the three views out anew.
    for (TGoodsTileView *view : {lv_Sort, lv_Goods, lv_SaleOut})
        connect(view, &TKWRoomView::OnResize, this, [this] {
            if (m_shown)
                LoadAll();
        });
}

void TTempSoldOutForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    LoadAll();
    ed_Find->setFocus();
}

void TTempSoldOutForm::LoadAll()
{
    Guarded([this] {
        // The order counts: LoadSorts may change m_typeId, which LoadGoods reads. An error in one
        // step skips the ones after it.
        LoadSorts();
        LoadGoods();
        LoadSaleOut();
    });
}

void TTempSoldOutForm::LoadSorts()
{
    const QList<TSaleOutCategory> categories = LoadSaleOutCategories();
    QList<TRoomItem *> tiles;
    int selected = categories.isEmpty() ? -1 : 0;
    for (const TSaleOutCategory &c : categories) {
        // The size before the append is the index this category's tile will get. With types 3, 5,
        // 8 and m_typeId 5, selected becomes 1; if 5 has gone, it stays 0 and m_typeId becomes 3;
        // without categories it is -1 and m_typeId becomes 0.
        if (c.TypeId == m_typeId && m_typeId != 0)
            selected = static_cast<int>(tiles.size());
        auto *tile = new TGoodsSort;
        tile->TypeId = c.TypeId;
        tile->Name = c.Name;
        tiles << tile;
    }
    lv_Sort->SetTiles(tiles);
    // Must follow SetTiles, which clears the selection.
    lv_Sort->SelectTile(selected);
    m_typeId = selected >= 0 ? categories[selected].TypeId : 0;
}

void TTempSoldOutForm::LoadGoods()
{
    const QList<TSaleOutGoods> goods = LoadAvailableGoods(m_typeId, ed_Find->text());
    lv_Goods->SetTiles(GoodsTiles(goods));
    lb_Goods->setText(QStringLiteral("[未沽清] 共 %1 项").arg(goods.size()));
}

void TTempSoldOutForm::LoadSaleOut()
{
    const QList<TSaleOutGoods> goods = LoadTempSoldOutGoods();
    lv_SaleOut->SetTiles(GoodsTiles(goods));
    lb_SaleOut->setText(QStringLiteral("[已沽清] 共 %1 项 (交班后下面临时沽清菜品将自动变为可用)").arg(goods.size()));
}

void TTempSoldOutForm::SetTempSaleOut(const QStringList &goodsIds, bool saleOut)
{
    // With no tiles in the view a bulk button does nothing and makes no database call.
    if (goodsIds.isEmpty())
        return;
    // A goods moves from one list to the other, so both are read again; if writing fails, neither
    // is, and the tiles stay as they were.
    Guarded([&] {
        ::SetTempSaleOut(goodsIds, saleOut);
        LoadSaleOut();
        LoadGoods();
    });
}

void TTempSoldOutForm::SortClicked(int index)
{
    // A click beside the tiles keeps the category in force.
    if (index < 0)
        return;
    // Set before the reload, as both branches below end in LoadGoods, which reads it.
    m_typeId = lv_Sort->TypeIdAt(index);
    // Clearing the search reloads the goods itself; an empty box is reloaded here.
    if (ed_Find->text().isEmpty())
        Guarded([this] { LoadGoods(); });
    else
        ed_Find->clear();
}

void TTempSoldOutForm::GoodsDropped(int index, QPoint globalPos)
{
    // The drop position arrives in screen coordinates. Only a release inside the lower view marks
    // the goods; one elsewhere changes nothing.
    const QPoint local = lv_SaleOut->mapFromGlobal(globalPos);
    if (lv_SaleOut->rect().contains(local))
        SetTempSaleOut({lv_Goods->GoodsIdAt(index)}, true);
}

void TTempSoldOutForm::FormKeyDown(QKeyEvent *event)
{
    // Plus and minus from the main keys aren't commands here and go on to the base class; only the
    // keypad ones press the bulk buttons.
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Minus:
        if (keypad) {
            event->accept();
            bt_SaleOut->click();
            return;
        }
        break;
    case Qt::Key_Plus:
        if (keypad) {
            event->accept();
            bt_NoSaleOut->click();
            return;
        }
        break;
    case Qt::Key_F3:
    case Qt::Key_Control:
        event->accept();
        ed_Find->setFocus();
        ed_Find->selectAll();
        return;
    case Qt::Key_PageUp:
        event->accept();
        bt_Clear->click();
        return;
    default: break;
    }
    TBaseForm::FormKeyDown(event);
}
