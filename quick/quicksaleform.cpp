/*
 * Runs the cashier's sale screen: goods picked by type, search or scanned code become lines of
 * m_sale, which tv_Sale lists and the checkout takes over. The goods tiles and m_tiles are
 * replaced together, because a pressed tile finds its goods by its index; the sale list and m_sale
 * are likewise kept in step by index. A goods read started by typing is shown when it arrives,
 * unless a later key or a type press has superseded it through m_search. Changes to the sale go to
 * m_sale first, which may refuse them with a text to show, and only then to the list and the
 * total. RunPosWelcome connects to the database and loads the station's settings, both of which
 * the screen's reads rely on.
 */
#include "quick/quicksaleform.h"

#include "core/datamodule.h"
#include "core/dblink.h"
#include "core/globals.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "devices/core/escpos.h"
#include "devices/posprint.h"
#include "foundation/dblinkform.h"
#include "foundation/splashscreen.h"
#include "quick/salelineeditform.h"
#include "quick/posmessage.h"
#include "quick/posloginform.h"
#include "quick/quicksettingsform.h"
#include "quick/quickcheckout.h"
#include "quick/quickhandover.h"
#include "quick/salelist.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touchcontrols/kwtouchview.h"
#include "touch/touchkeyboardform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

namespace {

// Heights in pixels of the bands that layOut stacks. paintEvent uses the top and status bars too,
// and lineClicked counts on tv_Sale starting just below kTopBar.
constexpr int kTopBar = 70;
constexpr int kBottomBar = 66;
constexpr int kStatusBar = 26;
constexpr int kSearchRow = 50;
constexpr int kTotalRow = 50;
const QColor kBack(0xE8, 0xEE, 0xF4);
const QColor kKeyColor(0x3C, 0x78, 0xC8);
const QColor kLineKeyColor(0xE0, 0x8A, 0x1E);

// Sized in pixels, not points, so that the text keeps its proportion to the pixel geometry set in
// layOut.
QFont PixelFont(int pixels, bool bold = false)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

// Connects first and loads the settings second. The answer comes from gStartupAbort, not from how
// the splash screen closed, so a caller must not open the sale screen on false.
bool RunPosWelcome(int waitMs)
{
    // HallQuick starts no engine: the front desk's station runs it.
    TStartupStep connect;
    connect.Status = QStringLiteral("正在连接数据库....");
    connect.Run = [] {
        // The callback puts the link dialog up with the reason for a failed connection; giving up
        // is seen afterwards in gStartupAbort.
        ConnectDatabase(*DM, [](const QString &reason) { return RunDbLinkDialog(reason); });
        return gStartupAbort == 0;
    };
    TStartupStep settings;
    settings.Status = QStringLiteral("正在加载系统参数....");
    settings.Run = [] {
        LoadStationSettings();
        return true;
    };
    settings.WaitMs = waitMs;
    const QList<TStartupStep> steps{connect, settings};
    TSplashScreen welcome(steps);
    welcome.Title = QStringLiteral("沃岚软件POS销售");
    welcome.exec();
    return gStartupAbort == 0;
}

TQuickSaleForm::TQuickSaleForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(gProductTitle + QStringLiteral("V5.3"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBack);
    setPalette(pal);
    // The window is still hidden, so Qt holds the resize event back until it is shown. That
    // matters because layOut uses widgets that are created only below.
    resize(1024, 768);

    // The top bar is built before the views: it spans the whole width and tv_Type lies on it, and
    // Qt stacks later siblings above earlier ones.
    buildTopBar();
    buildViews();
    buildTotal();
    buildSearch();
    buildFunctionKeys();
    buildStatusBar();
    buildLinePanel();
    edt_Search->setFocus();
}

// The logo and the version.
void TQuickSaleForm::buildTopBar()
{
    m_topBar = new QWidget(this);
    auto *logo = new QLabel(QStringLiteral("沃岚快餐"), m_topBar);
    logo->setFont(PixelFont(28, true));
    logo->setStyleSheet(QStringLiteral("color: white"));
    logo->setGeometry(12, 8, 150, 40);
    lbl_Version = new QLabel(QStringLiteral("V5.3"), m_topBar);
    lbl_Version->setStyleSheet(QStringLiteral("color: white"));
    lbl_Version->setGeometry(14, 46, 100, 20);
}

// The type bar, the goods tiles and the sale list.
void TQuickSaleForm::buildViews()
{
    tv_Type = new TKWTouchView(this);
    tv_Type->SetRowCount(1);
    tv_Type->SetUpDownStyle(usLeftRight);
    tv_Type->SetUpDownButtonStyle(ubTwoButton);
    tv_Goods = new TKWTouchView(this);
    tv_Goods->SetUpDownButtonStyle(ubTwoButton);
    tv_Sale = new TKWTouchView(this);
    tv_Sale->SetColCount(1);
    tv_Sale->SetUpDownButtonStyle(ubOneButton);
    tv_Sale->SetAlignment(taLeftJustify);
    for (TKWTouchView *view : {tv_Type, tv_Goods, tv_Sale}) {
        view->SetHorizonButtonSpace(3);
        view->SetVerticalButtonSpace(3);
    }
    // Shows the whole type, whatever text the search box still holds.
    connect(tv_Type, &TKWTouchView::OnItemClick, this, [this] {
        m_search.Supersede(); // a search's goods still read are not shown over the type's
        // With the old goods kept, a next key that finds as many goods as the last search would
        // count as unchanged in narrowTiles and leave the whole type's tiles standing.
        m_searchGoods.reset();
        m_tiles = LoadGoodsTiles(*tv_Goods, tv_Type->GetSelectedItem()->ID, QString());
    });
    // The handler gets the tile itself, whose index leads to its goods in m_tiles.
    connect(tv_Goods, &TKWTouchView::OnItemClick, this,
            [this](TKWTouchView *, int, TTouchItem *tile) { tileClicked(tile); });
    connect(tv_Sale, &TKWTouchView::OnItemClick, this,
            [this](TKWTouchView *, int index, TTouchItem *) { lineClicked(index); });
    // The panel stands beside a line of the page just left, so it would seem to belong to another
    // one.
    connect(tv_Sale, &TKWTouchView::OnPageChange, this, [this] { pnl_Line->hide(); });
}

// "合计：" with the total, and "整单删除".
void TQuickSaleForm::buildTotal()
{
    m_totalCaption = new QLabel(QStringLiteral("合计："), this);
    m_totalCaption->setFont(PixelFont(22, true));
    Label4 = new QLabel(QStringLiteral("0.00"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(PixelFont(30, true));
    Label4->setStyleSheet(QStringLiteral("color: #C00000"));
    btn_ClearAll = new TKWTouchButton(this);
    btn_ClearAll->SetCaption(QStringLiteral("整单删除"));
    btn_ClearAll->SetColor(kLineKeyColor);
    btn_ClearAll->setFont(PixelFont(18, true));
    connect(btn_ClearAll, &TKWTouchButton::OnClick, this, &TQuickSaleForm::ClearSale);
}

// "查询或扫条码：" with its entry, "清除" and "键盘".
void TQuickSaleForm::buildSearch()
{
    m_searchCaption = new QLabel(QStringLiteral("查询或扫条码："), this);
    m_searchCaption->setFont(PixelFont(18, true));
    edt_Search = new QLineEdit(this);
    edt_Search->setObjectName(QStringLiteral("edt_Search"));
    edt_Search->setFont(PixelFont(22));
    // Fires for clear() as well as for typing, so emptying the box in code also brings the type's
    // goods back.
    connect(edt_Search, &QLineEdit::textChanged, this, &TQuickSaleForm::reloadTiles);
    // A scanner's Enter follows its code at once: it acts on the goods the code finds, once found.
    connect(edt_Search, &QLineEdit::returnPressed, this, [this] { m_search.AfterAnswer([this] { searchEntered(); }); });
    // A scanner types into it; "键盘" opens the keyboard.
    MarkOwnKeypad(edt_Search);
    btn_SearchClear = new TKWTouchButton(this);
    btn_SearchClear->SetCaption(QStringLiteral("清除"));
    btn_Keyboard = new TKWTouchButton(this);
    btn_Keyboard->SetCaption(QStringLiteral("键盘"));
    for (TKWTouchButton *b : {btn_SearchClear, btn_Keyboard}) {
        b->SetColor(kKeyColor);
        b->setFont(PixelFont(16, true));
    }
    connect(btn_SearchClear, &TKWTouchButton::OnClick, this, [this] {
        edt_Search->clear();
        edt_Search->setFocus();
    });
    connect(btn_Keyboard, &TKWTouchButton::OnClick, this, [this] {
        edt_Search->setFocus();
        ShowTouchKeyboard(edt_Search->mapToGlobal(edt_Search->rect().bottomLeft()), edt_Search);
    });
}

// The function keys Esc and F2 to F6.
void TQuickSaleForm::buildFunctionKeys()
{
    btn_Exit = functionKey(QStringLiteral("退出"), QStringLiteral("Esc"));
    btn_Lock = functionKey(QStringLiteral("锁屏"), QStringLiteral("F2"));
    btn_HandOver = functionKey(QStringLiteral("交班"), QStringLiteral("F3"));
    btn_Drawer = functionKey(QStringLiteral("钱箱"), QStringLiteral("F4"));
    btn_Settings = functionKey(QStringLiteral("参数设置"), QStringLiteral("F5"));
    btn_Checkout = functionKey(QStringLiteral("结账"), QStringLiteral("F6"));
    connect(btn_Exit, &TKWTouchButton::OnClick, this, &TQuickSaleForm::ExitClick);
    connect(btn_Lock, &TKWTouchButton::OnClick, this, &TQuickSaleForm::LockClick);
    connect(btn_HandOver, &TKWTouchButton::OnClick, this, &TQuickSaleForm::HandOverClick);
    connect(btn_Drawer, &TKWTouchButton::OnClick, this, &TQuickSaleForm::DrawerClick);
    connect(btn_Settings, &TKWTouchButton::OnClick, this, &TQuickSaleForm::SettingsClick);
    connect(btn_Checkout, &TKWTouchButton::OnClick, this, &TQuickSaleForm::CheckoutClick);
}

// The operator, the depot and the clock.
void TQuickSaleForm::buildStatusBar()
{
    lbl_Operator = new QLabel(this);
    lbl_Depot = new QLabel(this);
    lbl_Clock = new QLabel(this);
    for (QLabel *l : {lbl_Operator, lbl_Depot, lbl_Clock})
        l->setFont(PixelFont(14));
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    // The text is set once more after the start, as the first tick comes only a second later.
    connect(m_clock, &QTimer::timeout, this, [this] { lbl_Clock->setText(NowText(2)); });
    m_clock->start();
    lbl_Clock->setText(NowText(2));
}

// The line panel: a picked line's quantity, change, delete and return.
void TQuickSaleForm::buildLinePanel()
{
    pnl_Line = new TKWTouchPanel(this);
    pnl_Line->SetColor(QColor(0x50, 0x60, 0x70));
    btn_Plus = lineKey(QStringLiteral("数量+1"));
    btn_Minus = lineKey(QStringLiteral("数量-1"));
    btn_Edit = lineKey(QStringLiteral("修改"));
    btn_Delete = lineKey(QStringLiteral("删除"));
    btn_Return = lineKey(QStringLiteral("退货"));
    btn_Close = lineKey(QStringLiteral("关闭"));
    pnl_Line->hide();
    // The panel stays open after a change, so the key can be pressed several times in a row. An
    // empty refusal means that the model took the change.
    connect(btn_Plus, &TKWTouchButton::OnClick, this, [this] {
        const int index = tv_Sale->GetItemIndex();
        if (index < 0)
            return;
        if (const QString refusal = m_sale.AddOne(index); !refusal.isEmpty()) {
            ShowPosMessage(refusal, 0);
            return;
        }
        lineChanged();
    });
    connect(btn_Minus, &TKWTouchButton::OnClick, this, [this] {
        const int index = tv_Sale->GetItemIndex();
        if (index < 0)
            return;
        QString refusal;
        // True means that the line itself is gone from the model, so its item leaves the list at
        // the same index and the panel has no line left to act on.
        if (m_sale.TakeOne(index, &refusal)) {
            DeleteSaleLineItem(*tv_Sale, m_sale, index);
            pnl_Line->hide();
        }
        if (!refusal.isEmpty()) {
            ShowPosMessage(refusal, 0);
            return;
        }
        lineChanged();
    });
    connect(btn_Return, &TKWTouchButton::OnClick, this, [this] {
        const int index = tv_Sale->GetItemIndex();
        if (index < 0)
            return;
        if (const QString refusal = m_sale.Return(index); !refusal.isEmpty()) {
            ShowPosMessage(refusal, 0);
            return;
        }
        // Unlike the quantity keys, a return closes the panel once it is accepted; a refused one
        // leaves it open.
        pnl_Line->hide();
        lineChanged();
    });
    connect(btn_Delete, &TKWTouchButton::OnClick, this, [this] {
        const int index = tv_Sale->GetItemIndex();
        m_sale.Remove(index);
        DeleteSaleLineItem(*tv_Sale, m_sale, index);
        pnl_Line->hide();
        lineChanged();
    });
    connect(btn_Edit, &TKWTouchButton::OnClick, this, [this] {
        // Closed before the dialog opens, so it is gone whether the edit is confirmed, cancelled
        // or refused.
        pnl_Line->hide();
        editLine();
    });
    connect(btn_Close, &TKWTouchButton::OnClick, pnl_Line, &QWidget::hide);
}

// The title is only the text shown and the end of the object name, \"btn_F6\" for the checkout.
// The key itself is bound in keyPressEvent, so a changed title needs a change there too.
TKWTouchButton *TQuickSaleForm::functionKey(const QString &caption, const QString &title)
{
    auto *b = new TKWTouchButton(this);
    b->setObjectName(QStringLiteral("btn_") + title);
    b->SetCaption(caption);
    b->SetTitle(title);
    b->SetColor(kKeyColor);
    b->setFont(PixelFont(20, true));
    return b;
}

// The key is a child of pnl_Line and is shown, hidden and moved with it; the panel must exist
// before the first call.
TKWTouchButton *TQuickSaleForm::lineKey(const QString &caption)
{
    auto *b = new TKWTouchButton(pnl_Line);
    b->SetCaption(caption);
    b->SetColor(kLineKeyColor);
    b->setFont(PixelFont(17, true));
    return b;
}

// The labels hold copies of the globals, and neither the constructor nor showEvent fills them.
// Call this after whatever may change the operator or the depot.
void TQuickSaleForm::ShowStatus()
{
    lbl_Operator->setText(QStringLiteral("当前操作员：") + gOperatorName);
    lbl_Depot->setText(QStringLiteral("当前仓库：") + gDepotName);
}

// Computes all geometry from the window's size. At 1024 x 768 the list is 348 wide (34%, never
// under 300), the goods start at 360 and are 658 wide, and the function keys start at 676. That
// leaves 550 in height for both the list and the goods, hence 6 rows each, with 4 columns of goods
// and 6 types. The lower bound of 1 keeps a small window from asking for a grid without rows or
// columns.
void TQuickSaleForm::layOut()
{
    const int w = width(), h = height();
    const int listWidth = std::max(300, w * 34 / 100);
    const int goodsLeft = listWidth + 12;
    const int goodsWidth = w - goodsLeft - 6;
    const int bottom = h - kStatusBar - kBottomBar;

    m_topBar->setGeometry(0, 0, w, kTopBar);
    tv_Type->setGeometry(goodsLeft, 5, goodsWidth, kTopBar - 10);
    tv_Type->SetColCount(std::max(1, goodsWidth / 100));

    const int listHeight = bottom - kTopBar - 6 - kTotalRow;
    tv_Sale->setGeometry(6, kTopBar + 4, listWidth, listHeight);
    tv_Sale->SetRowCount(std::max(1, listHeight / 80));
    const int totalTop = kTopBar + 4 + listHeight + 4;
    m_totalCaption->setGeometry(10, totalTop, 70, kTotalRow - 8);
    // "整单删除" as wide as its caption needs: the rest of the row is the total's.
    const int clearWidth = QFontMetrics(btn_ClearAll->font()).horizontalAdvance(btn_ClearAll->Caption()) + 24;
    btn_ClearAll->setGeometry(listWidth + 6 - clearWidth, totalTop, clearWidth, kTotalRow - 8);
    Label4->setGeometry(80, totalTop, btn_ClearAll->x() - 6 - 80, kTotalRow - 8);
    // The label's width has just changed, and the total's font is fitted to that width.
    showTotal();

    const int goodsHeight = bottom - kTopBar - 6 - kSearchRow;
    tv_Goods->setGeometry(goodsLeft, kTopBar + 4, goodsWidth, goodsHeight);
    tv_Goods->SetColCount(std::max(1, goodsWidth / 140));
    tv_Goods->SetRowCount(std::max(1, goodsHeight / 80));
    const int searchTop = kTopBar + 4 + goodsHeight + 6;
    m_searchCaption->setGeometry(goodsLeft, searchTop, 140, kSearchRow - 10);
    edt_Search->setGeometry(goodsLeft + 140, searchTop, std::max(120, goodsWidth - 140 - 180), kSearchRow - 10);
    btn_SearchClear->setGeometry(goodsLeft + goodsWidth - 172, searchTop, 84, kSearchRow - 10);
    btn_Keyboard->setGeometry(goodsLeft + goodsWidth - 84, searchTop, 84, kSearchRow - 10);

    // The order here is the order on the screen. At a width of 1024 each key has a step of 168 and
    // is 164 wide, which leaves a gap of 4.
    TKWTouchButton *keys[] = {btn_Exit, btn_Lock, btn_HandOver, btn_Drawer, btn_Settings, btn_Checkout};
    const int keyWidth = (w - 12) / 6;
    for (int i = 0; i < 6; ++i)
        keys[i]->setGeometry(6 + i * keyWidth, bottom + 3, keyWidth - 4, kBottomBar - 6);
    const int statusTop = h - kStatusBar;
    lbl_Operator->setGeometry(10, statusTop, 260, kStatusBar);
    lbl_Depot->setGeometry(280, statusTop, 260, kStatusBar);
    lbl_Clock->setGeometry(w - 200, statusTop, 190, kStatusBar);

    // The line panel: below the pressed line, up to 8 pixels short of the goods area.
    pnl_Line->resize(goodsLeft - 8 - 6, 85);
    // Two rows of three: the first three keys stand at y 4, the others at 43. With a height of 37
    // the lower row ends at 80, inside the panel's 85.
    const int keyW = (pnl_Line->width() - 8) / 3;
    TKWTouchButton *lineKeys[] = {btn_Plus, btn_Minus, btn_Edit, btn_Delete, btn_Return, btn_Close};
    for (int i = 0; i < 6; ++i)
        lineKeys[i]->setGeometry(4 + i % 3 * keyW, 4 + i / 3 * 39, keyW - 3, 37);
}

void TQuickSaleForm::showTotal()
{
    // Up to the bound of an amount and below zero: the font gives way, the figure never does.
    const QString text = MoneyText(m_sale.Total());
    // Starts from the full size each time, so the font grows back when the amount gets shorter or
    // the window wider. It shrinks a pixel at a time and stops at 10 even if the text is still too
    // wide.
    QFont font = PixelFont(30, true);
    while (font.pixelSize() > 10 && QFontMetrics(font).horizontalAdvance(text) > Label4->contentsRect().width())
        font.setPixelSize(font.pixelSize() - 1);
    Label4->setFont(font);
    Label4->setText(text);
}

void TQuickSaleForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void TQuickSaleForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimized window is restored. The
    // tiles and the type bar then stay as the cashier left them.
    if (event->spontaneous())
        return;
    layOut();
    LoadGoodsTypeBar(*tv_Type);
    // Read at once, not aside as in reloadTiles, so the tiles are there when the handler ends.
    m_tiles = LoadGoodsTiles(*tv_Goods, QString(), QString());
    edt_Search->setFocus();
}

void TQuickSaleForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, kTopBar);
    g.setColorAt(0, QColor(0x1F, 0x5A, 0x9E));
    g.setColorAt(1, QColor(0x3C, 0x78, 0xC8));
    // The top bar's own widget fills no background, so this gradient shows behind the logo and the
    // version.
    p.fillRect(QRect(0, 0, width(), kTopBar), g);
    p.fillRect(QRect(0, height() - kStatusBar, width(), kStatusBar), QColor(0xD4, 0xDC, 0xE6));
}

