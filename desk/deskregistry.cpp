#include "desk/deskregistry.h"

#include "foundation/prompts.h"

#include <QHash>

namespace {

QHash<int, TTableCommandRoutine> &TableCommands()
{
    static QHash<int, TTableCommandRoutine> commands;
    return commands;
}

QHash<int, std::function<void()>> &Functions()
{
    static QHash<int, std::function<void()>> functions;
    return functions;
}

} // namespace

void RegisterTableCommand(int code, TTableCommandRoutine routine)
{
    TableCommands().insert(code, std::move(routine));
}

int RunRegisteredTableCommand(int code, const QString &key, const QString &caption)
{
    const auto routine = TableCommands().value(code);
    if (!routine) {
        ShowTipBox(NotAvailableText(caption));
        return 0;
    }
    return routine(key);
}

void RegisterFunction(int code, std::function<void()> launcher)
{
    Functions().insert(code, std::move(launcher));
}

bool HasRegisteredFunction(int code)
{
    return static_cast<bool>(Functions().value(code));
}

void RunRegisteredFunction(int code, const QString &caption)
{
    const auto launcher = Functions().value(code);
    if (launcher)
        launcher();
    else
        ShowTipBox(NotAvailableText(caption));
}

TDeskServices &DeskServices()
{
    static TDeskServices services;
    return services;
}
