#pragma once

// Where the front desk finds the work that other parts of the program supply: the routines of
// the table commands, the function forms and the main window's services (the forms of the menu
// are in the shared form registry).
// The main window dispatches through this registry, so a part registers itself once at
// start-up and the main window needs no knowledge of it. A command whose routine is not
// registered still passes its right test and then tells the person it is not available.

#include "foundation/formregistry.h"

#include <QString>

#include <functional>

// A table command routine: takes the table id or bill id its dispatcher code passes (empty for
// the commands that read gCurTableInfo themselves); result 1 when the map is to be redrawn.
using TTableCommandRoutine = std::function<int(const QString &key)>;
void RegisterTableCommand(int code, TTableCommandRoutine routine);
// Runs the routine of `code`; 0 and a "not available" tip naming `caption` when none is set.
int RunRegisteredTableCommand(int code, const QString &key, const QString &caption);

// A function form launcher of RunFunction (codes 32 to 43).
void RegisterFunction(int code, std::function<void()> launcher);
bool HasRegisteredFunction(int code);
void RunRegisteredFunction(int code, const QString &caption);

// The forms of the menu and the toolbar ("TF_Member", "TF_Report"...) are those of
// foundation/formregistry.h.

// Services of other parts that the main window calls (those of start-up are in
// foundation/startupservices.h). Each is a no-op until its part sets it.
struct TDeskServices {
    std::function<void()> RefreshReservationStates;    // reservation expiry pass
    // The reservation chooser of a reserved table: true on OK, with the reservation chosen
    // (empty when none was ticked).
    std::function<bool(const QString &tableId, QString &destId)> ChooseReservation;
    // The open-table dialog for a reserved table: true on OK, with its "add dishes now" box
    // and the id of the bill it opened.
    std::function<bool(const QString &tableId, const QString &destId, bool &addFood,
                       QString &newBillId)> CheckInReserved;
};
TDeskServices &DeskServices();
