#pragma once

// Mailing a backup to the restaurant's own mailbox (SysSetup.ini, section Email): a worker
// packs the file, logs in and sends it in one SMTP session, then removes the packed copy.

#include <QString>
#include <QThread>

// SysSetup.ini [Email] of the program folder.
struct TEmailSettings {
    QString smtp;
    QString Port = QStringLiteral("25");
    bool SSL = false;
    QString EmailAdd;
    QString EmailPassword; // plain here; stored protected
};
TEmailSettings ReadEmailSettings();
void WriteEmailSettings(const TEmailSettings &settings);

// One mail with one backup file. It runs alone with the values it was given and reports
// nothing; the backup file itself is never deleted.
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

    // Sends the mail in the calling thread.
    void Execute();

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
};

// The mail's subject and body.
inline const QString kBackupMailSubject = QStringLiteral("沃岚软件管理软件数据备份");
inline const QString kBackupMailBody = QStringLiteral("数据备份文件在附件中，请及时下载！");

// Mails `file` on a worker when a server and an address are set; otherwise nothing happens.
// A port that is not a number throws std::invalid_argument.
void SendBackupMail(const QString &file);
// Waits until every mail worker has finished; the program calls it on its way out.
void WaitForBackupMails();
