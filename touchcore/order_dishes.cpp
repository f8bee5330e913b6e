// The order service's operations on a bill's lines: ordering, returns, gifts, hurries and the
// line's kitchen state, quantity and price. Every write locks the open bill (and the line) and
// reads them again inside its transaction; the kitchen tickets print after the commit.
#include "touchcore/order.h"

#include "core/bounds.h"
#include "core/datamodule.h"
#include "core/lookups.h"
#include "core/textutil.h"
#include "service/billguard.h"
#include "service/linedisposal.h"
#include "service/kitchenorders.h"
#include "service/orderlines.h"
#include "service/orderops.h"
#include "service/promotions.h"
#include "touchcore/resstr.h"

namespace {

// "12,15," → 12 and 15; false for anything but whole numbers.
bool ParseLineIds(const QString &list, QList<int> &ids)
{
    QString text = list.trimmed();
    // One trailing comma is dropped, so "12,15," gives two parts. A second one, as in "12,,",
    // would leave an empty part, which toInt refuses below.
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    ids.clear();
    // An empty list counts as an error, so the callers never build an "in ()", which SQL does not
    // accept.
    if (text.isEmpty())
        return false;
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        // The ids read before the bad part are still in `ids`: "12,x" answers false with 12 in the
        // list, so a caller has to drop it on false.
        if (!ok)
            return false;
        ids << id;
    }
    return true;
}

