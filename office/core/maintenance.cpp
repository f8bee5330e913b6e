#include "office/core/maintenance.h"
#include "core/searchtext.h"

#include "core/datamodule.h"
#include "core/operatorpassword.h"
#include "core/officesql.h"

namespace {

// A company's balance is what its repayments took off (only a repayment moves it), so a
// repayment that is deleted gives its amount back: the balance stays what the remaining
// history says. `settlements` picks the ReckonArrear rows going away.
void ForgetRepayments(const QSqlDatabase &db, const QString &settlements, const TParameterMaps &params)
{
    ExecParams(db,
               QStringLiteral("update CompanyInfo set cSumMoney = CompanyInfo.cSumMoney + r.repaid"
                              " from (select trim(oClientID) as client, sum(oMoney) as repaid from ReckonArrear"
                              " where oIsBack = 1 and oDocNo in ")
                   + settlements + QStringLiteral(" group by trim(oClientID)) as r where CompanyInfo.cID = r.client"),
               params);
}

// What belongs to one goods and means nothing without it; deleted with the goods. Its stock rows
// and their movements go together (the books of every depot still add up), so a goods made
// again under the same number starts with neither.
const std::pair<const char *, const char *> kGoodsDependants[] = {{"GoodsImage", "gID"},
                                                                  {"SetDosage", "sGoodsid"},
                                                                  {"SetDosage", "sDosage"},
                                                                  {"SetDosageOther", "sGoodsID"},
                                                                  {"SetDeduct", "sGoodsID"},
                                                                  {"SetMealDetail", "dGoodsID"},
                                                                  {"GoodsAgioTimeBillInfo", "Gid"},
                                                                  {"TableGoods", "GoodsID"},
                                                                  {"SaleOut", "GoodsID"},
                                                                  {"GoodsCookWay", "GoodsID"},
                                                                  {"StockInfo", "sGoodsID"},
                                                                  {"StockLedger", "lGoodsID"}};

// Every goods but those an open bill still has on its lines: that bill is yet to be settled.
void DeleteAllGoods(const QSqlDatabase &db)
{
    const QString gone = QStringLiteral("(select gID from GoodsInfo where gID not in"
                                        " (select d.dGoodsID from BillDetail d join BillInfo b on b.bID = d.dBillID"
                                        " where b.bInRoom = 1))");
    for (const auto &[table, column] : kGoodsDependants)
        ExecParams(db, QStringLiteral("delete from %1 where %2 in ").arg(QLatin1String(table), QLatin1String(column))
                           + gone);
    ExecParams(db, QStringLiteral("delete from GoodsInfo where gID in ") + gone);
}

// The members with what is kept per member: photo, top-ups, transfers and exchanges. The
// settlements keep the card number as their own text.
void DeleteAllMembers(const QSqlDatabase &db)
{
    for (const char *table : {"MebPicture", "AppendMInfo", "TransferInfo", "ChangeInfo", "Custom"})
        ExecParams(db, QStringLiteral("delete from ") + QLatin1String(table));
}

void DeleteRange(const QSqlDatabase &db, const QString &from, const QString &to)
{
    const TParameterMaps range{{QStringLiteral("b"), from}, {QStringLiteral("e"), to}};
    const QString bills = QStringLiteral("(select i.bID from BillInfo i join ReckonBF r on r.bDocNo = i.bDocNo"
                                         " where r.bDate >= :b and r.bDate <= :e)");
    const QString settlements = QStringLiteral("(select bDocNo from ReckonBF where bDate >= :b and bDate <= :e)");
    for (const auto &[table, column] : {std::pair{"BillDetail", "dBillID"},
                                        {"BillCancel", "cDocNo"},
                                        {"BillFree", "fDocNo"},
                                        {"ReckonDTDosage", "BBillID"}})
        ExecParams(
            db, QStringLiteral("delete from %1 where %2 in ").arg(QLatin1String(table), QLatin1String(column)) + bills,
            range);
    ExecParams(db, QStringLiteral("delete from BillInfo where bDocNo in ") + settlements, range);
    ForgetRepayments(db, settlements, range);
    for (const auto &[table, column] : {std::pair{"ReckonDT", "dDocNo"},
                                        {"ReckonDM", "mDocNo"},
                                        {"ReckonIC", "iDocNo"},
                                        {"ReckonSign", "sDocNo"},
                                        {"ReckonArrear", "oDocNo"},
                                        {"ReckonTicket", "tDocNo"},
                                        {"ReckonPM", "pDocNo"}})
        ExecParams(db,
                   QStringLiteral("delete from %1 where %2 in ").arg(QLatin1String(table), QLatin1String(column))
                       + settlements,
                   range);
    ExecParams(db, QStringLiteral("delete from ReckonBF where bDate >= :b and bDate <= :e"), range);
    ExecParams(db, QStringLiteral("delete from ReckonUndo where bDate >= :b and bDate <= :e"), range);
    ExecParams(db, QStringLiteral("delete from HandOver where bDate >= :b and bDate <= :e"), range);
}

void EmptyAllButKept(const QSqlDatabase &db)
{
    QStringList names;
    TSqlHelper(db).GetTableNames(names, false);
    QStringList emptied;
    for (const QString &name : names)
        if (!KeptTables().contains(name.toLower()))
            emptied << QuotedName(name);
    // The kept companies lose every credit row with their repayments.
    ForgetRepayments(db, QStringLiteral("(select oDocNo from ReckonArrear)"), {});
    // One statement: every table at once, inside the clean-up's transaction.
    if (!emptied.isEmpty())
        ExecParams(db, QStringLiteral("truncate table ") + emptied.join(QStringLiteral(", ")));
}

// Checkout needs the goods "最低消费补差" for the room minimum charge.
void SeedMinimumChargeGoods(const QSqlDatabase &db)
{
    ExecParams(db, QStringLiteral("insert into GType (tID, tName, tParentID, tRebate) select 1, '其他', 0, 1"
                                  " where not exists (select 1 from GType where tID = 1)"));
    ExecParams(db, QStringLiteral("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gIsSell)"
                                  " select '99999', 1, '最低消费补差', '份', 0"
                                  " where not exists (select 1 from GoodsInfo where gID = '99999')"));
}

} // namespace

