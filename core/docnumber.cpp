#include "core/docnumber.h"

#include "core/globals.h"
#include "core/lockholders.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"

#include <functional>

namespace {

// Field and table names are the program's own, but they are spliced into the statement:
// accept plain names only.
void CheckName(const QString &name)
{
    bool plain = !name.isEmpty();
    for (qsizetype k = 0; plain && k < name.size(); ++k) {
        const char16_t c = name[k].unicode();
        plain = c == u'_' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (k > 0 && c >= u'0' && c <= u'9');
    }
    if (!plain)
        throw EDatabaseError(QStringLiteral("'%1' is not a valid name").arg(name));
}

// The failure of drawing a number says so in front of its reason; the window tells it.
QString Reported(const std::function<QString()> &work)
{
    try {
        return work();
    } catch (const EHallError &e) {
        e.ThrowWithText(kDocumentNumberFailedText + e.Text());
    }
}

} // namespace

namespace {

struct TStem {
    QString text;          // prefix + machine number + yymmdd
    QString highestStored; // the statement's part that reads the highest sequence stored
    TParameterMaps params;
};

QString StemText(const QString &prefix, const QString &machineNo, const QDate &date)
{
    return prefix + machineNo + CompactDateText(date);
}

// The next number without drawing it: above the counter and the highest stored; "%1" the
// statement reading the highest stored.
const QString kPeekSql = QStringLiteral("select greatest((%1), coalesce((select sLast from DocNumberSeq "
                                        "where sTable = :tab and sStem = :stem), 0)) + 1");

// The statement's part that reads the highest sequence stored under the stem (AddStemParams'
// values). The sequence is a number of at least three digits that grows a digit after 999, so
// the highest is a number, not the highest text ("1000" sorts below "999"); and a row written by
// hand may hold a sequence of any width up to 15 digits (a short one, leading zeros). So each
// width is read apart, its highest text being its highest number: one descent per width of the
// index on the number's length and text that every numbered table has,
// the same few rows however many numbers the day holds. The numbers of the stem are the range
// from the stem to the stem with its last character one higher, in byte order (the "C"
// collation), given as values. The range and the order are on the number in that collation,
// which only the width index holds (`<table>_<field>_draw`): no plan can serve them by another
// index, whatever the plan a session keeps. A plan made before the table had statistics (the
// settlement keeps generic plans, made at its first run: on a new database an empty table) read
// the stem's range by the number's own index once per width and tested the width on every row of
// it, a cost that grew with the day's numbers.
QString HighestStoredSql(const QString &field, const QString &table)
{
    CheckName(field);
    CheckName(table);
    return QStringLiteral("select coalesce(max(h.n), 0) from generate_series(1, 15) as sequence_width(w) "
                          "cross join lateral (select cast(substr(%1, :len + 1) as bigint) as n from %2 "
                          "where length(%1) = :len + sequence_width.w and %1 collate \"C\" >= cast(:stem as varchar) "
                          "and %1 collate \"C\" < cast(:above as varchar) and substr(%1, :len + 1) ~ '^[0-9]+$' "
                          "order by %1 collate \"C\" desc limit 1) h")
        .arg(field, table);
}

void AddStemParams(const QString &table, const QString &stem, TParameterMaps &params)
{
    QString above = stem;
    above.back() = QChar(above.back().unicode() + 1);
    params.reserve(params.size() + 4);
    params.emplace_back(QStringLiteral("tab"), table.toLower());
    params.emplace_back(QStringLiteral("stem"), stem);
    params.emplace_back(QStringLiteral("above"), above);
    params.emplace_back(QStringLiteral("len"), static_cast<int>(stem.size()));
}

TStem StemOf(const QString &field, const QString &table, const QString &prefix, const QString &machineNo,
             const QDate &date)
{
    TStem stem;
    stem.text = StemText(prefix, machineNo, date);
    stem.highestStored = HighestStoredSql(field, table);
    AddStemParams(table, stem.text, stem.params);
    return stem;
}

// The number of the stem that `sql` gives, its "%1" the statement reading the highest stored.
QString StemNumber(QSqlDatabase db, TStem stem, const QString &sql)
{
    TQuery query;
    TSqlHelper(db).OpenQueryParams(query, sql.arg(stem.highestStored), std::move(stem.params));
    return stem.text + ZeroPad(query.Fields(0).AsLargeInt(), 3);
}

// One statement, so it holds outside a transaction too: the stem's counter row moves one above
// both its last value and the highest number stored (rows written before the counter existed, or
// by hand). A withdrawn bill or an undone settlement leaves the counter where it was, so its
// number never comes back. Two stations on one stem queue on the counter row; inside a
// transaction the row stays locked until it ends.
const QString kDrawSql = QStringLiteral("insert into DocNumberSeq(sTable, sStem, sLast) select :tab, :stem, (%1) + 1 "
                                        "on conflict (sTable, sStem) do update "
                                        "set sLast = greatest(DocNumberSeq.sLast + 1, excluded.sLast) returning sLast");

} // namespace

