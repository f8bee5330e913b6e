/*
 * Fills a database with the evening's starting data and computes the ids by which its tables and
 * goods are known. The id functions touch no database: they derive each id from a prefix and a
 * running number, so a caller can rebuild the ids StoreEvening wrote without querying them.
 * StoreEvening sends its statements one after another through Exec, which throws on the first
 * failure and so ends the run. Members are inserted with no money before their top-ups are booked,
 * because each top-up looks up its member's key.
 */
#include "bench/evening/eveningstore.h"

#include "bench/evening/evening.h"
#include "core/hallerror.h"
#include "core/officesql.h"
#include "service/topup.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Turns a failed statement into an EHallError holding its first 200 characters and the database's
// error text, since the bulk inserts can be very long.
void Exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw EHallError(sql.left(200) + QStringLiteral("\n") + q.lastError().text());
}

// Counts from 1 and pads to three digits, so prefix D and count 2 give D001 and D002; a count of 0
// gives an empty list.
QStringList Numbered(const QString &prefix, int count)
{
    QStringList ids;
    for (int i = 1; i <= count; ++i)
        ids << prefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    return ids;
}

// Twelve hot dishes, eight cold, six staples (types 2, 3, 4), eight drinks (type 5).
struct TGoodsGroup {
    // Must stay one character and unique to its group: GoodsName finds the group by it and cuts
    // off exactly one character.
    const char *prefix;
    const char *name;
    int type, count;
};
// The order matters, as Drinks takes the entry at index 3. The type numbers must match the GType
// rows that StoreEvening inserts.
constexpr TGoodsGroup kGroups[] = {{"H", "热菜", 2, 12}, {"C", "凉菜", 3, 8}, {"Z", "主食", 4, 6}, {"J", "酒水", 5, 8}};

QStringList GroupIds(const TGoodsGroup &g)
{
    QStringList ids;
    for (int i = 1; i <= g.count; ++i)
        ids << QLatin1String(g.prefix) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return ids;
}

} // namespace

QStringList DeskTables(int count)
{
    return Numbered(QStringLiteral("D"), count);
}
QStringList OrderTables(int count)
{
    return Numbered(QStringLiteral("O"), count);
}

QStringList Dishes()
{
    QStringList ids;
    for (const TGoodsGroup &g : kGroups)
        if (g.type != 5)
            ids << GroupIds(g);
    return ids;
}

QStringList Drinks()
{
    return GroupIds(kGroups[3]);
}

// H03 becomes 热菜03. An id with an unknown prefix comes back unchanged.
QString GoodsName(const QString &id)
{
    for (const TGoodsGroup &g : kGroups)
        if (id.startsWith(QLatin1String(g.prefix)))
            return QString::fromUtf8(g.name) + id.mid(1);
    return id;
}

