#pragma once

// The gateway client: speaks HTTP to the gateway's endpoints (form-encoded requests and
// answers, one connection per call). The login lives here: the endpoint that took it and the
// session it gave. Every call has a connect and an answer time-out, so a dead gateway answers
// with the network code within seconds.

#include "devices/smsgateway.h"

#include <QList>
#include <QPair>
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

    using TFields = QList<QPair<QString, QString>>;

private:
    // Posts `call` to `endpoint`; false when the endpoint cannot be reached or gives no answer
    // in time.
    bool Post(const QString &endpoint, const QString &call, const TFields &fields, TFields &answer) const;
    // A call of the logged-in session; `notLoggedIn` when there is none.
    int SessionCall(const QString &call, TFields fields, TFields &answer, int notLoggedIn) const;

    int m_connectTimeoutMs;
    int m_answerTimeoutMs;
    QString m_endpoint;
    QString m_token;
};

// "code" and the other fields of an answer.
QString SmsField(const TSmsHttpClient::TFields &fields, const QString &name);
