#include "dbtool/tasks.h"

#include "dbtool/engineconnection.h"
#include "dbtool/enginemessages.h"
#include "dbtool/schedule.h"
#include "core/inifile.h"
#include "core/pgtools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSection = QStringLiteral("Task");
const QString kMinute = QStringLiteral("yyyy-MM-dd HH:mm");

QString Key(int n, const char *suffix)
{
    return QString::number(n) + QLatin1String(suffix);
}

// As root only a file that no other account could have put there or changed is run: the file
// and every folder above it (links resolved) belong to root or to this process's account, and
// neither their group nor others may write them; a sticky folder of root (/tmp) passes, as
// nobody may rename or remove there what is not theirs. The first one that fails; empty when
// none.
QString UnsafeForRoot(const QString &path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return path;
    for (QString p = real;; p = QFileInfo(p).path()) {
        struct stat st {};
        if (::lstat(QFile::encodeName(p).constData(), &st) != 0)
            return p;
        const bool stickyOfRoot = p != real && st.st_uid == 0 && (st.st_mode & S_ISVTX);
        if ((st.st_uid != 0 && st.st_uid != ::geteuid()) || ((st.st_mode & (S_IWGRP | S_IWOTH)) && !stickyOfRoot))
            return p;
        if (p == QLatin1String("/"))
            return {};
    }
}

// Macros in a path, piece by piece between the slashes: the line-break macro "/n" would
// otherwise cut every folder or file whose name starts with an n.
QString ExpandPathMacros(const TEngineConfig &config, const QString &path)
{
    QStringList pieces = path.split(u'/');
    for (QString &piece : pieces)
        piece = config.ExpandMacros(piece);
    return pieces.join(u'/');
}

} // namespace

TTaskList::TTaskList(const TEngineConfig &config, Log log) : m_config(config), m_log(std::move(log)) {}

void TTaskList::LoadTasks()
{
    const TIniFile ini(m_config.ConfigFile());
    Tasks.clear();
    const int count = ini.ReadInteger(kSection, QStringLiteral("Count"), 0);
    for (int n = 0; n < count; ++n) {
        TTask t;
        t.Acti = ini.ReadBool(kSection, Key(n, "_Acti"), true);
        t.Name = ini.ReadString(kSection, Key(n, "_Name"), QStringLiteral("Null"));
        t.Time = ini.ReadString(kSection, Key(n, "_Time"), QStringLiteral("Null"));
        t.LRT = ini.ReadString(kSection, Key(n, "_LRT_"), QString());
        if (t.LRT.trimmed().isEmpty())
            t.LRT = kTaskNeverRan;
        t.Type = ini.ReadInteger(kSection, Key(n, "_Type"), 0);
        t.Cmd = ini.ReadString(kSection, Key(n, "_Cmd_"), QStringLiteral("Null"));
        Tasks.append(t);
    }
    RecomputeNextRuns();
}

bool TTaskList::SaveTasks() const
{
    QList<QPair<QString, QString>> keys = {{QStringLiteral("Count"), QString::number(Tasks.size())}};
    for (int n = 0; n < Tasks.size(); ++n) {
        const TTask &t = Tasks[n];
        keys.append({{Key(n, "_Acti"), t.Acti ? QStringLiteral("1") : QStringLiteral("0")},
                     {Key(n, "_Name"), t.Name},
                     {Key(n, "_Time"), t.Time},
                     {Key(n, "_LRT_"), t.LRT == kTaskNeverRan ? QString() : t.LRT},
                     {Key(n, "_Type"), QString::number(t.Type)},
                     {Key(n, "_Cmd_"), t.Cmd}});
    }
    const bool ok = TIniFile(m_config.ConfigFile()).WriteSection(kSection, keys);
    if (!ok)
        m_log(clRed, QStringLiteral("  计划任务  无法保存到 ") + m_config.ConfigFile());
    return ok;
}

void TTaskList::RecomputeNextRuns(const QDateTime &now)
{
    for (TTask &t : Tasks)
        t.NextRun = NextRunTime(t.Time, now);
}

void TTaskList::RunDueTasks(const QDateTime &now)
{
    const QString minute = now.toString(kMinute);
    for (TTask &t : Tasks) {
        if (!t.Acti || t.NextRun != minute)
            continue;
        m_log(clBlue, QStringLiteral("  计划任务  在 ") + minute + QStringLiteral(" 执行任务 \"") + t.Name + u'"');
        t.LRT = minute;
        t.NextRun = NextRunTime(t.Time, now);
        RunTask(t);
        SaveTasks();
    }
}

void TTaskList::RunTask(const TTask &task)
{
    switch (task.Type) {
    case tkSqlScript: RunSqlScript(task); break;
    case tkProgram: RunProgram(task); break;
    case tkStartEngine:
    case tkStopEngine:
        // As the start and stop buttons through the window's message: nothing happens when
        // the button is disabled.
        if (!SendEngineMessage(m_config.MessageSocketName(), task.Type == tkStartEngine ? ENG_START : ENG_STOP))
            m_log(clRed, QStringLiteral("            无法向管理器发送启动或停止的消息."));
        break;
    default: break;
    }
}

