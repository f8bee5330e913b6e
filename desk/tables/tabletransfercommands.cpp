/*
 * Binds table commands to their handlers: the string passed in is a table id for 5 and a bill id
 * for 11, while 6 and 8 ignore it.
 */
#include "desk/tables/tabletransfercommands.h"

#include "desk/deskregistry.h"
#include "desk/tables/changetableform.h"
#include "desk/tables/depositdialog.h"
#include "desk/tables/reasondialog.h"
#include "desk/tables/tablestatedialog.h"

void RegisterTableTransferCommands()
{
    RegisterTableCommand(5, [](const QString &tableId) { return TransferTableCommand(tableId); });
    RegisterTableCommand(6, [](const QString &) { return AddDepositCommand(); });
    RegisterTableCommand(8, [](const QString &) { return ChangeTableStateCommand(); });
    RegisterTableCommand(11, [](const QString &billId) { return WithdrawTableCommand(billId); });
}
