#pragma once

// HallQuick's sale screen: goods tiles by type and search (a bar-code scanner types into the
// search box and ends with Enter), the sale list with its line panel, the total and the six
// function keys.

#include "core/latestread.h"
#include "quick/salelist.h"
#include <optional>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTimer;
class TKWTouchButton;
class TKWTouchPanel;
class TKWTouchView;
class TTouchItem;

// The splash: connects (the link dialog on a new station; leaving it ends start-up) and loads
// the station settings. False when start-up is to end.
bool RunPosWelcome(int waitMs = 1000);

class TQuickSaleForm : public QWidget {
    Q_OBJECT
public:
    explicit TQuickSaleForm(QWidget *parent = nullptr);

    // After the login: the operator and depot in the status bar.
    void ShowStatus();

    QLabel *lbl_Version = nullptr;
    TKWTouchView *tv_Type = nullptr;        // the type bar
    TKWTouchView *tv_Goods = nullptr;       // the goods tiles
    TKWTouchView *tv_Sale = nullptr;        // the sale list
    QLabel *Label4 = nullptr;               // the total
    TKWTouchButton *btn_ClearAll = nullptr; // "整单删除"
    QLineEdit *edt_Search = nullptr;
    TKWTouchButton *btn_SearchClear = nullptr;
    TKWTouchButton *btn_Keyboard = nullptr;
    TKWTouchButton *btn_Exit = nullptr, *btn_Lock = nullptr, *btn_HandOver = nullptr, *btn_Drawer = nullptr,
                   *btn_Settings = nullptr, *btn_Checkout = nullptr;
    TKWTouchPanel *pnl_Line = nullptr; // the line panel
    TKWTouchButton *btn_Plus = nullptr, *btn_Minus = nullptr, *btn_Edit = nullptr, *btn_Delete = nullptr,
                   *btn_Return = nullptr, *btn_Close = nullptr;
    QLabel *lbl_Operator = nullptr, *lbl_Depot = nullptr, *lbl_Clock = nullptr;

    void ClearSale();     // "整单删除"
    void CheckoutClick(); // "结账" (F6)
    void DrawerClick();   // "钱箱" (F4)
    void LockClick();     // "锁屏" (F2)
    void HandOverClick(); // "交班" (F3)
    void SettingsClick(); // "参数设置" (F5)
    void ExitClick();     // "退出" (Esc)

    // The sale the list and the total show.
    const TQuickSaleModel &Sale() const { return m_sale; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The constructor's parts, in the order it runs them.
    void buildTopBar();
    void buildViews();
    void buildTotal();
    void buildSearch();
    void buildFunctionKeys();
    void buildStatusBar();
    void buildLinePanel();

    void layOut();
    // The sale's total in Label4, in a font that fits it whole between "合计：" and "整单删除".
    void showTotal();
    void reloadTiles();
    // The tiles of the goods read for a search that `search` matches.
    void narrowTiles(const QString &search);
    void searchEntered();
    void tileClicked(TTouchItem *tile);
    void lineClicked(int index);
    // The list's captions and the total from the sale.
    void lineChanged();
    void editLine();
    TKWTouchButton *functionKey(const QString &caption, const QString &title);
    TKWTouchButton *lineKey(const QString &caption);

    QWidget *m_topBar = nullptr;
    QLabel *m_totalCaption = nullptr;
    QLabel *m_searchCaption = nullptr;
    QTimer *m_clock = nullptr;
    TQuickSaleModel m_sale;
    QList<TSaleGoods> m_tiles; // the goods of each tile, in the tiles' order
    // The goods a search narrows: read at its first key, for the type chosen then.
    std::optional<QList<TSaleGoods>> m_searchGoods;
    TLatestRead m_search; // the goods a search reads, aside
    QString m_searchType;
    QString m_searched;       // the search the tiles show
    QList<int> m_searchFound; // its goods' places in m_searchGoods
};
