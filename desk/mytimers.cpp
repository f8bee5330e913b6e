/*
 * Each AddTimer call moves the collected ids onto a single-shot timer, so several checkouts can
 * wait side by side; ReleaseTables then frees the tables and notifies the map.
 */
#include "desk/mytimers.h"

#include "desk/deskmessages.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "service/settle.h"

#include <QTimer>
#include <QWidget>

TMyTimers *gMyTimers = nullptr;

void TMyTimers::AddTimer(int interval)
{
    // Emptied even when no timer starts, so these ids cannot slip into the next checkout's list.
    const QStringList ids = TableIds;
    TableIds.clear();
    if (interval <= 0)
        return;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(interval);
    timer->setProperty("TableIds", ids);
    connect(timer, &QTimer::timeout, this, [this, timer] { ReleaseTables(timer); });
    m_running << timer;
    timer->start();
}

void TMyTimers::ReleaseTables(QTimer *timer)
{
    timer->stop();
    m_running.removeOne(timer);
    timer->deleteLater(); // after this handler has returned
    const QStringList ids = timer->property("TableIds").toStringList();
    try {
        FreeCleanedTables(ids);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        // The timer is already dropped, so a failed release is not tried again.
        return;
    }
    QString text;
    // Ids A1 and B2 become 'A1','B2', with the trailing comma kept.
    for (const QString &id : ids)
        text += QLatin1Char('\'') + id + QStringLiteral("',");
    NotifyTableStatesChanged(text);
    PostDeskMessage(gMainWindow, WM_REFRESHTABLE);
}