void TQuickSaleForm::reloadTiles()
{
    const TTouchItem *type = tv_Type->GetSelectedItem();
    const QString typeId = type ? type->ID : QString();
    const QString search = edt_Search->text().trimmed();
    // The goods are read aside: the window takes the next key meanwhile and shows the tiles when
    // the goods come, unless the next key asked again; a key that reads nothing drops them too.
    m_search.Supersede();
    // Starts one read of the type's goods and hands the result to show. The reading part captures
    // only the list and the type id, no widget, and uses the connection it is given. Both parts
    // share ownership of the list, so it lives until the later of them is done.
    const auto readAside = [this, typeId](const std::function<void(QList<TSaleGoods> &)> &show) {
        auto goods = std::make_shared<QList<TSaleGoods>>();
        m_search.Ask(
            DM->GlobalSettings(), [goods, typeId](const QSqlDatabase &db) { *goods = ReadSaleGoods(typeId, db); },
            [goods, show] { show(*goods); }, !isVisible());
    };
    // An emptied box shows all goods of the type, or those read without a type when none is
    // selected.
    if (search.isEmpty()) {
        m_searchGoods.reset(); // the next search reads the goods again
        readAside([this](QList<TSaleGoods> &goods) {
            m_tiles = ShowGoodsTiles(*tv_Goods, goods, MatchSaleGoods(goods, nullptr, QString()));
        });
        return;
    }
    // A search reads the goods at its first key and narrows them in memory at the next ones (a
    // keystroke costs no round trip); the next search reads them again, with the prices and
    // goods stored meanwhile.
    if (!m_searchGoods || m_searchType != typeId) {
        // Until the first answer comes m_searchGoods stays empty, so each further key asks again
        // with its longer text and the earlier read is dropped.
        readAside([this, typeId, search](QList<TSaleGoods> &goods) {
            m_searchGoods = std::move(goods);
            m_searchType = typeId;
            // m_searchFound still holds positions in the previous list. Without an earlier text
            // narrowTiles ignores them and matches against all the goods just read.
            m_searched.clear();
            narrowTiles(search);
        });
        return;
    }
    narrowTiles(search);
}

