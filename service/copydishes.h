#pragma once

// Copying another table's sent dishes onto a bill ("复制餐台中的菜品") as pending lines, at
// today's price and promotions. The work on the database runs without a window, on the
// connection given (invalid: con_Global); the list and the copy button are
// desk/ordering/copydishesform.h.

#include "core/money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// One dish of the copy list.
struct TCopyItem {
    QString GoodsId;
    QString Name;
    QString Unit;
    Money Quantity; // a whole number
    Money Price;
    QString Memo;
    bool Selected = true;
    bool UseMemo = true;
};

// The sent lines of the bill not added automatically, by goods id and name, each quantity
// rounded to a whole number (a half to the even one).
QList<TCopyItem> LoadCopyItems(const QString &sourceBillId, const QSqlDatabase &db = QSqlDatabase());
// The open bills of a table (bID), by id.
QStringList OpenBillsOfTable(const QString &tableId, const QSqlDatabase &db = QSqlDatabase());
// Adds the selected items to the bill in list order through AddGoodsToBill with the bill's
// waiter and today's price, the note only where it is in use. An error stops at that item;
// the items added before it stay pending.
void CopyItemsToBill(const QList<TCopyItem> &items, const QString &billId, const QString &waiter,
                     const QSqlDatabase &db = QSqlDatabase());

// True when both bills are open in one link group.
bool InOneLinkGroup(const QString &billId, const QString &otherBillId, const QSqlDatabase &db = QSqlDatabase());
