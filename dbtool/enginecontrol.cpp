/*
 * Runs the database engine for the manager: starts and stops it, follows its state and collects
 * its log. Engine reports arrive through the message socket, with log text in the slots of a
 * shared block, and RunMessage turns them into state changes; the manager's own code feeds it the
 * same messages when it has to stand in for the engine. OpenBlock must come first, since messages
 * are ignored while no block is mapped. A start passes from starting through testing to running,
 * and the testing step yields the connection that Stop and RunSql depend on. Two timers catch an
 * engine that hangs or vanishes.
 */
#include "dbtool/enginecontrol.h"

#include "dbtool/engineconnection.h"
#include "dbtool/enginelog.h"
#include "dbtool/engineservice.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

const char kNoConnection[] = "没有与数据库建立ADO连接.";

} // namespace

// The alive timer ticks every second for the life of the object, while the state timer is a single
// shot that RenState arms for a start or a stop.
TEngineControl::TEngineControl(TEngineConfig &config, QObject *parent)
    : QObject(parent), m_config(config), m_messages([this](quint32 w, qint32 l) { return OnMessage(w, l); })
{
    m_aliveTimer.setInterval(1000);
    connect(&m_aliveTimer, &QTimer::timeout, this, &TEngineControl::AliveProbe);
    m_aliveTimer.start();
    m_stateTimer.setSingleShot(true);
    connect(&m_stateTimer, &QTimer::timeout, this, &TEngineControl::StateTimedOut);
}

TEngineControl::~TEngineControl()
{
    // Each test is disconnected from this object before the wait, so it delivers no further
    // results here. The QPointer entries become null once a finished test has deleted itself.
    for (const QPointer<QThread> &t : std::as_const(m_tests))
        if (t) {
            t->disconnect(this);
            t->wait();
        }
    CloseTestConnection();
}

// Ends in one of three ways: a new block means a stopped engine, a block with a live engine is
// taken over, and a failure leaves the state stopped.
TEngineBlock::OpenResult TEngineControl::OpenBlock()
{
    const uint packageAccount = PackageAccount(m_config.Run.RunPath);
    m_messages.SetPackageAccount(packageAccount);
    TEngineBlock::OpenResult result = m_block.OpenEngineBlock(m_config.BlockName(), packageAccount);
    m_openError = m_block.Error();
    // A block without a listening socket is of no use, so a failed Listen closes it again and
    // counts as a failed open.
    if (result != TEngineBlock::obFailed && !m_messages.Listen(m_config.MessageSocketName(), &m_openError)) {
        m_block.CloseEngineBlock();
        result = TEngineBlock::obFailed;
    }
    // A block outlives a manager that was killed or logged out: it stands for a running
    // engine only while the engine's alive mark is held; otherwise it is made anew.
    if (result == TEngineBlock::obOpened && !EngineAlive(m_config.AliveMarkPath())) {
        m_block.Clear();
        result = TEngineBlock::obCreated;
    }
    switch (result) {
    case TEngineBlock::obCreated:
        ShowLogLine(clBlue, QStringLiteral("  VSQLAdmin 自主创造通讯接口成功."));
        m_block.SetManager(qint32(::getpid()));
        RenState(esStopped);
        break;
    case TEngineBlock::obOpened:
        ShowLogLine(clBlue, QStringLiteral("  VSQLAdmin 连接到现有通讯接口."));
        m_block.SetManager(qint32(::getpid()));
        // The old log is replayed before ENG_STARTED so that its lines come ahead of those of the
        // connection test. The message then takes the running engine through the same test as a
        // fresh start.
        ReplayOldEngineLog();
        RunMessage(ENG_STARTED, 0);
        break;
    case TEngineBlock::obFailed:
        ShowLogLine(clRed, QStringLiteral("  VSQLAdmin 通讯接口创建出错, 拒绝启动 SQLServer."));
        if (!m_openError.isEmpty())
            ShowLogLine(clRed, QStringLiteral("  VSQLAdmin ") + m_openError);
        RenState(esStopped);
        break;
    }
    return result;
}