// The result goes into the SQL text itself. That works without quoting because the ids are ints,
// but the list must hold at least one.
QString IdList(const QList<int> &ids)
{
    QStringList parts;
    for (const int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// Locks the open bill for the rest of the transaction; refused when it is settled or gone.
void LockBill(const QSqlDatabase &db, const QString &billId)
{
    // Throws rather than answers, so the transaction's work is left before its first write. To be
    // called inside RunBillTransaction, since a row lock ends with its transaction.
    if (!LockOpenBill(db, billId, false))
        throw EBillRefused(ClosedBillText(db, billId, ResText(QStringLiteral("NotFindBill"))));
}

// Sets the kitchen state of the bill's lines `ids`, the open bill locked; refused when none of
// them is left on it.
void WriteDishState(const QSqlDatabase &db, const QString &billId, const QList<int> &ids, int state)
{
    RunBillTransaction(db, [&] {
        LockBill(db, billId);
        // The bill id in the condition keeps an id of another bill from being changed. Ids already
        // gone are passed over: with 12 deleted and 15 still there, 15 is changed and the count is
        // 1; a count of 0 is what refuses.
        if (ExecSqlOn(db,
                      QStringLiteral("update BillDetail set dGoodsState = :state where dBillID = :bill and dID in (%1)")
                          .arg(IdList(ids)),
                      {{QStringLiteral("state"), state}, {QStringLiteral("bill"), billId}})
            == 0)
            throw EBillRefused(QStringLiteral("该项目已不在账单中!"));
    });
}

// The hurry tickets print aside: the hurry goes on a ticket's lines once its printer took it (the
// ticket service tells what failed), counted with its time and hurrier, their serving mode
// "即起" and their kitchen state hurried (3), so a line the kitchen was never told of keeps its
// count and state; every map and order screen then hears of the table.
TTicketsPrinted HurryLinesWhenPrinted(const QSqlDatabase &db, const QString &billId, const QList<int> &ids,
                                      const QString &table, const QString &who)
{
    // Everything is captured by value, because the printer's answer may come after Hurry has
    // returned and its locals are gone.
    return [db, billId, ids, table, who](bool printed) {
        if (!printed)
            return;
        try {
            // The bill is locked and tested again here: it may have been settled between the
            // sending of the ticket and the printer's answer, and then nothing is written.
            RunBillTransaction(db, [&] {
                LockBill(db, billId);
                // The coalesce keeps the time of the first hurry, while the last time and the
                // hurrier are overwritten: a line hurried at 18:10 and 18:25 ends with a count of
                // 2, first 18:10, last 18:25.
                ExecSqlOn(
                    db,
                    QStringLiteral("update BillDetail set dQuickCount = dQuickCount + 1, "
                                   "dFirstQuickTime = coalesce(dFirstQuickTime, localtimestamp(0)), "
                                   "dLastQuickTime = localtimestamp(0), dQuicker = :who, dWaiting = 0, "
                                   "dGoodsState = 3 where dBillID = :bill and dID = any(cast(:ids as integer[]))"),
                    {{QStringLiteral("who"), who},
                     {QStringLiteral("bill"), billId},
                     {QStringLiteral("ids"), IdArrayParam(ids)}});
            });
            // Told after the transaction has ended, so a screen that reads again on the news finds
            // the hurry. A throw above skips it.
            NotifyTablesChanged(QLatin1Char('\'') + table + QStringLiteral("',"));
        } catch (const EHallError &e) {
            // The failure goes to the program's log and not to LastError: by now Hurry may have
            // given its answer, and the screen may be in another operation.
            qWarning("The hurry of bill %s was not written: %s", qPrintable(billId), qPrintable(e.Text()));
        }
    };
}

// The line of the open bill, locked, with whether it is on its way to the kitchen; refused when
// the bill is closed or the line gone.
TQuery LockLine(const QSqlDatabase &db, const QString &billId, int lineId)
{
    // The bill is locked before the line. Keep this order in new code too: two stations taking the
    // two locks in opposite orders could block each other.
    LockBill(db, billId);
    // The "for update" holds the row to the end of the transaction, so the values read here are
    // still the stored ones when the caller writes. EditLine hands the whole row to
    // ClaimQuantityChange, so a column taken out of this list may be missed there.
    TQuery line =
        OpenSqlOn(db,
                  QStringLiteral("select dBillID, dGoodsName, dGoodsNum, dGoodsPrice, dIsTemp, ") + KitchenStateSql()
                      + QStringLiteral(" as dKitchenPrint from BillDetail where dID = :id and dBillID = :bill "
                                       "for update"),
                  {{QStringLiteral("id"), lineId}, {QStringLiteral("bill"), billId}});
    if (line.IsEmpty())
        throw EBillRefused(QStringLiteral("该项目已不在账单中!"));
    return line;
}

} // namespace

// The goods are read and the quantity and price tested before the transaction; the bill is then
// locked and the quantity split into a promotional part and the rest. With 5 ordered and a share
// of 2, a line part of 2 goes in at the promotion's rate and one of 3 at rate 1. Line rows, the
// batch number and the promotion's count stand or fall together.
bool TOrder::AddDish(const QString &billId, const QString &goodsId, const QString &name, const QString &unit,
                     Money quantity, Money price, const QString &waiter, bool autoInsert, const QString &note,
                     int kitchenState, QList<int> *lineIds)
{
    if (billId.isEmpty()) {
        LastError = ResText(QStringLiteral("BillIDNotNull"));
        return false;
    }
    if (goodsId.isEmpty()) {
        LastError = ResText(QStringLiteral("DishIDNotNull"));
        return false;
    }
    ClearLastError();
    const QSqlDatabase db = Connection();
    TQuery goods(db);
    if (!Try([&] {
            // Goods taken off sale (gIsSell not 1) give no row and are answered like an unknown
            // id.
            goods = OpenSqlOn(
                db, QStringLiteral("select gName, gUnit, gSellM from GoodsInfo where gID = :id and gIsSell = 1"),
                {{QStringLiteral("id"), goodsId}});
        }))
        return false;
    if (goods.IsEmpty()) {
        LastError = ResText(QStringLiteral("DishIDNotFind"));
        return false;
    }
    // An empty name or unit stands for the goods' own; CheckIn adds the room's default goods this
    // way.
    const QString lineName = name.isEmpty() ? goods.FieldByName(QStringLiteral("gName")).AsString() : name;
    const QString lineUnit = unit.isEmpty() ? goods.FieldByName(QStringLiteral("gUnit")).AsString() : unit;
    // A price below 0 asks for the goods' selling price, while 0 is a price of its own: -1 on
    // goods sold at 28 gives 28, and 0 gives a line at 0.
    const Money unitPrice = price >= Money() ? price : goods.FieldByName(QStringLiteral("gSellM")).AsMoney();
    // A quantity or price the columns cannot hold would wrap the bill's amount.
    QString refusal = QuantityRefusal(quantity);
    if (refusal.isEmpty())
        refusal = PriceRefusal(unitPrice);
    // A refusal up to this point writes no log row; a failure inside the transaction below does
    // reach Log_AddDish.
    if (!refusal.isEmpty()) {
        LastError = refusal;
        return false;
    }
    const bool done = Try([&] {
        RunBillTransaction(db, [&] {
            LockBill(db, billId);
            // The batch number is one above the highest on the bill, and 1 on a bill without
            // lines. It is read under the bill's lock, so two stations adding at once through this
            // method do not draw the same one.
            const TQuery bill =
                OpenSqlOn(db,
                          QStringLiteral("select bRoomID, (select coalesce(max(dDishIdx), 0) + 1 from "
                                         "BillDetail where dBillID = bID) from BillInfo where bID = :id"),
                          {{QStringLiteral("id"), billId}});
            const int dishIdx = bill.Fields(1).AsInteger();
            // The promotion's row stays locked to the commit: two stations never both sell
            // its last promotional portions.
            TGoodsPromotion promotion;
            const Money share =
                BillPromotionalShare(db, billId, goodsId, bill.Fields(0).AsString(), quantity, promotion);
            // Each part merged into the bill's pending line of the very same dish, as every add
            // of the front desk is (WritePendingLine), else a line of its own.
            QList<int> added;
            // Writes one part of the dish. Both parts carry the same batch number, note, waiter
            // and undiscounted unit price; they differ in name, quantity, rate and promotion.
            const auto write = [&](const QString &lineNameShown, Money qty, Money rate, bool promotional) {
                TPendingLine line;
                line.GoodsId = goodsId;
                line.Name = lineNameShown;
                line.Unit = lineUnit;
                line.KitchenState = kitchenState;
                line.UnitPrice = unitPrice;
                line.Rate = rate;
                // The discounted price is kept to 4 decimals: 9.99 at a rate of 0.333 is 3.32667
                // and is stored as 3.3267. UnitPrice beside it stays 9.99.
                line.AgioPrice = (unitPrice * rate).Rounded(4);
                line.Quantity = qty;
                line.Promotional = promotional;
                line.PromotionId = promotional ? promotion.Id : QString();
                line.Memo = note;
                line.Waiter = waiter;
                line.Operator = OperatorTag();
                line.AutoInsert = autoInsert;
                line.Batch = dishIdx;
                // WritePendingLine answers the id of the line it wrote or merged into. The test
                // keeps an id from being listed twice should both parts end in one line.
                if (const int id = WritePendingLine(db, billId, line); !added.contains(id))
                    added << id;
            };
            // The sold portions are counted in the same transaction as the line, so a rollback
            // takes back both and the promotion's remainder still fits the bills.
            if (share > Money()) {
                write(lineName + QStringLiteral("(促销)"), share, promotion.Rate, true);
                AddPromotionSales(db, promotion.Id, goodsId, share);
            }
            // Nothing is left to write when the promotion covers the whole quantity (5 of 5);
            // without a share the full quantity goes in here at rate 1.
            if (quantity - share > Money())
                write(lineName, quantity - share, Money::FromInt(1), false);
            // Filled before the transaction ends, so the ids count for the caller when AddDish
            // answers true and must be ignored otherwise.
            if (lineIds)
                *lineIds = added;
        });
    });
    LogMessage(QStringLiteral("Log_AddDish"),
               {billId, lineName, MoneyParam(quantity), MoneyParam(unitPrice), waiter, note});
    return done;
}

bool TOrder::TakeOffOf(const QString &billId, int lineId, TTakeOff &way)
{
    // When the read fails, `way` keeps the value the caller gave it, so the answer has to be
    // tested before `way` is used.
    return Try([&] { way = ReadTakeOff(billId, lineId, Connection()); });
}

bool TOrder::QuantityRefusalOf(const QString &billId, int lineId, QString &refusal)
{
    // True says that the line could be read, not that the change may go: the caller has to look at
    // `refusal` too. After false, `refusal` is as the caller passed it and the reason is in
    // LastError.
    return Try([&] { refusal = ReadQuantityChangeRefusal(billId, lineId, Connection()); });
}

bool TOrder::BackDish(const QString &billId, int lineId, Money quantity, const QString &reason)
{
    // A quantity of 0 or less is an error here, whereas FreeDish takes it as nothing to do and
    // answers true.
    if (quantity <= Money()) {
        LastError = ResText(QStringLiteral("Err_BackDishQty"));
        return false;
    }
    TTakeOff way = TTakeOff::Gone;
    // Delete takes the short path below; any other way, Gone included, goes on to ReturnLine.
    if (!TakeOffOf(billId, lineId, way))
        return false;
    // A dish no printer was ever handed is the waiter's, as at the front desk: neither booked as a
    // return nor announced to a kitchen that never had it.
    if (way == TTakeOff::Delete)
        return Try([&] { TakeOffUnsentLine(lineId, quantity, Connection()); }, QStringLiteral("Err_BackDish"));
    // The id is all that is filled in; the other fields keep their defaults, as in FreeDish.
    TOrderLine line;
    line.Id = lineId;
    TDisposal d{quantity, reason, true, TDisposeRules::Touch};
    return Try(
        [&] {
            // The log row takes its name and quantity from what ReturnLine reports as done, not
            // from what was asked.
            ReturnLine(billId, line, d, Connection(), OperatorID, TLogStation{OperatorID, SiteName},
                       [&](const TDisposed &done) {
                           LogMessage(QStringLiteral("Log_BackDish"),
                                      {billId, done.GoodsName, MoneyParam(done.Quantity), reason});
                       });
        },
        QStringLiteral("Err_BackDish"));
}

bool TOrder::FreeDish(const QString &billId, int lineId, Money quantity, const QString &reason)
{
    // Nothing to give: answered as done, without a log row and without touching LastError.
    if (quantity <= Money())
        return true;
    const QSqlDatabase db = Connection();
    // What the screen saw decides between a gift and a take-back; the rule locks and reads
    // the line again.
    TQuery seen(db);
    if (!Try([&] {
            seen = OpenSqlOn(
                db,
                QStringLiteral("select dState, dGoodsID, dGoodsNum, coalesce(gName, dGoodsName) as gName, "
                               "coalesce(gSellM, 0) as gSellM from BillDetail left join GoodsInfo on gID = dGoodsID "
                               "where dID = :id and dBillID = :bill"),
                {{QStringLiteral("id"), lineId}, {QStringLiteral("bill"), billId}});
        }))
        return false;
    // State 1 is refused as cancelled, 2 is a gift to be taken back, and anything else goes to
    // GiftLine. A line no longer found counts as 0, so its answer comes from GiftLine.
    const int state = seen.IsEmpty() ? 0 : seen.FieldByName(QStringLiteral("dState")).AsInteger();
    if (state == 1) {
        LastError = ResText(QStringLiteral("DishAlreadyCancel"));
        return false;
    }
    const QString goodsId = seen.FieldByName(QStringLiteral("dGoodsID")).AsString();
    const QString goodsName = seen.FieldByName(QStringLiteral("gName")).AsString();
    const Money sellPrice = seen.FieldByName(QStringLiteral("gSellM")).AsMoney();
    // The quantity for the log should the rule fail, held to what the line has: 5 asked of a line
    // of 3 is logged as 3.
    const Money shown = std::min(quantity, seen.FieldByName(QStringLiteral("dGoodsNum")).AsMoney());
    const QString logKey = state == 2 ? QStringLiteral("Log_CancelFreeDish") : QStringLiteral("Log_FreeDish");
    TOrderLine line;
    line.Id = lineId;
    Money logged = shown;
    // Writes no log row of its own and just notes the quantity really handled. The single row
    // after the Try then serves success and failure alike.
    const TDisposeLog noRow = [&](const TDisposed &done) { logged = done.Quantity; };
    const bool done = Try(
        [&] {
            // TakeGiftBack is not given the quantity or the reason; the reason still appears in
            // the log row.
            if (state == 2)
                TakeGiftBack(billId, line, db, OperatorID, TLogStation{OperatorID, SiteName}, TDisposeRules::Touch,
                             noRow);
            else
                GiftLine(billId, line, TDisposal{quantity, reason, false, TDisposeRules::Touch}, db, OperatorID,
                         TLogStation{OperatorID, SiteName}, noRow);
        },
        state == 2 ? QStringLiteral("CancelFreeError") : QStringLiteral("FreeDishError"));
    // Logged whether or not the write went through.
    LogMessage(logKey, {billId, goodsId, goodsName, MoneyParam(logged), MoneyParam(sellPrice), reason});
    return done;
}

// Tests the bill, logs, reads the lines and hands their tickets to the printers, leaving the
// writing to the printers' answers. True therefore does not mean that a ticket was printed or a
// count raised. `lineIds` must not be empty, which the four callers see to.
bool TOrder::Hurry(const QString &billId, const QList<int> &lineIds, const QString &who, const QString &logKey,
                   const QVariantList &logArgs, bool oneTicket)
{
    const QSqlDatabase db = Connection();
    const QString ids = IdList(lineIds);
    TQuery lines(db);
    // The hurry itself is written once its ticket is out (HurryLinesWhenPrinted): here the bill and its
    // lines are only tested.
    const bool hurried = Try(
        [&] {
            // One query answers both questions: whether the bill is open (bInRoom 1) and whether
            // at least one of the lines is still on it. With 12 gone and 15 left the hurry goes
            // on, and the ticket names just 15.
            const TQuery bill = OpenSqlOn(
                db,
                QStringLiteral("select bInRoom, exists (select 1 from BillDetail where dBillID = bID and dID in (%1)) "
                               "from BillInfo where bID = :bill")
                    .arg(ids),
                {{QStringLiteral("bill"), billId}});
            if (bill.IsEmpty() || bill.Fields(0).AsInteger() != 1)
                throw EBillRefused(ClosedBillText(db, billId, ResText(QStringLiteral("NotFindBill"))));
            if (!bill.Fields(1).AsBoolean())
                throw EBillRefused(QStringLiteral("该项目已不在账单中!"));
        },
        QStringLiteral("Err_QuickDish"));
    // Kept because the read below runs in a Try of its own, which may leave another text; the
    // reason of the refused hurry is put back at the end.
    const QString keep = LastError;
    LogMessage(logKey, logArgs);
    Try([&] {
        lines = OpenSqlOn(
            db,
            QStringLiteral("select dGoodsName, dGoodsNum, dGoodsUnit, dMemo, bTableID, (select cast(gTypeID as "
                           "text) from GoodsInfo where gID = dGoodsID) as gTypeID, dID from BillDetail "
                           "join BillInfo on bID = dBillID where dBillID = :bill and dID in (%1) order by dID")
                .arg(ids),
            {{QStringLiteral("bill"), billId}});
    });
    QStringList names;
    QList<int> read;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        names << lines.FieldByName(QStringLiteral("dGoodsName")).AsString();
        read << lines.FieldByName(QStringLiteral("dID")).AsInteger();
    }
    // Takes table, quantity, unit, type and memo from the row `lines` stands on, so the cursor
    // must be placed before the call. Its parameter `ids` is the list of this ticket's lines and
    // hides the SQL text of the same name.
    const auto ticket = [&](const QString &dish, const QList<int> &ids) {
        const QString table = lines.FieldByName(QStringLiteral("bTableID")).AsString();
        SendHurryTicket(table, dish, PlainNumberText(lines.FieldByName(QStringLiteral("dGoodsNum")).AsMoney()),
                        lines.FieldByName(QStringLiteral("dGoodsUnit")).AsString(),
                        lines.FieldByName(QStringLiteral("gTypeID")).AsString(),
                        lines.FieldByName(QStringLiteral("dMemo")).AsString(),
                        HurryLinesWhenPrinted(db, billId, ids, table, who));
    };
    if (oneTicket && !lines.IsEmpty()) {
        // Records count from 0 here: with three rows read, SetRecNo(2) is the last.
        lines.SetRecNo(lines.RecordCount() - 1); // the last line read gives the rest
        // One ticket names all the dishes and carries all their ids, so one printer's answer
        // decides for the whole lot whether the hurry is written.
        ticket(names.join(QLatin1Char(',')), read);
    } else if (!oneTicket) {
        // A ticket for each line, with its own id: if one fails, that line keeps its count and
        // state while the others are written.
        for (lines.First(); !lines.Eof(); lines.Next())
            ticket(lines.FieldByName(QStringLiteral("dGoodsName")).AsString(),
                   {lines.FieldByName(QStringLiteral("dID")).AsInteger()});
    }
    if (!hurried)
        LastError = keep;
    return hurried;
}

