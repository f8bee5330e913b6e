/*
 * Keeps table reservations in the database from booking to their end: it defines the time slots,
 * saves a reservation with its tables, dishes and deposit, and cancels, restores, refunds or
 * lapses it. Dishes are edited in DestineGoodsTemp, which PrepareModifyCopy fills from
 * DestineGoods and SaveReservation writes back. The states 0 booked, 1 cancelled, 2 lapsed and 3
 * opened are kept both on DestineInfo and on its DestineTable rows, while state 2 in TableInfo
 * shows a table as reserved. User actions of several statements run in RunBillTransaction and
 * throw EBillRefused when a rule is broken; the expiry pass and the marking of today's tables
 * issue their statements directly.
 */
#include "service/destineops.h"

#include "service/billguard.h"
#include "core/bounds.h"
#include "core/datamodule.h"
#include "core/docnumber.h"
#include "core/globals.h"
#include "core/lockholders.h"
#include "core/lookups.h"
#include "core/pinyin.h"
#include "core/textutil.h"

#include <QAtomicInteger>
#include <QThread>

#include <optional>

namespace {

// Fixed width with the largest unit first, so comparing two such texts also compares the moments.
// The refusal of a past hold and the SQL on dArriveTime and dCancelTime rely on this; a format
// without leading zeros would break them.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Puts quotes around the ids and a comma after them, the last one included: A1 and A2 give
// 'A1','A2', and an empty list gives an empty string. NotifyTableStatesChanged and the callers of
// cancel and restore receive this form.
QString MapList(const QStringList &ids)
{
    QString list;
    for (const QString &id : ids)
        list += QLatin1Char('\'') + id + QStringLiteral("',");
    return list;
}

// Reads one column of the result as trimmed text, in row order. It walks a non-const copy because
// the parameter is const and stepping moves the cursor.
QStringList Column(const TQuery &rows, const QString &name)
{
    QStringList values;
    TQuery q = rows;
    for (q.First(); !q.Eof(); q.Next())
        values << q.FieldByName(name).AsString().trimmed();
    return values;
}

// The log row of a user action commits or fails with con_Global's transaction (no message while
// its locks are held); other connections (stations simulated by tests and benchmarks) write none.
void Log(const QSqlDatabase &db, const QString &type, const QString &text)
{
    // Without DM, or on a connection other than the global one, the call returns without writing a
    // row.
    if (DM && ConnectionOrGlobal(db).connectionName() == kGlobalConnectionName)
        InsertLogRow(ConnectionOrGlobal(db), type, text);
}

// The text has the form of dDate and of the first ten characters of dArriveTime, so it can be
// compared with either and extended with a time to bound the day.
QString Today()
{
    return CurrentDateTime().date().toString(kDateFormat);
}

} // namespace

// The begin and end times are handed over as the stored HH:mm text, not parsed.
QList<TDestineSlot> ReservationSlots(const QSqlDatabase &db)
{
    const TQuery q = OpenSqlOn(db, QStringLiteral("select * from SetDestineTime order by sID"));
    QList<TDestineSlot> found;
    TQuery rows = q;
    for (rows.First(); !rows.Eof(); rows.Next())
        found << TDestineSlot{rows.FieldByName(QStringLiteral("sID")).AsString().trimmed(),
                              rows.FieldByName(QStringLiteral("sName")).AsString().trimmed(),
                              rows.FieldByName(QStringLiteral("sBeginTime")).AsString().trimmed(),
                              rows.FieldByName(QStringLiteral("sEndTime")).AsString().trimmed()};
    return found;
}

// Returns the id of the slot written. When adding, the id passed in is ignored and a new number is
// returned; when modifying, the given id picks the row and comes back unchanged.
QString SaveReservationSlot(bool modify, const QString &id, const QString &name, const QTime &begin, const QTime &end)
{
    QString slotId = id;
    RunBillTransaction(QSqlDatabase(), [&] {
        const TParameterMaps values{{QStringLiteral("a2"), name.trimmed()},
                                    {QStringLiteral("a3"), begin.toString(QStringLiteral("HH:mm"))},
                                    {QStringLiteral("a4"), end.toString(QStringLiteral("HH:mm"))}};
        TParameterMaps params = values;
        if (!modify) {
            // The number is drawn inside the transaction that inserts it. slotId is captured by
            // reference, so the new number also reaches the return after the lambda.
            slotId = NextDocumentNumberOn(ConnectionOrGlobal(QSqlDatabase()), QStringLiteral("sID"),
                                          QStringLiteral("SetDestineTime"), QStringLiteral("DT"), gMachineNo,
                                          CurrentDateTime().date());
            params.push_back({QStringLiteral("a1"), slotId});
            ExecSqlOn(
                QSqlDatabase(),
                QStringLiteral("insert into SetDestineTime(sID,sName,sBeginTime,sEndTime) values(:a1,:a2,:a3,:a4)"),
                params);
            Log(QSqlDatabase(), QStringLiteral("添加"), QStringLiteral("添加预订时段"));
        } else {
            params.push_back({QStringLiteral("a1"), slotId});
            ExecSqlOn(QSqlDatabase(),
                      QStringLiteral("update SetDestineTime set sName=:a2,sBeginTime=:a3,sEndTime=:a4 where sID=:a1"),
                      params);
            Log(QSqlDatabase(), QStringLiteral("修改"), QStringLiteral("修改预订时段"));
        }
    });
    return slotId;
}

// Only the slot row goes; reservations that name the slot keep its id. Saving one of them again
// under that id is then refused by the slot check in SaveReservation.
void DeleteReservationSlot(const QString &id)
{
    RunBillTransaction(QSqlDatabase(), [&] {
        ExecSqlOn(QSqlDatabase(), QStringLiteral("delete from SetDestineTime where sID=:a1"),
                  {{QStringLiteral("a1"), id}});
        Log(QSqlDatabase(), QStringLiteral("删除"), QStringLiteral("删除预定时段"));
    });
}

