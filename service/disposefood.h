#pragma once

// Returning a sent dish, making a dish complimentary and taking that back: the work without a
// window, shared with the touch terminals (the dialog "退菜处理" is desk/disposefoodform.h).
// Each write locks the bill row and the line and reads them again inside its transaction, so
// a line settled, moved or returned at another station meanwhile is refused, not written.

#include "core/datamodule.h"
#include "service/orderops.h"

// What the dialog asked for.
struct TDisposal {
    Money Quantity;
    QString Reason;
    bool Loss = false;
};

// Returns `d.Quantity` of the sent line `line` of bill `billId`: one BillCancel row, the line
// lowered (or deleted when all of it goes) and its promotion's sold count lowered, in one
// transaction; SaleOut stays. Then the return ticket and the log row. Throws
// "将项目 [" + goods + "]" + name + " 退单时发生错误!原因:<br>" + reason; nothing is then written.
void ReturnLine(const QString &billId, const TOrderLine &line, const TDisposal &d,
                const QSqlDatabase &db = QSqlDatabase(), const QString &operatorText = gOperator,
                const TLogStation &station = TLogStation::Current());

// Makes `d.Quantity` of the line complimentary: the whole line, or a copy of it split off.
// Then the log row. Throws "赠送 [" + goods + "]" + name + " 时发生错误!原因:<br><RED>" + reason + "</C>".
void GiftLine(const QString &billId, const TOrderLine &line, const TDisposal &d,
              const QSqlDatabase &db = QSqlDatabase(), const QString &operatorId = gOperatorId,
              const TLogStation &station = TLogStation::Current());

// Takes the gift back: the goods' current name, gRebate and selling price. Then the log row.
// Throws "退赠 [" + goods + "]" + name + " 时发生错误!原因:<br> " + reason.
void TakeGiftBack(const QString &billId, const TOrderLine &line, const QSqlDatabase &db = QSqlDatabase(),
                  const QString &operatorId = gOperatorId, const TLogStation &station = TLogStation::Current());
