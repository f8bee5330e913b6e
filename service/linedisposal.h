#pragma once

// Returning a sent dish, making a dish complimentary and taking that back: the work without a
// window, shared with the touch terminals (the dialog "退菜处理" is desk/ordering/disposedishdialog.h).
// Each write locks the bill row and the line and reads them again inside its transaction, so
// a line settled, moved or returned at another station meanwhile is refused, not written.

#include "core/datamodule.h"
#include "service/orderops.h"

#include <functional>

// Where the front desk's and the touch terminal's disposals differ: the touch terminal returns
// or gives at most what the line holds (the front desk refuses more), names a gift "*" + name
// (the front desk name + "(赠)"), takes a gift back at the goods' selling price and rate 1
// (the front desk at its gRebate) and leaves a return's cMemo empty.
enum class TDisposeRules { Desk, Touch };

// What the dialog asked for.
struct TDisposal {
    Money Quantity;
    QString Reason;
    bool Loss = false;
    TDisposeRules Rules = TDisposeRules::Desk;
};

// What a disposal did, read from the stored line under its lock.
struct TDisposed {
    Money Quantity; // returned, given or taken back
    Money Before;   // the line's quantity before
    Money Price;    // dAgioPrice before; a take-back's new price
    QString GoodsId;
    QString GoodsName; // the line's name before
    QString Unit;
    QString TableId;
    QString GoodsTypeId; // of the goods now; "" when it is gone
    QString LogFailure;  // the front desk's log row: "" when written, else the text to tell
};
// The log row of a disposal, written after its commit; empty: the front desk's own row.
using TDisposeLog = std::function<void(const TDisposed &)>;

// Returns `d.Quantity` of the sent line `line` of bill `billId`: one BillCancel row, the line
// lowered (or deleted when all of it goes) and its promotion's sold count lowered, in one
// transaction; SaleOut stays. Then the return ticket and the log row (`log`, or the front
// desk's). A line a printer has been handed without answering yet is refused (LineOnItsWayText):
// the kitchen may never get it; so is one never handed to a printer ("该菜品还没有送到厨房，不能退菜，请删除。"):
// it surely never went, and is deleted instead (TakeOffUnsentLine). An unconfirmed line is returned:
// its printer may have printed it. Throws "将项目 [" + goods + "]" + name + " 退单时发生错误!原因:<br>" +
// reason (the bare reason under the touch rules); nothing is then written.
TDisposed ReturnLine(const QString &billId, const TOrderLine &line, const TDisposal &d,
                     const QSqlDatabase &db = QSqlDatabase(), const QString &operatorText = gOperator,
                     const TLogStation &station = TLogStation::Current(), const TDisposeLog &log = {});

// ReturnLine's booking in the caller's transaction, with its refusals (the bare reason): the line
// locked and read again, its BillCancel row, the line lowered or deleted, its promotion's count
// lowered. The ticket and the log row are the caller's to send after its commit (TellLineReturn).
TDisposed BookLineReturn(const QSqlDatabase &db, const QString &billId, int lineId, const TDisposal &d,
                         const QString &operatorText);
// ReturnLine's return ticket, printed aside, and its log row (`log`, or the front desk's naming
// the stored goods and `reason`), for a return booked and committed.
void TellLineReturn(const QString &billId, TDisposed &done, const QString &reason,
                    const QSqlDatabase &db = QSqlDatabase(), const TLogStation &station = TLogStation::Current(),
                    const TDisposeLog &log = {});

// Makes `d.Quantity` of the line complimentary: the whole line, or a copy of it split off.
// Then the log row. Throws "赠送 [" + goods + "]" + name + " 时发生错误!原因:<br><RED>" + reason
// + "</C>" (the bare reason under the touch rules).
TDisposed GiftLine(const QString &billId, const TOrderLine &line, const TDisposal &d,
                   const QSqlDatabase &db = QSqlDatabase(), const QString &operatorId = gOperatorId,
                   const TLogStation &station = TLogStation::Current(), const TDisposeLog &log = {});

// Takes the gift back: the goods' current name and selling price at its gRebate (at rate 1
// under the touch rules). Then the log row. Throws "退赠 [" + goods + "]" + name + " 时发生错误!
// 原因:<br> " + reason (the bare reason under the touch rules).
TDisposed TakeGiftBack(const QString &billId, const TOrderLine &line, const QSqlDatabase &db = QSqlDatabase(),
                       const QString &operatorId = gOperatorId, const TLogStation &station = TLogStation::Current(),
                       TDisposeRules rules = TDisposeRules::Desk, const TDisposeLog &log = {});
