/*
 * Decides simulated Alipay and WeChat payments from the settings, the form of the pay code and the
 * amount, and logs each attempt. initialization_Pay must run first, because it sets the ready
 * flags that Pay tests; FreeDll clears them, and payments are then refused until the next
 * initialization. Zfb_Pay and Wx_Pay differ only in flag and code pattern, and both end in Pay.
 */
#include "service/tnpaysim.h"

#include "core/gbk.h"
#include "core/globals.h"
#include "core/inifile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

bool Matches(const QByteArray &code, const char *pattern)
{
    // Latin-1 maps each byte to one character, so the pattern counts bytes, and a byte outside
    // ASCII simply fails to match.
    return QRegularExpression(QString::fromLatin1(pattern)).match(QString::fromLatin1(code)).hasMatch();
}

bool HasPrivateKey()
{
    QFile file(PayKeyFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pem = file.readAll();
    return pem.contains("-----BEGIN") && pem.contains("PRIVATE KEY-----");
}

} // namespace

QString TnPaySimLogPath()
{
    return gAppPath + QStringLiteral("TnPay/payments.log");
}

QStringList TnPaySimPayments()
{
    QFile log(TnPaySimLogPath());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // Each record ends in a newline; skipping empty parts drops the empty piece after the last
    // one.
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int TSimTnPay::initialization_Pay()
{
    const TIniFile ini(SysSetupIniPath());
    const QString section = QStringLiteral("TnPay");
    // The ini file holds these values scrambled, so scrambling again yields the plain text. A
    // missing key gives an empty text, which leaves its payment kind not ready.
    auto plain = [&](const char *key) {
        return ScramblePayText(ini.ReadString(section, QString::fromLatin1(key), QString())).trimmed();
    };
    // The settings are read only here, so a change to the ini or key file takes effect at the next
    // initialization. The key file is opened only when the switch and the id have passed.
    m_zfbReady =
        ini.ReadBool(section, QStringLiteral("Zfb"), false) && !plain("Zfb_Appid").isEmpty() && HasPrivateKey();
    m_wxReady = ini.ReadBool(section, QStringLiteral("Wx"), false) && !plain("Wx_APP_ID").isEmpty()
                && !plain("Wx_MCH_ID").isEmpty() && !plain("Wx_KEYID").isEmpty();
    m_initialized = true;
    return 1;
}

int TSimTnPay::Zfb_Pay(const QByteArray &payCode, const QByteArray &orderNo, const QByteArray &operatorName,
                       double amount, qint32 *slot)
{
    return Pay("Zfb_Pay", m_zfbReady, Matches(payCode, "^(2[5-9]|30)[0-9]{14,22}$"), payCode, orderNo, operatorName,
               amount, slot);
}

int TSimTnPay::Wx_Pay(const QByteArray &payCode, const QByteArray &orderNo, const QByteArray &operatorName,
                      double amount, qint32 *slot)
{
    return Pay("Wx_Pay", m_wxReady, Matches(payCode, "^1[0-5][0-9]{16}$"), payCode, orderNo, operatorName, amount,
               slot);
}

int TSimTnPay::FreeDll()
{
    m_initialized = m_zfbReady = m_wxReady = false;
    return 1;
}

int TSimTnPay::Pay(const char *call, bool ready, bool codeOk, const QByteArray &payCode, const QByteArray &orderNo,
                   const QByteArray &operatorName, double amount, qint32 *slot)
{
    const bool paid = m_initialized && ready && codeOk && amount > 0;
    // The caller may pass null for the slot; otherwise it receives the same 1 or 0 as the return
    // value.
    if (slot)
        *slot = paid ? 1 : 0;
    // Opening for append creates a missing file but not a missing folder, so the folder has to
    // come first.
    QDir().mkpath(gAppPath + QStringLiteral("TnPay"));
    QFile log(TnPaySimLogPath());
    // A log that cannot be opened leaves the payment's result unchanged; only its record is
    // missing.
    if (log.open(QIODevice::Append)) {
        const QStringList fields{QString::fromLatin1(call),
                                 FromGbk(orderNo),
                                 FromGbk(payCode),
                                 FromGbk(operatorName),
                                 QString::number(amount, 'f', 2),
                                 paid ? QStringLiteral("1") : QStringLiteral("0")};
        log.write((fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
    }
    return paid ? 1 : 0;
}
