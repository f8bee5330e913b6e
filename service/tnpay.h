#pragma once

// The mobile payment library TnPay (Alipay and WeChat Pay): its four calls behind an
// interface. The merchant settings reach it only through SysSetup.ini [TnPay] and the key
// file "rsa_private_key.pem" in the program folder; the calls carry the payment's own data,
// texts as GBK bytes.

#include <QByteArray>
#include <QString>

#include <memory>

class TTnPay {
public:
    virtual ~TTnPay() = default;
    // Prepares the library (reads the settings); the result is not used.
    virtual int initialization_Pay() = 0;
    // Charges the customer whose pay code was scanned: non-zero when the payment succeeded.
    // The library may write `slot`.
    virtual int Zfb_Pay(const QByteArray &payCode, const QByteArray &orderNo, const QByteArray &operatorName,
                        double amount, qint32 *slot) = 0;
    virtual int Wx_Pay(const QByteArray &payCode, const QByteArray &orderNo, const QByteArray &operatorName,
                       double amount, qint32 *slot) = 0;
    virtual int FreeDll() = 0;
};

// The library in use: the simulator unless a program sets another (taking ownership).
TTnPay &TnPay();
void SetTnPay(std::unique_ptr<TTnPay> library);

// The reversible scramble of the payment ids and key in SysSetup.ini, the format the library
// reads (a peer's format, not protection): each character of the value, at most 60, combined
// with a fixed mask by exclusive or, spaces at the end removed. Applying it twice gives the
// value back.
QString ScramblePayText(const QString &text);

// SysSetup.ini and the key file in the program folder.
QString SysSetupIniPath();
QString PayKeyFilePath();
