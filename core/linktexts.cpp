/*
 * Builds the Chinese sentences shown when a database connection cannot be made, breaks, or lacks
 * usable stored settings. For a failed connection the server's text is searched for known English
 * phrases and the first match picks the sentence; the other functions fill an address or a path
 * into a fixed text. No state is kept, and the one side effect is a warning in the log.
 */
#include "core/linktexts.h"

#include "core/datamodule.h"

#include <QDir>

QString ServerAddressText(const QString &host, int port)
{
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

QString LinkFailureText(const TConnectionSettings &settings, const QString &serverText)
{
    const auto has = [&](const char *words) { return serverText.contains(QLatin1String(words), Qt::CaseInsensitive); };
    const QString address = ServerAddressText(settings.host, settings.port);
    QString sentence;
    // Order matters: the first branch that matches wins. A text with "no pg_hba.conf entry" is
    // told as a refused login even if it also speaks of SSL, and a text with none of the phrases
    // gets the general sentence at the end.
    if (has("authentication failed") || has("no password supplied") || has("pg_hba.conf"))
        sentence = QStringLiteral("数据库服务器%1拒绝登录，请检查用户名和密码。");
    else if (has("database") && has("does not exist"))
        sentence = QStringLiteral("数据库服务器%1上没有数据库") + settings.database + QStringLiteral("。");
    else if (has("does not support SSL"))
        // The programs log in over an encrypted connection only: a server without it is told
        // as such, not as a wrong address or password.
        sentence = QStringLiteral(
            "数据库服务器%1没有开启加密连接（SSL），本系统只通过加密连接登录，请在服务器上开启SSL后重试。");
    else if (has("Connection refused"))
        sentence = QStringLiteral("无法连接数据库服务器%1：服务器没有运行，或这个端口没有开放。");
    else if (has("translate host name") || has("Name or service not known") || has("name resolution"))
        sentence = QStringLiteral("找不到数据库服务器%1，请检查服务器地址。");
    else if (has("timeout expired") || has("timed out"))
        sentence = QStringLiteral("连接数据库服务器%1超时，请检查网络和服务器地址。");
    else if (has("No route to host") || has("Network is unreachable"))
        sentence = QStringLiteral("无法到达数据库服务器%1，请检查网络。");
    else if (has("certificate"))
        sentence = QStringLiteral("数据库服务器%1的证书未通过验证。");
    else if (has("too many") || has("connection slots"))
        sentence = QStringLiteral("数据库服务器%1的连接数已满，请关闭不用的站点程序后重试。");
    else if (has("starting up") || has("shutting down") || has("recovery mode"))
        sentence = QStringLiteral("数据库服务器%1正在启动或关闭，请稍后重试。");
    else if (has("closed the connection") || has("connection to server was lost") || has("Connection reset")
             || has("EOF") || has("could not receive data") || has("could not send data")
             || has("terminating connection") || has("terminated abnormally"))
        sentence = QStringLiteral("数据库服务器%1中断了连接，请确认数据库服务器正在运行后重试。");
    else
        sentence = QStringLiteral("无法连接数据库服务器%1，请检查服务器地址、端口、用户名和密码。");
    // The returned sentence leaves out the server's own words, so the log is where the exact cause
    // can still be read.
    qWarning("Cannot connect to %s: %s", qUtf8Printable(address), qUtf8Printable(serverText));
    // Every branch leaves %1 open for this one call: host "db1" and port 5432 put "db1:5432"
    // there.
    return sentence.arg(address);
}

QString ConnectionLostText(const QString &server)
{
    return QStringLiteral("与数据库服务器%1的连接已断开，重新连接没有成功，请确认数据库服务器正在运行后再试。")
        .arg(server);
}

QString ConnectionBrokenText(const QString &server)
{
    return QStringLiteral("与数据库服务器%1的连接中断，请确认数据库服务器正在运行后重试。").arg(server);
}

QString MissingKeyText(const QString &keyFile)
{
    return QStringLiteral("找不到密钥文件%1，保存的数据库密码无法读取，请重新输入密码，测试连接后保存连接。")
        .arg(QDir::toNativeSeparators(keyFile));
}

QString DamagedSettingsText(const QString &file, const QString &section, const QString &key)
{
    // One arg() call with three values fills all places in a single pass, so a "%2" inside the
    // path stays as it is instead of taking the section.
    return QStringLiteral("设置文件%1已损坏：[%2] %3 含有无法识别的字符，无法据此连接数据库。")
        .arg(QDir::toNativeSeparators(file), section, key);
}
