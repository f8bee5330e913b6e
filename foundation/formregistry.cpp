/*
 * Keeps one table for the whole program from a form's class name to the way it is run.
 * Registration fills in a launcher, a factory or both under a name, and when the form is run the
 * launcher comes before the factory.
 */
#include "foundation/formregistry.h"

#include "foundation/baseform.h"
#include "core/prompts.h"

#include <QHash>

#include <memory>

namespace {

struct TFormEntry {
    std::function<void()> Launcher;
    TFormFactory Make;
};

QHash<QString, TFormEntry> &Forms()
{
    // Built on first use, so a registration made during static initialisation already finds it.
    static QHash<QString, TFormEntry> forms;
    return forms;
}

} // namespace

QString NotAvailableText(const QString &caption)
{
    return QStringLiteral("[%1] 功能暂未提供！").arg(caption);
}

void RegisterForm(const QString &className, std::function<void()> launcher)
{
    Forms()[className].Launcher = std::move(launcher);
}

void RegisterFormClass(const QString &className, TFormFactory make)
{
    Forms()[className].Make = std::move(make);
}

TFormFactory RegisteredFormClass(const QString &className)
{
    // value() gives an empty entry for an unknown name and, unlike [], adds none.
    return Forms().value(className).Make;
}

void RunRegisteredForm(const QString &className, const QString &caption)
{
    // A copy, so a launcher that changes the table while it runs does not disturb this entry.
    const TFormEntry entry = Forms().value(className);
    if (entry.Launcher) {
        entry.Launcher();
    } else if (entry.Make) {
        const std::unique_ptr<TBaseForm> form(entry.Make());
        form->exec();
    } else {
        ShowTipBox(NotAvailableText(caption));
    }
}
