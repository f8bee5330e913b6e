/*
 * Runs the mail server as a Python child process for as long as the object lives. The constructor
 * hands it the folder, the login and, over TLS, a freshly issued certificate, then waits for its
 * port. The destructor ends the process, and authLog reads what it left in the folder.
 */
#include "tests/support/smtpsink.h"

#include <QFile>

#include <stdexcept>

SmtpSink::SmtpSink(const QString &user, const QString &password, Security security, const QString &altNames)
{
    QStringList arguments{QStringLiteral(SMTP_SINK_PY), m_folder.path(), user, password};
    if (security != Security::Plain) {
        const TestCa::Server server = m_ca.issue(QStringLiteral("mail"), altNames);
        arguments << (security == Security::StartTls ? QStringLiteral("--starttls") : QStringLiteral("--tls"))
                  << server.certificate << server.key;
    }
    // The system's Python carries aiosmtpd, whatever else is first on the PATH.
    const QString python =
        QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    m_server.start(python, arguments);
    // The first output is the port line, so a client has a port to use once the constructor
    // returns.
    if (!m_server.waitForReadyRead(30000))
        throw std::runtime_error("the SMTP server did not start: " + m_server.readAllStandardError().toStdString());
    m_port = QString::fromLatin1(m_server.readLine()).trimmed();
}

SmtpSink::~SmtpSink()
{
    // End of input comes first; the process is killed only if it still runs after 30 seconds.
    m_server.closeWriteChannel();
    if (!m_server.waitForFinished(30000))
        m_server.kill();
}

QByteArray SmtpSink::authLog() const
{
    QFile f(m_folder.filePath(QStringLiteral("auth.log")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
