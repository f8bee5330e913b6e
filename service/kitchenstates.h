#pragma once

// The kitchen pass screen's work without a window: the list of sent dishes that go to the pass,
// their kitchen states and hurries, and the texts the screen shows for them. Striking a dish
// off with its slip is desk/kitchen/cookroomslip.h.

#include "core/money.h"
#include "core/sqlhelper.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// Kitchen states of a dish line (`dGoodsState`).
enum TKitchenState {
    ksToMake = 0,
    ksWaitForCall = 1,
    ksCooking = 2,
    ksUrgent = 3,
    ksCannotMake = 4,
    ksDone = 5,
    ksServed = 7, // struck off at the pass
    ksHidden = 9, // goods that never go to the pass
};

// What the list shows.
struct TKitchenFilter {
    QString Goods;          // part of the goods id, name or quick code; empty: all goods
    QString RoomId;         // empty: every room
    QString Table;          // part of the table id; empty: every table
    int State = -1;         // one kitchen state; -1: every state but served and hidden
    bool ByHurries = false; // most hurried first, else in order of ordering
};

// One dish of the list.
struct TKitchenDish {
    int LineId = 0;
    QString BillId;
    QString RoomId;
    QString TableId;
    QString BeginTime;
    QString GoodsId;
    QString GoodsName;
    QString Unit;
    QString Memo;
    Money Quantity;
    int State = ksToMake;
    int Hurries = 0;
    int Serving = 0; // serving mode `dWaiting`
    int GoodsTypeId = 0;
    // Not yet known to be in the kitchen (unconfirmed, KitchenStateSql): its printer may have
    // printed it, so it may be cooking; the waiter's next send prints it again under "补打".
    bool Unconfirmed = false;
};

// 0 "待制作", 1 "等叫", 2 "制作中", 3 "加急制作", 4 "无法制作", 5 "制作完成", 7 "已上桌";
// other states leave `text` alone.
void GetKitchenStateName(int state, QString &text);
// 0 "即起", 1 "叫起", 2 "急起", 3 "起菜"; other modes leave `text` alone.
void GetServingModeName(int mode, QString &text);
// The state's text as the screen shows it: those of GetKitchenStateName, and "起菜" for 6.
QString KitchenStateText(int state);
// The serving mode's text (GetServingModeName).
QString ServingModeText(int mode);

// The mark after the state of a dish the kitchen may or may not have (TKitchenDish::Unconfirmed).
QString UnconfirmedDishMark();
// The sent lines of every bill whose goods go to the pass (`gUseCookRoom`), as the filter says,
// with the state and serving-mode texts in `sGoodsState` and `sWaiting`, and the unconfirmed ones
// (`unconfirmed`, their state's text followed by UnconfirmedDishMark): one may be cooking. Other
// lines not yet sent are never listed: the ordering station may still delete them.
void OpenKitchenList(TQuery &query, const TKitchenFilter &filter);
// The dishes of an open list, row by row.
QList<TKitchenDish> KitchenDishes(const TQuery &query);

// "修改项目 [dish] 的状态为 [state] 时发生错误!"
QString KitchenStateErrorText(const QString &dish, int state);

// Sets the line's kitchen state; false when no row changed: the line is gone (settled, moved,
// cancelled) or, striking off, another station struck it off first.
bool StoreKitchenState(int lineId, int state, const QSqlDatabase &db = QSqlDatabase());
// A hurry at the pass is the ordering form's hurry of the line (HurryLine, service/orderops.h).
