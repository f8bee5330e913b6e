#include "core/prompts.h"
#include "foundation/formregistry.h"
#include "touchpay/scanpay.h"
#include "touchpay/tenders.h"

// Placeholders until the dialogs are built: each tells the person it is not available.
namespace {
bool NotYet(const QString &caption)
{
    Prompts().Message(TPromptKind::Info, NotAvailableText(caption), QString());
    return false;
}
} // namespace

bool ShowCashPad(TCashPadMode, Money, TTenderSet &) { return NotYet(QStringLiteral("现金")); }
bool ShowCardPay(TCardPayMode, Money, TTenderSet &) { return NotYet(QStringLiteral("储值卡")); }
bool ShowOnAccount(Money, TTenderSet &) { return NotYet(QStringLiteral("挂账")); }
bool ShowScanPay(const TScanPayRequest &, TScanPayResult &) { return NotYet(QStringLiteral("扫码支付")); }
