#include "core/prompts.h"
#include "foundation/formregistry.h"
#include "order/keypads.h"

// Placeholders until the keypads are built: they answer as a person pressing "×" would.
bool ShowFoodBack(int, const QString &, const QString &)
{
    Prompts().Message(TPromptKind::Info, NotAvailableText(QStringLiteral("退菜")), QString());
    return false;
}

QString &FoodBackResult()
{
    static QString result;
    return result;
}

bool ShowFindTable(int)
{
    Prompts().Message(TPromptKind::Info, NotAvailableText(QStringLiteral("查找")), QString());
    return false;
}

QString &FindTableResult(int mode)
{
    static QString results[5];
    return results[mode >= 1 && mode <= 4 ? mode : 0];
}
