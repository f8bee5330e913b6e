/*
 * Carries out the gateway calls as form posts over TLS, with a fresh socket for each. SkInit must
 * come first: it tries the listed endpoints and keeps the one that accepted the login with its
 * token. The other calls go through SessionCall, which adds that token and turns the outcome of
 * Post into a result code. Post does the connecting, the timing and the reading, and keeps no
 * state itself; the untrusted flag is set by its callers.
 */
#include "devices/core/smsclient.h"

#include "devices/core/smssettingrules.h"

#include <QDeadlineTimer>
#include <QSslSocket>
#include <QUrl>

namespace {

QByteArray EncodeFields(const TSmsHttpClient::TFields &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        // Name and value are both escaped, so a "&", "=" or "+" inside a message text cannot be
        // taken for a separator or a space.
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

TSmsHttpClient::TFields DecodeFields(QByteArray body)
{
    TSmsHttpClient::TFields fields;
    // Plus signs become spaces before the percent codes are decoded, otherwise an escaped plus
    // would be lost too: "1+2%2B3" reads as "1 2+3".
    body.replace('+', ' ');
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const int eq = pair.indexOf('=');
        // Only the first "=" separates, so "k=a=b" gives the value "a=b"; a pair without one is a
        // name with an empty value.
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        fields.append({QUrl::fromPercentEncoding(name), QUrl::fromPercentEncoding(value)});
    }
    return fields;
}

// The system's CA store and the certificates (PEM) of `caFile`, if one is named.
QSslConfiguration TrustOf(const QString &caFile)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> authorities = QSslConfiguration::systemCaCertificates();
    if (!caFile.isEmpty())
        authorities += QSslCertificate::fromPath(caFile, QSsl::Pem);
    tls.setCaCertificates(authorities);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return tls;
}

int CodeOf(const TSmsHttpClient::TFields &answer)
{
    bool ok = false;
    const int code = SmsField(answer, QStringLiteral("code")).toInt(&ok);
    // An answer whose code is not a number counts as a network failure.
    return ok ? code : smsNetworkError;
}

} // namespace

QString SmsField(const TSmsHttpClient::TFields &fields, const QString &name)
{
    // The first field of that name wins; a missing field reads as empty, the same as one sent
    // without a value.
    for (const auto &[key, value] : fields)
        if (key == name)
            return value;
    return QString();
}

TSmsHttpClient::TSmsHttpClient(int connectTimeoutMs, int answerTimeoutMs)
    : m_connectTimeoutMs(connectTimeoutMs), m_answerTimeoutMs(answerTimeoutMs)
{}

TSmsHttpClient::TPost TSmsHttpClient::Post(const QString &endpoint, const QString &call, const TFields &fields,
                                           TFields &answer) const
{
    // The port is required and follows the last colon: "host:8080" splits into "host" and 8080,
    // while "host" alone is unreachable without a connection attempt.
    const int colon = endpoint.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    const QString host = endpoint.left(colon).trimmed();
    const int port = endpoint.mid(colon + 1).trimmed().toInt(&portOk);
    if (colon <= 0 || !portOk || port <= 0 || port > 65535 || host.isEmpty())
        return TPost::unreachable;

    // Nothing is written before the handshake has checked the gateway's certificate and name.
    QSslSocket socket;
    socket.setSslConfiguration(m_tls);
    // One deadline covers both connecting and the handshake: with 3000 ms, a connection that took
    // 1000 leaves the handshake 2000.
    QDeadlineTimer connectDeadline(m_connectTimeoutMs);
    socket.connectToHostEncrypted(host, static_cast<quint16>(port));
    if (!socket.waitForConnected(static_cast<int>(connectDeadline.remainingTime())))
        return TPost::unreachable;
    if (!socket.waitForEncrypted(static_cast<int>(connectDeadline.remainingTime()))) {
        // A handshake that merely ran out of time is unreachable; only a TLS failure reported by
        // the socket counts as untrusted.
        const bool refused =
            socket.error() == QAbstractSocket::SslHandshakeFailedError || !socket.sslHandshakeErrors().isEmpty();
        return refused ? TPost::untrusted : TPost::unreachable;
    }
    const QByteArray body = EncodeFields(fields);
    // The length is counted on the encoded body, in bytes. HTTP/1.0 without keep-alive fits the
    // reading below, which takes the closed connection as the end of the answer.
    QByteArray request = "POST /" + QUrl::toPercentEncoding(call) + " HTTP/1.0\r\nHost: " + host.toUtf8()
                         + "\r\nContent-Type: application/x-www-form-urlencoded; charset=utf-8\r\n"
                         + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    socket.write(request);

    // The gateway closes the connection after its answer.
    QDeadlineTimer deadline(m_answerTimeoutMs);
    QByteArray reply;
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
        else
            socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        reply += socket.readAll();
    }
    // Takes the bytes that came in together with the close, after the loop's last read.
    reply += socket.readAll();
    if (socket.state() == QAbstractSocket::ConnectedState)
        return TPost::unreachable; // no complete answer in time
    const int headerEnd = reply.indexOf("\r\n\r\n");
    // In "HTTP/1.0 200 OK" the status stands at offset 9, three characters long; any other status
    // is treated as no answer.
    if (headerEnd < 0 || !reply.startsWith("HTTP/1.") || reply.mid(9, 3) != "200")
        return TPost::unreachable;
    answer = DecodeFields(reply.mid(headerEnd + 4));
    return SmsField(answer, QStringLiteral("code")).isEmpty() ? TPost::unreachable : TPost::answered;
}

