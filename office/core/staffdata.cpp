#include "office/core/staffdata.h"

#include "core/operatorpassword.h"
#include "core/pinyin.h"
#include "core/officesql.h"

namespace {

TParameterMaps StaffParams(const TStaff &s)
{
    const QString name = s.Name.trimmed();
    return {{QStringLiteral("id"), s.Id.trimmed()},
            {QStringLiteral("name"), name},
            {QStringLiteral("jm"), PinyinInitials(name)},
            {QStringLiteral("tel"), s.Tel.trimmed()},
            {QStringLiteral("addr"), s.Addr.trimmed()},
            {QStringLiteral("idcard"), s.IdCard.trimmed()},
            {QStringLiteral("memo"), s.Memo.trimmed()},
            {QStringLiteral("dept"), s.Dept},
            {QStringLiteral("duty"), s.Duty},
            {QStringLiteral("grp"), s.Group},
            {QStringLiteral("state"), s.State},
            {QStringLiteral("sex"), s.Sex}};
}

} // namespace

bool StaffNumberUsed(const QString &id, const QSqlDatabase &db)
{
    if (id.trimmed().compare(kEveryWaiterId, Qt::CaseInsensitive) == 0)
        return true;
    return ScalarParams(db, QStringLiteral("select 1 from PersonnelInfo where pID = :id"),
                        {{QStringLiteral("id"), id.trimmed()}})
        .isValid();
}

bool AddStaff(const TStaff &staff, const QSqlDatabase &db)
{
    TParameterMaps params = StaffParams(staff);
    params.emplace_back(QStringLiteral("pwd"), OperatorPasswordHash(staff.Password.trimmed()));
    return ExecParams(db,
                      QStringLiteral("insert into PersonnelInfo (pID, pName, pJM, pPassWord, pTel, pAddr, pIDcard,"
                                     " pMemo, pDept, pDuty, pPowerGroupID, pState, pSex) values (:id, :name, :jm,"
                                     " :pwd, :tel, :addr, :idcard, :memo, :dept, :duty, :grp, :state, :sex)"),
                      params)
        > 0;
}

bool UpdateStaff(const TStaff &staff, const QSqlDatabase &db)
{
    TParameterMaps params = StaffParams(staff);
    QString password;
    if (staff.Password != kUnchangedPassword) {
        password = QStringLiteral(", pPassWord = :pwd");
        params.emplace_back(QStringLiteral("pwd"), OperatorPasswordHash(staff.Password.trimmed()));
    }
    const int rows = ExecParams(
        db,
        QStringLiteral("update PersonnelInfo set pName = :name, pJM = :jm, pTel = :tel, pAddr = :addr,"
                       " pIDcard = :idcard, pMemo = :memo, pDept = :dept, pDuty = :duty, pPowerGroupID = :grp,"
                       " pState = :state, pSex = :sex%1 where pID = :id")
            .arg(password),
        params);
    if (rows == 0)
        return false;
    ExecParams(db, QStringLiteral("update TableInfo set tPersonnelName = :name where tPersonnelID = :id"),
               {{QStringLiteral("name"), staff.Name.trimmed()}, {QStringLiteral("id"), staff.Id.trimmed()}});
    return true;
}

void DeleteStaff(const QString &id, const QSqlDatabase &db)
{
    InTransactionOn(db, [&] {
        const TParameterMaps params{{QStringLiteral("id"), id}};
        ExecParams(db, QStringLiteral("delete from PersonnelInfo where pID = :id"), params);
        ExecParams(db, QStringLiteral("update TableInfo set tWaiter = '' where tWaiter like '%' || cast(:id as text) || '%'"),
                   params);
        // A deleted staff member is no table's default waiter any more.
        ExecParams(db,
                   QStringLiteral("update TableInfo set tPersonnelID = '', tPersonnelName = ''"
                                  " where tPersonnelID = :id"),
                   params);
    });
}

void SaveDeducts(const QString &waiterId, const QList<TDeductLine> &lines, const QSqlDatabase &db)
{
    InTransactionOn(db, [&] {
        for (const TDeductLine &line : lines)
            ExecParams(db,
                       QStringLiteral("insert into SetDeduct (sGoodsID, sWaiterID, sDeduct) values (:goods, :waiter,"
                                      " :amount) on conflict (sGoodsID, sWaiterID)"
                                      " do update set sDeduct = excluded.sDeduct"),
                       {{QStringLiteral("goods"), line.GoodsId},
                        {QStringLiteral("waiter"), waiterId},
                        {QStringLiteral("amount"), QVariant::fromValue(line.Amount)}});
    });
}

bool UpdateDeduct(int id, Money amount, const QSqlDatabase &db)
{
    return ExecParams(db, QStringLiteral("update SetDeduct set sDeduct = :amount where id = :id"),
                      {{QStringLiteral("amount"), QVariant::fromValue(amount)}, {QStringLiteral("id"), id}})
        > 0;
}

bool DeleteDeduct(int id, const QSqlDatabase &db)
{
    return ExecParams(db, QStringLiteral("delete from SetDeduct where id = :id"), {{QStringLiteral("id"), id}}) > 0;
}
