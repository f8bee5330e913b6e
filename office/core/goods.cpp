/*
 * Keeps goods types and goods rows in the database: edits the type tree, loads, checks and saves
 * one goods with its picture, refuses or performs deletions, and runs the query of the goods list.
 * AddGoodsType, SaveGoods and DeleteGoods write inside InTransaction, while the simple looks go
 * through Count. kGoodsColumns and GoodsValues are one pair matched by position: SaveGoods builds
 * its statement from them, and LoadGoods selects the same columns. SaveGoods does not run
 * CheckGoods, and AddGoodsType does not run ChildTypeRefusal, so the caller has to ask first. A
 * refusal is returned as a message, and an empty one means there is none.
 */
#include "office/core/goods.h"
#include "core/docnumber.h"
#include "core/searchtext.h"

#include "core/sqlhelper.h"
#include "stock/core/stockmaster.h"

#include <stdexcept>

namespace {

// Runs `work` in one transaction on `db`: committed when it returns, rolled back on a throw.
template <class Work>
auto InTransaction(QSqlDatabase db, Work work)
{
    // `work` receives this same helper, so its statements share the connection the transaction was
    // begun on. A statement sent over another connection would be outside the transaction and
    // survive a rollback.
    TSqlHelper helper(db);
    helper.BeginTrans();
    try {
        // A void result cannot be held in a variable, so work without a result needs its own
        // branch. In the other branch the result waits until the commit is done, so that no caller
        // gets an id or a row count before its rows are committed.
        if constexpr (std::is_void_v<decltype(work(helper))>) {
            work(helper);
            helper.CommitTrans();
        } else {
            auto result = work(helper);
            helper.CommitTrans();
            return result;
        }
    } catch (...) {
        // A throw from the commit lands here as well as one from `work`. The same exception goes
        // on to the caller, who learns from it that nothing was kept.
        helper.RollbackTrans();
        throw;
    }
}

// Reads the first field of the first row as a number, so `sql` must yield a row even when nothing
// matches, as a count(*) without group by does. `key` is the parameter's name without the colon.
// There is no connection argument, so a function that works on a given `db` cannot use it for that
// `db`.
int Count(const QString &sql, const QString &key, const QVariant &value)
{
    TSqlHelper helper;
    TQuery query;
    TParameterMaps maps;
    maps.emplace_back(key, value);
    helper.OpenQueryParams(query, sql, maps);
    return query.Fields(0).AsInteger();
}

// The rows written.
int Exec(TSqlHelper &helper, const QString &sql, const QList<std::pair<QString, QVariant>> &values)
{
    // The statement is set before the loop, since the values are then bound to its parameters by
    // name.
    helper.SetSql(sql);
    for (const auto &[name, value] : values)
        helper.Parameters().ParamByName(name).Value = value;
    return helper.ExecSql();
}

} // namespace

QList<TGoodsType> ListGoodsTypes(QSqlDatabase db)
{
    TSqlHelper helper(ConnectionOrGlobal(db));
    TQuery query;
    helper.OpenQuery(query, QStringLiteral("select tID, trim(tName), tParentID from GType order by tID"));
    QList<TGoodsType> types;
    for (query.First(); !query.Eof(); query.Next())
        types.append({query.Fields(0).AsInteger(), query.Fields(1).AsString(), query.Fields(2).AsInteger()});
    return types;
}

