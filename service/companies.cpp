/*
 * Stores the companies of CompanyInfo and settles their credit rows in ReckonArrear. Each function
 * that writes runs its statements and the matching log row inside one InTransactionOn, so a change
 * and its log entry belong together. ProposedCompanyId supplies a number to show, and AddCompany
 * takes that same text back to tell an untouched number from a typed one. The running total
 * cSumMoney starts at 0 on insert, is lowered by RepayCredit and is left alone by UpdateCompany.
 */
#include "service/companies.h"
#include "core/searchtext.h"

#include "core/datamodule.h"
#include "core/docnumber.h"
#include "core/globals.h"
#include "core/textutil.h"
#include "core/officesql.h"

#include <QMap>

namespace {

// Call this only inside the transaction that inserts the row: the lock taken by the draw ends with
// that transaction.
QString DrawCompanyId(const QSqlDatabase &db)
{
    return NextDocumentNumberOn(db, QStringLiteral("cID"), QStringLiteral("CompanyInfo"), QStringLiteral("CP"),
                                gMachineNo, CurrentDateTime().date());
}

// The column name is pasted into the SQL because a name cannot be bound, so pass literals only;
// the value is bound. The query selects the constant 1, so a valid result means a row was found.
// The comparison is exact, which is why AddCompany trims before asking.
bool Exists(const QSqlDatabase &db, const QString &column, const QString &value)
{
    return ScalarParams(db, QStringLiteral("select 1 from CompanyInfo where %1 = :value").arg(column),
                        {{QStringLiteral("value"), value}})
        .isValid();
}

// Shared by the insert and the update, which both use all ten names: a placeholder renamed in one
// statement must be renamed here and in the other. Everything typed is trimmed except the memo,
// whose spacing is kept.
TParameterMaps CompanyParams(const TCompany &c)
{
    return {{QStringLiteral("id"), c.Id.trimmed()},         {QStringLiteral("name"), c.Name.trimmed()},
            {QStringLiteral("deputy"), c.Deputy.trimmed()}, {QStringLiteral("tally"), c.TallyCode.trimmed()},
            {QStringLiteral("kind"), c.Kind.trimmed()},     {QStringLiteral("addr"), c.Addr.trimmed()},
            {QStringLiteral("tel"), c.Tel.trimmed()},       {QStringLiteral("memo"), c.Memo},
            {QStringLiteral("state"), c.Stopped ? 1 : 0},   {QStringLiteral("limit"), QVariant::fromValue(c.Limit)}};
}

} // namespace

QString ProposedCompanyId()
{
    // Only shown: AddCompany draws the number when it stores the company.
    return PeekDocumentNumber(QStringLiteral("cID"), QStringLiteral("CompanyInfo"), QStringLiteral("CP"));
}

QString AddCompany(const QSqlDatabase &db, TCompany &company, const QString &proposed)
{
    // Work goes on in a copy, so a refused or failed add leaves the caller's company as it was.
    TCompany c = company;
    c.Id = c.Id.trimmed();
    c.Name = c.Name.trimmed();
    const QString refusal = InTransactionOn(db, [&]() -> QString {
        // Drawing locks today's stem until the commit, so two adds wait for each other and the
        // number and name tests below hold until the row is in.
        const QString drawn = DrawCompanyId(db);
        // An Id equal to the proposal counts as untouched and takes the fresh draw: if sequence 7
        // was shown and another station saved it meanwhile, this company gets 8. An Id the
        // operator changed is kept and has to pass the test below.
        if (c.Id == proposed.trimmed())
            c.Id = drawn;
        if (Exists(db, QStringLiteral("cID"), c.Id))
            return kCompanyIdTaken;
        if (Exists(db, QStringLiteral("cName"), c.Name))
            return kCompanyNameTaken;
        ExecParams(db,
                   QStringLiteral("insert into CompanyInfo (cID, cName, cDeputy, cTallyCode, cKind, cAddr, cTel, cMemo,"
                                  " cState, cSumMoney, cTallyMone) values (:id, :name, :deputy, :tally, :kind, :addr,"
                                  " :tel, :memo, :state, 0, :limit)"),
                   CompanyParams(c));
        InsertLogRow(db, QStringLiteral("添加"),
                     QStringLiteral("添加往来单位") + c.Id + QStringLiteral(",单位编号为:") + c.Name);
        return QString();
    });
    // Reached only after the transaction has ended without an exception; the number alone is
    // written back, not the trimmed name.
    if (refusal.isEmpty())
        company.Id = c.Id;
    return refusal;
}

