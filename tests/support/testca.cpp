/*
 * Makes a certificate authority and server certificates by running the openssl command on files in
 * a temporary folder. The constructor writes the CA's key and certificate, which issue then uses
 * to sign. Every step goes through one helper that throws on failure, so a later step never works
 * on the output of a failed one.
 */
#include "tests/support/testca.h"

#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace {

// With -nodes the key is written unencrypted, so openssl asks for no passphrase.
const QStringList kNewKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                          QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes")};

} // namespace

TestCa::TestCa()
{
    openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + kNewKey
            + QStringList{QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"),
                          QStringLiteral("/CN=Hall test CA"), QStringLiteral("-keyout"), m_folder.filePath("ca.key"),
                          QStringLiteral("-out"), certificateFile()});
}

// The files are named after `name`, so issuing the same name again overwrites the earlier pair.
TestCa::Server TestCa::issue(const QString &name, const QString &altNames)
{
    const Server server{m_folder.filePath(name + ".pem"), m_folder.filePath(name + ".key")};
    const QString request = m_folder.filePath(name + ".csr");
    const QString extensions = m_folder.filePath(name + ".ext");
    QFile ext(extensions);
    if (!ext.open(QIODevice::WriteOnly) || ext.write(("subjectAltName=" + altNames + "\n").toUtf8()) < 0)
        throw std::runtime_error("cannot write " + extensions.toStdString());
    ext.close();
    openssl(QStringList{QStringLiteral("req")} + kNewKey
            + QStringList{QStringLiteral("-subj"), "/CN=" + name, QStringLiteral("-keyout"), server.key,
                          QStringLiteral("-out"), request});
    openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request, QStringLiteral("-CA"),
             certificateFile(), QStringLiteral("-CAkey"), m_folder.filePath("ca.key"),
             QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("30"),
             QStringLiteral("-extfile"), extensions, QStringLiteral("-out"), server.certificate});
    return server;
}

void TestCa::openssl(const QStringList &arguments) const
{
    QProcess process;
    process.setWorkingDirectory(m_folder.path());
    process.start(QStringLiteral("openssl"), arguments);
    // A command that can't be started, runs past 60 seconds, crashes or returns nonzero ends in
    // the same exception, named by its subcommand, such as "req".
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("openssl " + arguments.first().toStdString()
                                 + " failed: " + process.readAllStandardError().toStdString());
}
