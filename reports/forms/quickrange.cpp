/*
 * Builds the menu from a list in which null entries stand for separators, and passes the picked
 * item's preset to the caller's function.
 */
#include "reports/forms/quickrange.h"

#include <QMenu>

QMenu *MakeQuickRangeMenu(QWidget *parent, std::function<void(int preset)> apply)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("QuickMenu"));
    const char *const items[] = {"今天", "昨天", "前天", nullptr, "本周", "上周", "本月", "上月", nullptr, "所有"};
    int preset = 0;
    for (const char *item : items) {
        if (!item) {
            menu->addSeparator();
            continue;
        }
        menu->addAction(QString::fromUtf8(item), menu, [apply, p = preset] { apply(p); });
        // Separators don't count: "本周" gets 3, not 4.
        ++preset;
    }
    return menu;
}
