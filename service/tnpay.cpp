/*
 * Holds the process's one payment library object, along with the text and path helpers for its
 * settings. TnPay() hands out the object, creating the simulator on demand, and SetTnPay() swaps
 * it.
 */
#include "service/tnpay.h"

#include "service/tnpaysim.h"
#include "core/globals.h"

namespace {

std::unique_ptr<TTnPay> &Library()
{
    static std::unique_ptr<TTnPay> library;
    return library;
}

// The library's mask; letters and digits never scramble to a space or a control character.
constexpr char16_t kPayMask = 0x1F;
constexpr int kPayTextLength = 60;

} // namespace

TTnPay &TnPay()
{
    if (!Library())
        Library() = std::make_unique<TSimTnPay>();
    return *Library();
}

void SetTnPay(std::unique_ptr<TTnPay> library)
{
    // The previous library is destroyed here, so a reference taken earlier from TnPay() must not
    // be used afterwards. A null pointer brings the simulator back at the next TnPay().
    Library() = std::move(library);
}

QString ScramblePayText(const QString &text)
{
    QString result(kPayTextLength, QLatin1Char(' '));
    const int length = std::min<int>(text.size(), kPayTextLength);
    // For example 'A' (0x41) becomes '^' (0x5E), and a second pass turns it back into 'A'.
    for (int i = 0; i < length; ++i)
        result[i] = QChar(static_cast<char16_t>(text.at(i).unicode() ^ kPayMask));
    while (result.endsWith(QLatin1Char(' ')))
        result.chop(1);
    return result;
}

QString SysSetupIniPath()
{
    return gAppPath + QStringLiteral("SysSetup.ini");
}

QString PayKeyFilePath()
{
    return gAppPath + QStringLiteral("rsa_private_key.pem");
}
