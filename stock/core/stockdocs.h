#pragma once

// The five stock documents and their save. One table (StockDocKinds) says what each kind is:
// its tables and columns, number prefix, person columns, checks, texts, stock rules and log
// row; one window-free routine (SaveStockDocumentOn) checks and saves any of them in one
// transaction on the caller's connection and tells the form what to show.

#include "core/money.h"
#include "core/outcome.h"
#include "core/stephook.h"
#include "service/stockmoves.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

enum class TStockDocKind { PurchaseIn, PurchaseReturn, RequisitionOut, RequisitionReturn, Transfer };

// The head controls a refusal sends the focus to.
enum class TStockDocField { None, Depot, Keeper, Supplier, Buyer, ShopManager, InDepot, InKeeper };

// What a head column holds.
enum class THeadValue {
    Number,
    Date,
    Sum,
    Depot,
    Operator,
    Buyer,
    Keeper,
    Supplier,
    Empty,
    ShopManager,
    InDepot,
    InKeeper,
    Memo
};

struct THeadColumn {
    QString Column;
    THeadValue Value;
};

struct TStockDocKindInfo {
    TStockDocKind Kind;
    QString FormClass;    // "TF_DepotInto"
    QString FormName;     // "F_DepotInto"
    QString Caption;      // "采购入库"
    QString HeadTable;    // "DepotInto"
    QString NumberColumn; // the head's number column
    QList<THeadColumn> HeadColumns;
    QString LineTable;              // "DepotDetailInto"
    QString LineKey;                // the line's number column
    QString LinePrefix;             // the other line columns: prefix + "GoodsID", "GoodsPrice", ...
    QString Prefix;                 // "DI"
    bool ChecksSupplier = false;    // supplier and buyer inside the save
    bool ChecksShopManager = false; // "请选择店长"
    bool ChecksInDepot = false;     // the transfer's in depot and keeper
    bool PricedLines = false;       // each line has a price of its own, never 0 (the purchases)
    // The lines are stored at the document depot's cost under the save's lock (the transfer
    // out of it, the requisition return into it), whatever the form showed.
    bool PricedAtHeldCost = false;
    int Right = 0;                                  // the stock right (StockRight) that saving this kind needs
    QString ShortageText;                           // after depot name + "中，" + goods name; empty: no check
    TStockRule Rule = nullptr;                      // on the document's (out) depot
    TStockRule InRule = nullptr;                    // the transfer's in depot
    TStockSource Source = TStockSource::PurchaseIn; // as the movement ledger names it
    QString LogType;
    QString LogText;       // the log row's text before the number
    bool LogNumber = true; // the number follows the text
    QString CloseQuestion; // asked when a form with lines closes
    QString LinesCaption;  // the line dialog's caption before "__添加" / "__修改"
    // What the form shows and does beside the frame's number, date, depot, keeper and memo.
    QString DepotCaption = QStringLiteral("仓库：");
    QString KeeperCaption = QStringLiteral("仓管员：");
    QString BuyerCaption; // the purchases' buyer combo KWCPurchase
    QString AddNeedsDepot = QStringLiteral("请先选择仓库！");
    QStringList RememberedCombos;   // written to Settings.ini [FormName] when the person picks
    bool StockUp = false;           // "导入备货商品"
    bool ShowsAmount = false;       // the read-only sum of the lines
    bool RefreshesStock = false;    // a depot change reads the lines' stock figures again
    bool RedDeleteQuestion = false; // the question marks the goods in red
    bool AbsoluteQueries = false;   // the query page shows prices and amounts as absolute values
    // The modify dialog lists the goods' own row (its cost gStockM, the depot's quantity); else
    // the depot's stock row.
    bool ModListsGoodsRow = false;
};

// The five kinds, in the order of TStockDocKind.
const QList<TStockDocKindInfo> &StockDocKinds();
const TStockDocKindInfo &StockDocKind(TStockDocKind kind);

// The stock rules, on the figure a row holds, for a line of quantity q at price c. Every rule
// gives cost 0 to a row whose quantity reaches 0, and no rule gives a negative cost.
// n + q; the average of held and bought, or c when nothing (or less) was held: a cost never
// comes from averaging over a negative quantity. An average below 0 (a negative line dearer
// than the stock) keeps the cost held.
TStockFigure PurchaseInRule(const TStockFigure &held, Money q, Money c);
// n - q; (n p - q c) / (n - q), or the cost held when that is below 0: goods given back dearer
// than they stand in stock leave what remains at its own cost.
TStockFigure PurchaseReturnRule(const TStockFigure &held, Money q, Money c);
// n - q; the cost stays while the quantity stays above 0.
TStockFigure RequisitionOutRule(const TStockFigure &held, Money q, Money c);
// n + q; the cost stays while the quantity stays above 0; into a depot that held nothing (or
// less) the goods come back at c, the price the save gave the line (the goods' own cost there).
TStockFigure RequisitionReturnRule(const TStockFigure &held, Money q, Money c);
// n - q; the cost stays unless the quantity reaches 0.
TStockFigure TransferOutRule(const TStockFigure &held, Money q, Money c);

