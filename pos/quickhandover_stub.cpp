#include "core/prompts.h"
#include "foundation/formregistry.h"
#include "pos/quickhandover.h"

// Placeholder until the hand-over is built.
bool ShowQuickHandOver()
{
    Prompts().Message(TPromptKind::Info, NotAvailableText(QStringLiteral("交班")), QString());
    return false;
}
