#include "core/prompts.h"
#include "foundation/formregistry.h"
#include "order/reckonsys.h"

// Placeholder until the cashier is built.
void ShowReckonSys()
{
    Prompts().Message(TPromptKind::Info, NotAvailableText(QStringLiteral("收银")), QString());
}
