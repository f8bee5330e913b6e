#include "core/backupmail.h"

#include "core/dblink.h"
#include "core/globals.h"
#include "core/inifile.h"
#include "core/packfile.h"
#include "core/protectedsettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPointer>

#include <curl/curl.h>

#include <mutex>
#include <stdexcept>

namespace {

const QString kEmail = QStringLiteral("Email");

QString SysSetupPath()
{
    return gAppPath + QStringLiteral("SysSetup.ini");
}

QList<QPointer<TEmail>> &Workers()
{
    static QList<QPointer<TEmail>> workers;
    return workers;
}

// A header text as an RFC 2047 encoded word.
QByteArray EncodedWord(const QString &text)
{
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// A failed session as the program words it; the refusals that keep the password at home are
// said in its own words, the rest is libcurl's account.
QString MailErrorText(CURLcode code, const char *detail)
{
    QString reason;
    if (code == CURLE_USE_SSL_FAILED)
        reason = QStringLiteral("邮件服务器不提供加密连接(STARTTLS)，邮箱密码不能明文发送。");
    else if (code == CURLE_PEER_FAILED_VERIFICATION)
        reason = QStringLiteral("邮件服务器的证书未通过验证。");
    const QString account = QString::fromUtf8(*detail ? detail : curl_easy_strerror(code));
    return ActionErrorText(QStringLiteral("发送邮件"), reason.isEmpty() ? account : reason + '\n' + account);
}

} // namespace

TEmailSettings ReadEmailSettings()
{
    TIniFile ini(SysSetupPath());
    TEmailSettings s;
    s.smtp = ini.ReadString(kEmail, QStringLiteral("smtp"), QString());
    s.Port = ini.ReadString(kEmail, QStringLiteral("Port"), QStringLiteral("25"));
    s.SSL = ini.ReadBool(kEmail, QStringLiteral("SSL"), false);
    s.EmailAdd = ini.ReadString(kEmail, QStringLiteral("EmailAdd"), QString());
    s.CA_File = ini.ReadString(kEmail, QStringLiteral("CA_File"), QString()).trimmed();
    try {
        s.EmailPassword = UnprotectSetting(ini.ReadString(kEmail, QStringLiteral("EmailPassword"), QString()));
    } catch (const ProtectedSettingError &) {
        s.EmailPassword.clear(); // made under another installation's key: asked for again
    }
    return s;
}

void WriteEmailSettings(const TEmailSettings &settings)
{
    TIniFile ini(SysSetupPath());
    ini.WriteString(kEmail, QStringLiteral("smtp"), settings.smtp);
    ini.WriteString(kEmail, QStringLiteral("Port"), settings.Port);
    ini.WriteBool(kEmail, QStringLiteral("SSL"), settings.SSL);
    ini.WriteString(kEmail, QStringLiteral("EmailAdd"), settings.EmailAdd);
    ini.WriteString(kEmail, QStringLiteral("EmailPassword"), ProtectSetting(settings.EmailPassword));
}

void TEmail::Execute()
{
    // libcurl connects, logs in and sends in one call, so the file is packed first and the
    // packed copy is removed whatever happened.
    const QString attachment = PackFile(m_fileName);
    m_errorText.clear();
    CURL *curl = curl_easy_init();
    if (!curl) {
        m_errorText = MailErrorText(CURLE_FAILED_INIT, "");
    } else {
        const QByteArray url = QStringLiteral("%1://%2:%3")
                                   .arg(m_ssl ? QStringLiteral("smtps") : QStringLiteral("smtp"), m_host)
                                   .arg(m_port)
                                   .toUtf8();
        const QByteArray user = m_user.toUtf8();
        const QByteArray password = m_password.toUtf8();
        const QByteArray from = "<" + user + ">";
        const QByteArray to = "<" + m_recipient.toUtf8() + ">";
        const QByteArray caFile = QFile::encodeName(m_caFile);
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // The password never goes in clear: without SSL from the start the session must turn to
        // TLS with STARTTLS before AUTH, and a server that does not offer it (or a man in the
        // middle who strips it) ends the session there.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // The extra CA replaces libcurl's bundle file only; its CA directory, the system's store,
        // stays trusted.
        if (!caFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
        char error[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
        curl_slist *recipients = curl_slist_append(nullptr, to.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
        // A dead server must not hold the program at its exit for long.
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);

        const QByteArray fromHeader = "From: " + from;
        const QByteArray toHeader = "To: " + to;
        const QByteArray subjectHeader = "Subject: " + EncodedWord(kBackupMailSubject);
        curl_slist *headers = nullptr;
        headers = curl_slist_append(headers, fromHeader.constData());
        headers = curl_slist_append(headers, toHeader.constData());
        headers = curl_slist_append(headers, subjectHeader.constData());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

        curl_mime *mime = curl_mime_init(curl);
        const QByteArray body = kBackupMailBody.toUtf8();
        curl_mimepart *text = curl_mime_addpart(mime);
        curl_mime_data(text, body.constData(), size_t(body.size()));
        curl_mime_type(text, "text/plain; charset=UTF-8");
        curl_mime_encoder(text, "base64");
        const QByteArray filePath = QFile::encodeName(attachment);
        const QByteArray fileName = QFileInfo(attachment).fileName().toUtf8();
        curl_mimepart *file = curl_mime_addpart(mime);
        curl_mime_filedata(file, filePath.constData());
        curl_mime_filename(file, fileName.constData());
        curl_mime_type(file, "application/octet-stream");
        curl_mime_encoder(file, "base64");
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);

        const CURLcode code = curl_easy_perform(curl);
        if (code != CURLE_OK)
            m_errorText = MailErrorText(code, error);

        curl_mime_free(mime);
        curl_slist_free_all(headers);
        curl_slist_free_all(recipients);
        curl_easy_cleanup(curl);
    }
    if (attachment != m_fileName)
        QFile::remove(attachment);
    if (!m_errorText.isEmpty())
        qWarning().noquote() << m_errorText;
}

TEmail *NewBackupMail(const QString &file)
{
    const TEmailSettings s = ReadEmailSettings();
    if (s.smtp.isEmpty() || s.EmailAdd.isEmpty())
        return nullptr;
    bool ok = false;
    const int port = s.Port.trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid integer value").arg(s.Port).toStdString());
    static std::once_flag init;
    std::call_once(init, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        if (QCoreApplication::instance())
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &WaitForBackupMails);
    });
    auto *mail = new TEmail(QCoreApplication::instance());
    mail->SetHost(s.smtp);
    mail->SetPort(port);
    mail->SetUser(s.EmailAdd);
    mail->SetRecipient(s.EmailAdd);
    mail->SetPassword(s.EmailPassword);
    mail->SetFileName(file);
    mail->SetSSL(s.SSL);
    mail->SetCaFile(s.CA_File);
    return mail;
}

void SendBackupMail(const QString &file)
{
    TEmail *mail = NewBackupMail(file);
    if (!mail)
        return;
    QObject::connect(mail, &QThread::finished, mail, &QObject::deleteLater);
    Workers().removeIf([](const QPointer<TEmail> &done) { return done.isNull(); });
    Workers() << mail;
    mail->start();
}

void WaitForBackupMails()
{
    for (const QPointer<TEmail> &mail : Workers())
        if (mail)
            mail->wait();
    Workers().clear();
}
