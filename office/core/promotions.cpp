/*
 * Checks, loads, stores and switches promotions, each held as one GoodsAgioTimeBill row plus a
 * GoodsAgioTimeBillInfo row per goods, tied by BillID. A saved promotion starts unaudited and off;
 * AuditPromotion marks it, and only then can SwitchPromotion turn it on. Saving, switching and
 * deleting touch both tables and so run inside InTransactionOn. SavePromotion does not call
 * PromotionFault, so a caller that wants the check runs it first.
 */
#include "office/core/promotions.h"

#include "core/docnumber.h"
#include "core/globals.h"
#include "core/textutil.h"
#include "core/officesql.h"

// Returns the message of the first fault found, or an empty string when there is none. A promotion
// that starts and ends on the same day passes.
QString PromotionFault(const TPromotion &p)
{
    if (p.DateE < p.DateB)
        return QStringLiteral("促销结束日期不能早于开始日期！");
    // Week matters only under rule 0; SavePromotion stores it empty under rule 1, so an empty Week
    // is accepted there.
    if (p.UseRule == 0 && p.Week.isEmpty())
        return QStringLiteral("请至少选择一个执行的日子（周一至周日）！");
    return QString();
}

// Looks for a Rate of exactly 1: 0.99 does not count, and a promotion without goods gives false.
bool PromotionHasFullPriceRow(const TPromotion &p)
{
    for (const TPromotionGoods &g : p.Goods)
        if (g.Rate == Money::FromInt(1))
            return true;
    return false;
}

TPromotion LoadPromotion(const QString &id)
{
    TPromotion p;
    TQuery q;
    OpenParams(q, QSqlDatabase(),
               QStringLiteral("select id, GDateB, GDateE, GTimeB, GTimeE, GUseRule, GWeek, GDay, GTypeTable,"
                              " GTypeTableID, GLevel, GCheckBs, GState from GoodsAgioTimeBill where id = :id"),
               {{QStringLiteral("id"), id}});
    // An unknown id gives back the promotion as constructed, with no field filled in.
    if (q.IsEmpty())
        return p;
    p.Id = q.FieldByName(QStringLiteral("id")).AsString().trimmed();
    // Text that is not an ISO date gives an invalid QDate here, not an error.
    p.DateB = QDate::fromString(q.FieldByName(QStringLiteral("GDateB")).AsString().trimmed(), Qt::ISODate);
    p.DateE = QDate::fromString(q.FieldByName(QStringLiteral("GDateE")).AsString().trimmed(), Qt::ISODate);
    p.TimeB = q.FieldByName(QStringLiteral("GTimeB")).AsString().trimmed();
    p.TimeE = q.FieldByName(QStringLiteral("GTimeE")).AsString().trimmed();
    // Any nonzero stored rule becomes 1, so a loaded promotion carries one of the two values that
    // SavePromotion tells apart.
    p.UseRule = q.FieldByName(QStringLiteral("GUseRule")).AsInteger() != 0 ? 1 : 0;
    p.Week = q.FieldByName(QStringLiteral("GWeek")).AsString().trimmed();
    const QString day = q.FieldByName(QStringLiteral("GDay")).AsString().trimmed();
    // GDay is stored empty under rule 0. Converting that would give 0, so Day keeps its default
    // instead.
    if (!day.isEmpty())
        p.Day = day.toInt();
    p.Room = q.FieldByName(QStringLiteral("GTypeTable")).AsString().trimmed();
    p.RoomId = q.FieldByName(QStringLiteral("GTypeTableID")).AsString().trimmed();
    p.Level = q.FieldByName(QStringLiteral("GLevel")).AsInteger();
    p.Audited = q.FieldByName(QStringLiteral("GCheckBs")).AsInteger() == 1;
    p.On = q.FieldByName(QStringLiteral("GState")).AsInteger() == 1;
    // The left join keeps a goods row whose goods is gone from GoodsInfo, with a selling price of
    // 0. The name is the one stored with the promotion, not the current one in GoodsInfo.
    OpenParams(q, QSqlDatabase(),
               QStringLiteral("select i.Gid, i.GName, i.GPrice, i.GNum, i.GNumOnlyBill, coalesce(g.gSellM, 0)"
                              " from GoodsAgioTimeBillInfo i left join GoodsInfo g on g.gID = i.Gid"
                              " where i.BillID = :id order by i.Gid"),
               {{QStringLiteral("id"), id}});
    // The fields are filled by position, so the select list above and TPromotionGoods must keep
    // the same order. Column 2, GPrice, holds what SavePromotion writes from Rate.
    for (q.First(); !q.Eof(); q.Next())
        p.Goods << TPromotionGoods{q.Fields(0).AsString().trimmed(),
                                   q.Fields(1).AsString().trimmed(),
                                   q.Fields(2).AsMoney(),
                                   q.Fields(3).AsMoney(),
                                   q.Fields(4).AsMoney(),
                                   q.Fields(5).AsMoney()};
    return p;
}