// The last minute a reservation is held: arrival plus the hold, with the seconds dropped.
// 2024-05-01 23:50 with 30 minutes gives 2024-05-02 00:20, so the hold may end on the next day.
// The product is taken in 64 bits so that a large hold does not overflow an int. Date and time
// must be valid, which ReservationRefusal checks before it calls this.
QString ReservationCancelTime(const QDate &date, const QTime &time, int holdMinutes)
{
    return QDateTime(date, QTime(time.hour(), time.minute()))
        .addSecs(qint64(holdMinutes) * 60)
        .toString(kDateTimeFormat);
}

namespace {

// Subquery spliced into a larger statement, which must bind :slot and :day itself. It tests the
// state of the reservation and not that of the table row, so a table already opened from a
// reservation that is still booked counts as reserved too.
const QString kReservedOfSlot =
    QStringLiteral("select tTabelID from DestineInfo,DestineTable where (DestineInfo.dID=DestineTable.tBillID) "
                   "and (dPeriodTimeID=:slot and dState=0 and dDate=:day)");

} // namespace

// Lists the tables of the room that no booked reservation holds for that slot and day; whether a
// table is in use right now plays no part. The answer is only a snapshot, as another station may
// book a table afterwards, so SaveReservation tests again under its lock.
QList<TChosenTable> BookableTables(const QString &roomId, const QString &slotId, const QDate &day,
                                   const QSqlDatabase &db)
{
    TQuery q = OpenSqlOn(db,
                         QStringLiteral("select tID, tName from TableInfo where tRoomID=:room and tID not in (")
                             + kReservedOfSlot + QStringLiteral(") order by tID"),
                         {{QStringLiteral("room"), roomId},
                          {QStringLiteral("slot"), slotId},
                          {QStringLiteral("day"), day.toString(kDateFormat)}});
    QList<TChosenTable> tables;
    for (q.First(); !q.Eof(); q.Next())
        tables << TChosenTable{roomId, QString(), q.FieldByName(QStringLiteral("tID")).AsString().trimmed(),
                               q.FieldByName(QStringLiteral("tName")).AsString().trimmed()};
    return tables;
}

// Joins a reservation to one of its tables: the same text is DestineTable.tID and gBillTableID in
// both dish tables. R7 and 05 give R705. A change here would cut stored dishes off from their
// tables.
QString ReservationTableKey(const QString &destId, const QString &tableId)
{
    return destId + tableId;
}

// Returns the text of the first rule broken, or an empty string when the input may be saved. Date
// and time are tested first because the check of the hold at the end calculates with them. That
// check works in whole minutes: an arrival at 18:00 with a 30 minute hold still passes at 18:30
// and is refused from 18:31.
QString ReservationRefusal(const TReservation &r)
{
    if (!r.Date.isValid())
        return QStringLiteral("预订日期无效，请重新录入！");
    if (!r.Time.isValid())
        return QStringLiteral("预订时间无效，请重新录入！");
    if (const QString refusal = TextRefusal({{r.Name.trimmed(), QStringLiteral("客户姓名"), 50},
                                             {r.Tel.trimmed(), QStringLiteral("联系电话"), 50},
                                             {r.PersonNum.trimmed(), QStringLiteral("消费人数"), 10},
                                             {r.Criterion.trimmed(), QStringLiteral("餐台标准"), 10},
                                             {r.Memo, QStringLiteral("备注"), 0}});
        !refusal.isEmpty())
        return refusal;
    if (const QString refusal = AmountRefusal(r.Deposit, QStringLiteral("预订押金"), false); !refusal.isEmpty())
        return refusal;
    // A hold already past would be lapsed by the next expiry pass, the deposit on it.
    if (ReservationCancelTime(r.Date, r.Time, r.SaveTimes) < CurrentDateTime().toString(kDateTimeFormat))
        return QStringLiteral("预抵时间已过, 请您重新选择! ");
    return QString();
}

// Only cancelled and opened reservations are refused. A lapsed one, state 2, may be modified, and
// the save then stores it as booked again with new table rows.
QString ReservationModifyRefusal(int state)
{
    switch (state) {
    case 1: return QStringLiteral("该预订已取消，不能修改！请先恢复预订。");
    case 3: return QStringLiteral("该预订已开单，不能修改！");
    default: return QString();
    }
}

namespace {

// The taking of a reservation's deposit still to carry, as the hand-overs and the station
// listings count it: its moment, operator and desk, and the hand-over and day close that
// counted it ('' for none).
struct TDepositTaking {
    QString At, By, Desk, HandOver, DayClose;
    // A taking by this operator at this desk now, counted by nothing yet.
    static TDepositTaking Now() { return {NowText(0), gOperatorId, gMachineNo, QString(), QString()}; }
    // The names are the placeholders of the insert in SaveReservation. Hand-over and day close
    // travel as text, where the empty string stands for not counted and is turned into null by
    // that insert.
    TParameterMaps Params() const
    {
        return {{QStringLiteral("at"), At},
                {QStringLiteral("by"), By},
                {QStringLiteral("desk"), Desk},
                {QStringLiteral("handover"), HandOver},
                {QStringLiteral("dayclose"), DayClose}};
    }
};

// Why the amount of the stored taking `stored` may not be changed here, '' when it may: only
// the drawer that took it (this operator at this desk; a reservation stored before it named its
// desk names none) may, until a hand-over or day close has counted it. Another drawer holds
// the money of the stored taking and took only the difference, which the one row cannot tell.
QString ChangedDepositRefusal(const TDepositTaking &stored)
{
    // Appended to both refusals, so the operator also learns how to settle the difference without
    // changing the stored amount.
    const QString instead = QStringLiteral("补交的押金请开台后续交押金，多收的押金结账时找零退还。");
    // Tested before the drawer, since a counted taking is closed even to the operator who took it.
    if (!stored.HandOver.isEmpty() || !stored.DayClose.isEmpty())
        return QStringLiteral("该预订的押金已交班或日结，不能修改押金金额！") + instead;
    // The operator must match in any case, the desk only when the stored row names one.
    if (stored.By != gOperatorId || (!stored.Desk.isEmpty() && stored.Desk != gMachineNo))
        return QStringLiteral("该预订的押金由操作员[%1]%2收取，只能由其在交班前修改押金金额！")
                   .arg(stored.By, stored.Desk.isEmpty() ? QString() : QStringLiteral("在收银点[%1]").arg(stored.Desk))
               + instead;
    return QString();
}

} // namespace

