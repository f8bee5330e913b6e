/*
 * Fetches the about server's page over plain HTTP and turns its markers into a result record.
 * Start sends the request and returns; Finished later checks the reply, passes the body to
 * ParseAboutPage and emits done. The size cap and the time limit work by aborting the reply, so
 * they too end in Finished and give a result with Success false. BalloonText takes no part in the
 * fetch.
 */
#include "dbtool/aboutpage.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

// The cookie the build sends to its about server.
const char kAboutCookie[] = "HallDbTool=1";

} // namespace

QString BalloonText(const QString &message)
{
    QString text = message;
    text.replace(QLatin1Char('<'), QChar(0xFF1C))
        .replace(QLatin1Char('>'), QChar(0xFF1E))
        .replace(QLatin1Char('&'), QChar(0xFF06));
    return text;
}

// The search for the end begins after the start marker, so the two cannot share a character: with
// "[/" and "/]", the text "[/]" gives nothing.
QString ExtractBetween(const QString &text, const QString &start, const QString &end)
{
    const qsizetype from = text.indexOf(start, 0, Qt::CaseInsensitive);
    if (from < 0)
        return {};
    const qsizetype begin = from + start.size();
    const qsizetype to = text.indexOf(end, begin, Qt::CaseInsensitive);
    return to < 0 ? QString() : text.mid(begin, to - begin);
}

// Success is set whatever the page holds: with both markers missing, the result is the host as
// WebAddress, about:blank as AboutAddress and an empty Message.
TAboutResult ParseAboutPage(const QString &body, const QString &host)
{
    TAboutResult r;
    r.Success = true;
    const QString title = ExtractBetween(body, QStringLiteral("<title>[/"), QStringLiteral("/]"));
    const QString description =
        ExtractBetween(body, QStringLiteral("<meta name=\"description\" content=\"[/"), QStringLiteral("/]"));
    if (title.startsWith(u'@')) {
        r.WebAddress = title.mid(1);
    } else {
        r.WebAddress = host;
        r.Message = title;
    }
    if (description.startsWith(u'@')) {
        r.AboutAddress = description.mid(1);
    } else {
        r.AboutAddress = QStringLiteral("about:blank");
        r.Message = description;
    }
    r.WebAddress = r.WebAddress.left(40);
    r.AboutAddress = r.AboutAddress.left(80);
    return r;
}

TGetABout::TGetABout(const QString &host, int port, QObject *parent, int limitMs)
    : QObject(parent), m_host(host), m_port(port), m_limitMs(limitMs), m_network(new QNetworkAccessManager(this))
{
    m_network->setProxy(QNetworkProxy::NoProxy); // straight to the about host, nowhere else
}

void TGetABout::Start()
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_host);
    url.setPort(m_port);
    url.setPath(QStringLiteral("/"));
    if (m_host.isEmpty() || !url.isValid()) {
        // Queued, so done arrives after Start has returned, as it does for a real fetch.
        QMetaObject::invokeMethod(
            this, [this] { emit done({}); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("Accept-Language", "zh-cn");
    request.setRawHeader("User-Agent", "Mozilla/5.0 (compatible; HallDbTool)");
    request.setRawHeader("Cookie", kAboutCookie);
    request.setTransferTimeout(m_limitMs);
    // Only the configured host: no redirect elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // The total is -1 while the length is unknown, so the bytes received are tested too.
        if (received > kMaxBytes || total > kMaxBytes)
            m_reply->abort();
    });
    connect(m_reply, &QNetworkReply::finished, this, &TGetABout::Finished);
    // The transfer time-out only covers silence: a server dripping bytes would hold the page.
    auto *limit = new QTimer(m_reply);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, m_reply, &QNetworkReply::abort);
    limit->start(m_limitMs);
}

void TGetABout::Finished()
{
    m_reply->deleteLater();
    // Redirects are not followed, so a 302 arrives here without a network error and the status
    // test turns it away.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Asks for one byte beyond the cap: a body of exactly 262144 bytes passes, a longer one shows
    // as too large.
    const QByteArray body = m_reply->read(kMaxBytes + 1);
    if (m_reply->error() != QNetworkReply::NoError || status != 200 || body.size() > kMaxBytes) {
        emit done({});
        return;
    }
    emit done(ParseAboutPage(QString::fromUtf8(body), m_host));
}
