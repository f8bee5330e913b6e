/*
 * Creates a system user with a random name when run as root, and runs programs as that user
 * through runuser. The constructor sets the ready flag only once useradd has succeeded and the uid
 * has been looked up, and the destructor removes the user only if that flag is set. Callers
 * therefore check readiness before they start anything.
 */
#include "tests/dbtool/otheraccount.h"

#include <QRandomGenerator>

#include <pwd.h>
#include <unistd.h>

OtherAccount::OtherAccount()
{
    m_name = QStringLiteral("hallother%1").arg(QRandomGenerator::global()->bounded(100000, 999999));
    if (::geteuid() != 0)
        return;
    QProcess add;
    add.start(QStringLiteral("useradd"), {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                                          QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"), m_name});
    if (!add.waitForFinished(30000) || add.exitCode() != 0)
        return;
    if (const passwd *pw = ::getpwnam(m_name.toLocal8Bit().constData())) {
        m_uid = pw->pw_uid;
        m_ready = true;
    }
}

OtherAccount::~OtherAccount()
{
    if (m_ready)
        QProcess::execute(QStringLiteral("userdel"), {m_name});
}

void OtherAccount::start(QProcess &process, const QString &program, const QStringList &arguments) const
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The root folder is open to every account, while the test's current folder may not be.
    process.setWorkingDirectory(QStringLiteral("/"));
    process.start(QStringLiteral("runuser"),
                  QStringList{QStringLiteral("-u"), m_name, QStringLiteral("--"), program} + arguments);
}

bool OtherAccount::python(const QString &code, const QStringList &arguments, QString *output) const
{
    QProcess p;
    start(p, QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), code} + arguments);
    // A program that cannot start or runs past 30 seconds counts as failed, but its output so far
    // is still handed over.
    const bool finished = p.waitForFinished(30000);
    *output = QString::fromUtf8(p.readAll()).trimmed();
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