// Adds or modifies a reservation in one transaction. It checks slot and tables under a lock, works
// out which part of the deposit is still to carry, and then writes the rows. A modify deletes the
// old rows and inserts new ones, so a DestineInfo column missing from the insert would lose its
// value. The dishes come from DestineGoodsTemp, which must hold the complete set before the call.
void SaveReservation(const TReservation &r, bool modify, const QSqlDatabase &db)
{
    // Refused before anything is written: an invalid date used to be stored as an empty one.
    if (const QString refusal = ReservationRefusal(r); !refusal.isEmpty())
        throw EBillRefused(refusal);
    RunBillTransaction(db, [&] {
        const QString day = r.Date.toString(kDateFormat);
        if (OpenSqlOn(db, QStringLiteral("select 1 from SetDestineTime where sID=:a1"),
                      {{QStringLiteral("a1"), r.SlotId}})
                .IsEmpty())
            throw EBillRefused(QStringLiteral("预订时段不能为空！您可以在预订管理里的预订设置里设置。"));
        // Stations booking the same slot and day take turns from here to their commit, so the
        // check below sees every booking committed before it.
        TakeKeyLock(db, {QStringLiteral("DestineSlot"), r.SlotId + QLatin1Char('|') + day, QStringLiteral("预订时段")});
        // The chosen tables in the caller's order; they serve the clash test, the comparison with
        // the opened tables and the stored dTableID.
        QStringList ids;
        for (const TChosenTable &t : r.Tables)
            ids << t.TableId;
        // Looks for chosen tables that another booked reservation holds in the same slot and day.
        // The reservation's own id is left out, since otherwise a modify that keeps its tables
        // would clash with itself.
        TQuery taken =
            OpenSqlOn(db,
                      QStringLiteral(
                          "select t.tName from DestineInfo d join DestineTable dt on dt.tBillID=d.dID "
                          "join TableInfo t on t.tID=dt.tTabelID where d.dPeriodTimeID=:slot and d.dState=0 "
                          "and d.dDate=:day and d.dID<>:id and dt.tTabelID = any(cast(:ids as text[])) order by t.tID"),
                      {{QStringLiteral("slot"), r.SlotId},
                       {QStringLiteral("day"), day},
                       {QStringLiteral("id"), r.Id},
                       {QStringLiteral("ids"), TextArrayParam(ids)}});
        if (!taken.IsEmpty())
            throw EBillRefused(QStringLiteral("餐台 %1 在该时段已被预订，请重新选择餐台!")
                                   .arg(Column(taken, QStringLiteral("tName")).join(QLatin1Char(','))));

        Money carried; // the part of the old deposit already moved into a bill
        // The taking of the deposit still to carry. A modify that leaves that amount as it was
        // keeps the stored taking: the money is still the one taken then, in that drawer.
        TDepositTaking taking = TDepositTaking::Now();
        // Stays empty for a new reservation, and also when a modify finds no row under the id.
        // Such a modify goes on like an add, with the whole deposit as a new taking.
        std::optional<TDepositTaking> stored;
        Money storedToCarry;
        QStringList opened; // the tables opened from the reservation, which stay opened
        if (modify) {
            // The row lock lasts until the commit, so a refund or a carry into a bill, which lock
            // the same row, cannot move the deposit between this read and the insert. Null
            // hand-over and day close are read as empty text, and the opened tables come as one
            // comma-separated list.
            TQuery old = OpenSqlOn(db,
                                   QStringLiteral("select dMoney, dMoney2, dNowDate, dAdmin, dPosID, dState, "
                                                  "coalesce(dHandOver::text, '') as handOver, "
                                                  "coalesce(dDayClose::text, '') as dayClose, "
                                                  "(select coalesce(string_agg(tTabelID, ','), '') from DestineTable "
                                                  "where tBillID = dID and tState = 3) as opened "
                                                  "from DestineInfo where dID=:a1 for update"),
                                   {{QStringLiteral("a1"), r.Id}});
            if (!old.IsEmpty()) {
                // Stored as booked again, a cancelled or opened reservation would hold its tables
                // and lapse with its money once more.
                if (const QString refusal =
                        ReservationModifyRefusal(old.FieldByName(QStringLiteral("dState")).AsInteger());
                    !refusal.isEmpty())
                    throw EBillRefused(refusal);
                opened =
                    old.FieldByName(QStringLiteral("opened")).AsString().split(QLatin1Char(','), Qt::SkipEmptyParts);
                // dMoney is the whole deposit and dMoney2 the part not yet in a bill. With 300 and
                // 100 stored, 200 has been carried.
                storedToCarry = old.FieldByName(QStringLiteral("dMoney2")).AsMoney();
                carried = old.FieldByName(QStringLiteral("dMoney")).AsMoney() - storedToCarry;
                // What a bill holds already is not taken back by a lower deposit: stored, the
                // lower amount would make the part carried look smaller, and a later raise would
                // carry it again.
                if (r.Deposit < carried)
                    throw EBillRefused(QStringLiteral("该预订已有押金%1元转入开台的账单，预订押金不能少于%1元！")
                                           .arg(MoneyText(carried)));
                const auto text = [&old](const char *column) {
                    return old.FieldByName(QLatin1String(column)).AsString();
                };
                stored = TDepositTaking{text("dNowDate"), text("dAdmin"), text("dPosID"), text("handOver"),
                                        text("dayClose")};
            }
        }
        // Continuing with 200 carried: a new deposit of 350 leaves 150 to carry, and one of 300
        // leaves 100, the amount stored before. When a stored row was found this is not negative,
        // because a deposit below the carried part has been refused.
        const Money toCarry = r.Deposit - carried;
        // Each chosen table not opened yet is booked; the opened ones keep their rows.
        QStringList toOpen;
        for (const QString &id : ids)
            if (!opened.contains(id))
                toOpen << id;
        QStringList unticked; // opened tables stay the reservation's, chosen or not
        for (const QString &id : opened)
            if (!ids.contains(id))
                unticked << id;
        // With all its tables opened the reservation is about to be stored as state 3. No booked
        // table is left whose opening could take the money into a bill, so the save is refused
        // while an amount would remain in dMoney2.
        if (toOpen.isEmpty() && !opened.isEmpty() && toCarry > Money())
            throw EBillRefused(QStringLiteral("该预订的餐台均已开台，补交的押金请在餐台续交押金！"));
        // Decides whose taking the new row names. If 100 was still to carry and stays 100, the
        // stored moment, operator, desk and counts are written back unchanged, even when someone
        // else edits the name or time. If it becomes 150, the taking prepared above with the
        // present moment and drawer is used, provided ChangedDepositRefusal allows it.
        if (stored && toCarry == storedToCarry) {
            taking = *stored;
        } else if (stored && storedToCarry != Money()) {
            // One row holds one taking: a changed amount rewrites the stored one, which only its
            // own drawer may do while nothing has counted it yet. Nothing still to carry (none
            // taken, or all carried into a bill) leaves nothing to rewrite: the amount is a new
            // taking of this drawer.
            if (const QString refusal = ChangedDepositRefusal(*stored); !refusal.isEmpty())
                throw EBillRefused(refusal);
        }
        // The rows of opened tables, state 3, survive, while the dishes go for all tables, opened
        // ones included. The dishes are filled again further down from the working copy, for the
        // tables in DishTables alone.
        if (modify)
            for (const QString &sql : {QStringLiteral("delete from DestineInfo where dID=:a1"),
                                       QStringLiteral("delete from DestineTable where tBillID=:a1 and tState <> 3"),
                                       QStringLiteral("delete from DestineGoods where gBillID=:a1")})
                ExecSqlOn(db, sql, {{QStringLiteral("a1"), r.Id}});

        // An opened table still has its row under the same key, so inserting it again would double
        // that row.
        for (const TChosenTable &t : r.Tables)
            if (!opened.contains(t.TableId))
                ExecSqlOn(db,
                          QStringLiteral("insert into DestineTable(tID,tBillID,tTabelID,tRoomID,tState,tMoney) "
                                         "values(:a4,:a1,:a2,:a3,0,0)"),
                          {{QStringLiteral("a4"), ReservationTableKey(r.Id, t.TableId)},
                           {QStringLiteral("a1"), r.Id},
                           {QStringLiteral("a2"), t.TableId},
                           {QStringLiteral("a3"), t.RoomId}});
        // A blank table standard is stored as 0 and not as empty text.
        const QString criterion = r.Criterion.trimmed().isEmpty() ? QStringLiteral("0") : r.Criterion.trimmed();
        // dMoney takes the full deposit and dMoney2 only the rest to carry; their difference is
        // what the next modify reads as carried. The state a12 becomes 3 when tables are opened
        // and no chosen one is left to open, otherwise 0. dTableID lists the chosen tables and
        // then the opened ones that were unticked, so it still names tables the reservation keeps.
        TParameterMaps values{{QStringLiteral("a1"), r.Id},
                              {QStringLiteral("a2"), r.Name.trimmed()},
                              {QStringLiteral("a3"), r.Tel.trimmed()},
                              {QStringLiteral("a4"), r.SlotId},
                              {QStringLiteral("a5"), day + QLatin1Char(' ') + r.Time.toString(QStringLiteral("HH:mm"))},
                              {QStringLiteral("a6"), QString::number(r.SaveTimes)},
                              {QStringLiteral("a7"), ReservationCancelTime(r.Date, r.Time, r.SaveTimes)},
                              {QStringLiteral("a8"), QVariant::fromValue(r.Deposit)},
                              {QStringLiteral("a9"), r.PersonNum.trimmed()},
                              {QStringLiteral("a10"), criterion},
                              {QStringLiteral("a11"), r.Memo.trimmed()},
                              {QStringLiteral("a13"), r.AutoCancel},
                              {QStringLiteral("a14"), day},
                              {QStringLiteral("a15"), r.Time.toString(QStringLiteral("HH:mm"))},
                              {QStringLiteral("a_dMoney2"), QVariant::fromValue(toCarry)},
                              {QStringLiteral("a12"), toOpen.isEmpty() && !opened.isEmpty() ? 3 : 0},
                              {QStringLiteral("dNameJm"), PinyinInitials(r.Name.trimmed())},
                              {QStringLiteral("dTableID"), (ids + unticked).join(QLatin1Char(';'))}};
        // Adds at, by, desk, handover and dayclose, from the stored taking or from the new one, as
        // decided above.
        for (const TParameterMap &p : taking.Params())
            values.push_back(p);
        // nullif turns an empty hand-over or day close into null before the cast, which would fail
        // on an empty string.
        ExecSqlOn(
            db,
            QStringLiteral(
                "insert into DestineInfo(dID,dName,dTel,dPeriodTimeID,dArriveTime,dSaveTimes,dCancelTime,dMoney,"
                "dPersonNum,dCriterion,dMemo,dState,dAutoCancel,dDate,dTime,dNowDate,dAdmin,dMoney2,dNameJm,dTableID,"
                "dPosID,dHandOver,dDayClose) "
                "values(:a1,:a2,:a3,:a4,:a5,:a6,:a7,:a8,:a9,:a10,:a11,:a12,:a13,:a14,:a15,:at,:by,:a_dMoney2,:dNameJm,"
                ":dTableID,:desk,cast(nullif(:handover, '') as integer),cast(nullif(:dayclose, '') as integer))"),
            values);
        Log(db, modify ? QStringLiteral("修改") : QStringLiteral("添加"),
            QStringLiteral("客户") + r.Name.trimmed()
                + (modify ? QStringLiteral("修改预订单") : QStringLiteral("添加预订单")) + r.Id);
        // Moves the dishes of the listed tables from the working copy into the reservation,
        // matched by the table key. They are read in id order so that the sequence in which they
        // were entered is kept.
        for (const TChosenTable &t : r.DishTables) {
            const QString key = ReservationTableKey(r.Id, t.TableId);
            ExecSqlOn(db,
                      QStringLiteral(
                          "insert into DestineGoods(gBillTableID,gGoodsID,gGoodsPrice,gGoodsNum,gGoodsMoney,gBillID,"
                          "gCostMoney,gRateAgio,gGoodsName) select gBillTableID,gGoodsID,gGoodsPrice,gGoodsNum,"
                          "gGoodsMoney,:bill,gCostMoney,gRateAgio,trim(gGoodsName) from DestineGoodsTemp "
                          "where gBillTableID=:a1 order by id"),
                      {{QStringLiteral("bill"), r.Id}, {QStringLiteral("a1"), key}});
        }
        // The whole working copy goes: dishes of tables no longer chosen would come back with them.
        ExecSqlOn(db, QStringLiteral("delete from DestineGoodsTemp where gBillID=:a1"), {{QStringLiteral("a1"), r.Id}});
    });
}

