/*
 * Keeps table command routines and function launchers in hash tables keyed by code, and runs one
 * only after the operator's right to that code passes. Both run functions call PermitDeskAction
 * first, so a refusal is shown before a "not available" tip could be. The tables are
 * function-local statics built on first use, so a part may register at any point of start-up.
 */
#include "desk/deskregistry.h"

#include "core/prompts.h"
#include "core/rights.h"

#include <QHash>

namespace {

QHash<int, TTableCommandRoutine> &TableCommands()
{
    static QHash<int, TTableCommandRoutine> commands;
    return commands;
}

QHash<int, std::function<void()>> &Functions()
{
    static QHash<int, std::function<void()>> functions;
    return functions;
}

// The right of each table command (1 to 11) and function form (31 to 43); the two ranges
// share no code. Refreshing (9) and the member card query (34) ask for none.
struct TActionRight {
    int Code;
    int Right;
};
constexpr TActionRight kActionRights[] = {
    {1, FrontRight::OpenTable},          {2, FrontRight::AddDishes},         {3, FrontRight::Checkout},
    {4, FrontRight::LinkTables},         {5, FrontRight::TransferTable},     {6, FrontRight::AddDeposit},
    {7, FrontRight::EditRegistration},   {8, FrontRight::ChangeTableState},  {10, FrontRight::GroupOpen},
    {11, FrontRight::WithdrawTable},     {32, FrontRight::KitchenPass},      {33, FrontRight::BanquetReservation},
    {35, FrontRight::Cloakroom},         {41, FrontRight::TemporarySoldOut}, {42, FrontRight::QuantitySoldOut},
    {43, FrontRight::MarketPriceDishes},
};

} // namespace

void RegisterTableCommand(int code, TTableCommandRoutine routine)
{
    // A second registration under the same code replaces the first.
    TableCommands().insert(code, std::move(routine));
}

int DeskActionRight(int code)
{
    for (const TActionRight &a : kActionRights)
        if (a.Code == code)
            return a.Right;
    // A code absent from kActionRights, such as 9, gives 0, and PermitDeskAction lets 0 through
    // without asking. A new command that needs a right must therefore get a row in the table.
    return 0;
}

bool PermitDeskAction(int code)
{
    const int right = DeskActionRight(code);
    if (right == 0 || HasFrontRight(right))
        return true;
    ShowTipBox(kRightsRefusedText);
    return false;
}

int RunRegisteredTableCommand(int code, const QString &key, const QString &caption)
{
    if (!PermitDeskAction(code))
        return 0;
    // value() copies the routine out, so it stays valid even if the call changes the registry; an
    // unknown code gives an empty function.
    const auto routine = TableCommands().value(code);
    if (!routine) {
        ShowTipBox(NotAvailableText(caption));
        return 0;
    }
    return routine(key);
}

void RegisterFunction(int code, std::function<void()> launcher)
{
    Functions().insert(code, std::move(launcher));
}

void RunRegisteredFunction(int code, const QString &caption)
{
    if (!PermitDeskAction(code))
        return;
    const auto launcher = Functions().value(code);
    if (launcher)
        launcher();
    else
        ShowTipBox(NotAvailableText(caption));
}

TDeskServices &DeskServices()
{
    static TDeskServices services;
    return services;
}