void TEngineControl::ReplayOldEngineLog()
{
    QFile log(m_config.EngineLogFile());
    if (!log.open(QIODevice::ReadOnly)) {
        ShowLogLine(clRed, QStringLiteral("  VSQLAdmin 没有找到已经存在的日志."));
        ShowLogLine(clBlue, QStringLiteral("  VSQLAdmin ") + log.fileName());
        return;
    }
    ShowLogLine(clBlue, QStringLiteral("  VSQLAdmin 读取旧日志."));
    QTextStream in(&log);
    // Old lines pass through the same filter as live ones.
    while (!in.atEnd())
        SQLLog(clAppWorkSpace, in.readLine());
}

void TEngineControl::CloseBlock(bool unconditionally)
{
    // The socket closes before the block, so no message can arrive for a block that is gone. The
    // engine itself is not stopped here.
    m_messages.Close();
    if (unconditionally)
        ShowLogLine(clBlue, QStringLiteral("  VSQLAdmin 取消接口映射."));
    m_block.CloseEngineBlock();
    ShowLogLine(clBlue, QStringLiteral("  VSQLAdmin 关闭接口."));
    ShowLogLine(clBlue, QStringLiteral("  VSQLAdmin 管理器关闭."));
}

// Every state change goes through here, because it also sets the time-out: starting and stopping
// arm the timer, and any other state cancels it. A direct write to Run.State would leave an old
// time-out running.
void TEngineControl::RenState(int state)
{
    m_config.Run.State = state;
    if (state == esStarting)
        m_stateTimer.start(StartTimeoutMs);
    else if (state == esStopping)
        m_stateTimer.start(StopTimeoutMs);
    else
        m_stateTimer.stop();
    emit stateChanged(state);
}

void TEngineControl::Start()
{
    RenState(esStarting);
    const QString service = m_config.EngineServiceName();
    // An existing service of this name is removed in process mode too, so a switch from service
    // mode leaves no second engine behind.
    if (ServiceExists(service))
        StopAndDeleteService(service);
    if (m_config.Server.IsServices) {
        ShowLogLine(clBlue, QStringLiteral("  VSQLAdmin 以服务模式启动."));
        QString error;
        if (!CreateAndStartService(service, service, m_config.EngineCommandLine(), &error)) {
            // Unlike a Windows service, a refused unit is reported: the state would
            // otherwise wait for an engine that never comes.
            ShowLogLine(clRed, QStringLiteral("  VSQLAdmin 服务启动失败: ") + error);
            RenState(esStopped);
        }
        return;
    }
    const QStringList words = SplitCommandLine(m_config.EngineCommandLine());
    // Detached: the engine outlives the manager.
    if (words.isEmpty() || !QFileInfo(words.first()).isAbsolute()
        || !QProcess::startDetached(words.first(), words.mid(1), m_config.Server.Path)) {
        ShowLogLine(clRed, QStringLiteral("  VSQLAdmin SqlServer 启动失败."));
        RenState(esStopped);
    }
}

// A polite stop needs both a live process id and a working connection. It then returns in the
// stopping state and leaves the rest to ENG_ENDED or the time-out. Without either of them the
// engine is killed at once, for example when it runs but its connection test failed.
void TEngineControl::Stop()
{
    RenState(esStopping);
    // "SHUTDOWN" has no PostgreSQL statement: the launcher is asked instead, and shuts its
    // server down fast. It needs the working connection all the same, as the statement did.
    QString error;
    const qint32 pid = LiveEnginePid();
    if (!Connected()) {
        error = QString::fromUtf8(kNoConnection);
    } else if (pid > 1 && ::kill(pid, SIGTERM) == 0) {
        return; // the launcher reports ENG_ENDED
    } else if (pid > 1 && errno == EPERM) {
        // An engine of another account (root's service): it runs on, and the log says so.
        ShowLogLine(clRed, QStringLiteral("  VSQLAdmin SQLServer 由另一个账户运行, 本管理器无权停止它."));
        // Going back to running also cancels the stop time-out, which would otherwise report an
        // engine as ended that is still running.
        RenState(esRunning);
        return;
    } else {
        error = QStringLiteral("SQLServer 进程不存在.");
    }
    ShowLogLine(clRed, QStringLiteral("  VSQLAdmin 运行关闭SQL语句错误：") + error);
    ShowLogLine(clRed, QStringLiteral("  VSQLAdmin 进程模式强制结束SQL."));
    ForceEnd();
    // SIGKILL cannot be caught, so a killed launcher sends no ENG_ENDED; the manager runs that
    // message itself.
    RunMessage(ENG_ENDED, 0);
}

