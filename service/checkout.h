#pragma once

// The checkout of one bill or linked group as plain data: the bills, the priced lines, the
// totals as shown (two decimals) and the tender. The checkout window shows and edits it; the
// settlement (settle.h) writes it. Nothing here touches the database except the load.

#include "core/money.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

// One loaded bill.
struct TOutTable {
    QString bID;
    QString RoomID, RoomName, TableID, TableName; // upper-cased
    Money LowConsume;                             // the room's minimum charge
    Money LowBase;                                // the larger of the minimum charge and the list-price consumption
    Money Foregift;                               // the bill's deposit
    int RoundMode = 0;                            // the room's round-off mode
    Money RoundOff;                               // that mode on LowBase (shown only)
    bool Include = true;                          // only included bills are settled
    bool Master = false;                          // bUseUnite 'M'
    QString UseUnite;
    QString GroupNo; // bMDocNo: the linked group
    QString DestID;  // the reservation, or empty
    // The round-off a terminal stored on the bill (抹零, bAgioMoney) and who set it: the checkout
    // starts from it as its fixed discount.
    Money AgioMoney;
    QString AgioMoneyUser;
    // The discount scheme a terminal gave the bill (打折, bAgioFoodID, trimmed), its name and who
    // gave it ("[id]name"): the checkout starts from the bill's lines at its rates.
    QString AgioFoodID, AgioFoodName, AgioFoodUser;
};

// The goods of the minimum-charge line.
struct TLowMoney {
    int TypeID = 0;
    QString TypeName, GoodsID, GoodsName, GoodsJM, GoodsUnit;
};

// One line of the checkout list. dID is the stored line (0 for a minimum-charge line added here).
struct TCheckoutLine {
    int dID = 0;
    QString dGoodsID, dGoodsName, dGoodsUnit, dGoodsJM, dGspec;
    Money dRateAgio = Money::FromInt(1);
    Money dGoodsNum; // charged units for a timed line
    Money dGoodsPrice, dSum, dAgioPrice, dCostPrice;
    Money dTotal;   // list price × quantity; 0 for a minimum-charge line
    int dState = 0; // 4: minimum-charge line
    QString bTableID, bTableName, dBillID;
    QString dMoveTable, dUser, dMemo, dAddMan, dBeginTime, dEndTime, dWaiter, dWhys;
    int gTypeID = 0;
    QString tName;
    bool dIsAttributeMeal = false, dIsSaleAgio = false, dAutoInsert = false, dIsTimeGood = false;
    QString dMealId, dMealName, dSaleAgioBillID;
    int dMealAutoID = 0, dBellLength = 0;
    Money dAddTimeGoodNum; // the stored quantity of a timed line
    // Rated by its bill's discount scheme (TOutTable::AgioFoodID) and not by a rate chosen here
    // since.
    bool AtBillScheme = false;
};

// The per-goods-type summary the discount dialog edits.
struct TTypeSummaryRow {
    int TypeNo = 0;
    QString TypeName;
    Money Num, Sum, Old, Agio;
};

// The tenders of one settlement.
struct TFkfs {
    QString PayType; // "现金" ...
    Money Cash, Card, Bank, Voucher, Zfb, Wx, Other, CashChange, VoucherChange;
    QString PayMemo, VoucherNo, ZfbOrderNo, ZfbPayCode, WxOrderNo, WxPayCode;
};

// The payment types of the type box, by index.
inline const QStringList &PaymentTypeNames()
{
    static const QStringList names{QStringLiteral("现金"),   QStringLiteral("储值卡"), QStringLiteral("银行卡"),
                                   QStringLiteral("代金券"), QStringLiteral("支付宝"), QStringLiteral("微信"),
                                   QStringLiteral("其它")};
    return names;
}
enum TPaymentType { ptCash, ptCard, ptBank, ptVoucher, ptZfb, ptWx, ptOther };

struct TCheckoutMember {
    QString CardNo, Name, Mobile;
    int Key = 0; // the member read (Custom.cKey), whom the settlement charges
    QString Level;
    Money Balance, Accumulated;
    int CurrentPoints = 0;
    int PointsEarned = 0; // set by the settlement
};

// An online payment taken for the bills and not booked by a settlement yet (the settlement that
// took it failed afterwards); the next settlement uses it instead of taking another.
struct TPaidOnline {
    int Type = ptZfb; // ptZfb or ptWx
    QString OrderNo;
    Money Amount;
};

