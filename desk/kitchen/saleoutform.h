#pragma once

// The sold-out question of service/saleout.h asked before a goods is added to a bill.

#include <QSqlDatabase>
#include <QString>

// True when the goods is to be added: it is not sold out, or the person declined to cancel it
// (the question's Cancel). Confirming the question cancels the goods.
bool ConfirmSoldOutGoods(const QString &goodsId, const QString &goodsName, const QSqlDatabase &db = QSqlDatabase());
