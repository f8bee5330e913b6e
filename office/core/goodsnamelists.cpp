/*
 * Looks up, adds, renames and deletes names in the table that the passed TNameListKind describes.
 * Table and column names come from the kind and go into the SQL text, while names and ids are
 * bound as parameters. Adding and renaming first ask OtherWithName for a row that already has the
 * name and write only when it finds none.
 */
#include "office/core/goodsnamelists.h"

#include "core/sqlhelper.h"

const TNameListKind &SpecListKind()
{
    // Filled by position, so the values must follow the field order of TNameListKind. The lambdas
    // capture nothing, which is what lets them convert to its plain function pointers.
    static const TNameListKind kind{
        QStringLiteral("GoodsSpec"),
        QStringLiteral("sName"),
        QStringLiteral("sFrequency"),
        QStringLiteral("商品规格型号"),
        QStringLiteral("请输入新规格型号名称"),
        [](const QString &name) { return QStringLiteral("规格型号%1已经存在").arg(name); },
        false,
        [](const QString &name) { return QStringLiteral("确认删除规格型号%1吗？").arg(name); },
        true};
    return kind;
}

const TNameListKind &UnitListKind()
{
    static const TNameListKind kind{
        QStringLiteral("GoodsUnit"),
        QStringLiteral("uName"),
        QStringLiteral("uFrequency"),
        QStringLiteral("商品单位设置"),
        QStringLiteral("商品单位设置"),
        [](const QString &name) { return QStringLiteral("单位[%1]已经存在").arg(name); },
        true,
        [](const QString &name) { return QStringLiteral("确认删除单位[%1]吗？").arg(name); },
        false};
    return kind;
}

namespace {

// The id of another row (not `except`) named `name`, or -1.
int OtherWithName(const TNameListKind &kind, const QString &name, int except)
{
    TQuery q;
    // With several rows of the same name, the lowest id is returned.
    TSqlHelper().OpenQueryParams(
        q,
        QStringLiteral("select id from %1 where %2 = :name and id <> :id order by id limit 1")
            .arg(kind.Table, kind.NameField),
        {TParameterMap(QStringLiteral("name"), name), TParameterMap(QStringLiteral("id"), except)});
    return q.IsEmpty() ? -1 : q.Fields(0).AsInteger();
}

} // namespace

bool AddListName(const TNameListKind &kind, const QString &name, int &id)
{
    // Cut before the lookup, so the text compared is the text stored: a 60-character name whose
    // first 50 match a row counts as a duplicate.
    const QString stored = name.left(50);
    id = OtherWithName(kind, stored, -1);
    if (id >= 0)
        return false;
    TQuery q;
    // "returning id" makes the insert yield a row, hence opened as a query.
    TSqlHelper().OpenQueryParams(q,
                                 QStringLiteral("insert into %1 (%2, %3) values (:name, 0) returning id")
                                     .arg(kind.Table, kind.NameField, kind.CountField),
                                 {TParameterMap(QStringLiteral("name"), stored)});
    id = q.Fields(0).AsInteger();
    return true;
}

bool RenameListName(const TNameListKind &kind, int id, const QString &name, int &existingId)
{
    const QString stored = name.left(50);
    // Leaving out the row's own id lets it be saved under an unchanged name.
    existingId = OtherWithName(kind, stored, id);
    if (existingId >= 0)
        return false;
    TSqlHelper helper;
    helper.SetSql(QStringLiteral("update %1 set %2 = :name where id = :id").arg(kind.Table, kind.NameField));
    helper.Parameters().ParamByName(QStringLiteral("name")).Value = stored;
    helper.Parameters().ParamByName(QStringLiteral("id")).Value = id;
    helper.ExecSql();
    return true;
}

void DeleteListName(const TNameListKind &kind, int id)
{
    TSqlHelper helper;
    helper.SetSql(QStringLiteral("delete from %1 where id = :id").arg(kind.Table));
    helper.Parameters().ParamByName(QStringLiteral("id")).Value = id;
    helper.ExecSql();
}
