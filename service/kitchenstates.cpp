/*
 * Builds the kitchen's dish list from the database, turns its rows into records and writes a
 * dish's new state back. The number-to-text functions serve both sides: they are baked into the
 * list's SQL as case expressions, and they word the error message for a state change. A caller
 * opens a query with the filter first and then hands that same query to the row reader, which
 * relies on the column names selected there. Nothing is kept between calls.
 */
#include "service/kitchenstates.h"
#include "core/searchtext.h"
#include "service/kitchenorders.h"
#include "service/orderlines.h"

namespace {

// The highest state a line may hold.
constexpr int kLastState = ksHidden;

// "case <column> when 0 then '...' ... else '' end": the texts come from this unit, never
// from input, so they may stand in the statement.
QString TextCase(const QString &column, int last, QString (*text)(int))
{
    // `column` goes into the statement as it stands, so it must be a column reference written in
    // code. With names for 0 and 1 only, the result reads: case col when 0 then 'a' when 1 then
    // 'b' else '' end.
    QString sql = QStringLiteral("case ") + column;
    for (int value = 0; value <= last; ++value) {
        const QString name = text(value);
        // A number without a name gets no branch and falls to the else, so it shows as empty text
        // rather than null, which would blank the whole `||` concatenation built on it.
        if (!name.isEmpty())
            sql += QStringLiteral(" when %1 then '%2'").arg(value).arg(QString(name).replace('\'', "''"));
    }
    return sql + QStringLiteral(" else '' end");
}

} // namespace

// Leaves `text` untouched for a number outside 0 to 7 and for 6, whose entry is null, so the
// caller must pass in the text it wants in those cases.
void GetKitchenStateName(int state, QString &text)
{
    static const char *const names[] = {"待制作",   "等叫",     "制作中", "加急制作",
                                        "无法制作", "制作完成", nullptr,  "已上桌"};
    if (state >= 0 && state < 8 && names[state])
        text = QString::fromUtf8(names[state]);
}

void GetServingModeName(int mode, QString &text)
{
    static const char *const names[] = {"即起", "叫起", "急起", "起菜"};
    if (mode >= 0 && mode < 4)
        text = QString::fromUtf8(names[mode]);
}

// Adds the name for 6 that the table lacks; a state unknown to both gives an empty string.
QString KitchenStateText(int state)
{
    QString text;
    GetKitchenStateName(state, text);
    if (state == 6)
        text = QStringLiteral("起菜");
    return text;
}

QString ServingModeText(int mode)
{
    QString text;
    GetServingModeName(mode, text);
    return text;
}

// Stands between single quotes in the list's SQL without being escaped, so it must not contain a
// quote.
QString UnconfirmedDishMark()
{
    return QStringLiteral("【厨房单未确认】");
}

// Sent lines are listed, and of the pending ones only those whose printing ended unconfirmed.
// Filter values typed by a person travel as parameters; only texts and numbers from the code are
// joined into the statement.
void OpenKitchenList(TQuery &query, const TKitchenFilter &filter)
{
    // A pending line in the list is an unconfirmed one: its state's text carries the mark.
    QString sql =
        QStringLiteral("select d.dID, d.dBillID, b.bRoomID, b.bTableID, d.dBeginTime, d.dGoodsID, d.dGoodsName,"
                       " d.dGoodsUnit, d.dGoodsNum, d.dMemo, d.dGoodsState, d.dQuickCount, d.dWaiting, g.gTypeID, ")
        + TextCase(QStringLiteral("d.dGoodsState"), kLastState, KitchenStateText)
        + QStringLiteral(" || case when d.dIsTemp = 1 then ' %1' else '' end as sGoodsState, ")
              .arg(UnconfirmedDishMark())
        + TextCase(QStringLiteral("d.dWaiting"), 3, ServingModeText)
        + QStringLiteral(
            " as sWaiting, d.dIsTemp = 1 as unconfirmed"
            " from BillInfo b join BillDetail d on b.bID = d.dBillID join GoodsInfo g on d.dGoodsID = g.gID"
            " where g.gUseCookRoom = :cook and (d.dIsTemp = 0 or d.dIsTemp = 1 and ")
        + KitchenStateSql(QStringLiteral("d")) + QStringLiteral(" = %1) and ").arg(int(kpUnconfirmed));
    TParameterMaps params{{QStringLiteral("cook"), 1}};
    // The SQL so far ends in "and", so a condition must follow here even when the goods filter is
    // empty.
    sql += SearchCondition(
        {{QStringLiteral("d.dGoodsID"), QStringLiteral("d.dGoodsName")}, {QStringLiteral("d.dGoodsJM")}}, filter.Goods,
        params, QStringLiteral("goods"));
    if (!filter.RoomId.isEmpty()) {
        sql += QStringLiteral(" and b.bRoomID = :room");
        params.emplace_back(QStringLiteral("room"), filter.RoomId);
    }
    if (!filter.Table.isEmpty()) {
        sql += QStringLiteral(" and ")
               + SearchCondition({{QStringLiteral("b.bTableID")}, {}}, filter.Table, params, QStringLiteral("table"));
    }
    // A state of 0 or more selects exactly that state, so 7 lists the served dishes; a negative
    // one means every state except 7 and 9.
    if (filter.State >= 0) {
        sql += QStringLiteral(" and d.dGoodsState = :state");
        params.emplace_back(QStringLiteral("state"), filter.State);
    } else {
        sql += QStringLiteral(" and d.dGoodsState not in (7, 9)");
    }
    // The line id last: the server keeps no order of its own among equal keys.
    sql += filter.ByHurries ? QStringLiteral(" order by d.dQuickCount desc, d.dID")
                            : QStringLiteral(" order by d.dBeginTime, d.dID");
    TSqlHelper().OpenQueryParams(query, sql, params);
}