// Needs m_searchGoods to be filled. After \"12\", the text \"123\" or \"912\" is matched only
// against the goods found before, since it contains the old text; \"13\" is matched against the
// whole list again.
void TQuickSaleForm::narrowTiles(const QString &search)
{
    // A longer text finds among what the shorter one found; the same goods keep their tiles.
    const bool narrows = !m_searched.isEmpty() && search.contains(m_searched, Qt::CaseInsensitive);
    const QList<int> found = MatchSaleGoods(*m_searchGoods, narrows ? &m_searchFound : nullptr, search);
    // A narrowed result is a part of the earlier one, so an equal count means the same goods.
    // After a search of the whole list an equal count proves nothing, hence the test of narrows.
    const bool same = narrows && found.size() == m_searchFound.size();
    m_searched = search;
    m_searchFound = found;
    if (!same)
        m_tiles = ShowGoodsTiles(*tv_Goods, *m_searchGoods, found);
}

// Runs through m_search.AfterAnswer, so the tiles counted here are those of the text just entered
// and not of the text before it.
void TQuickSaleForm::searchEntered()
{
    // A scanner ends its code with Enter: exactly one goods found becomes a line.
    const QString code = edt_Search->text().trimmed();
    const int found = tv_Goods->Items().Count();
    if (found == 1) {
        tileClicked(tv_Goods->Items()[0]);
        // Cleared only after the tile was used: clearing triggers reloadTiles, which replaces the
        // tiles and the m_tiles entry that tileClicked works on.
        edt_Search->clear();
        return;
    }
    if (found > 1 || code.isEmpty())
        return; // a typed search: the cashier picks the tile
    // An unknown code is told at once, and the box emptied: the next scan would be appended to
    // it and fail too.
    QApplication::beep();
    edt_Search->clear();
    ShowPosMessage(QStringLiteral("没有找到条码为[%1]的商品！").arg(code), 0);
    // The message took the focus; without it back in the box the next scan would be typed
    // elsewhere.
    edt_Search->setFocus();
}

