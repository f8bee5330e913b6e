/*
 * Sets up a flat table: no branch marks, no expanding, no header clicks.
 */
#include "controls/kwlistview.h"

#include "controls/kwcommon.h"

TKWListView::TKWListView(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    SetColumnClick(false);
    ApplyKWViewFrame(this, true, true);
}
