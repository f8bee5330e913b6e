#pragma once

// The order service of the touch terminal: every change that its screens make to tables, bills
// and their lines, without a window, on a connection of its own ("act_Order"). Each operation
// answers true or false and leaves the reason of a failure in GetLastError, which the calling
// screen shows. The rules themselves are the front desk's (service/): the service calls them
// with its connection, its site and its operator, and writes the terminal's log rows.

#include "core/money.h"
#include "core/sqlhelper.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

enum class TTakeOff; // service/orderops.h

// The last error of an operation.
class TCommon {
public:
    virtual ~TCommon() = default;
    QString GetLastError() const { return LastError; }

protected:
    QString LastError;
};

// The service's own connection: its transactions are apart from the screens' con_Global.
class TDM_Order {
public:
    // Opens the connection (the program's is "act_Order") with the data module's settings;
    // throws EDatabaseError when it fails.
    explicit TDM_Order(const QString &connectionName = QStringLiteral("act_Order"));
    ~TDM_Order();
    TDM_Order(const TDM_Order &) = delete;
    TDM_Order &operator=(const TDM_Order &) = delete;

    QSqlDatabase act_Order;

private:
    QString m_name;
};

// What a bill's arithmetic gives.
struct TBillSums {
    Money Total;
    Money GoodsSum;
    Money AgioSum; // the discount, round-off included
    Money RoundOff;
    Money ServiceFee;
};

// A bill's arithmetic: from the goods sum, the discount scheme's part of it, the round-off typed
// (抹零), the room's service rate and its rounding mode.
TBillSums BillSumsOf(Money goods, Money schemeDiscount, Money agioMoney, Money serviceRate, int roundMode);
// What the bill's lines come to at its discount scheme's rates `schemeId` (each line as the
// scheme's sum takes it), or their sum without one: what a round-off may take at most. Throws
// EDatabaseError.
Money BillGoodsAtScheme(const QSqlDatabase &db, const QString &billId, const QString &schemeId);

class TOrder : public TCommon {
public:
    // A service of its own on another connection: a second station in one process (tests).
    explicit TOrder(const QString &connectionName = QStringLiteral("act_Order"));
    ~TOrder() override;

    void ClearLastError() { LastError.clear(); }
    QSqlDatabase Connection() const { return DataModule->act_Order; }

    // ---- frame and session (order_frame.cpp)
    void SetSession(const QString &logType, const QString &siteId, const QString &siteName, const QString &operatorId,
                    const QString &operatorName);
    // The terminal's SysLog row; a failure is swallowed and leaves any open transaction usable.
    void WriteSysLog(const QString &text);
    void LogMessage(const QString &key, const QVariantList &args);
    // Table ids, each in single quotes, joined by commas (one trailing comma dropped), handed
    // to OnTablesChanged (the table map installs it).
    void NotifyTableChange(const QString &list);
    std::function<void(const QString &list)> OnTablesChanged;

    bool CheckLogin(const QString &operatorId, const QString &password);
    bool GetUserInfo(const QString &operatorId, QString &name, QString &rights, int &maxAgio, Money &maxRound);
    bool CheckWaiter(const QString &waiterId);
    QString GetUserName(const QString &operatorId);

    // The table's state; -1 when there is no such table, or when it could not be read: then
    // GetLastError() says why (a lost connection is no missing table).
    int GetTableState(const QString &tableId);
    QString GetTableStateName(int state);
    bool GetTableInfo(TQuery &query, const QString &tableId);
    int GetOpenBillCount(const QString &tableId);
    bool GetOpenBillID(const QString &tableId, QString &billId, int index);
    QString GetBillTableID(const QString &billId);
    bool GetDishInfo(const QString &goodsId, bool &qtyNotSure, bool &modPrice);
    bool GetMenuTypeName(const QString &typeId, QString &name);

    // ---- numbers and check-in (order_checkin.cpp)
    // The next document number of the site's stem for today; a failure gives "" and leaves
    // "BillIDError" in GetLastError.
    QString NewBillID(const QString &column, const QString &table, const QString &prefix);
    bool CheckIn(const QString &tableId, int guests, const QString &waiter, const QString &note, const QString &destId,
                 int subTableNo);
    bool EditGuestQty(const QString &billId, int oldQty, int newQty);

