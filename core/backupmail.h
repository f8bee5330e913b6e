#pragma once

// Mailing a backup to the restaurant's own mailbox (SysSetup.ini, section Email): a worker
// packs the file, logs in and sends it in one SMTP session, then removes the packed copy.
// The session is always TLS (smtps with SSL, STARTTLS without) with the server's certificate
// checked, so the mailbox password never crosses the network in clear.

#include <QString>
#include <QThread>

// SysSetup.ini [Email] of the program folder.
struct TEmailSettings {
    QString smtp;
    QString Port = QStringLiteral("25");
    bool SSL = false;
    QString EmailAdd;
    QString EmailPassword; // plain here; stored protected
    // A CA certificate file (PEM) trusted besides the system's store, for a mail server with a
    // private certificate; "" for none. Set by hand: WriteEmailSettings leaves it as it is.
    QString CA_File;
};
TEmailSettings ReadEmailSettings();
// Writes the five keys of the mail settings form.
void WriteEmailSettings(const TEmailSettings &settings);

// One mail with one backup file. It runs alone with the values it was given and touches no
// form; a failure is kept in ErrorText() and written as a warning. The backup file itself is
// never deleted.
class TEmail : public QThread {
    Q_OBJECT
public:
    explicit TEmail(QObject *parent = nullptr) : QThread(parent) {}

    void SetHost(const QString &value) { m_host = value; }
    void SetPort(int value) { m_port = value; }
    void SetUser(const QString &value) { m_user = value; }
    void SetPassword(const QString &value) { m_password = value; }
    void SetRecipient(const QString &value) { m_recipient = value; }
    void SetFileName(const QString &value) { m_fileName = value; }
    void SetSSL(bool value) { m_ssl = value; }
    void SetCaFile(const QString &value) { m_caFile = value; }

    // Sends the mail in the calling thread.
    void Execute();
    // "发送邮件时发生错误!原因:..." after a failed Execute, "" after a sent mail.
    const QString &ErrorText() const { return m_errorText; }

protected:
    void run() override { Execute(); }

private:
    QString m_host;
    int m_port = 25;
    QString m_user;
    QString m_password;
    QString m_recipient;
    QString m_fileName;
    bool m_ssl = false;
    QString m_caFile;
    QString m_errorText;
};

// The mail's subject and body.
inline const QString kBackupMailSubject = QStringLiteral("沃岚软件管理软件数据备份");
inline const QString kBackupMailBody = QStringLiteral("数据备份文件在附件中，请及时下载！");

// A mail worker for `file` set up from the mail settings, not started; nullptr when no server
// or no address is set. A port that is not a number throws std::invalid_argument.
TEmail *NewBackupMail(const QString &file);
// Mails `file` on a worker when a server and an address are set; otherwise nothing happens.
// A port that is not a number throws std::invalid_argument.
void SendBackupMail(const QString &file);
// Waits until every mail worker has finished; the program calls it on its way out.
void WaitForBackupMails();
