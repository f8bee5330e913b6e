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

// The tables whose rows the programs' forms write and hold, by the server's name, and what the
// staff call their records. A wait for a row of any other table keeps the lock wait's own
// sentence.
const struct {
    const char *Table;
    const char *Words;
} kRecords[] = {
    {"personnelinfo", "员工信息"},   {"billinfo", "账单"},      {"billdetail", "账单"},
    {"tableinfo", "餐台"},           {"goodsinfo", "商品资料"}, {"custom", "会员信息"},
    {"companyinfo", "往来单位信息"}, {"destineinfo", "预订"},   {"stockinfo", "库存"},
};

QString RecordWords(const QString &table)
{
    for (const auto &record : kRecords)
        if (table == QLatin1String(record.Table))
            return QString::fromUtf8(record.Words);
    return QString();
}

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
            return {table.captured(1), row.captured(0)};
    }
    return {};
}

QString LockHolderText(pg_conn *conn, const TLockWaitPlace &place)
{
    const QString what = RecordWords(place.Table);
    if (what.isEmpty() || !conn || PQstatus(conn) != CONNECTION_OK || PQtransactionStatus(conn) != PQTRANS_IDLE)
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
