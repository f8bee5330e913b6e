/*
 * Keeps a set meal's item prices in step with its total price, checks the editor's input, and
 * saves, loads and deletes the meal in SetMeal, SetMealDetail and MealImage. AddMealItem changes
 * the list and then has ScaleMealItemPrices spread the total over it. CheckSetMeal is meant to run
 * before SaveSetMeal, which repeats none of its checks. The item amounts live only in memory: the
 * save stores quantity and price, and the load multiplies them again.
 */
#include "office/core/setmeals.h"

#include "core/moneymath.h"
#include "core/pinyin.h"
#include "core/sqlhelper.h"

// Amounts of 30 and 70 with a total of 80 become 24 and 56; if the second item has quantity 2, its
// price becomes 28. Each result is the base for the next call, so the proportions between the
// items are kept.
void ScaleMealItemPrices(QList<TMealPart> &items, Money total)
{
    Money sum;
    for (const TMealPart &item : items)
        sum += item.Amount;
    // A sum of 0 gives no proportions to divide by, and a total of 0 would wipe out every amount
    // and with it the proportions for later calls.
    if (total.IsZero() || items.isEmpty() || sum.IsZero())
        return;
    Money given;
    for (qsizetype i = 0; i < items.size(); ++i) {
        TMealPart &item = items[i];
        // The last item gets what is left and not its own quotient. Three items of 10 with a total
        // of 100 each come to 33.33..., rounded; the first two take that value and the third takes
        // the remainder, so the sum is exactly 100.
        item.Amount = i + 1 == items.size() ? total - given : ProductQuotient(item.Amount, total, sum);
        given += item.Amount;
        // An item of quantity 0 keeps its old price, since there is nothing to divide by.
        item.Price = item.Num.IsZero() ? item.Price : item.Amount / item.Num;
    }
}

void AddMealItem(QList<TMealPart> &items, const TMealPart &goods, Money total)
{
    auto it = std::find_if(items.begin(), items.end(), [&](const TMealPart &i) { return i.GoodsId == goods.GoodsId; });
    if (it != items.end()) {
        it->Num += Money::FromInt(1);
        // The price may already have been scaled by an earlier call, so the added unit counts at
        // that price. With a total of 80 and one goods sold at 10, the first add gives price 80;
        // the second makes 2 x 80 = 160, which is scaled back to 80, so the price becomes 40.
        it->Amount = it->Num * it->Price;
    } else {
        // A copy, so the caller's goods stays as it is; the quantity and amount it carries are
        // replaced.
        TMealPart item = goods;
        item.Num = Money::FromInt(1);
        item.Amount = item.Price;
        items << item;
    }
    ScaleMealItemPrices(items, total);
}

// The first failing check decides the message and the field. The database is asked last, when all
// fields are known to be filled.
TMealCheck CheckSetMeal(const TSetMeal &meal, const QString &perNumText, const QList<TMealPart> &items, bool adding)
{
    if (meal.Id.trimmed().isEmpty())
        return {QStringLiteral("请输入套餐编号!"), QStringLiteral("edtID")};
    if (meal.Name.trimmed().isEmpty())
        return {QStringLiteral("请输入套餐名称!"), QStringLiteral("edtName")};
    // Checked on the typed text, because meal.PerNum is a number and cannot show that the box was
    // left empty.
    if (perNumText.trimmed().isEmpty())
        return {QStringLiteral("请输入标准人数"), QStringLiteral("edtPerNum")};
    if (meal.Price.IsZero())
        return {QStringLiteral("请输入套餐总值"), QStringLiteral("edtPrice")};
    if (items.isEmpty())
        return {QStringLiteral("请选择套餐明细"), QStringLiteral("grdItems")};
    // Only for a new meal: when editing, the meal's own row would be found under its id and name.
    if (adding) {
        TSqlHelper helper;
        TQuery q;
        helper.OpenQueryParams(q, QStringLiteral("select 1 from SetMeal where sMealID = :id"),
                               {TParameterMap(QStringLiteral("id"), meal.Id.trimmed())});
        if (!q.IsEmpty())
            return {QStringLiteral("该套餐编号已存在，请重新输入!"), QStringLiteral("edtID")};
        helper.OpenQueryParams(q, QStringLiteral("select 1 from SetMeal where trim(sMealName) = :name"),
                               {TParameterMap(QStringLiteral("name"), meal.Name.trimmed())});
        if (!q.IsEmpty())
            return {QStringLiteral("该套餐名称已存在，请重新输入!"), QStringLiteral("edtName")};
    }
    return {};
}