    // ---- dish operations (order_dishes.cpp)
    // Adds the dish as pending lines (a promotion's share on a line of its own); `lineIds`, when
    // given, receives their ids.
    bool AddDish(const QString &billId, const QString &goodsId, const QString &name, const QString &unit,
                 Money quantity, Money price, const QString &waiter, bool autoInsert, const QString &note,
                 int kitchenState, QList<int> *lineIds = nullptr);
    // How 取消菜品 takes the line off the bill, read before the waiter is asked anything.
    bool TakeOffOf(const QString &billId, int lineId, TTakeOff &way);
    // 取消菜品: a line never handed to a printer is deleted (TakeOffUnsentLine), any other returned
    // (ReturnLine).
    bool BackDish(const QString &billId, int lineId, Money quantity, const QString &reason);
    bool FreeDish(const QString &billId, int lineId, Money quantity, const QString &reason);
    bool QuickDish(const QString &billId, const QString &lineIds, const QString &who);
    bool MenuTypeQuick(const QString &billId, const QString &typeId, const QString &who);
    bool WaitQuick(const QString &billId, const QString &who);
    bool AllQuick(const QString &billId, const QString &who);
    bool EditDishState(const QString &billId, const QString &lineIds, int state);
    // Why 修改数量 of the line may not go as it is stored now (ReadQuantityChangeRefusal; empty:
    // it may), read before the new quantity is asked.
    bool QuantityRefusalOf(const QString &billId, int lineId, QString &refusal);
    // 修改数量: refused as ClaimQuantityChange refuses, a pending line under the bill's ordering
    // session for its transaction.
    bool EditDishQty(const QString &billId, int lineId, Money quantity);
    bool EditDishPrice(const QString &billId, int lineId, Money price);

    // ---- table operations (order_tables.cpp)
    bool ChangeTable(const QString &billId, const QString &newTableId);
    bool MergeTo(const QString &sourceBillId, const QString &targetBillId);
    bool RestoreReservation(const QString &tableId);
    bool RequestPay(const QString &billId, const QString &schemeId, Money agioMoney, Money serviceRate, int roundMode,
                    bool request);
    bool EditAgio(const QString &billId, const QString &schemeId);
    bool EditAgioMoney(const QString &billId, Money amount);
    bool SetServiceFee(const QString &billId, bool on);
    bool GetBillAgio(const QString &billId, QString &schemeId, QString &schemeName, QString &schemeUser,
                     Money &agioMoney, QString &agioMoneyUser, bool &serviceFee, QString &serviceFeeUser);

    // ---- sums (order_sums.cpp)
    Money CalcRoundOff(int mode, Money amount);
    Money GetAgioSum(const QString &billId, const QString &schemeId);
    Money GetAgioRate(const QString &billId, const QString &schemeId, const QString &goodsId);
    bool CalcBill(const QString &billId, const QString &schemeId, Money agioMoney, Money serviceRate, int roundMode,
                  TBillSums &sums);
    bool CalcReckonedBill(const QString &billId, const QString &schemeId, Money agioMoney, Money serviceRate,
                          int roundMode, TBillSums &sums);

    QString LogType;
    QString SiteID;
    QString SiteName;
    QString OperatorID;
    QString OperatorName;

private:
    // "[" + OperatorID + "]" + OperatorName.
    QString OperatorTag() const;
    // Runs `work`; a database error leaves its text (formatted into `key` when given) and
    // answers false.
    bool Try(const std::function<void()> &work, const QString &key = QString());
    // One column change of a line, locked and read again; logged whether or not it went through.
    bool EditLine(const QString &billId, int lineId, const QString &refusal, const char *oldColumn, const QString &set,
                  const QVariant &value, const QString &errorKey, const QString &logKey);
    bool Hurry(const QString &billId, const QList<int> &lineIds, const QString &who, const QString &logKey,
               const QVariantList &logArgs, bool oneTicket);

    std::unique_ptr<TDM_Order> DataModule;
};

// The one order service, made (and connected) on first use; throws EDatabaseError when its
// connection cannot be opened. Its session follows CurrentOperator.
TOrder &OrderService();
// Drops the service (program end, tests); the next use makes a new one.
void ResetOrderService();
