#include "core/prompts.h"
#include "foundation/formregistry.h"
#include "order/printagain.h"

// Placeholders until the bill view and the reprint list are built.
QString ShowPrintAgain(TPrintAgainMode, bool, const QString &)
{
    Prompts().Message(TPromptKind::Info, NotAvailableText(QStringLiteral("查单")), QString());
    return QString();
}

void ShowAgainPrint()
{
    Prompts().Message(TPromptKind::Info, NotAvailableText(QStringLiteral("重新打印")), QString());
}
