#include "core/prompts.h"
#include "foundation/formregistry.h"
#include "order/foodmanage.h"

// Placeholder until sold-out management is built.
void ShowFoodManage()
{
    Prompts().Message(TPromptKind::Info, NotAvailableText(QStringLiteral("沽清")), QString());
}
