/*
 * Decides whether the operator named by number and password may consent to a checkout action. One
 * query fetches the person with the rights and limits of his group, then the tests run in order
 * and the first that fails supplies the message and the box to focus. The texts value selects the
 * wording and also the order of the tests.
 */
#include "desk/checkout/authorise.h"

#include "service/billguard.h"
#include "core/operatorpassword.h"
#include "core/rights.h"

TAuthRefusal AuthoriseOperator(TAuthTexts texts, const QString &number, const QString &password, int right,
                               TAuthoriser &who, const QSqlDatabase &db)
{
    const bool account = texts == TAuthTexts::Account;
    const QString id = number.trimmed();
    if (id.isEmpty())
        return {TPromptKind::Error,
                account ? QStringLiteral("签单操作员编号不能为空！") : QStringLiteral("请输入用户编号！"),
                TAuthRefusal::fcNumber};
    // The left join keeps an operator without a group, and coalesce gives him limits of 0 instead
    // of null.
    const TQuery q =
        OpenSqlOn(ConnectionOrGlobal(db),
                  QStringLiteral("select p.pID, p.pName, p.pPassWord, p.pState, g.sPower1, "
                                 "coalesce(g.sMaxRound, 0) as sMaxRound, "
                                 "coalesce(g.sMaxArrearage, 0) as sMaxArrearage "
                                 "from PersonnelInfo p left join SetPowerGroup g on g.sID = p.pPowerGroupID "
                                 "where p.pID = :id"),
                  {{QStringLiteral("id"), id}});
    if (q.IsEmpty())
        return {TPromptKind::Error,
                account ? QStringLiteral("用户编号 [") + id + QStringLiteral("] 不存在!")
                        : QStringLiteral("用户编号不存在！"),
                TAuthRefusal::fcNumber};
    // Filled before the password is tested, so a caller must look at the refusal before relying on
    // who.
    who.Id = q.FieldByName(QStringLiteral("pID")).AsString();
    who.Name = q.FieldByName(QStringLiteral("pName")).AsString();
    who.MaxRound = q.FieldByName(QStringLiteral("sMaxRound")).AsMoney();
    who.MaxArrearage = q.FieldByName(QStringLiteral("sMaxArrearage")).AsMoney();
    const bool active = q.FieldByName(QStringLiteral("pState")).AsInteger() != 0;
    const QString stored = q.FieldByName(QStringLiteral("pPassWord")).AsString();
    const TAuthRefusal inactive =
        account ? TAuthRefusal{TPromptKind::Error, QStringLiteral("用户 [") + id + QStringLiteral("]") + who.Name
                                                       + QStringLiteral(" 的帐号已被停用!")}
                : TAuthRefusal{TPromptKind::Warning, QStringLiteral("用户") + id + QStringLiteral("的帐号已被停用!")};
    // An inactive operator with a wrong password is told here that his account is disabled; with
    // the discount texts he hears of the password first, as that state test follows below.
    if (account && !active)
        return inactive;
    const bool matches = account ? OperatorPasswordMatches(password, stored)
                                 : OperatorPasswordMatches(password.trimmed(), stored.trimmed());
    if (!matches)
        return {TPromptKind::Error, account ? QStringLiteral("密码错误!") : QStringLiteral("密码错误！"),
                TAuthRefusal::fcPassword};
    if (!active)
        return inactive;
    // The stored string begins with the branch's own character: right k is character k + 1.
    if (!HasRight(who.Name, q.FieldByName(QStringLiteral("sPower1")).AsString().mid(1), right))
        return {TPromptKind::TipBox, kRightsRefusedText};
    // An empty text makes Refused() false: consent is given.
    return {};
}
