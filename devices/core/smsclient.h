#pragma once

// The gateway client: speaks HTTPS to the gateway's endpoints (form-encoded requests and
// answers, one connection per call). The account's password crosses the network, so an
// endpoint must prove it is the gateway: its certificate is checked against the system's CA
// store and the CA file of the settings, and one that fails is refused before anything is
// sent. The login lives here: the endpoint that took it, the session it gave and the trust it
// was checked with. Every call has a connect and an answer time-out, so a dead gateway answers
// with the network code within seconds.

#include "devices/core/smsgateway.h"

#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QString>

class TSmsHttpClient : public TSmsGateway {
public:
    explicit TSmsHttpClient(int connectTimeoutMs = 3000, int answerTimeoutMs = 5000);

    void SkLogout() override;
    int SkInit(const QString &server, const QString &user, const QString &password) override;
    int SkQueryAccu(int &balance) override;
    int SkCheckContent(const QString &text, QString &answer) override;
    int SkMultiSend(const QString &numbers, const QString &text, QString &failedNumbers) override;
    int SkModifyPwd(const QString &newPassword) override;
    bool LastCallUntrusted() const override { return m_untrusted; }

    using TFields = QList<QPair<QString, QString>>;

private:
    enum class TPost { answered, unreachable, untrusted };
    // Posts `call` to `endpoint`: unreachable when it cannot be reached or gives no answer in
    // time, untrusted when it fails the certificate check.
    TPost Post(const QString &endpoint, const QString &call, const TFields &fields, TFields &answer) const;
    // A call of the logged-in session; `notLoggedIn` when there is none.
    int SessionCall(const QString &call, TFields fields, TFields &answer, int notLoggedIn);

    int m_connectTimeoutMs;
    int m_answerTimeoutMs;
    QSslConfiguration m_tls;
    QString m_endpoint;
    QString m_token;
    bool m_untrusted = false;
};

// "code" and the other fields of an answer.
QString SmsField(const TSmsHttpClient::TFields &fields, const QString &name);
