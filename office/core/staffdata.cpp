#include "office/core/staffdata.h"

#include "core/hallerror.h"
#include "core/operatorpassword.h"
#include "core/pinyin.h"
#include "core/rights.h"
#include "core/officesql.h"
#include "core/staffnames.h"
#include "stock/core/stockdocs.h"
#include "stock/core/stockmaster.h"

#include <QMap>
#include <QStringList>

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

// The administrator's name passes every rights test: no one else gets it, whoever writes. And
// every staff member is in the group the person saving chose: none is no group at all.
void RefuseNameAndGroup(const TStaff &s)
{
    const QString refusal = AdministratorNameRefusal(s.Id.trimmed(), s.Name);
    if (!refusal.isEmpty())
        throw ERefused(refusal);
    if (s.Group.trimmed().isEmpty())
        throw ERefused(kNoRightsGroupText);
}

} // namespace

namespace {

// What keeps a staff number, with the words the delete question names it by: every column of
// the records that names a person, in whichever form a program wrote it there (NamesStaffSql).
struct TStaffTrace {
    const char *Table;
    const char *Columns;
    const char *What;
};

const TStaffTrace kStaffTraces[] = {
    {"BillInfo", "bUser bWaiter bAgioFoodUser bAgioMoneyUser bServiceFeeUser", "账单"},
    {"BillDetail", "dWaiter dAddMan dUser", "账单"},
    {"BillCancel", "cWaiter cAddMan cUser", "账单"},
    {"WithdrawTableMain", "wUser wWaiter", "账单"},
    {"WithdrawTableDetail", "wAddMan wUser wWaiter", "账单"},
    {"ReckonBF", "bUser", "结账记录"},
    {"ReckonDT", "dWaiter dAddMan dUser", "结账记录"},
    {"ReckonTicket", "tUser", "结账记录"},
    {"ReckonDM", "mWaiter", "结账记录"},
    {"ReckonIC", "iUser", "结账记录"},
    {"ReckonArrear", "oUser", "结账记录"},
    {"ReckonSign", "sUser", "结账记录"},
    {"ReckonUndo", "bUser", "结账记录"},
    {"HandOver", "bUser", "交班记录"},
    {"Foregift", "FAdmin", "押金记录"},
    {"AppendMInfo", "aUser", "会员充值记录"},
    {"DestineInfo", "dAdmin", "预订记录"},
    {"CheckResInfo", "cWaiter cTakeOperation", "寄存记录"},
    {"GoodsAgioTimeBill", "GCheckMan", "促销单"},
    {"SetDepot", "sAdmin", "仓库"},
    {"SysLog", "sAdmin", "操作日志"},
};

QString TraceCondition(const QString &table, const QString &columns)
{
    QStringList named;
    for (const QString &column : columns.split(QLatin1Char(' ')))
        named << NamesStaffSql(column, QStringLiteral(":id"));
    return QStringLiteral("exists (select 1 from %1 where %2)").arg(table, named.join(QStringLiteral(" or ")));
}

// One boolean column per kind of record (the stock documents, then the others' words), in
// order, and the words each column stands for.
QString TraceColumns(QStringList &words)
{
    QStringList documents;
    for (const TStockDocKindInfo &k : StockDocKinds())
        documents << QStringLiteral("exists (select 1 from %1 where %2)").arg(k.HeadTable, HeadNamesStaff(k));
    QStringList columns{QLatin1Char('(') + documents.join(QStringLiteral(" or ")) + QLatin1Char(')')};
    words << QStringLiteral("库存单据");
    QMap<QString, QStringList> byWords;
    QStringList order;
    for (const TStaffTrace &t : kStaffTraces) {
        const QString what = QString::fromUtf8(t.What);
        if (!byWords.contains(what))
            order << what;
        byWords[what] << TraceCondition(QString::fromLatin1(t.Table), QString::fromLatin1(t.Columns));
    }
    for (const QString &what : order) {
        columns << QLatin1Char('(') + byWords[what].join(QStringLiteral(" or ")) + QLatin1Char(')');
        words << what;
    }
    return columns.join(QStringLiteral(", "));
}

} // namespace

QString StaffTraces(const QString &id, const QSqlDatabase &db)
{
    QStringList words;
    const QString columns = TraceColumns(words);
    const TQuery found =
        OpenSqlOn(ConnectionOrGlobal(db), QStringLiteral("select ") + columns, {{QStringLiteral("id"), id.trimmed()}});
    QStringList named;
    for (int i = 0; i < words.size(); ++i)
        if (found.Value(0, i).toBool() && !named.contains(words[i]))
            named << words[i];
    return named.join(QStringLiteral("、"));
}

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
    RefuseNameAndGroup(staff);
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
    RefuseNameAndGroup(staff);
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

TStaffDelete DeleteStaff(const QString &id, const QSqlDatabase &db)
{
    TStaffDelete result = TStaffDelete::Gone;
    InTransactionOn(db, [&] {
        const TParameterMaps params{{QStringLiteral("id"), id}};
        // The row first: a document saved meanwhile holds it until it commits, and the traces
        // read after that see the document.
        if (!ScalarParams(db, QStringLiteral("select 1 from PersonnelInfo where pID = :id for update"), params)
                 .isValid())
            return;
        if (StaffTraces(id, db).isEmpty()) {
            ExecParams(db, QStringLiteral("delete from PersonnelInfo where pID = :id"), params);
            // The number is free again: the person's commission rates go with them, never to
            // whoever is given the number next.
            ExecParams(db, QStringLiteral("delete from SetDeduct where sWaiterID = :id"), params);
            result = TStaffDelete::Deleted;
        } else {
            // Kept, stopped: the records name this person by the number, which must never pass
            // to someone new.
            ExecParams(db, QStringLiteral("update PersonnelInfo set pState = 0 where pID = :id"), params);
            result = TStaffDelete::Stopped;
        }
        // The table's waiter text may name several staff ("0011,0012", "[0012]张三"): a table is
        // cleared when one of them is this number, never for a number that merely contains it
        // (deleting 01 leaves 0012 alone).
        ExecParams(db,
                   QStringLiteral("update TableInfo set tWaiter = '' where ")
                       + NamesStaffSql(QStringLiteral("tWaiter"), QStringLiteral("cast(:id as text)")),
                   params);
        // A deleted or stopped staff member is no table's default waiter any more.
        ExecParams(db,
                   QStringLiteral("update TableInfo set tPersonnelID = '', tPersonnelName = ''"
                                  " where tPersonnelID = :id"),
                   params);
    });
    return result;
}

void SaveDeducts(const QString &waiterId, const QList<TDeductLine> &lines, const QSqlDatabase &db)
{
    InTransactionOn(db, [&] {
        // The person's row held to the commit: a delete at the same moment either waits for the
        // rates and takes them with the person, or goes first and the save finds no one. A rate
        // left under a freed number would pass to whoever is given it next.
        if (!ScalarParams(db, QStringLiteral("select 1 from PersonnelInfo where pID = :id for key share"),
                          {{QStringLiteral("id"), waiterId}})
                 .isValid())
            throw ERefused(QStringLiteral("员工[%1]已被删除，提成没有保存！").arg(waiterId));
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