// Adds one portion of a dish to a table in the working copy. A dish already listed there gains one
// in number and its current price in amount; otherwise a row with one portion is inserted. At a
// price of 12, the first call leaves 1 and 12, the second 2 and 24.
void AddDishToWorkingCopy(const QString &destId, const QString &tableId, const QString &goodsId, const QSqlDatabase &db)
{
    RunBillTransaction(db, [&] {
        const QString key = ReservationTableKey(destId, tableId);
        const TParameterMaps params{{QStringLiteral("key"), key}, {QStringLiteral("goods"), goodsId}};
        // The count of updated rows tells whether the dish was already listed; returning here
        // leaves the lambda, not just the test, so the insert is skipped.
        if (ExecSqlOn(
                db,
                QStringLiteral(
                    "update DestineGoodsTemp set gGoodsNum=gGoodsNum+1,gGoodsMoney=gGoodsMoney+"
                    "(select gSellM from GoodsInfo where gID=:goods) where gBillTableID=:key and gGoodsID=:goods"),
                params)
            > 0)
            return;
        // Name and price are selected from GoodsInfo, so an unknown goodsId inserts no row and
        // raises no refusal here.
        ExecSqlOn(
            db,
            QStringLiteral(
                "insert into DestineGoodsTemp(gBillTableID,gGoodsID,gGoodsPrice,gGoodsNum,gRateAgio,gGoodsMoney,"
                "gBillID,gGoodsName) select :key,gID,gSellM,1,1,gSellM,:bill,gName from GoodsInfo where gID=:goods"),
            {{QStringLiteral("key"), key}, {QStringLiteral("goods"), goodsId}, {QStringLiteral("bill"), destId}});
    });
}

