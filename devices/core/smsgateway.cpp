/*
 * Serializes the calls into the SMS gateway and turns send results into messages. One holder keeps
 * the gateway object, an HTTP client until another is set, and one mutex covers both its use by
 * the wrapper functions and its replacement. SmsGateway() takes no lock itself, so a direct caller
 * is outside that protection. The mutex is not recursive: a wrapper that called another one while
 * holding it would deadlock.
 */
#include "devices/core/smsgateway.h"

#include "devices/core/smsclient.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex &GatewayLock()
{
    static QMutex lock;
    return lock;
}

std::unique_ptr<TSmsGateway> &GatewayHolder()
{
    static std::unique_ptr<TSmsGateway> gateway = std::make_unique<TSmsHttpClient>();
    return gateway;
}

} // namespace

TSmsGateway &SmsGateway()
{
    return *GatewayHolder();
}

void SetSmsGateway(std::unique_ptr<TSmsGateway> gateway)
{
    QMutexLocker locker(&GatewayLock());
    // The assignment destroys the previous gateway, so a reference obtained earlier from
    // SmsGateway() dangles from here on.
    GatewayHolder() = std::move(gateway);
}

int SmsLogin(const QString &user, const QString &password, const QString &server, bool *untrusted)
{
    QMutexLocker locker(&GatewayLock());
    SmsGateway().SkLogout();
    const int code = SmsGateway().SkInit(server, user, password);
    // Asked under the same lock as the login, because the answer describes the last call and
    // another thread's call would replace it.
    if (untrusted)
        *untrusted = code == smsNetworkError && SmsGateway().LastCallUntrusted();
    return code;
}

int QuerySmsBalance(int &balance)
{
    QMutexLocker locker(&GatewayLock());
    return SmsGateway().SkQueryAccu(balance);
}

int SmsCheckContent(const QString &text, QString &answer)
{
    QMutexLocker locker(&GatewayLock());
    return SmsGateway().SkCheckContent(text, answer);
}

int SmsMultiSend(const QString &numbers, const QString &text, QString &failedNumbers, QString &message)
{
    int code = 0;
    {
        QMutexLocker locker(&GatewayLock());
        code = SmsGateway().SkMultiSend(numbers, text, failedNumbers);
    }
    // Picking the message needs no gateway, so the lock is already released and the next caller
    // need not wait.
    SmsSendMessage(code, message);
    return code;
}

int SmsChangePassword(const QString &newPassword)
{
    QMutexLocker locker(&GatewayLock());
    return SmsGateway().SkModifyPwd(newPassword);
}

bool SmsSendMessage(int code, QString &message)
{
    const char *text = nullptr;
    switch (code) {
    case 0: text = "发送完成！"; break;
    case 7001: text = "数据校验错误！"; break;
    case 7020: text = "余额不足！"; break;
    case 7035: text = "短信内容无效！"; break;
    case 7061: text = "部分号码或全部号码群发被拒绝！"; break;
    case -10054: text = "用户未登录，请先登录！"; break;
    case -3: text = "发送格式不正确！"; break;
    case -2: text = "号码为空或发送内容为空！"; break;
    case -1: text = "网络错误，或调用组件错误！"; break;
    default: return false;
    }
    message = QString::fromUtf8(text);
    return true;
}