void StoreEvening(const QSqlDatabase &db, int deskTables, int orderTables, int stations,
                  const TEveningPrinters &printers)
{
    Exec(db, "insert into RoomInfo (rID, rName, rLowConsume) values ('001', '大厅', 0)");
    Exec(db, QStringLiteral("insert into SetDestineTime (sID, sName, sBeginTime, sEndTime) values ('%1', '全天', "
                            "'00:00', '23:59')")
                 .arg(QLatin1String(kEveningSlot)));
    QStringList tables = DeskTables(deskTables) + OrderTables(orderTables);
    QStringList rows;
    for (const QString &t : tables)
        rows << QStringLiteral("('%1', '%1', '001', 0, 4, 0)").arg(t);
    if (!rows.isEmpty()) // none for the tills and the back office alone
        Exec(db, "insert into TableInfo (tID, tName, tRoomID, tState, tSeatQty, tCanJoin) values " + rows.join(','));
    // The three printers go into one arg call, which replaces all places in a single pass, so a
    // percent sign in a printer name is not taken for a place.
    Exec(db, QStringLiteral(
                 "insert into GType (tID, tName, tParentID, tPrint_Hc, tPrint_Hc_Dyj, tPrintHc_Zd, tPrint_Hc_Kx, "
                 "tPrint_Hc_Qz) values (2, '热菜', 0, 1, '%1', 1, 1, 1), (3, '凉菜', 0, 1, '%2', 1, 1, 1), "
                 "(4, '主食', 0, 1, '%3', 1, 1, 1), (5, '酒水', 0, 0, '', 0, 0, 0)")
                 .arg(printers.Hot, printers.Cold, printers.Staple));
    rows.clear();
    // Runs on across the groups, so prices don't restart with each one. The first item gets 8 + 7
    // = 15 and 37 cents, 15.37; the ninth gets 8 + 63 % 60 = 11 and 333 % 100 = 33 cents, 11.33.
    int n = 0;
    for (const TGoodsGroup &g : kGroups)
        for (const QString &id : GroupIds(g)) {
            // Prices with cents, so the sums are checked to the cent.
            const QString price =
                QStringLiteral("%1.%2").arg(8 + (++n * 7) % 60).arg((n * 37) % 100, 2, 10, QLatin1Char('0'));
            rows << QStringLiteral("('%1', %2, '%3', '%1', '份', %4, 1, 0, %5, 3)")
                        .arg(id)
                        .arg(g.type)
                        .arg(GoodsName(id), price)
                        .arg(g.type == 5 ? 1 : 0);
        }
    Exec(db,
         "insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gSellM, gIsSell, gUseCookRoom, gUseStock, gStockM) "
         "values "
             + rows.join(','));
    Exec(db, "insert into SetDepot (sID, sName, sAdmin, sMemo, sIsDefault) values ('000', '总仓库', '', '', 1) "
             "on conflict do nothing");
    Exec(db, "insert into YielderInfo (yID, yName) values ('Y01', '酒水公司')");
    Exec(
        db,
        "insert into SetPowerGroup (sID, sName, sPower1, sPower2, sPower4) values ('002', '前台', repeat('1', 27), '0', '0') "
        "on conflict do nothing");
    Exec(db, "insert into SetDepartment (dID, dName) values ('002', '前厅部') on conflict do nothing");
    rows.clear();
    // Needs at least one station, because an empty values list makes the insert below fail.
    for (int i = 0; i < stations; ++i)
        rows << QStringLiteral("('%1', '%2', 'YG', '', '002', '004', '002', 1, '男')")
                    .arg(StationOperatorId(i), StationOperatorName(i));
    Exec(db, "insert into PersonnelInfo (pID, pName, pJM, pPassWord, pDept, pDuty, pPowerGroupID, pState, pSex) values "
                 + rows.join(','));
    // A freed table is free again at once: a settlement may be undone at its table.
    Exec(db, "update SystemSet set sTableState = 0, sUseIntegral = 1, sMIntegral = 10");
    // The padding must give the same card numbers as the loop below, M001 onwards. lpad cuts
    // longer numbers, so this holds up to 999 members.
    Exec(db,
         QStringLiteral("insert into Custom (cId, cName, cMoney) select 'M' || lpad(m::text, 3, '0'), '会员' || m, 0 "
                        "from generate_series(1, %1) m")
             .arg(kMembers));
    // Every member's first money through the back office's top-up: the balances start from it.
    for (int m = 1; m <= kMembers; ++m) {
        TTopUp topUp;
        topUp.Member.CardNo = QStringLiteral("M%1").arg(m, 3, 10, QLatin1Char('0'));
        // The insert above sets no cKey, so the key is read back by card number.
        topUp.Member.Key = ScalarParams(db, QStringLiteral("select cKey from Custom where cId = :id"),
                                        {{QStringLiteral("id"), topUp.Member.CardNo}})
                               .toInt();
        topUp.Member.Name = QStringLiteral("会员%1").arg(m);
        topUp.Received = Money::FromInt(500);
        // Credits 100 more than was received, so the two amounts stay distinguishable in the
        // books.
        topUp.Credited = Money::FromInt(600);
        topUp.Place = TTopUpPlace::BackOffice;
        BookTopUp(db, topUp);
    }
    // Comes last so that the planner's statistics cover all the rows just written.
    Exec(db, "analyze");
}
