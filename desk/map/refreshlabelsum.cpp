/*
 * Runs one count of the tables per state on its own thread and passes the result on by signal.
 */
#include "desk/map/refreshlabelsum.h"

#include "desk/map/mapreader.h"

TRefreshLabel_Sum::TRefreshLabel_Sum(const TConnectionSettings &settings, QObject *parent)
    : QThread(parent), m_settings(settings)
{
    // A signal queued to another thread can carry only a type known to the meta-object system.
    qRegisterMetaType<TStateCounts>("TStateCounts");
}

void TRefreshLabel_Sum::run()
{
    TStateCounts counts;
    // A failed count leaves the captions as they were.
    if (ReadOnOwnConnection(m_settings, QStringLiteral("TRefreshLabel_Sum"),
                            [&counts](const QSqlDatabase &db) { counts = CountTableStates(db); }))
        emit Counted(counts);
}