QString NextDocumentNumberOn(QSqlDatabase db, const QString &field, const QString &table, const QString &prefix,
                             const QString &machineNo, const QDate &date)
{
    return StemNumber(db, StemOf(field, table, prefix, machineNo, date), kDrawSql);
}

QString NextDocumentNumberSql(const QString &field, const QString &table)
{
    return kDrawSql.arg(HighestStoredSql(field, table));
}

QString PeekDocumentNumberOn(QSqlDatabase db, const QString &field, const QString &table, const QString &prefix,
                             const QString &machineNo, const QDate &date)
{
    return StemNumber(db, StemOf(field, table, prefix, machineNo, date), kPeekSql);
}

QString PeekDocumentNumberSql(const QString &field, const QString &table)
{
    return kPeekSql.arg(HighestStoredSql(field, table));
}

void AddDocumentNumberParams(const QString &table, const QString &prefix, const QString &machineNo, const QDate &date,
                             TParameterMaps &params)
{
    AddStemParams(table, StemText(prefix, machineNo, date), params);
}

QString StemDocumentNumber(const QString &prefix, const QString &machineNo, const QDate &date, qint64 value)
{
    return StemText(prefix, machineNo, date) + ZeroPad(value, 3);
}

QString StemDocumentNumberSql(const QString &valueSql)
{
    // ZeroPad's three digits at least.
    return QStringLiteral(
               "(cast(:stem as varchar) || lpad(cast(%1 as text), greatest(3, length(cast(%1 as text))), '0'))")
        .arg(valueSql);
}

QString NextCodeOn(QSqlDatabase db, const QString &field, const QString &table, int digits)
{
    CheckName(field);
    CheckName(table);
    TSqlHelper helper(db);
    LockCodeDrawing(db, field, table);
    TQuery query;
    // Numerically, so that after "99" and "100" comes "101", not "100" again.
    helper.OpenQuery(query, QStringLiteral("select max(cast(trim(%1) as numeric)) from %2 "
                                           "where trim(%1) ~ '^[0-9]+$'")
                                .arg(field, table));
    return ZeroPad(query.Fields(0).AsLargeInt() + 1, digits);
}

QString NextDocumentNumber(const QString &field, const QString &table, const QString &prefix)
{
    return Reported([&] {
        return NextDocumentNumberOn(GlobalConnection(), field, table, prefix, gMachineNo, CurrentDateTime().date());
    });
}

QString PeekDocumentNumber(const QString &field, const QString &table, const QString &prefix)
{
    return Reported([&] {
        return PeekDocumentNumberOn(GlobalConnection(), field, table, prefix, gMachineNo, CurrentDateTime().date());
    });
}

QString NextDocumentNumberForDate(const QString &field, const QString &table, const QString &prefix, const QDate &date)
{
    return Reported([&] { return NextDocumentNumberOn(GlobalConnection(), field, table, prefix, gMachineNo, date); });
}

QString NextCode2(const QString &field, const QString &table)
{
    return Reported([&] { return NextCodeOn(GlobalConnection(), field, table, 2); });
}

QString NextCode3(const QString &field, const QString &table)
{
    return Reported([&] { return NextCodeOn(GlobalConnection(), field, table, 3); });
}

QString NextCode4(const QString &field, const QString &table)
{
    return Reported([&] { return NextCodeOn(GlobalConnection(), field, table, 4); });
}

void LockCodeDrawing(QSqlDatabase db, const QString &field, const QString &table)
{
    // Serialises the stations that draw from the key until the drawing transaction ends (at
    // once outside a transaction).
    TakeKeyLock(db, {QString(), QStringLiteral("code:") + table.toLower() + QLatin1Char(':') + field.toLower(),
                     QStringLiteral("编号")});
}