// Removes the whole row whatever its number of portions. DestineGoods is not touched until the
// reservation is saved.
void DeleteWorkingDish(int rowId)
{
    ExecSqlOn(QSqlDatabase(), QStringLiteral("delete from DestineGoodsTemp where id=:a1"),
              {{QStringLiteral("a1"), rowId}});
}

// An empty list of tables means the whole working copy of the reservation, not nothing. A caller
// that filters its list must not pass it on when the filter leaves no table, or the dishes of all
// tables are dropped.
void DiscardWorkingCopy(const QString &destId, const QStringList &tableIds)
{
    if (tableIds.isEmpty()) {
        ExecSqlOn(QSqlDatabase(), QStringLiteral("delete from DestineGoodsTemp where gBillID=:a1"),
                  {{QStringLiteral("a1"), destId}});
        return;
    }
    QStringList keys;
    for (const QString &id : tableIds)
        keys << ReservationTableKey(destId, id);
    // The reservation is tested besides the key because a joined key alone can be ambiguous: R1
    // with table 23 and R12 with table 3 both give R123.
    ExecSqlOn(
        QSqlDatabase(),
        QStringLiteral("delete from DestineGoodsTemp where gBillID=:a1 and gBillTableID = any(cast(:keys as text[]))"),
        {{QStringLiteral("a1"), destId}, {QStringLiteral("keys"), TextArrayParam(keys)}});
}

// Fills the working copy from the stored dishes and returns the reservation's tables, whatever
// state their rows are in. What an earlier, abandoned edit left behind is deleted first; otherwise
// opening the same reservation twice would list its dishes twice, and saving would store them so.
QList<TChosenTable> PrepareModifyCopy(const QString &destId)
{
    QList<TChosenTable> tables;
    RunBillTransaction(QSqlDatabase(), [&] {
        ExecSqlOn(QSqlDatabase(), QStringLiteral("delete from DestineGoodsTemp where gBillID=:a1"),
                  {{QStringLiteral("a1"), destId}});
        TQuery q = OpenSqlOn(
            QSqlDatabase(),
            QStringLiteral("select DestineTable.tID as tID,tTabelID,DestineTable.tRoomID as tRoomID,tName "
                           "from DestineTable,TableInfo where (DestineTable.tTabelID=TableInfo.tID)and(tBillID=:a1) "
                           "order by DestineTable.tID"),
            {{QStringLiteral("a1"), destId}});
        for (q.First(); !q.Eof(); q.Next()) {
            tables << TChosenTable{q.FieldByName(QStringLiteral("tRoomID")).AsString().trimmed(), QString(),
                                   q.FieldByName(QStringLiteral("tTabelID")).AsString().trimmed(),
                                   q.FieldByName(QStringLiteral("tName")).AsString().trimmed()};
            // The key is taken from the stored tID and not rebuilt, and the rows are copied in id
            // order, so that the new ids follow the old sequence.
            ExecSqlOn(
                QSqlDatabase(),
                QStringLiteral(
                    "insert into DestineGoodsTemp(gBillTableID,gGoodsID,gGoodsPrice,gGoodsNum,gGoodsMoney,gBillID,"
                    "gGoodsName,gRateAgio) select gBillTableID,gGoodsID,gGoodsPrice,gGoodsNum,gGoodsMoney,gBillID,"
                    "gGoodsName,gRateAgio from DestineGoods where gBillTableID=:a1 order by id"),
                {{QStringLiteral("a1"), q.FieldByName(QStringLiteral("tID")).AsString()}});
        }
    });
    return tables;
}

