/*
 * Sets up focus and the flat switch, and puts the library font on the parent when that parent is a
 * window.
 */
#include "controls/kwcontrol.h"

#include "controls/kwcommon.h"

#include <QEvent>

TKWControl::TKWControl(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    giveFormLibraryFont();
}

void TKWControl::SetFlat(bool flat)
{
    if (flat == m_flat)
        return;
    m_flat = flat;
    update();
}

void TKWControl::SetTabStop(bool tabStop)
{
    setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TKWControl::event(QEvent *e)
{
    // A control may be built first and placed on its form later, so the font is offered again
    // here.
    if (e->type() == QEvent::ParentChange)
        giveFormLibraryFont();
    return QWidget::event(e);
}

void TKWControl::giveFormLibraryFont()
{
    QWidget *form = parentWidget();
    if (form && form->isWindow() && !IsKWFont(form->font()))
        form->setFont(KWFont());
}