void TQuickSaleForm::tileClicked(TTouchItem *tile)
{
    // The goods as stored now: a price changed at the back office since the tiles were read is
    // the price sold, and the tile shows it from now on.
    TSaleGoods &goods = m_tiles[tile->Index()];
    // goods refers to the entry in m_tiles, so a successful read also renews what the tile stands
    // for. False means that the goods can no longer be sold.
    if (!ReadSaleGoodsNow(goods.ID, goods)) {
        // A copy, because reloadTiles may replace m_tiles and goods would then refer to an entry
        // that is gone.
        const QString name = goods.Name;
        // Without this a running search would only be narrowed again in memory, where the goods no
        // longer sold are still listed.
        m_searchGoods.reset();
        reloadTiles();
        ShowPosMessage(QStringLiteral("商品[%1]已停止销售！").arg(name), 0);
        return;
    }
    // Set before the line is added, so the tile shows the current price even if the model refuses
    // the line.
    tile->SetCaption(SaleGoodsCaption(goods));
    if (const QString refusal = m_sale.Add(SaleLineOf(goods)); !refusal.isEmpty()) {
        ShowPosMessage(refusal, 0);
        return;
    }
    AppendSaleLineItem(*tv_Sale, m_sale);
    // The panel was opened for a line picked earlier, not for the one just added.
    pnl_Line->hide();
    showTotal();
}

