/*
 * Counts the table states once on a thread of its own, over a database connection opened for that
 * run, and sends the result by signal.
 */
#include "desk/refreshlabelsum.h"

#include "core/sqlhelper.h"

#include <QAtomicInt>

TRefreshLabel_Sum::TRefreshLabel_Sum(const TConnectionSettings &settings, QObject *parent)
    : QThread(parent), m_settings(settings)
{
    qRegisterMetaType<TStateCounts>("TStateCounts");
}

void TRefreshLabel_Sum::run()
{
    static QAtomicInt serial;
    const QString name = QStringLiteral("TRefreshLabel_Sum_%1").arg(serial.fetchAndAddRelaxed(1));
    bool counted = false;
    TStateCounts counts;
    try {
        const QSqlDatabase db = OpenConnection(m_settings, name);
        counts = CountTableStates(db);
        counted = true;
    } catch (const std::exception &) {
        // A failed count leaves the captions as they were.
    }
    // Closed after the try block, so the `db` handle is already gone; Qt warns when a connection
    // is removed while a handle is still in use.
    CloseConnection(name);
    if (counted)
        emit Counted(counts);
}