bool TTaskList::RunSqlScript(const TTask &task)
{
    m_log(clBlue, QStringLiteral("            执行了SQL脚本文件 ") + task.Cmd);
    const QString folder = ExpandPathMacros(m_config, QStringLiteral("$RunPathTask/"));
    const QString path = ExpandPathMacros(m_config, QStringLiteral("$RunPathTask/") + task.Cmd);
    QFile script(path);
    if (!script.open(QIODevice::ReadOnly)) {
        m_log(clRed,
              QStringLiteral("            无法读取SQL脚本文件 ") + path + QStringLiteral(": ") + script.errorString());
        return false;
    }
    const QByteArray expanded = m_config.ExpandMacros(QString::fromUtf8(script.readAll())).toUtf8();
    // Each run has its own expanded copy: two tasks of one minute would otherwise overwrite
    // one file before the first script is read. RunSqlScript removes it when done.
    QTemporaryFile copy(folder + QStringLiteral("Temp-XXXXXX.sql"));
    copy.setAutoRemove(false);
    if (!copy.open() || copy.write(expanded) != expanded.size() || !copy.flush()) {
        m_log(clRed,
              QStringLiteral("            无法写入 ") + folder + QStringLiteral("Temp.sql: ") + copy.errorString());
        copy.remove();
        return false;
    }
    copy.close();

    // The engine's own socket as its superuser ("Windows authentication"), the server checked
    // as the programs' connections check it.
    TConnectionSettings socket;
    QString error;
    ParseEngineConnectionString(m_config.ConnectionStrings().first, m_config, &socket, &error);
    QProcess run;
    QProcessEnvironment env = PgToolEnvironment(socket);
    env.insert(QStringLiteral("PGDATABASE"), QStringLiteral("postgres"));
    env.insert(QStringLiteral("PATH"), PostgresProgram(QString()) + u':' + env.value(QStringLiteral("PATH")));
    run.setProcessEnvironment(env);
    run.setProgram(folder + QStringLiteral("RunSqlScript"));
    run.setArguments({m_config.Run.ConName, QFileInfo(copy.fileName()).fileName()});
    run.setWorkingDirectory(folder);
    if (!run.startDetached()) {
        m_log(clRed, QStringLiteral("            无法运行 ") + run.program());
        copy.remove();
        return false;
    }
    return true;
}

bool TTaskList::RunProgram(const TTask &task)
{
    const QString once = ExpandPathMacros(m_config, task.Cmd);
    m_log(clBlue, QStringLiteral("            ") + once);
    const QString path = ExpandPathMacros(m_config, once);
    const QFileInfo info(path);
    if (!info.exists()) {
        m_log(clRed, QStringLiteral("            找不到文件 ") + path);
        return false;
    }
    if (::geteuid() == 0) {
        const QString unsafe = UnsafeForRoot(path);
        if (!unsafe.isEmpty()) {
            m_log(clRed, QStringLiteral("            其他用户可以修改此文件, 不以 root 身份运行: ") + path
                             + (unsafe == path ? QString() : QStringLiteral(" (") + unsafe + u')'));
            return false;
        }
    }
    // Without a shell: a program runs itself, any other file opens with the desktop's default.
    const bool program = info.isFile() && info.isExecutable();
    const bool started =
        program ? QProcess::startDetached(info.absoluteFilePath(), {}, info.absolutePath())
                : QProcess::startDetached(QStringLiteral("xdg-open"), {info.absoluteFilePath()}, info.absolutePath());
    if (!started)
        m_log(clRed, QStringLiteral("            无法打开 ") + path);
    return started;
}

void TTaskList::NewTask(const QString &name, const QString &time, int type, const QString &cmd)
{
    TTask t;
    t.Acti = false;
    t.Name = name;
    t.Time = time;
    t.LRT = kTaskNeverRan;
    t.Type = type;
    t.Cmd = cmd;
    Tasks.append(t);
    SaveTasks();
    RecomputeNextRuns();
}

void TTaskList::EditTask(int index, const QString &name, const QString &time, int type, const QString &cmd)
{
    if (index < 0 || index >= Tasks.size())
        return;
    TTask &t = Tasks[index];
    t.Name = name;
    t.Time = time;
    t.Type = type;
    t.Cmd = cmd;
    SaveTasks();
    RecomputeNextRuns();
}

void TTaskList::DeleteTask(int index)
{
    if (index < 0 || index >= Tasks.size())
        return;
    Tasks.removeAt(index);
    SaveTasks();
    RecomputeNextRuns();
}

void TTaskList::EnableTask(int index, bool active)
{
    if (index < 0 || index >= Tasks.size())
        return;
    Tasks[index].Acti = active;
    SaveTasks();
}

QString DayWords(const QString &text, const QDate &today)
{
    static const char *const words[] = {"大前天", "前天", "昨天", "今天", "明天", "后天", "大后天"};
    QString result = text;
    for (int d = -3; d <= 3; ++d)
        result.replace(today.addDays(d).toString(QStringLiteral("yyyy-MM-dd")), QString::fromUtf8(words[d + 3]));
    return result;
}

TMinuteTimer::TMinuteTimer(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TMinuteTimer::Fire);
}

void TMinuteTimer::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    if (enabled)
        Arm();
    else
        m_timer.stop();
}

void TMinuteTimer::Arm()
{
    const QTime now = QTime::currentTime();
    const int intoMinute = now.second() * 1000 + now.msec();
    // A little past the minute's start, so the clock reads the new minute when it fires.
    m_timer.start(60000 - intoMinute + 20);
}

void TMinuteTimer::Fire()
{
    const QDateTime now = QDateTime::currentDateTime();
    QDateTime thisMinute = now;
    thisMinute.setTime(QTime(now.time().hour(), now.time().minute()));
    // A timer that fires early runs nothing twice.
    if (thisMinute != m_lastMinute) {
        m_lastMinute = thisMinute;
        emit minute(now);
    }
    if (m_enabled)
        Arm();
}
