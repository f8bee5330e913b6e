// Document numbers, opening a table and the guest count.
#include "touchcore/order.h"

#include "core/docnumber.h"
#include "core/textutil.h"
#include "service/billguard.h"
#include "service/openbill.h"
#include "touchcore/resstr.h"

QString TOrder::NewBillID(const QString &column, const QString &table, const QString &prefix)
{
    // Drawn from the stem's counter, which the front desk and the fast-food terminal share: a
    // highest + 1 read aside would hand one number to two stations of one site.
    try {
        return NextDocumentNumberOn(Connection(), column, table, prefix, SiteID, CurrentDateTime().date());
    } catch (const EHallError &e) {
        LastError = ResFormat(QStringLiteral("BillIDError"), {e.Text()});
        return QString();
    }
}

bool TOrder::CheckIn(const QString &tableId, int guests, const QString &waiter, const QString &note,
                     const QString &destId, int subTableNo)
{
    const int state = GetTableState(tableId);
    if (state < 0) {
        if (LastError.isEmpty())
            LastError = ResFormat(QStringLiteral("NotFindTable"), {tableId});
        return false;
    }
    if (state >= 3) {
        LastError = ResFormat(QStringLiteral("NotCheckIn"), {GetTableStateName(state)});
        return false;
    }
    TQuery table;
    if (!GetTableInfo(table, tableId))
        return false;
    const QString roomId = table.FieldByName(QStringLiteral("RoomID")).AsString();
    if (!table.FieldByName(QStringLiteral("tCanJoin")).AsBoolean() && subTableNo >= 1) {
        LastError =
            ResFormat(QStringLiteral("CanNotJoin"), {table.FieldByName(QStringLiteral("TableName")).AsString()});
        return false;
    }
    // The front desk's opening: the table row locked and its state tested again, the number
    // drawn inside the transaction, one open bill per table and sub-table.
    TBillWriter writer;
    writer.MachineNo = SiteID;
    writer.OperatorId = OperatorTag();
    writer.Operator = OperatorTag();
    writer.DefaultGoods = false;
    writer.SerialNumber = true;
    QString billId;
    if (!Try(
            [&] { CreateBill(tableId, subTableNo, guests, waiter, note, billId, destId, true, Connection(), writer); }))
        return false;
    LogMessage(QStringLiteral("Log_CheckIn"), {tableId, billId});
    NotifyTableChange(QLatin1Char('\'') + tableId + QLatin1Char('\''));
    // The room's default goods, each its own order: one that fails leaves the bill open without it.
    const QString keepError = LastError;
    TQuery goods(Connection());
    Try([&] {
        goods = OpenSqlOn(
            Connection(),
            QStringLiteral("select tg.GoodsID, tg.GoodsQTY, tg.GoodsPrice from TableGoods tg "
                           "join GoodsInfo g on g.gID = tg.GoodsID where tg.TableTypeID = :room order by tg.ctid"),
            {{QStringLiteral("room"), roomId}});
    });
    for (goods.First(); !goods.Eof(); goods.Next()) {
        const Money qty = goods.FieldByName(QStringLiteral("GoodsQTY")).AsMoney();
        AddDish(billId, goods.FieldByName(QStringLiteral("GoodsID")).AsString(), QString(), QString(),
                qty.IsZero() ? Money::FromInt(guests) : qty, goods.FieldByName(QStringLiteral("GoodsPrice")).AsMoney(),
                waiter, true, QString(), 0);
    }
    LastError = keepError;
    return true;
}

bool TOrder::EditGuestQty(const QString &billId, int oldQty, int newQty)
{
    const QString tableId = GetBillTableID(billId);
    const bool done = Try(
        [&] {
            RunBillTransaction(Connection(), [&] {
                if (!LockOpenBill(Connection(), billId, true))
                    throw EBillRefused(ClosedBillText(Connection(), billId, ResText(QStringLiteral("NotFindBill"))));
                ExecSqlOn(Connection(), QStringLiteral("update BillInfo set bManNum = :n where bID = :id"),
                          {{QStringLiteral("n"), newQty}, {QStringLiteral("id"), billId}});
            });
        },
        QStringLiteral("Err_EditGuestQty"));
    LogMessage(QStringLiteral("Log_EditGuestQty"), {tableId, oldQty, newQty});
    return done;
}