int AddGoodsType(int parentId, QSqlDatabase db)
{
    return InTransaction(ConnectionOrGlobal(db), [&](TSqlHelper &helper) {
        // The same key as every other drawing of a GType id (the import's too).
        LockCodeDrawing(helper.Connection(), QStringLiteral("tID"), QStringLiteral("GType"));
        TQuery query;
        // With 12 as the highest id the new one is 13. On an empty table max gives null, which
        // coalesce turns into 0, so the first id is 1. Once the type with the highest id is
        // deleted, its id is given out again.
        helper.OpenQuery(query, QStringLiteral("select coalesce(max(tID), 0) + 1 from GType"));
        const int id = query.Fields(0).AsInteger();
        Exec(
            helper, QStringLiteral("insert into GType (tID, tName, tParentID) values (:id, :name, :parent)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("name"), kNewTypeName}, {QStringLiteral("parent"), parentId}});
        return id;
    });
}

// A type that holds goods takes no child types. Parent 0 is the top of the tree and not a row that
// goods could hang on, so it passes without a query.
QString ChildTypeRefusal(int parentId)
{
    if (parentId != 0
        && Count(QStringLiteral("select count(*) from GoodsInfo where gTypeID = :id"), QStringLiteral("id"), parentId)
               > 0)
        return QStringLiteral("该类别包含有商品信息，不能添加子类别！");
    return QString();
}

void RenameGoodsType(int id, const QString &name)
{
    TSqlHelper helper;
    // A longer name is cut to 50 characters and not refused. An id that no row has changes
    // nothing.
    Exec(helper, QStringLiteral("update GType set tName = :name where tID = :id"),
         {{QStringLiteral("name"), name.left(50)}, {QStringLiteral("id"), id}});
}

QString DeleteGoodsType(int id)
{
    if (Count(QStringLiteral("select count(*) from GoodsInfo where gTypeID = :id"), QStringLiteral("id"), id) > 0)
        return QStringLiteral("该类别包含有商品信息，不能删除！");
    // Deleting a parent would leave its children with a tParentID that no type has, and
    // TypeAndDescendants could no longer reach them from above.
    if (Count(QStringLiteral("select count(*) from GType where tParentID = :id"), QStringLiteral("id"), id) > 0)
        return QStringLiteral("该类别为父类别，请先删除其子类别！");
    TSqlHelper helper;
    Exec(helper, QStringLiteral("delete from GType where tID = :id"), {{QStringLiteral("id"), id}});
    return QString();
}

// Walks the tree level by level over one reading of all types, so the depth costs no further
// queries. The type itself is the first id of the result, even when it has no children or no row.
QList<int> TypeAndDescendants(int id)
{
    const QList<TGoodsType> types = ListGoodsTypes();
    QList<int> ids{id};
    // `ids` is both the result and the queue: it grows while the loop runs, so it is walked by
    // index, as appending may invalidate iterators. With type 2 under 1 and 3 under 2, starting at
    // 1 gives 1, then 1 2, then 1 2 3. The contains test ends the walk even if parents form a
    // circle.
    for (qsizetype i = 0; i < ids.size(); ++i)
        for (const TGoodsType &t : types)
            if (t.ParentId == ids[i] && t.Id != 0 && !ids.contains(t.Id))
                ids << t.Id;
    return ids;
}

QString ComposeSpecNum(const TGoodsRecord &goods)
{
    QString specNum;
    // The digit is the index plus one: with only Spec[0] and Spec[2] filled the result is "13",
    // and with only Spec[1] filled it is "2". A size of blanks counts as not set.
    for (int k = 0; k < 5; ++k)
        if (!goods.Spec[k].trimmed().isEmpty())
            specNum += QString::number(k + 1);
    return specNum;
}

namespace {

// The order must match GoodsValues entry by entry, so a new column goes into both at the same
// place; a shift would store values in the wrong columns. The names also serve as parameter names
// and as the select list of LoadGoods. gID, the stock figures and the printers are missing here
// because SaveGoods writes them by itself.
const char *const kGoodsColumns[] = {
    "gTypeID",     "gName",       "gJM",         "gUnit",        "gSpec",      "gStockM",   "gSellM",
    "gSpec2",      "gSpec3",      "gSpec4",      "gSpec5",       "gStockM2",   "gStockM3",  "gStockM4",
    "gStockM5",    "gSellM2",     "gSellM3",     "gSellM4",      "gSellM5",    "gSpecNum",  "gUseStock",
    "gStockUpper", "gStockLower", "gIsDosage",   "gIsSell",      "gUseDeduct", "gModPrice", "gUseCookRoom",
    "gQtyNotSure", "gTimeTag",    "gIsTimeGood", "gBellLength",  "gManufact",  "gMemo",     "gMobile",
    "gMobile_Sc",  "gMobile_Wx",  "gMobile_Ld",  "gMobile_Xxsm", "gTsGoods",   "gTjGoods"};

// One value for each entry of kGoodsColumns, in its order. Two of them are not plain copies:
// gSpecNum is composed from the sizes at each save, and gIsSell keeps the record's flag only for
// goods with IsDosage set. Other goods are stored as sellable whatever the record says.
QList<QVariant> GoodsValues(const TGoodsRecord &g)
{
    // Money is a type of its own without a built-in QVariant conversion, so it has to be wrapped
    // explicitly.
    const auto m = [](Money v) { return QVariant::fromValue(v); };
    return {g.TypeId,
            g.Name,
            g.Jm,
            g.Unit,
            g.Spec[0].trimmed(),
            m(g.StockM[0]),
            m(g.SellM[0]),
            g.Spec[1].trimmed(),
            g.Spec[2].trimmed(),
            g.Spec[3].trimmed(),
            g.Spec[4].trimmed(),
            m(g.StockM[1]),
            m(g.StockM[2]),
            m(g.StockM[3]),
            m(g.StockM[4]),
            m(g.SellM[1]),
            m(g.SellM[2]),
            m(g.SellM[3]),
            m(g.SellM[4]),
            ComposeSpecNum(g),
            g.UseStock,
            m(g.StockUpper),
            m(g.StockLower),
            g.IsDosage,
            g.IsDosage ? g.IsSell : true,
            g.UseDeduct,
            g.ModPrice,
            g.UseCookRoom,
            g.QtyNotSure,
            g.TimeTag,
            g.IsTimeGood,
            g.BellLength,
            g.Manufact,
            g.Memo,
            g.Mobile,
            g.MobileSc,
            g.MobileWx,
            g.MobileLd,
            g.MobileXxsm,
            g.TsGoods,
            g.TjGoods};
}

} // namespace

// When no row has the number, it returns before touching `g` or `picture`, so the caller's values
// stay as they were. The id is matched as given, without trimming.
bool LoadGoods(const QString &id, TGoodsRecord &g, QByteArray *picture)
{
    QStringList columns;
    for (const char *c : kGoodsColumns)
        columns << QString::fromLatin1(c);
    TSqlHelper helper;
    TQuery q;
    TParameterMaps maps;
    maps.emplace_back(QStringLiteral("id"), id);
    // The fields read below must be in kGoodsColumns, or FieldByName has no such column to find.
    // gSpecNum is selected too but not read, since ComposeSpecNum derives it again at the next
    // save.
    helper.OpenQueryParams(q, QStringLiteral("select %1 from GoodsInfo where gID = :id").arg(columns.join(", ")), maps);
    if (q.IsEmpty())
        return false;
    // Texts are trimmed, so padding in a column does not reach the dialog or its comparisons, and
    // a flag is true for every value but 0.
    const auto s = [&](const char *n) { return q.FieldByName(QString::fromLatin1(n)).AsString().trimmed(); };
    const auto m = [&](const char *n) { return q.FieldByName(QString::fromLatin1(n)).AsMoney(); };
    const auto b = [&](const char *n) { return q.FieldByName(QString::fromLatin1(n)).AsInteger() != 0; };
    const auto i = [&](const char *n) { return q.FieldByName(QString::fromLatin1(n)).AsInteger(); };
    // A fresh record clears what a caller may have left in `g` from another goods.
    g = TGoodsRecord();
    g.Id = id;
    g.TypeId = i("gTypeID");
    g.Name = s("gName");
    g.Jm = s("gJM");
    g.Unit = s("gUnit");
    // The columns of the first size carry no number, so the names are listed and not composed.
    // Index 2, for example, reads gSpec3, gStockM3 and gSellM3.
    const char *specs[] = {"gSpec", "gSpec2", "gSpec3", "gSpec4", "gSpec5"};
    const char *costs[] = {"gStockM", "gStockM2", "gStockM3", "gStockM4", "gStockM5"};
    const char *sells[] = {"gSellM", "gSellM2", "gSellM3", "gSellM4", "gSellM5"};
    for (int k = 0; k < 5; ++k) {
        g.Spec[k] = s(specs[k]);
        g.StockM[k] = m(costs[k]);
        g.SellM[k] = m(sells[k]);
    }
    g.UseStock = b("gUseStock");
    g.StockUpper = m("gStockUpper");
    g.StockLower = m("gStockLower");
    g.IsDosage = b("gIsDosage");
    g.IsSell = b("gIsSell");
    g.UseDeduct = b("gUseDeduct");
    g.ModPrice = b("gModPrice");
    g.UseCookRoom = b("gUseCookRoom");
    g.QtyNotSure = b("gQtyNotSure");
    g.TimeTag = b("gTimeTag");
    g.IsTimeGood = b("gIsTimeGood");
    g.BellLength = i("gBellLength");
    g.Manufact = s("gManufact");
    g.Memo = s("gMemo");
    g.Mobile = b("gMobile");
    g.MobileSc = s("gMobile_Sc");
    g.MobileWx = s("gMobile_Wx");
    g.MobileLd = i("gMobile_Ld");
    g.MobileXxsm = s("gMobile_Xxsm");
    g.TsGoods = b("gTsGoods");
    g.TjGoods = b("gTjGoods");
    // The picture is in a table of its own and is read only when asked for. Goods without a
    // picture row give an empty array, which replaces whatever the caller's array held.
    if (picture) {
        TQuery image;
        helper.OpenQueryParams(image, QStringLiteral("select gImage from GoodsImage where gID = :id"),
                               {TParameterMap(QStringLiteral("id"), id)});
        *picture = image.IsEmpty() ? QByteArray() : image.Fields(0).Value().toByteArray();
    }
    return true;
}

// Stops at the first check that fails, so the person is told one thing at a time. The checks on
// the record itself come first, and the database is asked only once they have passed.
TGoodsCheck CheckGoods(const TGoodsRecord &g, const QString &typeText, bool adding)
{
    const auto fail = [](const QString &message, const QString &field, int page = 0,
                         TPromptKind kind = TPromptKind::Info) {
        return TGoodsCheck{message, kind, field, page};
    };
    if (g.Id.trimmed().isEmpty())
        return fail(QStringLiteral("商品编号不能为空, 请重新输入! "), QStringLiteral("edtID"), 0, TPromptKind::Error);
    if (g.Name.trimmed().isEmpty())
        return fail(QStringLiteral("商品名称不能为空, 请重新输入!"), QStringLiteral("edtName"));
    if (g.Jm.trimmed().isEmpty())
        return fail(QStringLiteral("助记码不能为空, 请重新输入! "), QStringLiteral("edtJM"));
    // An empty size is a size (the sample goods have one); the list's "new" entry is none.
    if (g.Spec[0] == kNewSpecEntry)
        return fail(QStringLiteral("规格型号不能为空！"), QStringLiteral("cbbSpec"));
    // The list's entry for adding a unit is a command and not a unit, so it counts as empty.
    if (g.Unit.trimmed().isEmpty() || g.Unit == kNewUnitEntry)
        return fail(QStringLiteral("单位不能为空, 请重新输入! "), QStringLiteral("cbbUnit"));
    // The picker's text is tested beside the id because "0" and the name for all types can stand
    // in it without naming a type the goods could belong to.
    if (typeText.trimmed().isEmpty() || typeText == QLatin1String("0") || typeText == kAllTypesName || g.TypeId == 0)
        return fail(QStringLiteral("请选择商品类别!"), QStringLiteral("edtType"));
    TGoodsCheck incomplete;
    // Starts at 1 because the first size has its own rule above. A named size passes with a cost
    // and a price of zero or more, and an unnamed one only with both at zero. With Spec[2] empty,
    // SellM[2] at 5 and StockM[2] at 0, the message names size 3 and the focus goes to edtStockM3.
    for (int k = 1; k < 5; ++k) {
        const bool named = !g.Spec[k].trimmed().isEmpty();
        const bool complete =
            named ? (g.StockM[k] >= Money() && g.SellM[k] >= Money()) : (g.StockM[k].IsZero() && g.SellM[k].IsZero());
        if (complete)
            continue;
        // The focus ends on the last field that applies: the name, the sale price, the cost.
        QString field = QStringLiteral("cbbSpec%1").arg(k + 1);
        if (g.SellM[k].IsZero())
            field = QStringLiteral("edtSellM%1").arg(k + 1);
        if (g.StockM[k].IsZero())
            field = QStringLiteral("edtStockM%1").arg(k + 1);
        // The first incomplete size keeps its message and field; a later one does not replace
        // them.
        if (incomplete.Message.isEmpty())
            incomplete =
                fail(QStringLiteral("规格和价格%1的设置信息不完整！").arg(k + 1), field, 1, TPromptKind::Warning);
    }
    if (!incomplete.Message.isEmpty())
        return incomplete;
    // Goods charged by time are counted in one of these two units only. 小时 has a fixed length,
    // while 钟 gets its length from BellLength, so the next check refuses 0 there, for every goods
    // with that unit.
    if (g.IsTimeGood && g.Unit != QStringLiteral("钟") && g.Unit != QStringLiteral("小时"))
        return fail(QStringLiteral("请重新设置商品单位，计时商品单位只能为钟或小时!"), QStringLiteral("cbbUnit"));
    if (g.Unit == QStringLiteral("钟") && g.BellLength == 0)
        return fail(QStringLiteral("请设置钟的长度"), QStringLiteral("edtBellLength"));
    // Asked only when adding, because changed goods would find their own row and refuse
    // themselves. Number and name are compared trimmed, so blanks around them do not make them
    // look new.
    if (adding) {
        if (Count(QStringLiteral("select count(*) from GoodsInfo where gID = :v"), QStringLiteral("v"), g.Id.trimmed())
            > 0)
            return fail(QStringLiteral("该商品编号已经存在, 请重新输入! "), QStringLiteral("edtID"));
        if (Count(QStringLiteral("select count(*) from GoodsInfo where trim(gName) = :v"), QStringLiteral("v"),
                  g.Name.trimmed())
            > 0)
            return fail(QStringLiteral("商品名称已经存在，请重新输入！"), QStringLiteral("edtName"));
    }
    return {};
}

// sGoodsid is the goods a recipe row belongs to, and sDosage the ingredient it uses. This asks
// about the first, GoodsDeleteRefusal about the second.
bool GoodsHasRecipe(const QString &id)
{
    return Count(QStringLiteral("select count(*) from SetDosage where sGoodsid = :v"), QStringLiteral("v"), id) > 0;
}

TMobileLists LoadMobileLists()
{
    TSqlHelper helper;
    TQuery q;
    helper.OpenQuery(q, QStringLiteral("select setSc, setWx from Mobile_Set limit 1"));
    TMobileLists lists;
    if (!q.IsEmpty()) {
        // Each list is one text with an entry per line, the form in which SaveGoods joins it.
        // Trimming the entries also removes a carriage return left before the line feed.
        lists.Sc = q.Fields(0).AsString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lists.Wx = q.Fields(1).AsString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The loop goes over pointers, because a braced list of the QStringLists themselves would
        // hold copies and the trimming would be lost.
        for (QStringList *l : {&lists.Sc, &lists.Wx})
            for (QString &line : *l)
                line = line.trimmed();
    }
    return lists;
}

int SaveGoods(const TGoodsRecord &goods, bool adding, const QByteArray &picture, const TMobileLists *lists,
              QSqlDatabase db)
{
    // Tested before the transaction begins, so an oversized picture costs no database work. A
    // picture of exactly the cap passes.
    if (picture.size() > kGoodsPictureCap)
        throw std::runtime_error(
            QStringLiteral("图片超过%1MB，请选择较小的图片").arg(kGoodsPictureCap / (1024 * 1024)).toStdString());
    return InTransaction(ConnectionOrGlobal(db), [&](TSqlHelper &helper) {
        // Three forms of the same columns, for gName: "gName" for the insert's column list,
        // ":gName" for its values and "gName = :gName" for the update.
        QStringList names, marks, sets;
        for (const char *c : kGoodsColumns) {
            const QString name = QString::fromLatin1(c);
            names << name;
            marks << QLatin1Char(':') + name;
            sets << name + QStringLiteral(" = :") + name;
        }
        // Only the insert sets the printers, to empty texts, since a new row has none yet.
        const QString sql =
            adding
                ? QStringLiteral("insert into GoodsInfo (gID, %1, gStockStart, gStockNum, gPrint1, gPrint2, gPrint3) "
                                 "values (:gID, %2, 0, 0, '', '', '')")
                      .arg(names.join(", "), marks.join(", "))
                : QStringLiteral("update GoodsInfo set %1, gStockStart = 0, gStockNum = 0 where gID = :gID")
                      .arg(sets.join(", "));
        helper.SetSql(sql);
        // gID is not in kGoodsColumns and is bound by itself. It is trimmed as in CheckGoods, so
        // the number stored is the one tested.
        helper.Parameters().ParamByName(QStringLiteral("gID")).Value = goods.Id.trimmed();
        const QList<QVariant> values = GoodsValues(goods);
        // Names and values meet here by position alone.
        for (qsizetype k = 0; k < values.size(); ++k)
            helper.Parameters().ParamByName(names[k]).Value = values[k];
        const int written = helper.ExecSql();
        if (written == 0)
            return 0; // an update of a number that is gone: nothing else is touched
        // The old picture goes in every case, so an empty `picture` means that the goods has none
        // afterwards. A caller who changes only other fields must pass the loaded picture back in.
        Exec(helper, QStringLiteral("delete from GoodsImage where gID = :id"),
             {{QStringLiteral("id"), goods.Id.trimmed()}});
        if (!picture.isEmpty())
            Exec(helper, QStringLiteral("insert into GoodsImage (gID, gImage) values (:id, :image)"),
                 {{QStringLiteral("id"), goods.Id.trimmed()}, {QStringLiteral("image"), picture}});
        if (lists) {
            const QList<std::pair<QString, QVariant>> values{{QStringLiteral("sc"), lists->Sc.join(QLatin1Char('\n'))},
                                                             {QStringLiteral("wx"), lists->Wx.join(QLatin1Char('\n'))}};
            // Mobile_Set is used as a table of one row. The update does nothing while it is empty,
            // and the insert then writes the row; once there is a row, the insert's condition
            // keeps a second one out.
            Exec(helper, QStringLiteral("update Mobile_Set set setSc = :sc, setWx = :wx"), values);
            Exec(helper,
                 QStringLiteral("insert into Mobile_Set (setSc, setWx) select :sc, :wx "
                                "where not exists (select 1 from Mobile_Set)"),
                 values);
        }
        // Counts the goods row only, not the picture or the lists, so 0 tells the caller that the
        // goods was gone.
        return written;
    });
}

QString GoodsDeleteRefusal(const QString &id, const QString &name)
{
    TSqlHelper helper;
    TQuery q;
    // The left join keeps a recipe whose own goods row is gone, since DeleteGoods leaves recipe
    // rows behind. The ingredient is then still refused, with no name between the brackets.
    helper.OpenQueryParams(q,
                           QStringLiteral("select trim(g.gName) from SetDosage d left join GoodsInfo g "
                                          "on g.gID = d.sGoodsid where d.sDosage = :id limit 1"),
                           {TParameterMap(QStringLiteral("id"), id)});
    if (!q.IsEmpty())
        return QStringLiteral("该项目为商品[%1]的配料,不能直接删除!").arg(q.Fields(0).AsString());
    if (Count(QStringLiteral("select count(*) from SetMealDetail where dGoodsID = :v"), QStringLiteral("v"), id) > 0)
        return QStringLiteral("商品[%1]在套餐中已经添加,请先删除套餐中的该商品").arg(name);
    return GoodsStockUseRefusal(id, name);
}

// Tests only the use in stock; recipes and set meals are tested by GoodsDeleteRefusal, which the
// caller asks beforehand.
QString DeleteGoods(const QString &id, const QString &name)
{
    bool deleted = false;
    InTransaction(ConnectionOrGlobal(QSqlDatabase()), [&](TSqlHelper &helper) {
        // Goods that holds stock or that a stock document names stays: its stock would leave the
        // stock query's value and its lines their name. The row is locked before the look: a
        // document or a settlement moving its stock holds it (for key share) until it commits,
        // and the look after the lock sees what it stored.
        TQuery held;
        helper.OpenQueryParams(held, QStringLiteral("select 1 from GoodsInfo where gID = :id for update"),
                               {TParameterMap(QStringLiteral("id"), id)});
        if (held.IsEmpty())
            return;
        // The condition is part of the delete, so the test and the deletion are one statement, and
        // 0 rows written means that the goods is in use.
        deleted =
            Exec(helper,
                 QStringLiteral("delete from GoodsInfo where gID = :id and not (%1)").arg(GoodsInStockUseCondition()),
                 {{QStringLiteral("id"), id}})
            > 0;
        // Goods that stays must keep its commission rows and its picture, so the dependent rows go
        // only after the goods row itself.
        if (!deleted)
            return;
        for (const QString &sql : {QStringLiteral("delete from SetDeduct where sGoodsID = :id"),
                                   QStringLiteral("delete from GoodsImage where gID = :id"),
                                   QStringLiteral("delete from StockInfo where sGoodsID = :id and sNum = 0")})
            Exec(helper, sql, {{QStringLiteral("id"), id}});
    });
    // The condition in the delete gives no reason, so the message is fetched by a look of its own
    // after the transaction.
    return deleted ? QString() : GoodsStockUseRefusal(id, name);
}

// Each filter that is set adds one condition, and they are joined with "and". A caller who wants
// to search over all types therefore leaves TypeIds empty.
void OpenGoodsList(TQuery &query, const TGoodsFilter &filter, const QSqlDatabase &db)
{
    QStringList where;
    TParameterMaps maps;
    // An empty list must add nothing, because "in ()" is a syntax error. The ids are integers and
    // go straight into the text, 3 and 7 giving "in (3,7)".
    if (!filter.TypeIds.isEmpty()) {
        QStringList ids;
        for (int id : filter.TypeIds)
            ids << QString::number(id);
        where << QStringLiteral("g.gTypeID in (%1)").arg(ids.join(QLatin1Char(',')));
    }
    if (!filter.Search.isEmpty()) {
        where << SearchCondition({{QStringLiteral("g.gID"), QStringLiteral("g.gName"), QStringLiteral("g.gUnit"),
                                   QStringLiteral("g.gSpec"), QStringLiteral("g.gManufact"), QStringLiteral("g.gMemo")},
                                  {QStringLiteral("g.gJM")}},
                                 filter.Search, maps);
    }
    // -1 adds no condition, while 0 and 1 are compared with the column as they are.
    if (filter.Sellable >= 0)
        where << QStringLiteral("g.gIsSell = %1").arg(filter.Sellable);
    // The inner join lists only goods whose type exists, which is one reason why DeleteGoodsType
    // refuses a type with goods.
    const QString sql =
        QStringLiteral("select g.gID, g.gName, t.tName as TypeName, g.gJM, g.gUnit, g.gSpec, g.gStockM, g.gSellM, "
                       "g.gSpec2, g.gStockM2, g.gSellM2, g.gSpec3, g.gStockM3, g.gSellM3, g.gSpec4, g.gStockM4, "
                       "g.gSellM4, g.gSpec5, g.gStockM5, g.gSellM5, g.gStockUpper, g.gUseStock, g.gStockLower, "
                       "g.gStockStart, g.gStockNum, g.gModPrice, g.gUseDeduct, g.gIsDosage, g.gUseCookRoom, "
                       "g.gQtyNotSure, g.gManufact, g.gMemo, g.gIsSell, g.gSpecNum, g.gTypeID "
                       "from GoodsInfo g join GType t on g.gTypeID = t.tID%1 order by g.gID")
            .arg(where.isEmpty() ? QString() : QStringLiteral(" where ") + where.join(QStringLiteral(" and ")));
    query = OpenSqlOn(db, sql, maps);
}