bool TOrder::QuickDish(const QString &billId, const QString &lineIds, const QString &who)
{
    QList<int> ids;
    if (!ParseLineIds(lineIds, ids)) {
        LastError = ResFormat(QStringLiteral("Err_QuickDish"), {lineIds});
        return false;
    }
    QStringList names;
    // The names serve the log row alone. If this read fails, they stay empty and the hurry goes
    // on.
    Try([&] {
        TQuery q = OpenSqlOn(Connection(),
                             QStringLiteral("select dGoodsName from BillDetail where dBillID = :bill and dID in (%1) "
                                            "order by dID")
                                 .arg(IdList(ids)),
                             {{QStringLiteral("bill"), billId}});
        for (q.First(); !q.Eof(); q.Next())
            names << q.Fields(0).AsString();
    });
    return Hurry(billId, ids, who, QStringLiteral("Log_QuickDish"), {billId, names.join(QLatin1Char(','))}, true);
}

namespace {

// The ids of the bill's lines that `where` selects.
QList<int> LinesWhere(const QSqlDatabase &db, const QString &billId, const QString &where,
                      const TParameterMaps &extra = {})
{
    // `where` becomes part of the SQL text, so values belong in `extra` as parameters, under names
    // other than "bill". It follows an "and", so a condition with "or" needs its own parentheses,
    // or it would select lines of other bills.
    TParameterMaps params{{QStringLiteral("bill"), billId}};
    params.insert(params.end(), extra.begin(), extra.end());
    TQuery q = OpenSqlOn(db,
                         QStringLiteral("select dID from BillDetail where dBillID = :bill and ") + where
                             + QStringLiteral(" order by dID"),
                         params);
    QList<int> ids;
    for (q.First(); !q.Eof(); q.Next())
        ids << q.Fields(0).AsInteger();
    return ids;
}

} // namespace

