/*
 * Decides how much of a bill a company may take on credit and enters the amount in the checkout
 * model. CompanyRoom is the common measure: CompanyCreditRefusal tests against it and AccountBound
 * caps the amount with it. The dialog's check uses the figures already loaded, while
 * CheckCompanyCredit reads them again under a row lock before applying the same rule. The wording
 * comes in through TCreditTexts, so the rule itself holds no text.
 */
#include "service/companyaccount.h"
#include "core/searchtext.h"

#include "service/billguard.h"
#include "core/textutil.h"

namespace {

const Money kNoLimitRoom = Money::FromInt(100000);

QString LimitText(const TCompanyCredit &company)
{
    return QStringLiteral("该客户的最大挂账金额为 [") + MoneyText(company.Limit) + QStringLiteral("]<br>当前已挂账 [")
           + MoneyText(company.Used) + QStringLiteral("]<br>不能再进行挂账!");
}

} // namespace

TQuery OpenCompanyAccounts(const QString &text, const QSqlDatabase &db)
{
    TParameterMaps params;
    const QString match = SearchCondition({{QStringLiteral("c.cID"), QStringLiteral("c.cName"),
                                            QStringLiteral("c.cDeputy"), QStringLiteral("c.cTallyCode")},
                                           {}},
                                          text, params);
    // The sum is a subquery, so a company without unpaid rows stays in the list; coalesce turns
    // its null sum into 0.
    return OpenSqlOn(
        db,
        QStringLiteral(
            "select c.cID, c.cName, c.cDeputy, c.cState, c.cTallyCode, c.cTallyMone, "
            "coalesce((select sum(a.oMoney) from ReckonArrear a where a.oClientID = c.cID and a.oIsBack = 0), 0) "
            "as SumArrear from CompanyInfo c where c.cState = 0 and ")
            + match + QStringLiteral(" order by c.cID"),
        params);
}

Money CompanyUnpaid(const QString &companyId, const QSqlDatabase &db)
{
    return OpenSqlOn(db,
                     QStringLiteral(
                         "select coalesce(sum(oMoney), 0) from ReckonArrear where oClientID = :id and oIsBack = 0"),
                     {{QStringLiteral("id"), companyId}})
        .Fields(0)
        .AsMoney();
}

Money CompanyLeft(const TCompanyCredit &company)
{
    return std::max(company.Limit - company.Used, Money());
}

// Unlike CompanyLeft this is not cut off at 0: a limit of 1000 with 1200 used gives -200, which
// the refusal treats as full. Without a limit the used sum does not count at all.
Money CompanyRoom(const TCompanyCredit &company)
{
    return company.Limit.IsZero() ? kNoLimitRoom : company.Limit - company.Used;
}

TCreditTexts DeskCreditTexts()
{
    return {[](const TCompanyCredit &chosen) {
                return QStringLiteral("挂账单位 [") + chosen.Name + QStringLiteral("] 已不存在!");
            },
            [](const TCompanyCredit &c) { return QLatin1Char('[') + c.Name + QStringLiteral("] 的帐号已被停用!"); },
            [](const TCompanyCredit &c) { return LimitText(c); },
            [](const TCompanyCredit &c, Money, Money) { return LimitText(c); }};
}

// The order decides which message appears: stopped before full, full before over. An amount of 0
// can never fail the last test, because the room is above 0 by then.
QString CompanyCreditRefusal(const TCompanyCredit &company, Money amount, const TCreditTexts &texts)
{
    if (company.State != 0)
        return texts.Stopped(company);
    const Money room = CompanyRoom(company);
    if (room <= Money())
        return texts.Full(company);
    // Rounded to cents first, so a remainder from calculation does not refuse a fitting amount:
    // with 50.00 left, 50.004 passes and 50.01 does not.
    if (amount.Rounded(2) > room)
        return texts.Over(company, room, amount);
    return QString();
}

void CheckCompanyCredit(const QSqlDatabase &db, const TCompanyCredit &chosen, Money amount, const TCreditTexts &texts)
{
    // The caller must have a transaction open on `db`; otherwise the row lock would end with this
    // statement and protect nothing.
    const TQuery row =
        OpenSqlOn(db, QStringLiteral("select cName, cState, cTallyMone from CompanyInfo where cID = :id for update"),
                  {{QStringLiteral("id"), chosen.Id}});
    if (row.IsEmpty())
        throw EBillRefused(texts.Gone(chosen));
    // Only the id is kept from the choice; name, state, limit and used sum are all replaced by
    // current values.
    TCompanyCredit company = chosen;
    company.Name = row.Fields(0).AsString().trimmed();
    company.State = row.Fields(1).AsInteger();
    company.Limit = row.Fields(2).AsMoney();
    // Read after the lock is held, so that it sees the account of a station that went first.
    company.Used = CompanyUnpaid(chosen.Id, db);
    const QString refusal = CompanyCreditRefusal(company, amount, texts);
    if (!refusal.isEmpty())
        throw EBillRefused(refusal);
}

QString CompanyChoiceRefusal(const TCompanyCredit &company)
{
    return CompanyCreditRefusal(company, Money(), DeskCreditTexts());
}

QString CompanyLimitRefusal(const TCompanyCredit &company)
{
    return company.Limit > Money() ? LimitText(company) : QString();
}

TAccountBound AccountBound(const TCompanyCredit &company, Money due)
{
    // More than the bill would be owed for nothing.
    const Money room = CompanyRoom(company);
    // With 300 left and 450 due the bound is 300 with the limit text; with 200 due it is 200 and
    // no text.
    if (room < due)
        return {room, CompanyLimitRefusal(company)};
    return {due, QString()};
}

Money DueWithoutAccount(const TCheckoutModel &model)
{
    // Totals are recalculated on a copy, so asking for the proposal does not disturb the checkout
    // in progress.
    TCheckoutModel without = model;
    without.AccountAmount = Money();
    UpdateTotals(without);
    return without.Due;
}

void SetCompanyAccount(TCheckoutModel &model, const TCompanyCredit &company, Money amount)
{
    model.AccountAmount = amount;
    model.AccountCompanyId = company.Id;
    model.AccountCompanyName = company.Name;
    // The totals depend on the account amount set above, and the payment type is chosen again last
    // so that it works from the new totals.
    UpdateTotals(model);
    ChoosePaymentType(model, model.PaymentType);
}
