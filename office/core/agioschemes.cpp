/*
 * Stores discount schemes as one SetAgio record plus a SetAgioDetail record for each goods type,
 * linked by the scheme code. Loading reads the head first and then the rows; adding, modifying and
 * deleting each run in one transaction, so head and rows change together.
 */
#include "office/core/agioschemes.h"

#include "core/docnumber.h"
#include "core/officesql.h"

namespace {

// Writes the rows under the code held in `scheme`, so a new scheme must have its drawn code filled
// in first. TypeName is not written; loading takes it from GType.
void InsertRows(const QSqlDatabase &db, const TAgioScheme &scheme)
{
    for (const TAgioRow &row : scheme.Rows)
        ExecParams(db,
                   QStringLiteral("insert into SetAgioDetail (did, dtypeid, dagio, exclude, excludeInfo)"
                                  " values (:did, :type, :rate, :exclude, :info)"),
                   {{QStringLiteral("did"), scheme.Code.trimmed()},
                    {QStringLiteral("type"), row.TypeId},
                    {QStringLiteral("rate"), QVariant::fromValue(row.Rate)},
                    {QStringLiteral("exclude"), row.Exclude},
                    {QStringLiteral("info"), row.ExcludeInfo}});
}

} // namespace

TAgioScheme LoadAgioScheme(const QString &code)
{
    TAgioScheme scheme;
    TQuery q;
    OpenParams(q, QSqlDatabase(), QStringLiteral("select sid, sName from SetAgio where sid = :sid"),
               {{QStringLiteral("sid"), code}});
    // Without a head record the rows are not read, and the caller sees the empty code.
    if (q.IsEmpty())
        return scheme;
    scheme.Code = q.Fields(0).AsString().trimmed();
    scheme.Name = q.Fields(1).AsString().trimmed();
    // The left join keeps a row whose goods type no longer exists, with an empty name. The query
    // object is reused, so the head fields had to be copied before this.
    OpenParams(q, QSqlDatabase(),
               QStringLiteral("select d.dtypeid, coalesce(t.tName, ''), d.dagio, d.exclude, d.excludeInfo"
                              " from SetAgioDetail d left join GType t on t.tID = d.dtypeid"
                              " where d.did = :sid order by d.dtypeid"),
               {{QStringLiteral("sid"), scheme.Code}});
    for (q.First(); !q.Eof(); q.Next())
        scheme.Rows << TAgioRow{q.Fields(0).AsInteger(), q.Fields(1).AsString().trimmed(), q.Fields(2).AsMoney(),
                                q.Fields(3).AsString(), q.Fields(4).AsString()};
    return scheme;
}

QString AddAgioScheme(const TAgioScheme &scheme)
{
    const QSqlDatabase db; // con_Global
    return InTransactionOn(db, [&] {
        // A copy, because the caller's scheme is const and InsertRows needs the new code.
        TAgioScheme drawn = scheme;
        drawn.Code = NextCodeOn(db, QStringLiteral("sid"), QStringLiteral("SetAgio"), 2);
        ExecParams(db, QStringLiteral("insert into SetAgio (sid, sName) values (:sid, :name)"),
                   {{QStringLiteral("sid"), drawn.Code}, {QStringLiteral("name"), scheme.Name.trimmed()}});
        InsertRows(db, drawn);
        return drawn.Code;
    });
}

void UpdateAgioScheme(const TAgioScheme &scheme)
{
    const QSqlDatabase db; // con_Global
    InTransactionOn(db, [&] {
        const TParameterMaps code{{QStringLiteral("sid"), scheme.Code.trimmed()}};
        ExecParams(db, QStringLiteral("update SetAgio set sName = :name where sid = :sid"),
                   {{QStringLiteral("name"), scheme.Name.trimmed()}, {QStringLiteral("sid"), scheme.Code.trimmed()}});
        // Old rows go first, so a type missing from the new scheme disappears and the remaining
        // ones are not doubled.
        ExecParams(db, QStringLiteral("delete from SetAgioDetail where did = :sid"), code);
        InsertRows(db, scheme);
    });
}

void DeleteAgioScheme(const QString &code)
{
    const QSqlDatabase db; // con_Global
    InTransactionOn(db, [&] {
        const TParameterMaps sid{{QStringLiteral("sid"), code}};
        ExecParams(db, QStringLiteral("delete from SetAgioDetail where did = :sid"), sid);
        ExecParams(db, QStringLiteral("delete from SetAgio where sid = :sid"), sid);
    });
}

QList<std::pair<QString, QString>> SplitExcludeInfo(const QString &info)
{
    QList<std::pair<QString, QString>> goods;
    // Splitting an empty text would give one empty piece, and so one nameless entry instead of
    // none.
    if (info.isEmpty())
        return goods;
    for (const QString &piece : info.split(QLatin1Char(','))) {
        // Only the first blank separates: "12 Red wine,15" gives 12 with "Red wine" and 15 with an
        // empty name.
        const int blank = static_cast<int>(piece.indexOf(QLatin1Char(' ')));
        goods << std::pair{blank < 0 ? piece : piece.left(blank), blank < 0 ? QString() : piece.mid(blank + 1)};
    }
    return goods;
}
