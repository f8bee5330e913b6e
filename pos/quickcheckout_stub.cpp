#include "core/prompts.h"
#include "foundation/formregistry.h"
#include "pos/quickcheckout.h"

// Placeholder until the checkout is built.
bool ShowQuickCheckout(const QList<TSaleLine> &)
{
    Prompts().Message(TPromptKind::Info, NotAvailableText(QStringLiteral("结账")), QString());
    return false;
}
