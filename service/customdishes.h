#pragma once

// Off-menu dishes: a pending line whose name and price the operator makes up, filed under a
// goods whose price may be changed at ordering (gModPrice). The work without a window; the dialog
// "自定义项目" is desk/ordering/customdishform.h.

#include "core/globals.h"
#include "core/money.h"
#include "core/sqlhelper.h"

#include <QSqlDatabase>

// The condition on GoodsInfo of the goods a custom dish may be filed under.
inline const QString kCustomGoods = QStringLiteral("gIsSell = 1 and gModPrice = 1");

// True when some goods type holds sellable goods with gModPrice set.
bool HasCustomGoods(const QSqlDatabase &db = QSqlDatabase());

// The dish the dialog made up.
struct TCustomDish {
    QString GoodsId;
    QString Name; // trimmed and cut to 50 characters by the caller's reading
    QString Unit;
    Money Price;
    Money Quantity;
};

// Adds the dish to the open bill as a pending line of its own: never merged, outside SaleOut
// and the promotions. An empty goods id or name adds nothing (false). Throws
// "添加项目 [" + goods + "]" + name + " 时发生错误!原因:" + reason.
bool AddCustomLine(const QString &billId, const QString &waiter, const TCustomDish &dish,
                   const QSqlDatabase &db = QSqlDatabase(), const QString &operatorText = gOperator);
