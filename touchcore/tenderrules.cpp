/*
 * Reads what the card, signing and company credit tenders are judged by, and supplies the
 * sentences for a refused credit. The readers compare nothing: password, state, expiry and limit
 * are handed over as found, and the caller has to test Found before using the rest of a card or
 * signer. The last function reads a switch for the scan tenders from the setup file.
 */
#include "touchcore/tenderrules.h"

#include "core/inifile.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "touchcore/resstr.h"
#include "service/checkoutmember.h"
#include "service/tnpay.h"

TCardBalance ReadCardBalance(const QString &cardNo)
{
    TSqlHelper helper;
    TQuery q;
    helper.OpenQueryParams(
        q, QStringLiteral("select cPassWord, cMoney, cCardStat, cUpToDate, cKey from Custom where cId = :a1"),
        {TParameterMap(QStringLiteral("a1"), cardNo)});
    TCardBalance card;
    if (q.IsEmpty())
        return card;
    card.Found = true;
    card.Key = q.FieldByName(QStringLiteral("cKey")).AsInteger();
    // Handed over as stored, without the trimming that a signer's password gets below, so a
    // comparison has to allow for spaces.
    card.Password = q.FieldByName(QStringLiteral("cPassWord")).AsString();
    card.Balance = q.FieldByName(QStringLiteral("cMoney")).AsMoney();
    card.CardStat = q.FieldByName(QStringLiteral("cCardStat")).AsInteger();
    card.UpToDate = q.FieldByName(QStringLiteral("cUpToDate")).AsString();
    return card;
}

TBillSigner ReadBillSigner(const QString &id)
{
    TSqlHelper helper;
    TQuery q;
    // The inner join means that a person whose power group has no row in SetPowerGroup is reported
    // as not found, since the arrears limit comes from the group and not from the person.
    helper.OpenQueryParams(q,
                           QStringLiteral("select p.pName, p.pPassWord, p.pState, g.sMaxArrearage "
                                          "from PersonnelInfo p join SetPowerGroup g on g.sID = p.pPowerGroupID "
                                          "where p.pID = :a1"),
                           {TParameterMap(QStringLiteral("a1"), id)});
    TBillSigner signer;
    if (q.IsEmpty())
        return signer;
    signer.Found = true;
    signer.Name = q.FieldByName(QStringLiteral("pName")).AsString().trimmed();
    // Any state other than 0 counts as active.
    signer.Active = q.FieldByName(QStringLiteral("pState")).AsInteger() != 0;
    signer.Password = q.FieldByName(QStringLiteral("pPassWord")).AsString().trimmed();
    signer.MaxArrearage = q.FieldByName(QStringLiteral("sMaxArrearage")).AsMoney();
    return signer;
}

namespace {

// Debts are summed per company before the join, so each company stays one row. Only rows with
// oIsBack = 0 count: 300 open and 200 with oIsBack = 1 give 300 owed. The left join with coalesce
// keeps a company without open debts, at 0.
const QString kCompanies = QStringLiteral(
    "select c.cID, c.cName, c.cState, c.cTallyMone, coalesce(a.owed, 0) as owed from CompanyInfo c "
    "left join (select oClientID, sum(oMoney) as owed from ReckonArrear where oIsBack = 0 group by oClientID) a "
    "on a.oClientID = c.cID");

TCompanyCredit CompanyOf(const TQuery &q)
{
    TCompanyCredit c;
    c.Id = q.FieldByName(QStringLiteral("cID")).AsString().trimmed();
    c.Name = q.FieldByName(QStringLiteral("cName")).AsString().trimmed();
    c.State = q.FieldByName(QStringLiteral("cState")).AsInteger();
    c.Limit = q.FieldByName(QStringLiteral("cTallyMone")).AsMoney();
    c.Used = q.FieldByName(QStringLiteral("owed")).AsMoney();
    return c;
}

} // namespace

std::vector<TCompanyCredit> LoadTallyCompanies()
{
    TSqlHelper helper;
    TQuery q;
    // Companies are not filtered by cState, so the caller has to look at State before granting
    // credit.
    helper.OpenQuery(q, kCompanies + QStringLiteral(" order by c.cID"));
    std::vector<TCompanyCredit> companies;
    for (; !q.Eof(); q.Next())
        companies.push_back(CompanyOf(q));
    return companies;
}

TCreditTexts TouchCreditTexts()
{
    // The four functions are matched to the members of TCreditTexts by position, so their order
    // must follow that struct. The first names the company by its id, because one that does not
    // exist has no stored name to show.
    return {[](const TCompanyCredit &chosen) { return QStringLiteral("挂账单位 [%1] 不存在！").arg(chosen.Id); },
            [](const TCompanyCredit &c) { return ResFormat(QStringLiteral("R033"), {c.Name}); },
            [](const TCompanyCredit &c) {
                return ResFormat(QStringLiteral("R034"), {MoneyText(c.Limit), MoneyText(c.Used)});
            },
            [](const TCompanyCredit &, Money room, Money amount) {
                return QStringLiteral("当前客户还可挂账金额为[%1]<br>小于您输入的挂账金额[%2]")
                    .arg(MoneyText(room), MoneyText(amount));
            }};
}

bool ScanPayRecordOnly(bool alipay)
{
    // The file is opened at each call and nothing is cached here. Each scan tender has its own key
    // in the TnPay section, and a missing key reads as false.
    const TIniFile ini(SysSetupIniPath());
    return ini.ReadBool(QStringLiteral("TnPay"), alipay ? QStringLiteral("Zfbzf") : QStringLiteral("Wxzf"), false);
}