// Expects a query opened by OpenKitchenList and keeps its row order. The columns are looked up by
// name once before the loop, so their order in the select may change but their names may not.
QList<TKitchenDish> KitchenDishes(const TQuery &query)
{
    const auto column = [&](const char *name) { return query.FieldIndex(QLatin1String(name)); };
    const int id = column("dID"), bill = column("dBillID"), room = column("bRoomID"), table = column("bTableID"),
              time = column("dBeginTime"), goods = column("dGoodsID"), name = column("dGoodsName"),
              unit = column("dGoodsUnit"), memo = column("dMemo"), quantity = column("dGoodsNum"),
              state = column("dGoodsState"), hurries = column("dQuickCount"), serving = column("dWaiting"),
              type = column("gTypeID"), unconfirmed = column("unconfirmed");
    QList<TKitchenDish> dishes;
    dishes.reserve(query.RecordCount());
    for (int row = 0; row < query.RecordCount(); ++row) {
        const auto value = [&](int field) { return TField(query.Value(row, field)); };
        TKitchenDish dish;
        dish.LineId = value(id).AsInteger();
        dish.BillId = value(bill).AsString();
        dish.RoomId = value(room).AsString();
        dish.TableId = value(table).AsString();
        dish.BeginTime = value(time).AsString();
        dish.GoodsId = value(goods).AsString();
        dish.GoodsName = value(name).AsString();
        dish.Unit = value(unit).AsString();
        dish.Memo = value(memo).AsString();
        dish.Quantity = value(quantity).AsMoney();
        dish.State = value(state).AsInteger();
        dish.Hurries = value(hurries).AsInteger();
        dish.Serving = value(serving).AsInteger();
        dish.GoodsTypeId = value(type).AsInteger();
        dish.Unconfirmed = value(unconfirmed).AsBoolean();
        dishes << dish;
    }
    return dishes;
}

QString KitchenStateErrorText(const QString &dish, int state)
{
    return QStringLiteral("修改项目 [") + dish + QStringLiteral("] 的状态为 [") + KitchenStateText(state)
           + QStringLiteral("] 时发生错误!");
}

// Returns true only when a row was changed. When two stations serve the same dish, the first
// update matches and gives true; the second finds state 7 already there, matches nothing and gives
// false, as does an unknown line id. The guard covers serving alone: setting another state on a
// served dish overwrites the 7.
bool StoreKitchenState(int lineId, int state, const QSqlDatabase &db)
{
    // A dish is struck off once: of two stations striking it at once, the second changes
    // nothing and prints no second slip. Other states: the last writer wins.
    TSqlHelper sql(db);
    sql.SetSql(state == ksServed
                   ? QStringLiteral("update BillDetail set dGoodsState = :state where dID = :id and dGoodsState <> 7")
                   : QStringLiteral("update BillDetail set dGoodsState = :state where dID = :id"));
    sql.Parameters().ParamByName(QStringLiteral("state")).Value = state;
    sql.Parameters().ParamByName(QStringLiteral("id")).Value = lineId;
    return sql.ExecSql() > 0;
}
