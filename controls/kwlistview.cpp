#include "controls/kwlistview.h"

#include "controls/kwcommon.h"

TKWListView::TKWListView(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    SetColumnClick(false);
    ApplyKWViewFrame(this, m_flat, true);
}

void TKWListView::SetFlat(bool flat)
{
    m_flat = flat;
    ApplyKWViewFrame(this, m_flat, true);
}
