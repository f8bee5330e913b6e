/*
 * Draws the next document number or code by reading the highest one a table holds and adding one.
 * The functions ending in "On" work on the connection they are given and let exceptions through;
 * the others use the global connection and turn a failure into a message and an empty string. An
 * advisory lock is taken before the maximum is read and lasts until the transaction ends, so the
 * drawing and the insert of the new row belong in one transaction.
 */
#include "foundation/docnumber.h"

#include "foundation/globals.h"
#include "foundation/prompts.h"
#include "foundation/sqlhelper.h"
#include "foundation/textutil.h"

#include <QRegularExpression>

#include <functional>

namespace {

// Field and table names are the program's own, but they are spliced into the statement:
// accept plain names only.
void CheckName(const QString &name)
{
    // Anchored at both ends, so a name with a dot, a space or a quote in it is refused as a whole.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw EDatabaseError(QStringLiteral("'%1' is not a valid name").arg(name));
}

QString EscapeLike(QString text)
{
    // The backslash goes first: replaced last, it would double the backslashes the other two put
    // in. "A_1" becomes "A\_1", so its underscore matches only an underscore.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('%'), QLatin1String("\\%"));
    text.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return text;
}

// Serialises the stations that draw from `key` until the drawing transaction ends (at once
// outside a transaction).
void LockStem(TSqlHelper &helper, const QString &key)
{
    // The lock takes a number, hence the hash. Two keys with the same hash only wait for each
    // other; the numbers drawn stay right.
    helper.SetSql(QStringLiteral("select pg_advisory_xact_lock(hashtext(:key))"));
    helper.Parameters().ParamByName(QStringLiteral("key")).Value = key;
    helper.ExecSql();
}

// An empty result tells the caller that no number was drawn, and the person has already been told
// why.
QString Reported(const std::function<QString()> &work)
{
    try {
        return work();
    } catch (const std::exception &e) {
        ShowMessageBox(QStringLiteral("计算单据号时发生错误!原因:\r") + QString::fromStdString(e.what()),
                       gProductTitle);
        return QString();
    }
}

} // namespace

QString NextDocumentNumberOn(QSqlDatabase db, const QString &field, const QString &table,
                             const QString &prefix, const QString &machineNo, const QDate &date)
{
    CheckName(field);
    CheckName(table);
    // Prefix "XS", machine "01" and the date part "240305" give "XS01240305". The machine number
    // and the day are part of the stem, so the sequence starts again for each.
    const QString stem = prefix + machineNo + date.toString(QStringLiteral("yyMMdd"));

    TSqlHelper helper(db);
    // The table name is put in lower case because PostgreSQL folds unquoted names: "Bill" and
    // "bill" are one table and must take one lock.
    LockStem(helper, QStringLiteral("docno:") + table.toLower() + QLatin1Char(':') + stem);

    // The highest sequence as a number: as text, "1000" would sort below "999".
    TQuery query;
    TParameterMaps maps;
    // The pattern finds the rows that begin with the stem, and :len cuts the same stem off them.
    // The digit test in the statement keeps other endings out of the cast, which would fail on
    // them.
    maps.emplace_back(QStringLiteral("bh"), EscapeLike(stem) + QLatin1Char('%'));
    maps.emplace_back(QStringLiteral("len"), static_cast<int>(stem.size()));
    helper.OpenQueryParams(
        query,
        QStringLiteral("select max(cast(substr(%1, :len + 1) as numeric)) from %2 "
                       "where %1 like :bh and substr(%1, :len + 1) ~ '^[0-9]+$'")
            .arg(field, table),
        std::move(maps));
    const long long last = query.Fields(0).AsLargeInt();
    return stem + ZeroPad(last + 1, 3);
}

QString NextCodeOn(QSqlDatabase db, const QString &field, const QString &table, int digits)
{
    CheckName(field);
    CheckName(table);
    TSqlHelper helper(db);
    // There is no stem here, so the field tells the locks apart: two code fields of one table do
    // not wait for each other.
    LockStem(helper, QStringLiteral("code:") + table.toLower() + QLatin1Char(':') + field.toLower());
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
        // The false keeps Qt from opening a closed connection on its own here.
        return NextDocumentNumberOn(QSqlDatabase::database(kGlobalConnectionName, false), field,
                                    table, prefix, gMachineNo, CurrentDateTime().date());
    });
}

QString NextDocumentNumberForDate(const QString &field, const QString &table, const QString &prefix,
                                  const QDate &date)
{
    return Reported([&] {
        return NextDocumentNumberOn(QSqlDatabase::database(kGlobalConnectionName, false), field,
                                    table, prefix, gMachineNo, date);
    });
}

QString NextCode2(const QString &field, const QString &table)
{
    return Reported([&] {
        return NextCodeOn(QSqlDatabase::database(kGlobalConnectionName, false), field, table, 2);
    });
}

QString NextCode3(const QString &field, const QString &table)
{
    return Reported([&] {
        return NextCodeOn(QSqlDatabase::database(kGlobalConnectionName, false), field, table, 3);
    });
}

QString NextCode4(const QString &field, const QString &table)
{
    return Reported([&] {
        return NextCodeOn(QSqlDatabase::database(kGlobalConnectionName, false), field, table, 4);
    });
}
