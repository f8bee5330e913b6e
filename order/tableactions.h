#pragma once

// What a touch on a table of the map does, by the table's state: a free table is opened (an
// operator with the right 开台, the guest count, the order service's check-in) and its order
// screen shown, an occupied one's order screen shown; the other states answer with a message.

#include <QString>

#include <functional>

// Opens the table's bill as the logged-in operator; the order screen follows.
void OpenTableAndOrder(const QString &tableId, int subTable);
// The order screen of the table's open bill, or "没有找到该餐台信息!".
void OpenTableOrderScreen(const QString &tableId, int subTable);
// The cashier, for an operator with the right 结账.
void OpenCashier();
// The options form, for an operator with the right 参数设置.
void OpenOptionsForm();
// The action of a touch on a table in `state` (-1: a search that found no single table).
void ActOnTable(const QString &tableId, int state);

// Runs one touch action; what it throws is shown in the error box ("<RED>%s</C>").
void RunTouchAction(const std::function<void()> &action);

// The order service's table-change notices go to the main window (gMainWindow), as the front
// desk's do; the operator check becomes the way to log in.
void ConnectOrderService();