// Returns the id the promotion is stored under: p.Id when replacing, otherwise a newly drawn
// number, in which case p.Id is ignored.
QString SavePromotion(const TPromotion &p, bool replacing, const QString &now)
{
    const QSqlDatabase db; // con_Global
    return InTransactionOn(db, [&] {
        QString id = p.Id;
        // Replacing deletes both parts and inserts them again under the same id, so goods taken
        // off the list disappear without a comparison of old and new rows.
        if (replacing) {
            ExecParams(db, QStringLiteral("delete from GoodsAgioTimeBillInfo where BillID = :id"),
                       {{QStringLiteral("id"), id}});
            ExecParams(db, QStringLiteral("delete from GoodsAgioTimeBill where id = :id"),
                       {{QStringLiteral("id"), id}});
        } else {
            // The number is drawn on the same connection and inside the same transaction as the
            // insert that uses it.
            id = NextDocumentNumberOn(db, QStringLiteral("id"), QStringLiteral("GoodsAgioTimeBill"),
                                      QStringLiteral("AG"), gMachineNo, CurrentDateTime().date());
        }
        // The audit mark and the state are written as 0 whatever p.Audited and p.On say, so an
        // edited promotion has to be audited and switched on again. Only the field of the chosen
        // rule is kept: rule 1 with Day 15 stores GDay "15" and an empty GWeek, rule 0 the
        // reverse.
        ExecParams(
            db,
            QStringLiteral("insert into GoodsAgioTimeBill (id, GDate, GDateB, GDateE, GTimeB, GTimeE, GUseRule,"
                           " GWeek, GDay, GTypeTable, GTypeTableID, GLevel, GCheckBs, GCheckDate, GCheckMan, GState)"
                           " values (:id, :now, :db, :de, :tb, :te, :rule, :week, :day, :room, :roomId, :level,"
                           " 0, ' ', ' ', 0)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("now"), now},
             {QStringLiteral("db"), p.DateB.toString(Qt::ISODate)},
             {QStringLiteral("de"), p.DateE.toString(Qt::ISODate)},
             {QStringLiteral("tb"), p.TimeB},
             {QStringLiteral("te"), p.TimeE},
             {QStringLiteral("rule"), p.UseRule},
             {QStringLiteral("week"), p.UseRule == 0 ? p.Week : QString()},
             {QStringLiteral("day"), p.UseRule == 1 ? QString::number(p.Day) : QString()},
             {QStringLiteral("room"), p.Room},
             {QStringLiteral("roomId"), p.RoomId},
             {QStringLiteral("level"), p.Level}});
        // The selling price that LoadPromotion reads is not written back, since it belongs to
        // GoodsInfo. GSaleNum is not named either, so a new row takes the column's default.
        for (const TPromotionGoods &g : p.Goods)
            ExecParams(
                db,
                QStringLiteral("insert into GoodsAgioTimeBillInfo (BillID, Gid, GName, GNum, GNumOnlyBill, GPrice)"
                               " values (:id, :gid, :name, :num, :perBill, :rate)"),
                {{QStringLiteral("id"), id},
                 {QStringLiteral("gid"), g.Id},
                 {QStringLiteral("name"), g.Name.trimmed()},
                 {QStringLiteral("num"), MoneyParam(g.Total)},
                 {QStringLiteral("perBill"), MoneyParam(g.PerBill)},
                 {QStringLiteral("rate"), MoneyParam(g.Rate)}});
        return id;
    });
}

bool AuditPromotion(const QString &id, const QString &now, const QString &operatorText)
{
    // The count of updated rows decides the result: false means that no promotion has this id.
    // Auditing one a second time replaces the date and operator and returns true.
    return ExecParams(QSqlDatabase(),
                      QStringLiteral("update GoodsAgioTimeBill set GCheckBs = 1, GCheckDate = :now, GCheckMan = :man"
                                     " where id = :id"),
                      {{QStringLiteral("now"), now}, {QStringLiteral("man"), operatorText}, {QStringLiteral("id"), id}})
           > 0;
}

bool SwitchPromotion(const QString &id, bool on)
{
    const QSqlDatabase db; // con_Global
    return InTransactionOn(db, [&] {
        const TParameterMaps key{{QStringLiteral("id"), id}};
        // Switching on demands the audit mark, switching off does not. An update counts the rows
        // it matches, so a promotion that is already on matches again.
        const int switched =
            ExecParams(db,
                       on ? QStringLiteral("update GoodsAgioTimeBill set GState = 1 where id = :id and GCheckBs = 1")
                          : QStringLiteral("update GoodsAgioTimeBill set GState = 0 where id = :id"),
                       key);
        // Reached for an unknown id, or when switching on an unaudited promotion; the sold counts
        // below then stay as they are.
        if (switched == 0)
            return false;
        // Cleared in both directions, so the count of each goods starts from 0 after every
        // successful switch.
        ExecParams(db, QStringLiteral("update GoodsAgioTimeBillInfo set GSaleNum = 0 where BillID = :id"), key);
        return true;
    });
}

void DeletePromotion(const QString &id)
{
    const QSqlDatabase db; // con_Global
    // The goods rows are found only through BillID, so they go together with their promotion; left
    // behind, they would belong to nothing. An id that does not exist deletes no rows and raises
    // no error.
    InTransactionOn(db, [&] {
        const TParameterMaps key{{QStringLiteral("id"), id}};
        ExecParams(db, QStringLiteral("delete from GoodsAgioTimeBillInfo where BillID = :id"), key);
        ExecParams(db, QStringLiteral("delete from GoodsAgioTimeBill where id = :id"), key);
    });
}
