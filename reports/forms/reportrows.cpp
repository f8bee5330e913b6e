#include "reports/forms/reportrows.h"

#include "core/moneymath.h"
#include "core/reconnect.h"

#include <QSqlQuery>

#include <utility>

TReportRows::TReportRows(TReportConnection &connection, const TBoundSql &sql,
                         const std::function<void(TReportSession &, const QString &table)> &more)
    : m_connection(connection), m_table(connection.NewTableName()), m_generation(-1)
{
    bool made = false;
    m_connection.Run([&](TReportSession &session) {
        made = session.CreateTable(m_table, sql);
        if (made && more)
            more(session, m_table);
    });
    // A stopped query makes no table: there is nothing to read or drop.
    if (made)
        m_generation = m_connection.Generation();
}

TReportRows::~TReportRows()
{
    if (!Readable())
        return;
    // A temporary table lasts as long as the connection: its rows are kept on the server till
    // it is dropped. Inside a failed snapshot the drop fails and the rollback removes it.
    m_connection.RunLater([table = m_table](TReportSession &session) {
        if (session.Db().isOpen())
            QSqlQuery(session.Db()).exec(QStringLiteral("drop table if exists ") + table);
    });
}

bool TReportRows::Readable() const
{
    return m_generation == m_connection.Generation();
}

std::vector<QList<QVariant>> TReportRows::Fetch(TPosition &at, int count)
{
    if (at.AtEnd || !Readable())
        return {};
    TRowBatch batch;
    bool lost = false;
    try {
        // A batch is read while the window waits: the view asks for it as it paints.
        m_connection.RunNow([&](TReportSession &session) {
            try {
                batch = session.Fetch(m_table, at.After, count);
            } catch (const EDatabaseError &) {
                // A connection the server closed is opened again by the statement, without this
                // table: the rows still to come are lost.
                lost = session.Generation() != m_generation || ConnectionLost(session.Db());
                throw;
            }
        });
    } catch (const EHallError &) {
        at.AtEnd = true;
        if (lost)
            throw EDatabaseError(kReportRowsLostText);
        throw;
    }
    return Take(batch, at);
}

std::vector<QList<QVariant>> TReportRows::Take(TRowBatch &batch, TPosition &at)
{
    if (m_names.isEmpty()) {
        m_names = batch.Names;
        m_types = batch.Types;
    }
    at.After = batch.After;
    // A stopped query reads no rows: it ends here.
    at.AtEnd = batch.AtEnd || batch.Rows.empty();
    return std::move(batch.Rows);
}

QString ShownValueSql(const QString &field, int decimals)
{
    if (decimals >= 4)
        return QStringLiteral("cast(%1 as numeric)").arg(field);
    // Half to even, as the cells are written.
    return RoundedSql(field, decimals);
}

TBoundSql TReportRows::TotalsSql(const QString &table, const QList<QPair<QString, int>> &fields)
{
    QString sql = QStringLiteral("select count(*) as report_count");
    for (const auto &[field, decimals] : fields)
        sql += QStringLiteral(", sum(%1)").arg(ShownValueSql(field, decimals));
    return {sql + QStringLiteral(" from ") + table, {}};
}
