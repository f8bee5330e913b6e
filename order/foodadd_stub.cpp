#include "core/prompts.h"
#include "foundation/formregistry.h"
#include "order/foodadd.h"

// Placeholder until the dish ordering screen is built.
void ShowFoodAdd(const QString &, int)
{
    Prompts().Message(TPromptKind::Info, NotAvailableText(QStringLiteral("点菜")), QString());
}
