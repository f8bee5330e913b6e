#pragma once

// Dish-pass slips ("划菜单"): one slip per copy for a dish struck off at the pass, raw on the
// station's one slip printer or on the printer of the dish's goods type, as the station's slip
// mode (`KWComboBox_Cphc`) says: 0 none, 1 one printer, 2 per goods type. And the pass
// screen's state change that prints it.

#include "service/kitchenstates.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// A slip printer and how its slips look.
struct TDishPassPrinter {
    QString Name;       // empty or "无": none chosen
    int Kind = 0;       // printer kind 0..8
    int Size = 0;       // size of the table and dish lines: 0 normal, 1 tall, 2 wide, 3 both
    int WidthIndex = 0; // paper 58, 76, 80, 100, 120 mm
    int Copies = 1;
    int Feeds = 3;    // blank lines after each copy
    bool Cut = false; // cut after each copy
};

// The station's slip mode.
int DishPassSlipMode();
// The one slip printer of the station's settings (mode 1).
TDishPassPrinter StationDishPassPrinter();
// The slip printer of a goods type that prints slips and names a printer (mode 2); none else.
std::optional<TDishPassPrinter> GoodsTypeDishPassPrinter(int goodsTypeId, const QSqlDatabase &db = QSqlDatabase());
// The printer the dish's slip goes to by the station's mode; none when no slip is due.
std::optional<TDishPassPrinter> DishPassPrinterFor(const TKitchenDish &dish);

// Every copy of the dish's slip, as one stream, with `operatorText` on its operator line.
QByteArray DishPassSlipBytes(const TKitchenDish &dish, const TDishPassPrinter &printer, const QString &operatorText);
// Prints the slip aside, as the kitchen's tickets after a change do: the printer checked, then
// all copies handed to its queue as one job (operator gOperator), and the call returns; a
// failure is shown once the printer has answered, naming the slip, the printer, why and the dish,
// and that the dish stays struck off. Application's thread.
void PrintDishPassSlip(const TKitchenDish &dish, const TDishPassPrinter &printer);

// What a state change came to.
struct TKitchenStateChange {
    bool Stored = false;
    QString Error; // the note when nothing was stored
};
// Stores the state and, when it strikes the dish off, prints its slip on `slip` (none when
// null) after the store, aside: nothing waits for the printer. A caller on another thread than
// the application's hands the slip over through that thread's events, where its failure is told.
// Reads no station setting.
TKitchenStateChange ChangeKitchenState(const TKitchenDish &dish, int state, const TDishPassPrinter *slip,
                                       const QSqlDatabase &db = QSqlDatabase());
