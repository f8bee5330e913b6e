#pragma once

// A mailbox on loopback: the SMTP server of tests/support/smtpsink.py (aiosmtpd with
// AUTH LOGIN for one user), running while the object lives.

#include "tests/support/testca.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class SmtpSink {
public:
    enum class Security {
        StartTls,    // offers STARTTLS and takes AUTH only after it
        ImplicitTls, // TLS from the first byte (smtps)
        Plain,       // no STARTTLS offered, as when a man in the middle strips it
    };
    static constexpr const char *kLoopbackNames = "IP:127.0.0.1,DNS:localhost";

    // Accepts the login `user` / `password`. Over TLS the server shows a certificate for
    // `altNames` signed by a throwaway CA of its own (caFile()). Throws when the server does
    // not start.
    SmtpSink(const QString &user, const QString &password, Security security = Security::StartTls,
             const QString &altNames = QString::fromLatin1(kLoopbackNames));
    ~SmtpSink();

    const QString &port() const { return m_port; }
    // The CA certificate a client must trust to take this server.
    QString caFile() const { return m_ca.certificateFile(); }
    // Message n (0, 1 ...) as a folder: message.eml, subject.txt, body.txt and attachments.
    QString message(int n) const { return m_folder.filePath(QString::number(n)); }
    // Every login attempt as "MECHANISM ok|refused tls|plain" lines; "" when none was made.
    QByteArray authLog() const;

private:
    QTemporaryDir m_folder;
    TestCa m_ca;
    QProcess m_server;
    QString m_port;
};