const QStringList &LogTypes()
{
    static const QStringList types{QStringLiteral("全部"), QStringLiteral("添加"), QStringLiteral("修改"),
                                   QStringLiteral("删除"), QStringLiteral("打印"), QStringLiteral("审核"),
                                   QStringLiteral("红冲"), QStringLiteral("充值"), QStringLiteral("登陆"),
                                   QStringLiteral("注销"), QStringLiteral("恢复"), QStringLiteral("取走"),
                                   QStringLiteral("退订"), QStringLiteral("送餐"), QStringLiteral("回款"),
                                   QStringLiteral("还款"), QStringLiteral("取消")};
    return types;
}

void OpenLog(TQuery &query, const QDate &from, const QDate &to, const QString &text, const QString &type)
{
    QString sql = QStringLiteral(
        "select id, sType, sContent, sDate, sAdmin, sHost from SysLog where sDate >= :b and sDate <= :e");
    TParameterMaps params{
        {QStringLiteral("b"), from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00")},
        // Both bounds included: a row of the last minute is listed too.
        {QStringLiteral("e"), to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")}};
    if (!text.trimmed().isEmpty()) {
        sql += QStringLiteral(" and ")
               + SearchCondition({{QStringLiteral("sContent"), QStringLiteral("sAdmin"), QStringLiteral("sHost")}, {}},
                                 text, params);
    }
    if (type != LogTypes().first()) {
        sql += QStringLiteral(" and sType = :type");
        params.push_back({QStringLiteral("type"), type});
    }
    OpenParams(query, QSqlDatabase(), sql, params);
}

void DeleteLogRows(const QList<int> &ids)
{
    ExecParams(QSqlDatabase(), QStringLiteral("delete from SysLog where id = any(cast(:ids as integer[]))"),
               {{QStringLiteral("ids"), IntArrayText(ids)}});
}

void DeleteWholeLog()
{
    ExecParams(QSqlDatabase(), QStringLiteral("delete from SysLog"));
}

const QStringList &KeptTables()
{
    static const QStringList kept{
        QStringLiteral("goodsinfo"), QStringLiteral("goodsunit"), QStringLiteral("goodsspec"), QStringLiteral("gtype"),
        QStringLiteral("setdepot"), QStringLiteral("yielderinfo"), QStringLiteral("companyinfo"),
        QStringLiteral("clientlevel"), QStringLiteral("clienttype"), QStringLiteral("custom"),
        QStringLiteral("setpowergroup"), QStringLiteral("systemset"), QStringLiteral("systemver"),
        QStringLiteral("personnelinfo"), QStringLiteral("setdepartment"), QStringLiteral("setduty"),
        QStringLiteral("setmeal"), QStringLiteral("setmealdetail"), QStringLiteral("getbilldetaildosage"),
        // One-row option tables that the settings forms only update.
        QStringLiteral("printset"), QStringLiteral("mobile_set"),
        // The discount schemes the kept member levels name.
        QStringLiteral("setagio"), QStringLiteral("setagiodetail")};
    return kept;
}

namespace {

bool OpenBillsPresent(const QSqlDatabase &db)
{
    return ScalarParams(db, QStringLiteral("select 1 from BillInfo where bInRoom = 1 limit 1")).isValid();
}

// The chosen options in the caller's transaction, the open bills deleted with the tables when
// `openBills` (the person agreed), and the log row.
void RunCleanupSteps(const QSqlDatabase &db, const TCleanupChoice &c, bool openBills)
{
    if (c.Tables) {
        if (openBills) {
            ExecParams(db, QStringLiteral(
                               "delete from BillDetail where dBillID in (select bID from BillInfo where bInRoom = 1)"));
            ExecParams(db, QStringLiteral("delete from BillInfo where bInRoom = 1"));
        }
        ExecParams(db, QStringLiteral("delete from TableInfo"));
    }
    if (c.AdminPassword)
        ExecParams(db, QStringLiteral("update PersonnelInfo set pPassWord = :pwd where pID = '0000'"),
                   {{QStringLiteral("pwd"), OperatorPasswordHash(QString())}});
    if (c.Goods) {
        DeleteAllGoods(db);
        SeedMinimumChargeGoods(db);
    }
    if (c.Members)
        DeleteAllMembers(db);
    if (c.TopUps) {
        ExecParams(db, QStringLiteral("delete from AppendMInfo"));
        ExecParams(db, QStringLiteral("delete from TransferInfo"));
    }
    if (c.Range)
        DeleteRange(db, c.From, c.To);
    if (c.Everything)
        EmptyAllButKept(db);
    InsertLogRow(db, QStringLiteral("删除"), c.LogText);
}

} // namespace

bool RunDataCleanup(const TCleanupChoice &c, const std::function<bool()> &confirmOpenBills)
{
    const QSqlDatabase db; // con_Global
    // The person is asked before the transaction begins, so that nothing is held while they
    // decide; a bill opened after the answer is asked about in its turn.
    for (;;) {
        const bool openBills = c.Tables && OpenBillsPresent(db);
        if (openBills && !confirmOpenBills())
            return false;
        TSqlHelper transaction(db);
        transaction.BeginTrans();
        try {
            // A station holding one of the tables makes the clean-up fail rather than hang.
            ExecParams(db, QStringLiteral("set local lock_timeout = '5s'"));
            if (c.Tables && !openBills && OpenBillsPresent(db)) {
                transaction.RollbackTrans();
                continue;
            }
            RunCleanupSteps(db, c, openBills);
            transaction.CommitTrans();
            return true;
        } catch (...) {
            try {
                transaction.RollbackTrans();
            } catch (const EDatabaseError &) {
                // A lost connection has rolled it back already.
            }
            throw;
        }
    }
}
