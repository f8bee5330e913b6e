/*
 * Gives the member lists a shared right check and a base page on top of TF_ListPage. The page's
 * constructor adds the refresh and close commands and extends the pop-up menu, with both refresh
 * entries ending in Reload.
 */
#include "members/memberlists.h"

#include "controls/kwpngbutton.h"
#include "foundation/prompts.h"
#include "foundation/rights.h"

#include <QMenu>

bool MemberActionAllowed(int position)
{
    if (HasMemberRight(position))
        return true;
    ShowTipBox(kRightsRefusedText);
    return false;
}

TMemberListPage::TMemberListPage(const QString &caption, const QString &gridName, QWidget *parent)
    : TF_ListPage(caption, gridName, parent)
{
    KWPNGButton4 = AddCommand(QStringLiteral("刷新"), QStringLiteral("KWPNGButton4"), QString(), [this] { Reload(); });
    KWPNGButton8 = AddCommand(QStringLiteral("关闭"), QStringLiteral("KWPNGButton8"), QString(), [this] { close(); });
    // Hidden from the start, so a page that should offer closing has to make it visible itself.
    KWPNGButton8->setVisible(false);
    SetMenuCaptions(QStringLiteral("添         加"), QStringLiteral("修         改"), QStringLiteral("删         除"));
    auto *columns = new QAction(QStringLiteral("设置显示列"), PopupMenu1);
    connect(columns, &QAction::triggered, this, [this] { ChooseGridColumns(cxGrid1); });
    // Inserting before the first action puts the column entry on top; with an empty menu value(0)
    // is null and the entry is appended.
    PopupMenu1->insertAction(PopupMenu1->actions().value(0), columns);
    PopupMenu1->addAction(QStringLiteral("刷         新"), this, [this] { Reload(); });
}
