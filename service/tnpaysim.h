#pragma once

// The simulated payment library. initialization_Pay reads SysSetup.ini [TnPay] and
// rsa_private_key.pem as the library would; a payment succeeds when its kind is switched on
// with its merchant settings (Alipay also needs a private key in the key file), the pay code
// has the kind's form (Alipay: 16 to 24 digits starting 25 to 30; WeChat Pay: 18 digits
// starting 10 to 15) and the amount is above 0. Every payment is recorded as one line of
// TnPay/payments.log in the program folder:
//   call, order number, pay code, operator, amount, "1" paid or "0" refused (tab-separated).

#include "service/tnpay.h"

#include <QStringList>

QString TnPaySimLogPath();
// The recorded payments, one line each.
QStringList TnPaySimPayments();

class TSimTnPay : public TTnPay {
public:
    int initialization_Pay() override;
    int Zfb_Pay(const QByteArray &payCode, const QByteArray &orderNo, const QByteArray &operatorName, double amount,
                qint32 *slot) override;
    int Wx_Pay(const QByteArray &payCode, const QByteArray &orderNo, const QByteArray &operatorName, double amount,
               qint32 *slot) override;
    int FreeDll() override;

private:
    int Pay(const char *call, bool ready, bool codeOk, const QByteArray &payCode, const QByteArray &orderNo,
            const QByteArray &operatorName, double amount, qint32 *slot);

    bool m_initialized = false;
    bool m_zfbReady = false;
    bool m_wxReady = false;
};