void SaveSetMeal(const TSetMeal &meal, const QList<TMealPart> &items, const QByteArray &picture, bool adding,
                 QSqlDatabase db)
{
    TSqlHelper helper(ConnectionOrGlobal(db));
    // Values are bound by name, so one list can serve statements that use them in a different
    // order.
    const auto exec = [&](const QString &sql, const QList<std::pair<QString, QVariant>> &values) {
        helper.SetSql(sql);
        for (const auto &[name, value] : values)
            helper.Parameters().ParamByName(name).Value = value;
        helper.ExecSql();
    };
    const QString id = meal.Id.trimmed();
    helper.BeginTrans();
    try {
        const QString name = meal.Name.trimmed();
        // Both statements use the same nine names. An edit finds its row by the id, so the id
        // itself cannot be changed here.
        exec(adding ? QStringLiteral("insert into SetMeal (sMealID, sMealName, sPrice, sPerNum, sLimitedMeal, sMemo, "
                                     "sMealNameJm, sMobile, sMobile_Xxsm) values (:id, :name, :price, :per, :limited, "
                                     ":memo, :jm, :mobile, :text)")
                    : QStringLiteral("update SetMeal set sMealName = :name, sPrice = :price, sPerNum = :per, "
                                     "sLimitedMeal = :limited, sMemo = :memo, sMealNameJm = :jm, sMobile = :mobile, "
                                     "sMobile_Xxsm = :text where sMealID = :id"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("name"), name},
              {QStringLiteral("price"), QVariant::fromValue(meal.Price)},
              {QStringLiteral("per"), meal.PerNum},
              {QStringLiteral("limited"), meal.Limited},
              {QStringLiteral("memo"), meal.Memo},
              {QStringLiteral("jm"), PinyinInitials(name)},
              {QStringLiteral("mobile"), meal.Mobile},
              {QStringLiteral("text"), meal.MobileText}});
        // Items are replaced as a whole. They are inserted in list order and LoadSetMeal reads
        // them by DID, so the order on screen depends on DID rising with each insert.
        exec(QStringLiteral("delete from SetMealDetail where DMealID = :id"), {{QStringLiteral("id"), id}});
        for (const TMealPart &item : items)
            exec(QStringLiteral("insert into SetMealDetail (DMealID, dGoodsID, dGoodsName, dUnit, dNum, dPrice, dMemo, "
                                "MChooseID, MGroupID) values (:id, :goods, :name, :unit, :num, :price, '', '1', :id)"),
                 {{QStringLiteral("id"), id},
                  {QStringLiteral("goods"), item.GoodsId},
                  {QStringLiteral("name"), item.GoodsName},
                  {QStringLiteral("unit"), item.Unit},
                  {QStringLiteral("num"), QVariant::fromValue(item.Num)},
                  {QStringLiteral("price"), QVariant::fromValue(item.Price)}});
        // Runs even without a picture, so an empty `picture` removes the stored one. An edit that
        // should keep it has to pass the loaded bytes back.
        exec(QStringLiteral("delete from MealImage where sMealID = :id"), {{QStringLiteral("id"), id}});
        if (!picture.isEmpty())
            exec(QStringLiteral("insert into MealImage (sMealID, sImage) values (:id, :image)"),
                 {{QStringLiteral("id"), id}, {QStringLiteral("image"), picture}});
        helper.CommitTrans();
    } catch (...) {
        helper.RollbackTrans();
        throw;
    }
}

void DeleteSetMeal(const QString &id)
{
    TSqlHelper helper;
    helper.BeginTrans();
    try {
        // The three statements share the parameter name :id, so one loop can run them. The id is
        // used as given, without the trimming that SaveSetMeal does.
        for (const QString &sql : {QStringLiteral("delete from SetMealDetail where DMealID = :id"),
                                   QStringLiteral("delete from SetMeal where sMealID = :id"),
                                   QStringLiteral("delete from MealImage where sMealID = :id")}) {
            helper.SetSql(sql);
            helper.Parameters().ParamByName(QStringLiteral("id")).Value = id;
            helper.ExecSql();
        }
        helper.CommitTrans();
    } catch (...) {
        helper.RollbackTrans();
        throw;
    }
}

// When the meal does not exist, none of the output arguments is changed.
bool LoadSetMeal(const QString &id, TSetMeal &meal, QList<TMealPart> &items, QByteArray &picture)
{
    TSqlHelper helper;
    TQuery q;
    helper.OpenQueryParams(q,
                           QStringLiteral("select trim(sMealName), sPrice, sPerNum, sLimitedMeal, sMemo, sMobile, "
                                          "sMobile_Xxsm from SetMeal where sMealID = :id"),
                           {TParameterMap(QStringLiteral("id"), id)});
    if (q.IsEmpty())
        return false;
    // The values follow the member order of TSetMeal, not the column order of the query, hence the
    // jumping field numbers. A change to either order has to be matched here.
    meal = TSetMeal{id,
                    q.Fields(0).AsString(),
                    q.Fields(4).AsString(),
                    q.Fields(6).AsString(),
                    q.Fields(1).AsMoney(),
                    q.Fields(2).AsInteger(),
                    q.Fields(3).AsInteger() != 0,
                    q.Fields(5).AsInteger() != 0};
    helper.OpenQueryParams(q,
                           QStringLiteral("select dGoodsID, dGoodsName, dUnit, dNum, dPrice from SetMealDetail "
                                          "where DMealID = :id order by DID"),
                           {TParameterMap(QStringLiteral("id"), id)});
    items.clear();
    for (q.First(); !q.Eof(); q.Next()) {
        TMealPart item{q.Fields(0).AsString().trimmed(),
                       q.Fields(1).AsString().trimmed(),
                       q.Fields(2).AsString().trimmed(),
                       q.Fields(3).AsMoney(),
                       q.Fields(4).AsMoney(),
                       Money()};
        // Worked out from the stored price, which was rounded when the total was spread, so it can
        // differ slightly from the amount before the save.
        item.Amount = item.Num * item.Price;
        items << item;
    }
    helper.OpenQueryParams(q, QStringLiteral("select sImage from MealImage where sMealID = :id"),
                           {TParameterMap(QStringLiteral("id"), id)});
    // A meal without a picture gives an empty array, the same value that SaveSetMeal takes as no
    // picture.
    picture = q.IsEmpty() ? QByteArray() : q.Fields(0).Value().toByteArray();
    return true;
}