struct TStockDocHead {
    QDate Date;
    QString DepotId;   // the depot (the transfer's out depot)
    QString DepotName; // named by the shortage message
    QString Keeper;    // store keeper (the transfer's out keeper)
    QString Buyer;
    QString SupplierId;   // the one last picked; '' when none
    QString SupplierText; // the supplier's name as shown
    QString ShopManager;
    QString InDepotId;
    QString InKeeper;
    QString Memo;
    // The people's and the in depot's names as the form shows them, for a refusal that names
    // one that is gone.
    QString KeeperName, BuyerName, ShopManagerName, InKeeperName, InDepotName;
    QString Operator;  // gOperatorId
    QString MachineNo; // gMachineNo
};

struct TStockDocLine {
    QString GoodsId;
    QString Name;
    QString Unit;
    QString Spec;
    Money Price;
    Money Num;
    Money Amount;
    Money StockNum; // the depot's stock when the line was picked or last refreshed
};

// A line's amount as it is stored and as every form shows it: quantity × price to the cent. The
// head's sum is the sum of these, so a document has one total in every list and footer. Throws
// EMoneyOverflow beyond what a Money holds.
Money StockLineAmount(Money num, Money price);
// StockLineAmount as SQL over the numeric expressions `num` and `price`, for a list that works
// an amount out on the server (a stock row's value): the same product, to the cent, rounded as
// the documents round it.
QString StockLineAmountSql(const QString &num, const QString &price);

struct TStockDocResult {
    // Done when saved; refused (the stock's own refusal: a shortage, a supplier or a person to
    // pick again, an amount beyond what a Money holds), invalid (an entry to correct, Focus
    // names it) or failed (the save did not go through).
    TOutcome Outcome;
    QString DocNo; // the number stored (another than the one shown when a station took that)
    TStockDocField Focus = TStockDocField::None;
    QString SupplierId;         // the supplier stored: the one whose name is shown
    bool LogFailed = false;     // saved, but the log row was not: "记录日志信息出错！"
    QList<TStockDocLine> Lines; // the lines as stored, when saved
    bool Repriced = false;      // a stored price differs from the one the form showed
};

// The supplier check of the purchase documents: a supplier text that names a supplier, and a
// buyer. Outcome done when it passes; SupplierId is then the supplier whose name is shown:
// the one picked when it has that name, else the only one of that name (several of that name
// and none of them picked: refused, the person picks one).
TStockDocResult ValidateSupplier(const QSqlDatabase &db, const TStockDocHead &head);

// Checks the document (the kind's checks, the lines as the line dialog checks them: a quantity
// above 0 in every kind), then in one transaction on `db` draws the number of the document's
// date under the stem's lock, locks the stock rows the document moves and checks the shortage
// on the figures they hold, inserts head and lines (each line's amount StockLineAmount, the
// head's sum theirs), moves the stock by the kind's rules and writes the log row. The keeper, buyer, shop manager and in keeper named must still be staff
// in service (read under a share lock in the transaction: "采购员[钱七]已被删除或停用，请重新选择采购员！",
// Focus on that field), and the depots and the lines' goods must still exist (locked for key
// share before the stock rows, so that their deletion waits for the document and then sees
// it: "仓库[九号仓]已被删除，请重新选择仓库！", Focus on the depot; "商品[可乐]已被删除，…"). A transfer's and a requisition return's lines are priced at the depot's
// cost as its locked row holds it (the goods' gStockM when that depot holds none). Any failure
// rolls everything back and leaves the Outcome refused (a refusal told in its own words) or
// failed ("保存单据失败！" and the reason) and no DocNo. Never shows anything. The
// operator's right to save the kind is the window's to test (HasStockRight(kind.Right)).
TStockDocResult SaveStockDocumentOn(TStockDocKind kind, const TStockDocHead &head, const QList<TStockDocLine> &lines,
                                    const QSqlDatabase &db);

// The steps of SaveStockDocumentOn's transaction in call order, each reported as it ends.
enum class TStockSaveStep { HeadWritten, LinesWritten, StockMoved, LogWritten };
// Tests: called at each step.
extern TStepHook<TStockSaveStep> gStockSaveStepHook;

// How long a save waits for a stock row another station holds.
inline constexpr int kStockLockTimeoutSeconds = 5;
