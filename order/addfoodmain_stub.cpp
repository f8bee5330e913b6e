/*
 * Shows a notice that the function is not available for both entry points; no bill is loaded and
 * the dishes keep their marks.
 */
#include "core/prompts.h"
#include "foundation/formregistry.h"
#include "order/addfoodmain.h"

// Placeholder until the order screen is built.
void ShowTableOrder(const QString &)
{
    Prompts().Message(TPromptKind::Info, NotAvailableText(QStringLiteral("点菜")), QString());
}

void ShowPendingDishes(const QString &, const QList<TDish *> &)
{
    Prompts().Message(TPromptKind::Info, NotAvailableText(QStringLiteral("查看")), QString());
}
