/*
 * Lists what can be hurried on a bill and marks the chosen lines once the kitchen has the tickets.
 * LoadHastenItems gives each entry a Key, a goods type id in hmGoodsTypes and a goods id in the
 * other modes, and HurryTableLines reads its keys by the same rule, so one mode must go with the
 * items all the way. HurryTableWhenPrinted joins the two steps: it gathers the ticked keys, sends
 * the tickets, and writes the hurry only from the printers' answer.
 */
#include "service/tablehurry.h"

#include "service/billguard.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"

namespace {

// The bill's sent lines of kitchen goods: the joins, then the condition.
const QString kKitchenJoins = QStringLiteral(" from BillDetail join GoodsInfo on gID = dGoodsID");
// HurryTableLines spells out the same three tests in its own update. Change them together, or the
// list offers lines that the update does not reach.
const QString kKitchenWhere = QStringLiteral(" where dBillID = :bill and dIsTemp = 0 and gUseCookRoom = 1");

} // namespace

QList<THastenItem> LoadHastenItems(const QString &billId, int mode, const QSqlDatabase &db)
{
    // A dish ordered on several lines becomes one entry: quantities are added, while min() settles
    // on one name, unit and price. Lines of 2 at 20 and 3 at 18 show as 5 at 18.
    const QString sql =
        mode == hmGoodsTypes
            ? QStringLiteral("select distinct cast(GType.tID as varchar), GType.tName") + kKitchenJoins
                  + QStringLiteral(" join GType on GType.tID = gTypeID") + kKitchenWhere + QStringLiteral(" order by 1")
            : QStringLiteral("select dGoodsID, min(dGoodsName), sum(dGoodsNum), min(dGoodsUnit), min(dAgioPrice)")
                  + kKitchenJoins + kKitchenWhere
                  + (mode == hmWaitingGoods ? QStringLiteral(" and dGoodsState = 1 and dWaiting = 1") : QString())
                  + QStringLiteral(" group by dGoodsID order by dGoodsID");
    const TQuery q = OpenSqlOn(db, sql, {{QStringLiteral("bill"), billId}});
    QList<THastenItem> items;
    for (int r = 0; r < q.RecordCount(); ++r) {
        THastenItem item;
        item.Key = q.Value(r, 0).toString();
        item.Text = mode == hmGoodsTypes
                        ? q.Value(r, 1).toString()
                        : q.Value(r, 1).toString() + QStringLiteral(" ")
                              + PlainNumberText(Money::FromVariant(q.Value(r, 2))) + q.Value(r, 3).toString()
                              + QStringLiteral("  单价:") + PlainNumberText(Money::FromVariant(q.Value(r, 4)));
        items << item;
    }
    return items;
}

int HurryTableLines(const QString &billId, int mode, const QStringList &keys, const QString &operatorText,
                    const QSqlDatabase &db)
{
    int rows = 0;
    RunBillTransaction(db, [&] {
        // A line hurried before matches again: its dQuickCount goes from 1 to 2, dFirstQuickTime
        // stays and dLastQuickTime moves on.
        rows = ExecSqlOn(
            db,
            QStringLiteral("update BillDetail set dGoodsState = 3, dQuickCount = dQuickCount + 1, "
                           "dFirstQuickTime = coalesce(dFirstQuickTime, localtimestamp(0)), "
                           "dLastQuickTime = localtimestamp(0), dQuicker = :who "
                           "where dBillID = :bill and dIsTemp = 0 and dGoodsID in "
                           "(select gID from GoodsInfo where gUseCookRoom = 1 and %1 = any(cast(:keys as varchar[])))")
                .arg(mode == hmGoodsTypes ? QStringLiteral("cast(gTypeID as varchar)") : QStringLiteral("gID")),
            {{QStringLiteral("who"), operatorText},
             {QStringLiteral("bill"), billId},
             {QStringLiteral("keys"), TextArrayParam(keys)}});
    });
    return rows;
}

void HurryTableWhenPrinted(const QString &billId, int mode, const QList<THastenItem> &items,
                           const TTicketsPrinted &done, const QString &operatorText, const QSqlDatabase &db)
{
    QStringList keys;
    for (const THastenItem &item : items)
        if (item.Selected)
            keys << item.Key;
    // The answer may come after this function has returned, so the lambda holds copies of its
    // values and the connection already resolved, not references to the arguments.
    const QSqlDatabase con = ConnectionOrGlobal(db);
    SendTableHurryTickets(billId, mode, items, [billId, mode, keys, operatorText, con, done](bool printed) {
        // With nothing ticked there is no line to write, but `done` still hears the printers'
        // answer.
        if (printed && !keys.isEmpty()) {
            try {
                HurryTableLines(billId, mode, keys, operatorText, con);
            } catch (const EHallError &e) {
                // The kitchen has the hurry; only its count on the lines is missing.
                qWarning("The hurry of bill %s was not counted: %s", qPrintable(billId), qPrintable(e.Text()));
            }
        }
        if (done)
            done(printed);
    });
}