// The Id only finds the row and cannot be changed here. cSumMoney is left out on purpose of the
// statement's field list, so saving a form opened earlier cannot overwrite a total that a
// repayment has lowered since.
void UpdateCompany(const QSqlDatabase &db, const TCompany &company)
{
    InTransactionOn(db, [&] {
        ExecParams(db,
                   QStringLiteral("update CompanyInfo set cName = :name, cDeputy = :deputy, cTallyCode = :tally,"
                                  " cKind = :kind, cAddr = :addr, cTel = :tel, cMemo = :memo, cState = :state,"
                                  " cTallyMone = :limit where cID = :id"),
                   CompanyParams(company));
        InsertLogRow(db, QStringLiteral("修改"),
                     QStringLiteral("修改往来单位") + company.Id.trimmed() + QStringLiteral(",单位编号为:")
                         + company.Name.trimmed());
    });
}

// The row is found by id alone; `name` goes into the log text only.
void DeleteCompany(const QString &id, const QString &name)
{
    const QSqlDatabase db;
    InTransactionOn(db, [&] {
        ExecParams(db, QStringLiteral("delete from CompanyInfo where cID = :id"), {{QStringLiteral("id"), id}});
        InsertLogRow(db, QStringLiteral("删除"),
                     QStringLiteral("删除往来单位") + id + QStringLiteral(",单位编号为:") + name);
    });
}

void OpenCompanies(TQuery &query, const QString &search)
{
    TParameterMaps params;
    // SearchCondition fills `params` with the values its text refers to, so it must run before
    // OpenParams and the same map must be handed on.
    const QString match = SearchCondition(
        {{QStringLiteral("cID"), QStringLiteral("cName"), QStringLiteral("cDeputy"), QStringLiteral("cAlias"),
          QStringLiteral("cTallyCode"), QStringLiteral("cKind"), QStringLiteral("cAddr"), QStringLiteral("cTel")},
         {}},
        search, params);
    OpenParams(
        query, QSqlDatabase(),
        QStringLiteral("select cID, cName, cDeputy, cSumMoney, cTallyCode, cKind, cAddr, cTel, cMemo, cTallyMone,"
                       " case when cState = 0 then '正常' else '停用' end as sState"
                       " from CompanyInfo where ")
            + match + QStringLiteral(" order by cID"),
        params);
}

bool RepayCredit(const QSqlDatabase &db, const QString &docNo, const QString &user, const TLogStation &station)
{
    return InTransactionOn(db, [&] {
        // Only a row still open is marked: of two stations repaying it, the second finds none.
        TQuery marked;
        // One statement both marks the row and returns its company and amount, so the sum taken
        // off below is exactly that of the row just marked.
        OpenParams(
            marked, db,
            QStringLiteral("update ReckonArrear set oIsBack = 1, oBackDate = :now, oUser = :user"
                           " where oDocNo = :no and oIsBack = 0 returning oClientID, oClientName, oMoney"),
            {{QStringLiteral("now"), NowText(0)}, {QStringLiteral("user"), user}, {QStringLiteral("no"), docNo}});
        if (marked.IsEmpty())
            return false;
        for (marked.First(); !marked.Eof(); marked.Next()) {
            const Money amount = marked.Fields(2).AsMoney();
            // The subtraction is done by the database on the current value, so changes by other
            // stations are not lost: a total of 500 with a row of 120 becomes 380, whatever this
            // station had read before.
            ExecParams(db, QStringLiteral("update CompanyInfo set cSumMoney = cSumMoney - :amount where cID = :id"),
                       {{QStringLiteral("amount"), QVariant::fromValue(amount)},
                        {QStringLiteral("id"), marked.Fields(0).AsString().trimmed()}});
            InsertLogRow(db, QStringLiteral("还款"),
                         QStringLiteral("往来单位") + marked.Fields(1).AsString().trimmed() + QStringLiteral("还款")
                             + PlainNumberText(amount) + QStringLiteral("元"),
                         station);
        }
        return true;
    });
}
