/*
 * Reads and writes the recipe of a goods: its ingredients in SetDosage, its other cost in
 * SetDosageOther, and the ingredient and stock flags of GoodsInfo. The two list functions share
 * one reader and differ only in their SQL. RecipeRefusal tells whether a goods may have a recipe
 * and reports its stock flag, which ClearGoodsUseStock resets as a separate step. SaveRecipe does
 * not repeat that check, so it has to be asked before.
 */
#include "office/core/recipes.h"

#include "core/sqlhelper.h"

namespace {

// Fields are read by position: `sql` must select number, name, unit, specification, memo and
// quantity in this order, and take the goods as its one parameter :id.
QList<TRecipeLine> Lines(const QString &sql, const QString &goodsId)
{
    TQuery q;
    TSqlHelper().OpenQueryParams(q, sql, {TParameterMap(QStringLiteral("id"), goodsId)});
    QList<TRecipeLine> lines;
    for (q.First(); !q.Eof(); q.Next())
        lines << TRecipeLine{q.Fields(0).AsString().trimmed(), q.Fields(1).AsString().trimmed(),
                             q.Fields(2).AsString().trimmed(), q.Fields(3).AsString().trimmed(),
                             q.Fields(4).AsString().trimmed(), q.Fields(5).AsMoney()};
    return lines;
}

} // namespace

QList<TRecipeLine> AvailableIngredients(const QString &goodsId)
{
    // The constant 0 stands in for the quantity, which an ingredient outside the recipe does not
    // have yet.
    return Lines(QStringLiteral("select gID, gName, gUnit, gSpec, gMemo, 0 from GoodsInfo where gIsDosage = 1 and "
                                "gID not in (select sDosage from SetDosage where sGoodsid = :id) order by gID"),
                 goodsId);
}

QList<TRecipeLine> RecipeLines(const QString &goodsId)
{
    // The inner join leaves out a recipe row whose ingredient is no longer in GoodsInfo.
    return Lines(QStringLiteral("select g.gID, g.gName, g.gUnit, g.gSpec, g.gMemo, d.sNum from SetDosage d join "
                                "GoodsInfo g on g.gID = d.sDosage where d.sGoodsid = :id order by g.gID"),
                 goodsId);
}

Money RecipeOtherCost(const QString &goodsId)
{
    TQuery q;
    TSqlHelper().OpenQueryParams(q, QStringLiteral("select sOther from SetDosageOther where sGoodsID = :id"),
                                 {TParameterMap(QStringLiteral("id"), goodsId)});
    return q.IsEmpty() ? Money() : q.Fields(0).AsMoney();
}

QString RecipeRefusal(const QString &goodsId, bool &useStock)
{
    TQuery q;
    TSqlHelper helper;
    helper.OpenQueryParams(q, QStringLiteral("select gIsDosage, gUseStock from GoodsInfo where gID = :id"),
                           {TParameterMap(QStringLiteral("id"), goodsId)});
    // Set before any return, so an unknown goods or an ingredient gives false rather than the
    // caller's old value.
    useStock = false;
    if (q.IsEmpty())
        return QString();
    if (q.Fields(0).AsInteger() != 0)
        return QStringLiteral("所选项为配料，不能对其添加配料！");
    useStock = q.Fields(1).AsInteger() != 0;
    return QString();
}

bool HasIngredients()
{
    TQuery q;
    TSqlHelper().OpenQuery(q, QStringLiteral("select count(*) from GoodsInfo where gIsDosage = 1"));
    return q.Fields(0).AsInteger() > 0;
}

void ClearGoodsUseStock(const QString &goodsId)
{
    TSqlHelper helper;
    helper.SetSql(QStringLiteral("update GoodsInfo set gUseStock = 0 where gID = :id"));
    helper.Parameters().ParamByName(QStringLiteral("id")).Value = goodsId;
    helper.ExecSql();
}

void SaveRecipe(const QString &goodsId, Money otherCost, const QList<TRecipeLine> &lines)
{
    TSqlHelper helper;
    // Returns the number of rows changed, which the update of the other cost below depends on.
    const auto exec = [&](const QString &sql, const QList<std::pair<QString, QVariant>> &values) {
        helper.SetSql(sql);
        for (const auto &[name, value] : values)
            helper.Parameters().ParamByName(name).Value = value;
        return helper.ExecSql();
    };
    helper.BeginTrans();
    try {
        const QList<std::pair<QString, QVariant>> other{{QStringLiteral("id"), goodsId},
                                                        {QStringLiteral("other"), QVariant::fromValue(otherCost)}};
        // No row updated means the goods has no other cost stored yet, so one is inserted with the
        // same values.
        if (exec(QStringLiteral("update SetDosageOther set sOther = :other where sGoodsID = :id"), other) == 0)
            exec(QStringLiteral("insert into SetDosageOther (sGoodsID, sOther) values (:id, :other)"), other);
        // Old rows go first, so ingredients taken off the list disappear; an empty list leaves the
        // goods without ingredients.
        exec(QStringLiteral("delete from SetDosage where sGoodsid = :id"), {{QStringLiteral("id"), goodsId}});
        for (const TRecipeLine &line : lines)
            exec(QStringLiteral("insert into SetDosage (sGoodsid, sDosage, sNum) values (:id, :dosage, :num)"),
                 {{QStringLiteral("id"), goodsId},
                  {QStringLiteral("dosage"), line.Id},
                  {QStringLiteral("num"), QVariant::fromValue(line.Num)}});
        helper.CommitTrans();
    } catch (...) {
        helper.RollbackTrans();
        throw;
    }
}
