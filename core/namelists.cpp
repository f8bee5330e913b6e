/*
 * Saves one name, new or edited, into one of three tables selected by a two-digit mode number.
 * NameDialogMode turns the number into a descriptor of table, columns and texts, NameDialogFault
 * checks an entry against it, and SaveNameDialog runs both before it builds its SQL. Table and
 * column names come from the fixed descriptors alone; what the person typed is passed as bound
 * parameters.
 */
#include "core/namelists.h"

#include "core/docnumber.h"
#include "core/officesql.h"

bool NameDialogMode(int mode, TNameDialogMode &m)
{
    const QString dept = QStringLiteral("公司部门"), duty = QStringLiteral("公司职务"),
                  goods = QStringLiteral("兑换商品");
    // The tens digit picks the list and the units digit the action (1 adds, 2 modifies): 31 adds a
    // duty, 42 modifies an exchange goods.
    switch (mode / 10) {
    case 2:
        m = {QStringLiteral("SetDepartment"),
             QStringLiteral("dID"),
             QStringLiteral("dName"),
             {},
             dept + QStringLiteral("设置信息"),
             dept,
             QStringLiteral("公司部门不能为空! "),
             false};
        break;
    case 3:
        m = {QStringLiteral("SetDuty"),
             QStringLiteral("dID"),
             QStringLiteral("dName"),
             {},
             duty + QStringLiteral("设置信息"),
             duty,
             QStringLiteral("公司职务不能为空! "),
             false};
        break;
    case 4:
        m = {QStringLiteral("ExchangeGoods"),     QStringLiteral("eId"),
             QStringLiteral("eGoodsName"),        {},
             goods + QStringLiteral("信息"),      goods,
             QStringLiteral("兑换商品不能为空!"), true};
        break;
    default: return false;
    }
    // The descriptor is already filled here: mode 23 leaves the department's entry in `m` and
    // still returns false, so callers must go by the result.
    if (mode % 10 != 1 && mode % 10 != 2)
        return false;
    // Set after the switch, because each case assigns the whole struct and so resets Adds to
    // false.
    m.Adds = mode % 10 == 1;
    m.Caption = (m.Adds ? QStringLiteral("添加") : QStringLiteral("修改")) + m.Edit;
    return true;
}

QString NameDialogFault(const TNameDialogMode &mode, const QString &name, int points)
{
    if (name.trimmed().isEmpty())
        return mode.EmptyText;
    if (mode.Points && points <= 0)
        return kNoPointsText;
    return QString();
}

QString SaveNameDialog(int mode, const QString &id, const QString &name, int points)
{
    TNameDialogMode m;
    // An unknown mode gives an empty key and no exception.
    if (!NameDialogMode(mode, m))
        return QString();
    if (const QString fault = NameDialogFault(m, name, points); !fault.isEmpty())
        throw ERefused(fault);
    const QSqlDatabase db = GlobalConnection();
    const QString points_ = m.Points ? QStringLiteral(", eIntegral") : QString();
    return InTransactionOn(db, [&] {
        QString key = id;
        TParameterMaps params{{QStringLiteral("name"), name.trimmed()}};
        if (m.Points)
            params.emplace_back(QStringLiteral("points"), points);
        if (m.Adds) {
            // Drawn and written in one transaction, so two stations never take one code.
            key = NextCodeOn(db, m.Key, m.Table, 3);
            params.emplace_back(QStringLiteral("id"), key);
            // The column and its placeholder appear together, matching the parameter bound above:
            // "(eId, eGoodsName, eIntegral) values (:id, :name, :points)" for goods.
            ExecParams(
                db,
                QStringLiteral("insert into %1 (%2, %3%4) values (:id, :name%5)")
                    .arg(m.Table, m.Key, m.NameField, points_, m.Points ? QStringLiteral(", :points") : QString()),
                params);
        } else {
            params.emplace_back(QStringLiteral("id"), key);
            ExecParams(
                db,
                QStringLiteral("update %1 set %2 = :name%3 where %4 = :id")
                    .arg(m.Table, m.NameField, m.Points ? QStringLiteral(", eIntegral = :points") : QString(), m.Key),
                params);
        }
        return key;
    });
}
