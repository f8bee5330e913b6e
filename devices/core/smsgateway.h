#pragma once

// The SMS gateway: its six calls with their result codes, and the wrapper through which the
// programs reach it. Only one call into the gateway runs at a time (workers send while the
// user-interface thread logs in or asks for the balance).

#include <QString>

#include <memory>

// Result codes shared by the calls.
enum TSmsCode {
    smsOk = 0,
    smsNoSuchUser = 7010,
    smsWrongPassword = 7011,
    smsPartlyRefused = 7061,
    smsNotLoggedIn = 10054,
    smsNetworkError = -1, // what every call answers when no endpoint can be reached
};

class TSmsGateway {
public:
    virtual ~TSmsGateway() = default;

    // Ends the current login.
    virtual void SkLogout() = 0;
    // Logs in at `server` ("host:port", several joined by ";", tried in order): 0 logged in,
    // 7010 no such user, 7011 wrong password, anything else a network failure.
    virtual int SkInit(const QString &server, const QString &user, const QString &password) = 0;
    // 0 with the balance in tenths of a message; 10054 when not logged in.
    virtual int SkQueryAccu(int &balance) = 0;
    // 0 when the text may be sent; otherwise `answer` explains, a refused word standing
    // between its first "(" and the first ")".
    virtual int SkCheckContent(const QString &text, QString &answer) = 0;
    // Sends `text` to every number (one per line); `failedNumbers` holds those not taken.
    virtual int SkMultiSend(const QString &numbers, const QString &text, QString &failedNumbers) = 0;
    virtual int SkModifyPwd(const QString &newPassword) = 0;

    // True when the last call gave the network code because an endpoint could not prove it is
    // the gateway (its certificate failed the check, or it would not speak TLS).
    virtual bool LastCallUntrusted() const { return false; }
};

// The gateway in use: the HTTP client unless a program or tool sets another. Not owned by the
// caller of SetSmsGateway: it takes ownership.
TSmsGateway &SmsGateway();
void SetSmsGateway(std::unique_ptr<TSmsGateway> gateway);

// The wrapper, each call under the one lock. `untrusted` (may be null) tells a login refused
// because an endpoint failed the certificate check.
int SmsLogin(const QString &user, const QString &password, const QString &server, bool *untrusted = nullptr);
int QuerySmsBalance(int &balance);
int SmsCheckContent(const QString &text, QString &answer);
// `message` is set from the code by SmsSendMessage and left unchanged for an unknown code.
int SmsMultiSend(const QString &numbers, const QString &text, QString &failedNumbers, QString &message);
int SmsChangePassword(const QString &newPassword);

// The message of a send result; false (and `message` untouched) for a code it does not know.
bool SmsSendMessage(int code, QString &message);