qint32 TEngineControl::LiveEnginePid() const
{
    // Every account may write the block, so its process id counts only when the launcher's
    // own alive mark names the same process, and only while the mark is held (a stale id may
    // name another process now).
    const qint32 pid = m_block.EnginePid();
    // With 4321 in the block and 4321 in the mark the result is 4321; if the mark names 4400, or
    // the block holds 1 or less, it is 0, meaning no engine to signal.
    return pid > 1 && pid == AliveMarkPid(m_config.AliveMarkPath()) ? pid : 0;
}

void TEngineControl::ForceEnd()
{
    // The launcher leads its own process group, which holds the whole server.
    if (const qint32 pid = LiveEnginePid())
        ::kill(-pid, SIGKILL);
}

void TEngineControl::StateTimedOut()
{
    // The state is read before ENG_ENDED changes it, as it selects the log text.
    const bool starting = State() == esStarting;
    if (!starting && State() != esStopping)
        return;
    ShowLogLine(clRed, starting ? QStringLiteral("  VSQLAdmin SQLServer 启动超时, 强制结束.")
                                : QStringLiteral("  VSQLAdmin SQLServer 停止超时, 强制结束."));
    ForceEnd();
    RunMessage(ENG_ENDED, 0);
}

void TEngineControl::AliveProbe()
{
    // Finds an engine that died without sending ENG_ENDED. Starting and stopping are left to the
    // state timer, and since ENG_ENDED sets the state to stopped, the loss is logged once.
    if (State() == esRunning && !EngineAlive(m_config.AliveMarkPath())) {
        ShowLogLine(clRed, QStringLiteral("  VSQLAdmin SQL被意外中止了."));
        RunMessage(ENG_ENDED, 0);
    }
}

qint32 TEngineControl::OnMessage(quint32 wParam, qint32 lParam)
{
    if (!m_block.IsMapped())
        return 0;
    // The answer is taken before the message is run, so a query gets the state as it was on
    // arrival; other messages are answered with 0.
    const qint32 result = wParam == ENG_QUERY_STATE ? State() : 0;
    RunMessage(wParam, lParam);
    return result;
}