int TSmsHttpClient::SessionCall(const QString &call, TFields fields, TFields &answer, int notLoggedIn)
{
    // Cleared even when nothing is sent, so the flag speaks of the latest call and not of an
    // earlier one.
    m_untrusted = false;
    if (m_token.isEmpty())
        return notLoggedIn;
    fields.prepend({QStringLiteral("token"), m_token});
    const TPost result = Post(m_endpoint, call, fields, answer);
    m_untrusted = result == TPost::untrusted;
    return result == TPost::answered ? CodeOf(answer) : smsNetworkError;
}

void TSmsHttpClient::SkLogout()
{
    TFields answer;
    // The result is ignored: the session is forgotten here even if the gateway cannot be reached.
    if (!m_token.isEmpty())
        SessionCall(QStringLiteral("SkLogout"), {}, answer, smsNotLoggedIn);
    m_token.clear();
    m_endpoint.clear();
}

int TSmsHttpClient::SkInit(const QString &server, const QString &user, const QString &password)
{
    // The old session goes first, so a failed login leaves none behind.
    m_token.clear();
    m_endpoint.clear();
    m_untrusted = false;
    // The CA file is read at each login, so a changed setting takes effect with the next SkInit
    // and not within a running session.
    m_tls = TrustOf(SmsCaFile());
    bool refused = false;
    const TFields fields{{QStringLiteral("user"), user}, {QStringLiteral("password"), password}};
    for (const QString &endpoint : server.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        TFields answer;
        const TPost result = Post(endpoint.trimmed(), QStringLiteral("SkInit"), fields, answer);
        refused = refused || result == TPost::untrusted;
        if (result != TPost::answered)
            continue; // the next endpoint
        const int code = CodeOf(answer);
        if (code == smsOk) {
            m_endpoint = endpoint.trimmed();
            m_token = SmsField(answer, QStringLiteral("token"));
        }
        // Any answered code ends the search, also a rejected login; only an endpoint that gave no
        // usable answer passes the turn to the next. With "a:1;b:2", b is asked only when a fails
        // to answer.
        return code;
    }
    // When no endpoint answers, one that failed the check is what the failure tells.
    m_untrusted = refused;
    return smsNetworkError;
}

int TSmsHttpClient::SkQueryAccu(int &balance)
{
    TFields answer;
    const int code = SessionCall(QStringLiteral("SkQueryAccu"), {}, answer, smsNotLoggedIn);
    // On failure the caller's balance keeps its old value.
    if (code == smsOk)
        balance = SmsField(answer, QStringLiteral("balance")).toInt();
    return code;
}

int TSmsHttpClient::SkCheckContent(const QString &text, QString &answerText)
{
    TFields answer;
    const int code =
        SessionCall(QStringLiteral("SkCheckContent"), {{QStringLiteral("text"), text}}, answer, smsNotLoggedIn);
    // Overwritten on every outcome, so it is empty when the call got no answer.
    answerText = SmsField(answer, QStringLiteral("answer"));
    return code;
}

int TSmsHttpClient::SkMultiSend(const QString &numbers, const QString &text, QString &failedNumbers)
{
    TFields answer;
    // Here the missing login is reported as the negated code, unlike in the other calls.
    const int code =
        SessionCall(QStringLiteral("SkMultiSend"),
                    {{QStringLiteral("numbers"), numbers}, {QStringLiteral("text"), text}}, answer, -smsNotLoggedIn);
    failedNumbers = SmsField(answer, QStringLiteral("failed"));
    return code;
}

int TSmsHttpClient::SkModifyPwd(const QString &newPassword)
{
    TFields answer;
    return SessionCall(QStringLiteral("SkModifyPwd"), {{QStringLiteral("password"), newPassword}}, answer,
                       smsNotLoggedIn);
}