namespace {

// The reservation's tables whose reservation row is in `state`.
QStringList TablesInState(const QString &destId, int state)
{
    return Column(
        OpenSqlOn(QSqlDatabase(),
                  QStringLiteral(
                      "select tTabelID from DestineTable where tBillID = :BillID and tState = :TabState order by tID"),
                  {{QStringLiteral("BillID"), destId}, {QStringLiteral("TabState"), state}}),
        QStringLiteral("tTabelID"));
}

} // namespace

// Cancels the reservation and its booked table rows, and returns the tables concerned in MapList
// form. Rows of opened tables stay as they are. The deposit in dMoney2 is not touched: it stays on
// the cancelled reservation, the one state from which RefundReservationDeposit pays it out.
QString CancelReservation(const QString &destId, const QString &name)
{
    QStringList tables;
    RunBillTransaction(QSqlDatabase(), [&] {
        // Read before the update below, after which no row in state 0 would be left to find.
        tables = TablesInState(destId, 0);
        ExecSqlOn(QSqlDatabase(), QStringLiteral("update DestineInfo set dState=1 where dID=:a2"),
                  {{QStringLiteral("a2"), destId}});
        Log(QSqlDatabase(), QStringLiteral("取消"),
            QStringLiteral("客户") + name + QStringLiteral("取消预订单") + destId);
        ExecSqlOn(QSqlDatabase(), QStringLiteral("update DestineTable set tState=1 where (tBillID=:a2)and(tState=0)"),
                  {{QStringLiteral("a2"), destId}});
        // Only tables shown as reserved are freed; one that is in another state keeps it. If
        // another booking of today also holds the table, the next expiry pass marks it as reserved
        // again.
        if (!tables.isEmpty())
            ExecSqlOn(
                QSqlDatabase(),
                QStringLiteral("update TableInfo set tState = 0 where tState = 2 and tID = any(cast(:ids as text[]))"),
                {{QStringLiteral("ids"), TextArrayParam(tables)}});
    });
    return MapList(tables);
}

// Reverses CancelReservation for the rows it set to state 1, and returns their tables even when
// none of them is marked in TableInfo. A refunded reservation stays cancelled, as its money has
// left the drawer.
QString RestoreReservation(const QString &destId, const QString &name, const QString &arriveTime)
{
    QStringList tables;
    RunBillTransaction(QSqlDatabase(), [&] {
        // Under the reservation's lock a refund has committed or waits; the next statement sees
        // it. Only a refund writes deposit rows under a reservation's number.
        const TParameterMaps id{{QStringLiteral("id"), destId}};
        // Run for its row lock alone; the result is not used. RefundReservationDeposit locks the
        // same row, so the two cannot overlap.
        OpenSqlOn(QSqlDatabase(), QStringLiteral("select 1 from DestineInfo where dID = :id for update"), id);
        if (!OpenSqlOn(QSqlDatabase(), QStringLiteral("select 1 from Foregift where FBID = :id limit 1"), id).IsEmpty())
            throw EBillRefused(QStringLiteral("该预订的押金已退还，不能恢复！请重新添加预订。"));
        // As in the cancel, the tables must be read before their rows change state.
        tables = TablesInState(destId, 1);
        ExecSqlOn(QSqlDatabase(), QStringLiteral("update DestineInfo set dState=0 where dID=:a2"),
                  {{QStringLiteral("a2"), destId}});
        ExecSqlOn(QSqlDatabase(), QStringLiteral("update DestineTable set tState=0 where (tBillID=:a2) and (tState=1)"),
                  {{QStringLiteral("a2"), destId}});
        // The first ten characters of the arrival are its date: 2024-05-01 18:00 gives 2024-05-01.
        // A booking for a later day must not show its tables as reserved today; they are marked
        // when that day comes.
        if (arriveTime.left(10) == Today() && !tables.isEmpty())
            ExecSqlOn(QSqlDatabase(),
                      QStringLiteral(
                          "update TableInfo set tState = 2 where tState in(0, 3) and tID = any(cast(:ids as text[]))"),
                      {{QStringLiteral("ids"), TextArrayParam(tables)}});
        Log(QSqlDatabase(), QStringLiteral("恢复"),
            QStringLiteral("客户") + name + QStringLiteral("恢复预订单") + destId);
    });
    return MapList(tables);
}

