#pragma once

#include "dbtool/engineconfig.h"
#include "dbtool/enginepackage.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// The scheduled tasks of the [Task] section of Config.ini: SQL scripts of the Task folder,
// programs, and starts and stops of the engine, each on its schedule pattern.

inline const QString kTaskNeverRan = QStringLiteral("从未运行过");

enum TaskKind : int { tkSqlScript = 0, tkProgram = 1, tkStartEngine = 2, tkStopEngine = 3 };

struct TTask {
    bool Acti = true;
    QString Name;
    QString Time;
    QString LRT;
    QString NextRun; // never stored
    int Type = tkSqlScript;
    QString Cmd;
};

class TTaskList {
public:
    // `log` receives the task lines (blue, red for a failure).
    using Log = std::function<void(TColor colour, const QString &text)>;
    TTaskList(const TEngineConfig &config, Log log);

    QList<TTask> Tasks;

    void LoadTasks();
    bool SaveTasks() const;
    void RecomputeNextRuns(const QDateTime &now = QDateTime::currentDateTime());
    // The minute check: runs every active task whose next run is `now`'s minute, in list
    // order. A task that fails logs a red line; the others still run.
    void RunDueTasks(const QDateTime &now = QDateTime::currentDateTime());

    // The page's commands; each saves the list.
    void NewTask(const QString &name, const QString &time, int type, const QString &cmd);
    void EditTask(int index, const QString &name, const QString &time, int type, const QString &cmd);
    void DeleteTask(int index);
    void EnableTask(int index, bool active);

private:
    bool RunSqlScript(const TTask &task);
    bool RunProgram(const TTask &task);
    void RunTask(const TTask &task);

    const TEngineConfig &m_config;
    Log m_log;
};

// The dates of the seven days around `today` replaced by words (今天, 明天 ...).
QString DayWords(const QString &text, const QDate &today = QDate::currentDate());

// Fires at the start of every minute. A fixed 60-second interval drifts against the clock
// and now and then skips a minute, and a task whose minute is skipped waits silently.
class TMinuteTimer : public QObject {
    Q_OBJECT
public:
    explicit TMinuteTimer(QObject *parent = nullptr);
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }

signals:
    void minute(const QDateTime &now);

private:
    void Arm();
    void Fire();

    QTimer m_timer;
    bool m_enabled = false;
    QDateTime m_lastMinute;
};
