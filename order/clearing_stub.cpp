#include "core/prompts.h"
#include "foundation/formregistry.h"
#include "order/clearing.h"

// Placeholder until the closing form is built.
void ShowClearing(int mode)
{
    Prompts().Message(TPromptKind::Info, NotAvailableText(mode == 2 ? QStringLiteral("日结") : QStringLiteral("交班")),
                      QString());
}