// Builds the opening of a statement that moves the amount still to carry from a reservation into a
// Foregift row. It ends after its last with-clause, so the caller must append a final query and
// bind :dest, :into, :sign and :station. Since dMoney2 is set to 0 and only amounts above 0 are
// picked, a second run moves nothing. dMoney stays, which is how SaveReservation can tell the part
// already carried.
QString CarryReservationDepositSql()
{
    // The amount is returned from old because the updated row already holds 0. The Foregift row
    // keeps the moment, operator, hand-over and day close of the original taking, so money counted
    // once is not counted as new; :station fills in only where the reservation names no desk.
    return QStringLiteral(
        "with old as (select dID, dMoney2 from DestineInfo where dID = :dest and dMoney2 > 0 for update), "
        "paid as (update DestineInfo d set dMoney2 = 0 from old where d.dID = old.dID "
        "returning old.dMoney2 as money, d.dNowDate, d.dAdmin, d.dPosID, d.dHandOver, d.dDayClose), "
        "deposit as (insert into Foregift (FBID, FDate, FAdmin, FForegift, FDocSign, FPosID, FHandOver, "
        "FDayClose) select :into, dNowDate, dAdmin, money, cast(:sign as smallint), coalesce(nullif(dPosID, ''), :station), "
        "dHandOver, dDayClose from paid)");
}

// Reads without a lock, for showing the amount and asking the question. An unknown id gives the
// default-constructed value. The figures may be out of date by the time the operator answers, so
// the refund reads them again.
TRefundableDeposit ReadRefundableDeposit(const QString &destId, const QSqlDatabase &db)
{
    TRefundableDeposit d;
    const TQuery q = OpenSqlOn(db, QStringLiteral("select dName, dState, dMoney2 from DestineInfo where dID = :id"),
                               {{QStringLiteral("id"), destId}});
    if (!q.IsEmpty())
        d = {q.Fields(0).AsString().trimmed(), q.Fields(1).AsInteger(), q.Fields(2).AsMoney()};
    return d;
}

// Returns the reason against a refund, or an empty string. Only state 1 passes, so lapsed and
// opened reservations are refused like booked ones. It serves the value read for display as well
// as the one read under the lock.
QString DepositRefundRefusal(const TRefundableDeposit &deposit)
{
    if (deposit.State < 0)
        return QStringLiteral("该预订不存在！");
    // A booked reservation may still be opened, and its deposit set against the bill.
    if (deposit.State != 1)
        return QStringLiteral("只能退还已取消预订的押金，请先取消该预订！");
    if (deposit.Amount <= Money())
        return QStringLiteral("该预订没有需要退还的押金！");
    return QString();
}

// The three texts go into one arg call, which replaces the markers in a single pass; with chained
// calls a customer name containing %3 would be taken for a marker. The amount shown here is the
// one to pass to RefundReservationDeposit as shown.
QString DepositRefundQuestion(const QString &destId, const TRefundableDeposit &deposit)
{
    return QStringLiteral("确定退还预订单[%1]（客户%2）的押金 %3 元吗？退还的押金从本班次的营业押金中扣除。")
        .arg(destId, deposit.Name, MoneyText(deposit.Amount));
}

// Pays back the deposit still to carry and returns the amount. A deposit of 100 ends as two
// Foregift rows under the reservation's number: 100 with the data of the original taking, and -100
// with the present moment, operator and station. The original shift keeps its income, the present
// one bears the payment, and RestoreReservation recognises the refund by these rows.
Money RefundReservationDeposit(const QString &destId, Money shown, const QSqlDatabase &db, const QString &operatorId,
                               const QString &station)
{
    Money refunded;
    RunBillTransaction(db, [&] {
        // Of two refunds at the same moment the second waits here, then reads an amount of 0 and
        // is refused.
        const TQuery locked =
            OpenSqlOn(db, QStringLiteral("select dName, dState, dMoney2 from DestineInfo where dID = :id for update"),
                      {{QStringLiteral("id"), destId}});
        TRefundableDeposit now;
        if (!locked.IsEmpty())
            now = {locked.Fields(0).AsString().trimmed(), locked.Fields(1).AsInteger(), locked.Fields(2).AsMoney()};
        if (const QString refusal = DepositRefundRefusal(now); !refusal.isEmpty())
            throw EBillRefused(refusal);
        // The operator agreed to a definite sum. If it has changed since, up or down, nothing is
        // paid and the question has to be asked again.
        if (now.Amount != shown)
            throw EBillRefused(QStringLiteral("该预订的押金已变为 %1 元，请重新确认！").arg(MoneyText(now.Amount)));
        // Both Foregift rows and the reset of dMoney2 belong to one statement, and both inserts
        // take the amount from paid. A row does come back, because the locked amount was found to
        // be above zero.
        refunded = OpenSqlOn(db,
                             CarryReservationDepositSql()
                                 + QStringLiteral(
                                     ", refund as (insert into Foregift (FBID, FDate, FAdmin, FForegift, FDocSign, "
                                     "FPosID) select :into, :now, :op, -money, 1, :station from paid) "
                                     "select money from paid"),
                             {{QStringLiteral("dest"), destId},
                              {QStringLiteral("into"), destId},
                              {QStringLiteral("station"), station},
                              {QStringLiteral("sign"), 1},
                              {QStringLiteral("now"), NowText(0)},
                              {QStringLiteral("op"), operatorId}})
                       .Fields(0)
                       .AsMoney();
        Log(db, QStringLiteral("退款"),
            QStringLiteral("客户") + now.Name + QStringLiteral("预订单") + destId + QStringLiteral("退还押金")
                + MoneyText(refunded));
    });
    return refunded;
}

