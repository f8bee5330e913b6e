#include "core/lockholders.h"

#include "core/sqlstate.h"

#include <QRegularExpression>
#include <QStringList>

#include <libpq-fe.h>

#include <memory>

TProgram gProgram = TProgram::None;

namespace {

struct TProgramName {
    TProgram Program;
    const char *Name;  // in the session's name (the server keeps ASCII only)
    const char *Words; // in the staff's words
    bool Station;      // runs at a station with a number of its own
};

const TProgramName kPrograms[] = {
    {TProgram::Desk, "HallDesk", "前台", true},
    {TProgram::Office, "HallOffice", "后台", true},
    {TProgram::Order, "HallOrder", "触摸屏点菜", true},
    {TProgram::Quick, "HallQuick", "快餐", true},
    {TProgram::DbTool, "HallDbTool", "引擎管理器", false},
};

// Every table of the restaurant's database, by the server's name, and what the staff call its
// records: any row the programs lock (a form's save, a settlement, a hand-over, a day close, the
// data clean-up) is named. A wait for a row of a table not listed (one another program made)
// keeps the lock wait's own sentence.
const struct {
    const char *Words;
    const char *Tables; // blank-separated
} kRecords[] = {
    {"账单", "billinfo billdetail billcancel billpayment billfree"},
    {"餐台", "tableinfo"},
    {"餐区", "roominfo"},
    {"开台默认商品", "tablegoods"},
    {"沽清记录", "saleout"},
    {"押金记录", "foregift"},
    {"退台记录", "withdrawtablemain withdrawtabledetail"},
    {"结账记录", "reckonbf reckondt reckonic reckonarrear reckonsign reckonticket reckondm reckondtdosage "
                 "reckonundo reckonpm"},
    {"交班记录", "handover"},
    {"日结记录", "systemver"},
    {"营业日汇总", "reportdaymark sumdaygoods sumdaywaiter sumdaytable sumdayminute sumdaybill sumdaygift "
                   "sumdaypos sumdayuser"},
    {"单据编号", "docnumberseq"},
    {"商品资料", "goodsinfo goodsunit goodsspec goodsimage mobile_set"},
    {"商品类别", "gtype"},
    {"配料设置", "setdosage setdosageother"},
    {"套餐", "setmeal setmealdetail mealimage"},
    {"促销单", "goodsagiotimebill goodsagiotimebillinfo"},
    {"优惠方案", "setagio setagiodetail"},
    {"做法", "foodmemo cookway goodscookway"},
    {"会员信息", "custom mebpicture"},
    {"会员级别", "clientlevel"},
    {"会员类型", "clienttype"},
    {"会员充值记录", "appendminfo"},
    {"充值设置", "member_cdssds"},
    {"会员转账记录", "transferinfo"},
    {"会员换卡记录", "changeinfo"},
    {"兑换商品", "exchangegoods"},
    {"往来单位信息", "companyinfo"},
    {"预订", "destineinfo destinetable destinegoods destinegoodstemp"},
    {"预订时段", "setdestinetime"},
    {"寄存记录", "checkresinfo"},
    {"短信记录", "sms_record"},
    {"仓库", "setdepot"},
    {"库存", "stockinfo"},
    {"库存变动明细", "stockledger"},
    {"备货商品", "stockup"},
    {"供货商", "yielderinfo"},
    {"采购入库单", "depotinto depotdetailinto"},
    {"采购退货单", "deintocancel deintoceldetail"},
    {"领料出库单", "depotout depotdetailout"},
    {"领料退货单", "deoutcancel deoutceldetail"},
    {"库存调拨单", "storagemove storagedetail"},
    {"库存盘点单", "checkinfo checkdetail"},
    {"商品报损单", "lossdepot lossdepotdetail"},
    {"商品报溢单", "overflowdepot overflowdetail"},
    {"员工信息", "personnelinfo"},
    {"员工提成", "setdeduct"},
    {"权限组", "setpowergroup"},
    {"部门", "setdepartment"},
    {"职务", "setduty"},
    {"退菜原因", "undocase"},
    {"系统参数", "systemset"},
    {"打印设置", "printset"},
    {"站点设置", "compip"},
    {"操作日志", "syslog"},
    {"数据库版本", "data_ver"},
};

} // namespace

QString RecordWords(const QString &table)
{
    for (const auto &record : kRecords)
        if (QString::fromLatin1(record.Tables).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(table))
            return QString::fromUtf8(record.Words);
    return QString();
}

namespace {

// The holder in the staff's words ("站点[02]（前台）"); "" for a session no program of the
// suite named. Any client may name its session anything: only a plain station number goes into
// the message, whose markup a name could otherwise carry.
QString HolderWords(const QString &sessionName)
{
    static const QRegularExpression named(QStringLiteral("^(\\w+)(?: ([0-9A-Za-z]{1,10}))?$"));
    const QRegularExpressionMatch parts = named.match(sessionName);
    if (!parts.hasMatch())
        return QString();
    for (const TProgramName &program : kPrograms) {
        if (parts.captured(1) != QLatin1String(program.Name))
            continue;
        const QString words = QString::fromUtf8(program.Words);
        if (!program.Station)
            return words;
        const QString station = parts.captured(2);
        return station.isEmpty() ? QString() : QStringLiteral("站点[%1]（%2）").arg(station, words);
    }
    return QString();
}

} // namespace

