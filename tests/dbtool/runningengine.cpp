/*
 * Runs a real engine through the manager's control in a temporary folder and opens SQL connections
 * to it. start() has to succeed before client() or control() is used, as it creates the control
 * and brings up the engine. Lines the control emits gather in log, which logText() joins for
 * searching. The destructor closes the clients, then stops the engine, while the folder still
 * exists.
 */
#include "tests/dbtool/runningengine.h"

#include "core/localengine.h"
#include "core/protectedsettings.h"

#include <QSqlError>
#include <QTest>

RunningEngine::RunningEngine()
{
    // A new "sa" password is stored protected with this folder's own key.
    SetProtectedSettingsKeyPath(folder.path() + QStringLiteral("/protected.key"));
}

RunningEngine::~RunningEngine()
{
    // Clients go first, so none of these sessions is open when the engine is told to stop.
    for (const QString &name : std::as_const(m_clients)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    if (m_control && m_control->State() == esRunning) {
        m_control->Stop();
        (void)QTest::qWaitFor([&] { return m_control->State() == esStopped; }, 30000);
    }
    m_control.reset();
}

bool RunningEngine::start(const QByteArray &adminLines)
{
    if (!folder.isValid())
        return false;
    config = folder.writeConfig(adminLines);
    m_control = std::make_unique<TEngineControl>(config);
    // Connected before OpenBlock() so that lines logged while the block is opened are kept too.
    QObject::connect(m_control.get(), &TEngineControl::logLineAdded,
                     [this](TColor, const QString &line) { log.append(line); });
    if (m_control->OpenBlock() != TEngineBlock::obCreated)
        return false;
    m_control->Start();
    return QTest::qWaitFor([&] { return m_control->State() == esRunning; }, 120000) && m_control->Connected();
}

QSqlDatabase RunningEngine::client(const QString &name, const QString &database, const QString &password)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(folder.port);
    db.setUserName(QStringLiteral("sa"));
    // Only a null password falls back to the stored one; an empty, non-null one is sent as given.
    db.setPassword(password.isNull() ? LocalEnginePassword(folder.path()) : password);
    db.setDatabaseName(database);
    // As the programs connect: TLS with the engine's published certificate, the login bound to it.
    db.setConnectOptions(QStringLiteral("application_name=%1 sslmode=verify-ca channel_binding=require sslrootcert=%2")
                             .arg(name, folder.msde() + QStringLiteral("engine.crt")));
    // The result is not checked here: the caller asks isOpen() or lastError() on the returned
    // connection.
    db.open();
    m_clients << name;
    return db;
}

QString RunningEngine::logText() const
{
    // A continuation starts with a newline and twelve spaces; both are removed, so the text joins
    // without a gap.
    return log.join(u'\n').replace(QStringLiteral("\n") + QString(12, u' '), QString());
}
