/*
 * Creates a push button with its object name set and auto-default off.
 */
#include "controls/kwbutton.h"

TKWButton *FormButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new TKWButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}