bool TOrder::MenuTypeQuick(const QString &billId, const QString &typeId, const QString &who)
{
    QString typeName;
    if (!GetMenuTypeName(typeId, typeName))
        return false;
    QList<int> ids;
    if (!Try([&] {
            // The type id is compared as text because the caller holds it as a string; one that is
            // no number then matches nothing instead of raising a conversion error.
            ids = LinesWhere(
                Connection(), billId,
                QStringLiteral("dGoodsID in (select gID from GoodsInfo where cast(gTypeID as text) = :type)"),
                {{QStringLiteral("type"), typeId}});
        }))
        return false;
    // Having no lines of the type is no failure: answered true with no ticket and no log row. The
    // test also keeps an empty list from Hurry, which would build an "in ()" from it.
    return ids.isEmpty() || Hurry(billId, ids, who, QStringLiteral("Log_MenuTypeQuick"), {billId, typeName}, false);
}

bool TOrder::WaitQuick(const QString &billId, const QString &who)
{
    QList<int> ids;
    // Takes the lines in state 1. Once the ticket is printed they are in state 3, so a second call
    // does not pick them again.
    if (!Try([&] { ids = LinesWhere(Connection(), billId, QStringLiteral("dGoodsState = 1")); }))
        return false;
    return ids.isEmpty() || Hurry(billId, ids, who, QStringLiteral("Log_WaitQuick"), {billId}, false);
}

