#pragma once

// Where the front desk finds the work that other parts of the program supply: the routines of
// the table commands, the function forms and the main window's services (the forms of the menu
// are in the shared form registry).
// The main window dispatches through this registry, so a part registers itself once at
// start-up and the main window needs no knowledge of it. A command whose routine is not
// registered still passes its right test and then tells the person it is not available.
//
// The registry is also where the operator's right to a command or a function form is tested:
// every path to one (keys, double-clicks, menus, pop-ups, the toolbar, the finder, the ordering
// form's checkout, the open-table dialog's "add dishes now") runs it through here, so a new
// path cannot skip the test.

#include "foundation/formregistry.h"

#include <QString>

#include <functional>

// A table command routine: takes the table id or bill id its dispatcher code passes (empty for
// the commands that read gCurTableInfo themselves); result 1 when the map is to be redrawn.
using TTableCommandRoutine = std::function<int(const QString &key)>;
void RegisterTableCommand(int code, TTableCommandRoutine routine);
// Runs the routine of `code` once the operator's right to it passes; 0 after the refusal, or
// after a "not available" tip naming `caption` when no routine is set.
int RunRegisteredTableCommand(int code, const QString &key, const QString &caption);

// The front-desk right (FrontRight) that table command or function `code` asks for; 0 when it
// asks for none.
int DeskActionRight(int code);
// True when the logged-in operator holds the right of table command or function `code`;
// otherwise shows the refusal and answers false.
bool PermitDeskAction(int code);

// A function form launcher of RunFunction (codes 32 to 43).
void RegisterFunction(int code, std::function<void()> launcher);
// Runs the launcher of `code` once the operator's right to it passes.
void RunRegisteredFunction(int code, const QString &caption);

// The forms of the menu and the toolbar ("TF_Member", "TF_Report"...) are those of
// foundation/formregistry.h.

// Services of other parts that the main window calls (those of start-up are in
// foundation/startupservices.h). Each is a no-op until its part sets it.
struct TDeskServices {
    std::function<void()> RefreshReservationStates; // reservation expiry pass
    // The reservation chooser of a reserved table: true on OK, with the reservation chosen
    // (empty when none was ticked).
    std::function<bool(const QString &tableId, QString &destId)> ChooseReservation;
    // The open-table dialog for a reserved table: true on OK, with its "add dishes now" box
    // and the id of the bill it opened.
    std::function<bool(const QString &tableId, const QString &destId, bool &addFood, QString &newBillId)>
        CheckInReserved;
    // The ordering form on a bill: true when confirmed, with its checkout request and the
    // further tables it served (each as "'" + id + "',").
    std::function<bool(const QString &billId, bool &checkout, QString &tables)> OrderDishes;
};
TDeskServices &DeskServices();