// Shows the tables booked for today as reserved and returns an error text, empty when there is
// none. It is not a user action and writes no log row.
QString MarkTodaysReservedTables()
{
    const QString today = Today();
    QStringList tables;
    try {
        // A table with several bookings today is listed once. Only tables in state 0 or 3 are
        // picked, so one already marked as reserved causes no further notice.
        tables = Column(
            OpenSqlOn(QSqlDatabase(),
                      QStringLiteral("select distinct tTabelID from DestineTable, ( select dID from DestineInfo where "
                                     "dArriveTime > :BDate and dArriveTime < :EDate) as tab1 where tBillID = dID and "
                                     "tState = 0 and tTabelID in(select tid from TableInfo where tState in(0,3))"),
                      {{QStringLiteral("BDate"), today + QStringLiteral(" 00:00")},
                       {QStringLiteral("EDate"), today + QStringLiteral(" 23:59")}}),
            QStringLiteral("tTabelID"));
    } catch (const EHallError &) {
        // Nothing has been changed at this point, and the failed read looks to the caller like a
        // day without reservations.
        return QString();
    }
    if (tables.isEmpty())
        return QString();
    QString error;
    try {
        // Re-tested: a table opened since the select keeps its bill and its state.
        ExecSqlOn(QSqlDatabase(),
                  QStringLiteral(
                      "update TableInfo set tState = 2 where tState in (0, 3) and tID = any(cast(:ids as text[]))"),
                  {{QStringLiteral("ids"), TextArrayParam(tables)}});
    } catch (const EHallError &e) {
        error = QStringLiteral("更新餐台信息时发生错误!原因:<br>") + e.Text();
    }
    // Sent even when the update failed; the error text is returned separately.
    NotifyTableStatesChanged(MapList(tables));
    return error;
}

// Lapses the reservations whose hold has ended and brings the reserved marks up to date, in four
// steps whose order matters. Step 1 may free a table that another booking of today still holds,
// and step 2 marks it again. Both comparisons meet at the same minute: a hold until 18:30 is kept
// at 18:30 and lapses at 18:31. The deposit stays in dMoney2.
void RunReservationExpiry(const QSqlDatabase &db, const QDateTime &now)
{
    const QString nowText = now.toString(kDateTimeFormat);
    const QString today = now.date().toString(kDateFormat);
    const TParameterMaps atNow{{QStringLiteral("dCancelTime"), nowText}};
    // Booked table rows belong to booked reservations only, so "dState=0" in step 1 changes no
    // result; it lets the pass find the lapsed ones by index instead of reading every booking.
    ExecSqlOn(db,
              QStringLiteral(
                  "update TableInfo set tState=0 where tID in (select tTabelID from DestineTable, DestineInfo where "
                  "dID=tBillID and DestineTable.tState=0 and dState=0 and dCancelTime<:dCancelTime) and tState=2"),
              atNow);
    // A lapsed reservation of today is not held again: step 1 has just freed its tables.
    ExecSqlOn(
        db,
        QStringLiteral(
            "update TableInfo set tState=2 where tState=0 and tID in (select tTabelID from DestineTable, "
            "DestineInfo where dID=tBillID and DestineTable.tState=0 and dArriveTime>:BDate and dArriveTime<:EDate "
            "and dCancelTime>=:dCancelTime)"),
        {{QStringLiteral("BDate"), today + QStringLiteral(" 00:00")},
         {QStringLiteral("EDate"), today + QStringLiteral(" 23:59")},
         {QStringLiteral("dCancelTime"), nowText}});
    // Must run before the reservations themselves are changed, because it finds them by dState=0;
    // after the last step it would find none.
    ExecSqlOn(db,
              QStringLiteral(
                  "update DestineTable set tState=2 where tBillID in (select dID from DestineInfo where dState=0 and "
                  "dCancelTime<:dCancelTime)"),
              atNow);
    // Comes last, since the steps before it recognise lapsing reservations by state 0. If the pass
    // stops earlier, they are still booked and the next pass finds them again.
    ExecSqlOn(db, QStringLiteral("update DestineInfo set dState=2 where dState=0 and dCancelTime<:dCancelTime"), atNow);
}

// Runs one expiry pass on a thread of its own and returns at once, so slow statements do not hold
// up the caller. Nothing reports the result back.
void StartReservationExpiryPass()
{
    if (!DM)
        return;
    // Qt knows connections by name across the whole process. The counter gives a pass its own
    // name, so one that starts while the last is still running does not replace its connection.
    static QAtomicInteger<int> serial;
    const QString name = QStringLiteral("destine_pass_%1").arg(serial.fetchAndAddRelaxed(1));
    const QDateTime now = CurrentDateTime();
    // Name and time are captured by value because this function has returned long before the
    // thread is done. The connection is opened inside the thread, since Qt allows its use only in
    // the thread that created it.
    QThread *worker = QThread::create([name, now] {
        {
            try {
                QSqlDatabase db = DM->OpenWorkerConnection(name);
                RunReservationExpiry(db, now);
                db.close();
            } catch (const EHallError &) {
                // quiet: the next tick runs a full pass again
            }
        }
        // Stands outside the inner block so that db is destroyed first; removing a connection
        // while a QSqlDatabase still refers to it makes Qt warn that it is in use.
        QSqlDatabase::removeDatabase(name);
    });
    // The thread object has no parent and deletes itself once finished. It belongs to the calling
    // thread, whose event loop carries out the deletion.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

// Lists the reservations that may still be opened on this table today, earliest arrival first. The
// state tested is that of the table's own row, so a reservation already opened on another of its
// tables is still offered here, while cancelled, lapsed and opened rows are left out.
QList<TReservationChoice> TodaysReservationsOfTable(const QString &tableId)
{
    const QString today = Today();
    TQuery q = OpenSqlOn(
        QSqlDatabase(),
        QStringLiteral("select * from DestineInfo, DestineTable where tBillID = dID and tState = 0 and "
                       "tTabelID = :TableNo and dArriveTime > :BDate and dArriveTime < :EDate order by dArriveTime"),
        {{QStringLiteral("TableNo"), tableId},
         {QStringLiteral("BDate"), today + QStringLiteral(" 00:00")},
         {QStringLiteral("EDate"), today + QStringLiteral(" 23:59")}});
    QList<TReservationChoice> choices;
    for (q.First(); !q.Eof(); q.Next())
        choices << TReservationChoice{
            q.FieldByName(QStringLiteral("dID")).AsString().trimmed(),
            q.FieldByName(QStringLiteral("dName")).AsString(), q.FieldByName(QStringLiteral("dTel")).AsString(),
            q.FieldByName(QStringLiteral("dCancelTime")).AsString(), q.FieldByName(QStringLiteral("dMemo")).AsString()};
    return choices;
}