QString SessionName(TProgram program, const QString &station)
{
    for (const TProgramName &p : kPrograms)
        if (p.Program == program)
            return p.Station && !station.isEmpty() ? QString::fromLatin1(p.Name) + QLatin1Char(' ') + station
                                                   : QString::fromLatin1(p.Name);
    return QString();
}

TLockWaitPlace LockWaitPlaceOf(const QString &serverText)
{
    // The first line that names a row and a relation: the wait's own context comes before any
    // of a function that ran the statement. Only the place's shape is relied on, not the words
    // around it, which follow the server's language.
    static const QRegularExpression tuple(QStringLiteral("\\((\\d+),(\\d+)\\)"));
    static const QRegularExpression relation(QStringLiteral("\"([^\"]+)\""));
    for (const QString &line : serverText.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch row = tuple.match(line);
        const QRegularExpressionMatch table = relation.match(line);
        if (row.hasMatch() && table.hasMatch())
            return {table.captured(1), row.captured(0), {}};
    }
    return {};
}

namespace {

// The key lock's holder: the session other than this one holding the key (pg_locks shows a key
// hashed alone as its 64 bits split in two, objsubid 1; a pair as its two 32-bit halves,
// objsubid 2). The key texts go as parameters.
QString KeyHolderText(pg_conn *conn, const TKeyLock &key)
{
    const bool pair = !key.Space.isEmpty();
    const char *sql = pair ? "select a.application_name from pg_locks l join pg_stat_activity a on a.pid = l.pid "
                             "where l.locktype = 'advisory' and l.granted and l.pid <> pg_backend_pid() "
                             "and l.database = (select oid from pg_database where datname = current_database()) "
                             "and l.objsubid = 2 and l.classid::bigint = (hashtext($2)::bigint & 4294967295) "
                             "and l.objid::bigint = (hashtext($1)::bigint & 4294967295) limit 1"
                           : "select a.application_name from pg_locks l join pg_stat_activity a on a.pid = l.pid "
                             "where l.locktype = 'advisory' and l.granted and l.pid <> pg_backend_pid() "
                             "and l.database = (select oid from pg_database where datname = current_database()) "
                             "and l.objsubid = 1 and l.classid::bigint = ((hashtext($1)::bigint >> 32) & 4294967295) "
                             "and l.objid::bigint = (hashtext($1)::bigint & 4294967295) limit 1";
    const QByteArray keyText = key.Key.toUtf8();
    const QByteArray spaceText = key.Space.toUtf8();
    const char *values[2] = {keyText.constData(), spaceText.constData()};
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(
        PQexecParams(conn, sql, pair ? 2 : 1, nullptr, values, nullptr, nullptr, 0), PQclear);
    if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1) {
        if (result && PQresultStatus(result.get()) != PGRES_TUPLES_OK)
            qWarning("The holder of a key lock could not be read: %s", PQresultErrorMessage(result.get()));
        return QString();
    }
    return LockTimeoutText(HolderWords(QString::fromUtf8(PQgetvalue(result.get(), 0, 0))), key.Words);
}

} // namespace

QString LockHolderText(pg_conn *conn, const TLockWaitPlace &place)
{
    if (!conn || PQstatus(conn) != CONNECTION_OK || PQtransactionStatus(conn) != PQTRANS_IDLE)
        return QString();
    if (place.Table.isEmpty())
        return place.Key.Words.isEmpty() ? QString() : KeyHolderText(conn, place.Key);
    const QString what = RecordWords(place.Table);
    if (what.isEmpty())
        return QString();
    // The row's holder is the transaction its version names as its last locker (xmax), still
    // running and holding a lock on the table: a holder that let go meanwhile (or a row several
    // share) names nobody. The table is one of the list above and the place only digits. A bound
    // of its own keeps the question from waiting long behind a lock on the whole table.
    const QByteArray sql =
        QStringLiteral("set local lock_timeout = '1s'; "
                       "select a.application_name from pg_locks x "
                       "join pg_locks r on r.pid = x.pid and r.locktype = 'relation' and r.granted "
                       "and r.database = (select oid from pg_database where datname = current_database()) "
                       "and r.relation = '%1'::regclass "
                       "join pg_stat_activity a on a.pid = x.pid "
                       "where x.locktype = 'transactionid' and x.granted and x.pid <> pg_backend_pid() "
                       "and x.transactionid = (select xmax from %1 where ctid = '%2') limit 1")
            .arg(place.Table, place.Tuple)
            .toUtf8();
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn, sql.constData()), PQclear);
    if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1) {
        if (result && PQresultStatus(result.get()) != PGRES_TUPLES_OK)
            qWarning("The holder of a row of %s could not be read: %s", qUtf8Printable(place.Table),
                     PQresultErrorMessage(result.get()));
        return QString();
    }
    return LockTimeoutText(HolderWords(QString::fromUtf8(PQgetvalue(result.get(), 0, 0))), what);
}