void TQuickSaleForm::lineClicked(int index)
{
    const QRect line = tv_Sale->ItemRect(index);
    // No rectangle means no place on the screen to put the panel at.
    if (line.isEmpty())
        return;
    // The rectangle counts from tv_Sale's corner, and tv_Sale starts at kTopBar + 4. A line whose
    // bottom is 79 puts the panel at 79 + 70 + 7 = 156, two pixels under the line's edge at 154. A
    // change of tv_Sale's top in layOut must be followed here.
    pnl_Line->move(tv_Sale->x() + 2, line.bottom() + kTopBar + 7);
    pnl_Line->show();
    pnl_Line->raise();
}

// Nothing links the list to m_sale, so each accepted change of a line must end here; otherwise the
// old texts and the old total stay on the screen.
void TQuickSaleForm::lineChanged()
{
    RefreshSaleLineTexts(*tv_Sale, m_sale);
    showTotal();
}

void TQuickSaleForm::editLine()
{
    const int index = tv_Sale->GetItemIndex();
    // The index comes from the list but is used on the model, so it is checked against the model's
    // count as well.
    if (index < 0 || index >= m_sale.Count())
        return;
    const TSaleLine &line = m_sale.Line(index);
    TSaleLineEditForm form(line.GoodsName, line.Quantity, line.Price, this);
    if (form.exec() != prOK)
        return;
    Money quantity, price;
    if (!form.Values(quantity, price))
        return; // not a number: the line stays as it was
    if (const QString refusal = m_sale.Edit(index, quantity, price); !refusal.isEmpty()) {
        ShowPosMessage(refusal, 0);
        return;
    }
    lineChanged();
}