bool TOrder::AllQuick(const QString &billId, const QString &who)
{
    QList<int> ids;
    // Lines already hurried (state 3) are below 4 and are taken again: each printed ticket raises
    // their count once more, from 1 to 2.
    if (!Try([&] { ids = LinesWhere(Connection(), billId, QStringLiteral("dGoodsState < 4")); }))
        return false;
    return ids.isEmpty() || Hurry(billId, ids, who, QStringLiteral("Log_AllQuick"), {billId}, false);
}

bool TOrder::EditDishState(const QString &billId, const QString &lineIds, int state)
{
    QList<int> ids;
    if (!ParseLineIds(lineIds, ids))
        return false;
    const QSqlDatabase db = Connection();
    return Try([&] { WriteDishState(db, billId, ids, state); }, QStringLiteral("Err_EditDishState"));
}

// `oldColumn` must be one of the columns LockLine selects, since the old value is read from its
// row. `set` is SQL text that takes the new value as :value. A `refusal` that is not empty stops
// the change, but it comes through here so that the attempt is logged.
bool TOrder::EditLine(const QString &billId, int lineId, const QString &refusal, const char *oldColumn,
                      const QString &set, const QVariant &value, const QString &errorKey, const QString &logKey)
{
    const QSqlDatabase db = Connection();
    QString name;
    Money before;
    // The && leaves the database alone when the value is refused; the log row then has an empty
    // name and an old value of 0.
    const bool done = refusal.isEmpty()
                      && Try(
                          [&] {
                              RunBillTransaction(db, [&] {
                                  const TQuery line = LockLine(db, billId, lineId);
                                  // The kitchen's ticket carries the quantity of a line it has or
                                  // may have, and a send reads a pending line's.
                                  if (qstrcmp(oldColumn, "dGoodsNum") == 0)
                                      ClaimQuantityChange(db, line);
                                  // Name and old value are read under the lock, so the log shows
                                  // the value this write replaced and not the one the screen last
                                  // displayed.
                                  name = line.FieldByName(QStringLiteral("dGoodsName")).AsString();
                                  before = line.FieldByName(QString::fromLatin1(oldColumn)).AsMoney();
                                  ExecSqlOn(db,
                                            QStringLiteral("update BillDetail set ") + set
                                                + QStringLiteral(", dUser = :user where dID = :id"),
                                            {{QStringLiteral("value"), value},
                                             {QStringLiteral("user"), OperatorID},
                                             {QStringLiteral("id"), lineId}});
                              });
                          },
                          errorKey);
    // Try was not run for a refused value, so the refusal is put into the operation's error text
    // here.
    if (!refusal.isEmpty())
        LastError = ResFormat(errorKey, {refusal});
    LogMessage(logKey, {billId, name, MoneyParam(before), value});
    return done;
}

bool TOrder::EditDishQty(const QString &billId, int lineId, Money quantity)
{
    // The touch terminal's quantity moves neither SaleOut nor the promotion's count.
    return EditLine(billId, lineId, QuantityRefusal(quantity), "dGoodsNum", QStringLiteral("dGoodsNum = :value"),
                    MoneyParam(quantity), QStringLiteral("Err_EditDishQty"), QStringLiteral("Log_EditDishQty"));
}

bool TOrder::EditDishPrice(const QString &billId, int lineId, Money price)
{
    // A new price ends the line's discount: the rate goes to 1 and the discounted price follows. A
    // line of 20 at 0.8 (16), changed to 18, is stored as 18, rate 1 and 18; left alone, the old
    // 16 would no longer fit the price.
    return EditLine(billId, lineId, PriceRefusal(price), "dGoodsPrice",
                    QStringLiteral("dGoodsPrice = :value, dRateAgio = 1, dAgioPrice = :value"), MoneyParam(price),
                    QStringLiteral("Err_EditDishPrice"), QStringLiteral("Log_EditDishPrice"));
}