void TEngineControl::RunMessage(quint32 wParam, qint32 lParam)
{
    // The slot number comes in with the message, so it is checked against 0 to kEngineSlotCount -
    // 1 before a slot is read; a message with a bad number is ignored.
    const bool slotValid = lParam >= 0 && lParam < kEngineSlotCount;
    switch (wParam) {
    case ENG_LOG_SLOT:
        if (slotValid) {
            const TEngineBlock::Slot slot = m_block.ReadSlot(lParam);
            SQLLog(slot.colour, slot.text);
        }
        break;
    case ENG_STARTING: ShowLogLine(clBlue, QStringLiteral("  SQLServer 开始启动.")); break;
    case ENG_KILLED:
        RenState(esStopped);
        ShowLogLine(clRed, QStringLiteral("  SQLServer SQL 强制结束."));
        break;
    case ENG_STARTED:
        // The state must be testing before the test starts, because ConnectionTestDone discards
        // results that arrive in any other state.
        RenState(esTesting);
        ShowLogLine(clBlue, QStringLiteral("  TryCon    启动成功, 尝试使用 Ado 连接."));
        StartConnectionTest();
        break;
    case ENG_ENDED:
        ShowLogLine(clBlue, QStringLiteral("  SQLServer 结束."));
        ++m_generation; // a connection test still under way no longer counts
        if (State() == esRunning || State() == esStopping)
            CloseTestConnection();
        RenState(esStopped);
        break;
    case ENG_ADO_OK:
        // The automatic attach scan (AutoAttachdb) belongs to the database page.
        emit connectionTested(true);
        RenState(esRunning);
        if (m_config.Admin.TryConOkHide)
            RunMessage(ENG_HIDE, 0);
        break;
    case ENG_ADO_FAILED:
        emit connectionTested(false);
        // A failed test still leads to running: the engine is up, but without a working connection
        // RunSql refuses its statements.
        RenState(esRunning);
        break;
    case ENG_HIDE: emit hideRequested(); break;
    case ENG_SHOW: emit showRequested(); break;
    // A long line comes in pieces: begin clears the buffer, each append adds one slot, and end
    // logs the whole. "abc" followed by "def" is filtered and shown as "abcdef", in the colour of
    // the last piece.
    case ENG_LOG_BEGIN: m_longLine.clear(); break;
    case ENG_LOG_APPEND:
        if (slotValid) {
            const TEngineBlock::Slot slot = m_block.ReadSlot(lParam);
            m_longLine += slot.text;
            m_longLineColour = slot.colour;
        }
        break;
    case ENG_LOG_END: SQLLog(m_longLineColour, m_longLine); break;
    case ENG_START:
        // A start request counts only in the stopped state and a stop request only in the running
        // state, so repeated requests do nothing.
        if (State() == esStopped)
            Start();
        break;
    case ENG_STOP:
        if (State() == esRunning)
            Stop();
        break;
    default: break;
    }
}

void TEngineControl::StartConnectionTest()
{
    // Each test carries its own number. If test 3 is under way when the engine ends, the count
    // goes to 4 and the next start tests with 5, so the late result of 3 is dropped.
    const quint64 generation = ++m_generation;
    auto *test = new TTryAdoCon(m_config, generation);
    // The test emits its signals from its own thread, so Qt queues them and the slots run in this
    // object's thread.
    connect(test, &TTryAdoCon::logLine, this, &TEngineControl::ShowLogLine);
    connect(test, &TTryAdoCon::tested, this, &TEngineControl::ConnectionTestDone);
    connect(test, &QThread::finished, test, &QObject::deleteLater);
    // Removes the entries of tests that have already deleted themselves, so the list does not grow
    // with each restart.
    m_tests.removeAll(nullptr);
    m_tests.append(test);
    test->start();
}

void TEngineControl::ConnectionTestDone(quint64 generation, const QString &workingString)
{
    if (generation != m_generation || State() != esTesting)
        return;
    // A new connection object for every test; the thread's own connection stays its own.
    CloseTestConnection();
    QString error;
    const QString name = QStringLiteral("VSQL_TryCon_%1").arg(generation);
    // An empty string means that both methods failed in the thread. A string that worked there is
    // opened afresh, because Qt allows a connection to be used only in the thread that created it;
    // this second open can fail too.
    if (!workingString.isEmpty() && OpenEngineConnection(workingString, m_config, name, &error)) {
        m_testConnection = name;
        m_testString = workingString;
        ShowLogLine(clBlue, QStringLiteral("  TryCon    测试连接成功. 连接字符串: "));
        ShowLogLine(clFuchsia, QString(12, u' ') + workingString);
        ShowLogLine(clBlue, QStringLiteral("  SQLServer 启动完毕. "));
        RunMessage(ENG_ADO_OK, 0);
    } else {
        ShowLogLine(clRed, QStringLiteral("  TryCon    测试连接失败, 部分功能将无法启动."));
        RunMessage(ENG_ADO_FAILED, 0);
    }
}