// Empties the model and the list together, so that their indices still match for the next line. It
// asks nothing, and a completed checkout uses it too.
void TQuickSaleForm::ClearSale()
{
    m_sale.Clear();
    tv_Sale->Clear();
    pnl_Line->hide();
    showTotal();
}

void TQuickSaleForm::CheckoutClick()
{
    if (m_sale.Count() == 0) {
        ShowPosMessage(QStringLiteral("请选择要销售的商品！"), 0);
        return;
    }
    pnl_Line->hide();
    // Only a true answer empties the sale. After a checkout left without one the lines are still
    // there, and the cashier can change them or start again.
    if (ShowQuickCheckout(m_sale.Lines())) {
        ClearSale();
        edt_Search->clear();
    }
}

void TQuickSaleForm::DrawerClick()
{
    // The drawer is opened by a command sent the way a receipt is. Latin-1 turns each byte into
    // the character with the same code, while decoding as UTF-8 could alter bytes above 127.
    PrintTextReceipt(QString::fromLatin1(OpenDrawerCommand()), QString(), QString(), 1);
}

// The lines already entered stay in the sale. The status is read again because another operator
// may have logged in.
void TQuickSaleForm::LockClick()
{
    TPosLoginForm login(TPosLoginMode::Lock, this);
    login.exec();
    ShowStatus();
}

void TQuickSaleForm::HandOverClick()
{
    // The answer is not needed: the status is read again either way, since the hand-over includes
    // a new login.
    ShowQuickHandOver();
    ShowStatus();
}

void TQuickSaleForm::SettingsClick()
{
    TQuickSettingsForm form(this);
    form.exec();
    ShowStatus();
}

void TQuickSaleForm::ExitClick()
{
    // Both the button and Esc come through here, so neither closes the window without the
    // question.
    if (ShowPosMessage(QStringLiteral("确认退出系统吗?"), 3) == prOK)
        close();
}

// Gets the keys that the focused child leaves unhandled; the search box ignores Esc and the
// function keys, so they work while the cashier types. Each key calls the same method as its
// button.
void TQuickSaleForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: ExitClick(); break;
    case Qt::Key_F2: LockClick(); break;
    case Qt::Key_F3: HandOverClick(); break;
    case Qt::Key_F4: DrawerClick(); break;
    case Qt::Key_F5: SettingsClick(); break;
    case Qt::Key_F6: CheckoutClick(); break;
    // Returns before accept(), so that a key not handled here is passed on in Qt's usual way.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}
