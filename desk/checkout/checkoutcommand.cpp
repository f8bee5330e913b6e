#include "desk/checkout/checkoutcommand.h"

#include "service/billguard.h"
#include "desk/checkout/checkoutform.h"
#include "desk/deskregistry.h"
#include "desk/tables/opentableform.h"
#include "service/openbill.h"
#include "tablemap/tableinfo.h"
#include "core/globals.h"
#include "core/prompts.h"

namespace {

QString RefusalText(int state)
{
    QString name;
    GetTableStateName(state, name);
    return QStringLiteral("餐台 ") + gCurTableInfo.TableName + QStringLiteral(" 处于 ") + name
           + QStringLiteral(" 状态!不能进行 [结账] !");
}

} // namespace

QString CheckoutSessionRefusal(const TCheckoutModel &model, const QSqlDatabase &db)
{
    // Outside a transaction the session test takes nothing: it only asks whether another
    // connection holds the bill.
    for (const TOutTable &bill : model.Bills)
        if (!TakeBillSessionForTransaction(ConnectionOrGlobal(db), bill.bID))
            return BillInSessionText(bill.TableName);
    return {};
}

int CheckOutCommand(const QString &tableId)
{
    const QString id = tableId.isEmpty() ? gCurTableInfo.TableId : tableId;
    // The database's state: another station may have settled or cleaned the table since the
    // map was drawn.
    const int state = GetTableState(id);
    if (state != tsOccupied) {
        ShowInfoDlg(RefusalText(state));
        return 0;
    }
    if (gCurTableInfo.BillId.isEmpty()) {
        ShowInfoDlg(RefusalText(tsFree));
        return 0;
    }
    TCheckoutForm form(MainWindowWidget());
    if (!form.Prepare(gCurTableInfo.BillId))
        return 0;
    return form.exec() == QDialog::Accepted ? 1 : 0;
}

void RegisterCheckout()
{
    RegisterTableCommand(3, [](const QString &tableId) { return CheckOutCommand(tableId); });
}