struct TCheckoutModel {
    QString DocNo;      // shown at load; drawn again by the settlement
    QString TableNames; // joined with ","
    std::vector<TOutTable> Bills;
    std::vector<TCheckoutLine> Lines;
    QString LoadedLinesKey; // the stored lines as loaded; the settlement refuses when they changed
    // A line loaded while a send of this station was still printing it: whether the kitchen got it
    // is not known yet, and the lines' key does not change when its printer fails.
    bool LoadedWhilePrinting = false;
    TLowMoney LowMoney;

    // Choices of the dialogs.
    Money DepositTotal;
    Money FixedDiscount;
    QString FixedDiscountUser;
    Money AccountAmount;
    QString AccountCompanyId, AccountCompanyName;
    Money RoundOff;
    int RoundOffMode = 0; // the checked round-off item, 0 none
    Money MinimumSupplement;
    TCheckoutMember Member;

    // The totals as shown (two decimals).
    Money Consume, Discount, Due, Received, StillToPay;
    // The tender box: amount entered, what the amount leaves, the change.
    int PaymentType = ptCash;
    Money Tendered;
    bool AmountEnabled = true;
    Money Remaining, Change;
    QString PayMemo, CodeText, Memo;
    bool CodeVisible = false;
    Money Invoice;
    bool ReturnVoucher = false;
    QString ReturnVoucherNo;
    Money ReturnVoucherAmount;

    TFkfs Tenders;

    // Read by ReadPaidOnline (service/settle.h) at the window's load and after a failed
    // settlement: an online tender of a kind paid already asks for no code.
    std::vector<TPaidOnline> PaidOnline;
};

// The payment of `type` on record for the model's bills, or null.
const TPaidOnline *PaidOnlineOf(const TCheckoutModel &model, int type);

// Loads the bill, or its linked group, with its lines priced at `now`, then adds the minimum
// charge and computes the totals. False with `error` set when a room has a minimum charge but
// the goods "最低消费补差" is missing (the checkout cannot go on) or the bill is not found.
bool LoadCheckoutBill(TCheckoutModel &model, const QString &billId, QString &error,
                      const QSqlDatabase &db = QSqlDatabase(), const QDateTime &now = QDateTime());

void AddMinimumChargeLines(TCheckoutModel &model);
// Drops the minimum-charge lines (before repricing) and the supplement.
void RemoveMinimumChargeLines(TCheckoutModel &model);
std::vector<TTypeSummaryRow> BuildTypeSummary(const TCheckoutModel &model);
void UpdateTotals(TCheckoutModel &model);
void UpdateChange(TCheckoutModel &model);
// The part of `amount` round-off mode `mode` removes (negative when it rounds up).
Money RoundOffAmount(int mode, Money amount);
// Chooses round-off item `mode` (1..5) as the menu does: the checked item again removes it.
void ChooseRoundOff(TCheckoutModel &model, int mode);

// The timed-goods settings of SystemSet.
struct TTimedRules {
    bool HalfHourUp = false, HalfHourDown = false, WholeHour = false, HourExact = false;
    bool HalfBellUp = false, HalfBellDown = false, WholeBell = false, BellExact = false;
};
TTimedRules LoadTimedRules(const QSqlDatabase &db = QSqlDatabase());
// The charge of a timed line of `unit` ("小时" or "钟") and `length` minutes begun at `begin`
// ("YYYY-MM-DD HH:NN"), at `now`.
Money TimedGoodsAmount(const TTimedRules &rules, const QString &unit, int length, const QString &begin, Money price,
                       const QDateTime &now);

// Alipay (ptZfb) or WeChat (ptWx) is taken online (SysSetup.ini [TnPay]): the customer's
// payment code is scanned and the payment library charges it at the settlement.
bool OnlinePaymentOn(int type);
// The order number of an online payment: `prefix` and the time as yyyymmddhhmmss.
QString OnlineOrderNumber(const QString &prefix, const QDateTime &now = QDateTime());

// Sets the payment type as the type box does (amount default, code edit, memo).
void ChoosePaymentType(TCheckoutModel &model, int type, const QDateTime &now = QDateTime());
void CollectTenders(TCheckoutModel &model);
// The refusal of the tender, or empty when it may be settled.
QString ValidateTender(const TCheckoutModel &model);

// The bills the settlement closes (those still included).
QStringList IncludedBillIds(const TCheckoutModel &model);
// The stored lines of the bills as one text (ids, goods, quantity, price, rate, state, confirmed);
// with `lockLines`, the lines are locked for update (in dID order) by the same statement.
QString StoredLinesKey(const QSqlDatabase &db, const QStringList &billIds, bool lockLines = false);
// The statement StoredLinesKey runs over the bills :ids (one text column), for a statement that
// reads the key alongside its own work.
QString StoredLinesKeySql(bool lockLines);
