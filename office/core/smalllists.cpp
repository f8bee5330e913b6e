/*
 * Keeps the short pick lists of the base settings in their database tables, with one parameterised
 * statement per call and no state held between calls. The checks stand apart from the writes:
 * adding, updating and deleting do not consult them, so a caller asks first and writes afterwards.
 * Updates and deletes turn the count of affected rows into their result, where false means that no
 * row matched.
 */
#include "office/core/smalllists.h"

#include "core/textutil.h"
#include "core/officesql.h"

bool CancelReasonFits(const QString &text)
{
    // Measured after trimming because the add and update store the trimmed text; outer spaces do
    // not use up the limit.
    return ByteWidth(text.trimmed()) <= kCancelReasonBytes;
}

void AddCancelReason(const QString &text, const QSqlDatabase &db)
{
    ExecParams(db, QStringLiteral("insert into UnDoCase (uCase) values (:text)"),
               {{QStringLiteral("text"), text.trimmed()}});
}

bool UpdateCancelReason(int uid, const QString &text, const QSqlDatabase &db)
{
    // PostgreSQL counts matched rows, so saving an unchanged text still gives true; false means
    // the uid is gone.
    return ExecParams(db, QStringLiteral("update UnDoCase set uCase = :text where uid = :id"),
                      {{QStringLiteral("text"), text.trimmed()}, {QStringLiteral("id"), uid}})
           > 0;
}

bool DeleteCancelReason(int uid, const QSqlDatabase &db)
{
    return ExecParams(db, QStringLiteral("delete from UnDoCase where uid = :id"), {{QStringLiteral("id"), uid}}) > 0;
}

bool IsSystemDuty(const QString &id)
{
    static const QStringList system{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003"),
                                    QStringLiteral("004")};
    // Compared as text after trimming: " 001 " is a system duty, "1" is not.
    return system.contains(id.trimmed());
}

QString DutyDeleteRefusal(const QString &name)
{
    // Matched by name, whatever number the duty has, so this works independently of IsSystemDuty.
    if (name.trimmed() == QStringLiteral("服务员"))
        return QStringLiteral("服务员职务类型不能删除! ");
    if (name.trimmed() == QStringLiteral("厨师"))
        return QStringLiteral("厨师职务类型不能删除! ");
    return QString();
}

bool DeleteDepartment(const QString &id, const QSqlDatabase &db)
{
    // The id is bound as given, without the trimming that the cooking notes apply to theirs.
    return ExecParams(db, QStringLiteral("delete from SetDepartment where dID = :id"), {{QStringLiteral("id"), id}})
           > 0;
}

bool DeleteDuty(const QString &id, const QSqlDatabase &db)
{
    return ExecParams(db, QStringLiteral("delete from SetDuty where dID = :id"), {{QStringLiteral("id"), id}}) > 0;
}

const QStringList &FoodMemoKindNames()
{
    // The position is the kind stored in mType, so reordering the names would relabel existing
    // notes.
    static const QStringList names{QStringLiteral(" 顾客口味要求 "), QStringLiteral(" 菜品制作方法 "),
                                   QStringLiteral(" 改菜原因 "),     QStringLiteral(" 其他备注 "),
                                   QStringLiteral(" 退菜原因 "),     QStringLiteral(" 赠菜原因 ")};
    return names;
}

QString NextFoodMemoId(int kind, const QSqlDatabase &db)
{
    // Numerically, so that after 09 comes 10 and after 99 comes 100.
    const QVariant highest = ScalarParams(db,
                                          QStringLiteral("select max(cast(trim(mID) as integer)) from FoodMemo"
                                                         " where mType = :kind and trim(mID) ~ '^[0-9]{1,9}$'"),
                                          {{QStringLiteral("kind"), kind}});
    // The pattern keeps ids such as "A1" away from the cast, and nine digits always fit an
    // integer. With 01, 02 and 07 stored the next is 8: gaps are not refilled.
    const long long next = (highest.isNull() ? 0 : highest.toLongLong()) + 1;
    return QStringLiteral("%1").arg(next, 2, 10, QLatin1Char('0'));
}

bool FoodMemoIdUsed(int kind, const QString &id, const QSqlDatabase &db)
{
    return ScalarParams(db, QStringLiteral("select 1 from FoodMemo where mType = :kind and mID = :id"),
                        {{QStringLiteral("kind"), kind}, {QStringLiteral("id"), id.trimmed()}})
        .isValid();
}

bool FoodMemoTextUsed(int kind, const QString &text, const QSqlDatabase &db)
{
    // An edited note's own row counts too, so its unchanged text is reported as used.
    return ScalarParams(db, QStringLiteral("select 1 from FoodMemo where mType = :kind and mMemo = :text"),
                        {{QStringLiteral("kind"), kind}, {QStringLiteral("text"), text.trimmed()}})
        .isValid();
}

void AddFoodMemo(int kind, const QString &id, const QString &text, const QString &py, const QSqlDatabase &db)
{
    // The caller supplies py; it is not derived from the text here.
    ExecParams(db, QStringLiteral("insert into FoodMemo (mID, mType, mMemo, mPY) values (:id, :kind, :text, :py)"),
               {{QStringLiteral("id"), id.trimmed()},
                {QStringLiteral("kind"), kind},
                {QStringLiteral("text"), text.trimmed()},
                {QStringLiteral("py"), py.trimmed()}});
}

bool UpdateFoodMemo(int kind, const QString &id, const QString &text, const QString &py, const QSqlDatabase &db)
{
    // Number and kind only locate the row, so this cannot renumber a note.
    return ExecParams(db,
                      QStringLiteral("update FoodMemo set mMemo = :text, mPY = :py where mID = :id and mType = :kind"),
                      {{QStringLiteral("text"), text.trimmed()},
                       {QStringLiteral("py"), py.trimmed()},
                       {QStringLiteral("id"), id.trimmed()},
                       {QStringLiteral("kind"), kind}})
           > 0;
}

bool DeleteFoodMemo(int kind, const QString &id, const QSqlDatabase &db)
{
    // Both columns are needed, as each kind can have its own "01".
    return ExecParams(db, QStringLiteral("delete from FoodMemo where mID = :id and mType = :kind"),
                      {{QStringLiteral("id"), id.trimmed()}, {QStringLiteral("kind"), kind}})
           > 0;
}