void TEngineControl::CloseTestConnection()
{
    if (m_testConnection.isEmpty())
        return;
    // The false argument keeps Qt from opening the connection just to close it. The temporary
    // handle is gone at the end of the statement, as removeDatabase needs no copy to be in use.
    QSqlDatabase::database(m_testConnection, false).close();
    QSqlDatabase::removeDatabase(m_testConnection);
    m_testConnection.clear();
}

TConnectionSettings TEngineControl::TestConnectionSettings() const
{
    TConnectionSettings settings;
    QString error;
    // The settings come from the string of the last successful test, which CloseTestConnection
    // does not clear.
    ParseEngineConnectionString(m_testString, m_config, &settings, &error);
    return settings;
}

bool TEngineControl::Connected() const
{
    return !m_testConnection.isEmpty() && QSqlDatabase::database(m_testConnection, false).isOpen();
}

bool TEngineControl::RunSql(const QString &statement, QString *error)
{
    return RunSql(statement, {}, error);
}

// Values are bound by position, the first to the first placeholder. A missing connection is
// reported through `error` alone, while a failed statement is also written to the log.
bool TEngineControl::RunSql(const QString &statement, const QVariantList &values, QString *error)
{
    if (!Connected()) {
        *error = QString::fromUtf8(kNoConnection);
        return false;
    }
    // The test connection is made to the maintenance database, the place of "use master".
    QSqlQuery query(QSqlDatabase::database(m_testConnection, false));
    bool ok = false;
    if (values.isEmpty()) {
        // If prepare fails, ok stays false and the query still holds the error that is reported
        // below.
        ok = query.exec(statement); // CREATE DATABASE and the like cannot be prepared
    } else if (query.prepare(statement)) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (ok)
        return true;
    *error = query.lastError().text();
    RunSqlError(statement, *error);
    return false;
}

void TEngineControl::RunSqlError(const QString &statement, const QString &error)
{
    ShowLogLine(clRed, QStringLiteral("  RunSqlErr \"") + statement + QStringLiteral("\" ") + error);
}

// For text from the engine: the filter may drop a line or change its text and colour. The
// manager's own messages go straight to ShowLogLine.
void TEngineControl::SQLLog(TColor colour, const QString &text)
{
    if (const auto line = FilterEngineLogLine(colour, text))
        ShowLogLine(line->colour, line->text);
}

void TEngineControl::ShowLogLine(TColor colour, const QString &text)
{
    // The file receives the text as a whole, before it is split into display lines.
    if (m_config.Admin.SaveLogo)
        AppendManagerLog(m_config.Run.RunPath, text);
    for (const QString &line : LogDisplayLines(text, m_config.Admin.LogShowTime, QDateTime::currentDateTime()))
        emit logLineAdded(colour, line);
}

TTryAdoCon::TTryAdoCon(const TEngineConfig &config, quint64 generation, QObject *parent)
    : QThread(parent), m_config(config), m_generation(generation)
{}

// Runs in the test's own thread and tries the two connection strings in order, stopping at the
// first that opens. The trial connection is closed and removed again, and just the string is
// handed on.
void TTryAdoCon::run()
{
    const auto [first, second] = m_config.ConnectionStrings();
    const QString strings[] = {first, second};
    QString working;
    for (int method = 0; method < 2 && working.isEmpty(); ++method) {
        const QString name = QStringLiteral("VSQL_TryConThread_%1_%2").arg(m_generation).arg(method);
        QString error;
        if (OpenEngineConnection(strings[method], m_config, name, &error)) {
            working = strings[method];
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        } else {
            // method counts from 0, while the log shows 1 or 2.
            emit logLine(clRed, QStringLiteral("  TryCon    连接方法 %1 失败.").arg(method + 1));
            emit logLine(clMedGray, QStringLiteral("  TryCon    连接字符串: ") + strings[method]);
            emit logLine(clMedGray, QStringLiteral("  TryCon    错误  信息: ") + error);
        }
    }
    // Sent after a double failure too, with an empty string; without it the state would stay at
    // testing.
    emit tested(m_generation, working);
}
