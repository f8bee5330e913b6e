#pragma once

// A mailbox on loopback: the SMTP server of tests/support/smtpsink.py (aiosmtpd with
// AUTH LOGIN for one user), running while the object lives.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class SmtpSink {
public:
    // Accepts the login `user` / `password`; throws when the server does not start.
    SmtpSink(const QString &user, const QString &password);
    ~SmtpSink();

    const QString &port() const { return m_port; }
    // Message n (0, 1 ...) as a folder: message.eml, subject.txt, body.txt and attachments.
    QString message(int n) const { return m_folder.filePath(QString::number(n)); }
    // Every login attempt as "MECHANISM ok|refused" lines; "" when none was made.
    QByteArray authLog() const;

private:
    QTemporaryDir m_folder;
    QProcess m_server;
    QString m_port;
};
