/*
 * Supplies the common commands of the member lists on top of TListPage and leaves the rows to the
 * derived form's OpenRows. The constructor adds what each list has; a derived constructor then
 * calls the protected helpers to drop the refresh, add a search line or add printing. Searching
 * has no path of its own: Enter and the query button call Reload, as the refresh command does.
 */
#include "members/memberlistpage.h"

#include "controls/kwedit.h"
#include "controls/kwpngbutton.h"
#include "core/prompts.h"
#include "core/rights.h"
#include "reports/dmreports.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

bool MemberActionAllowed(int position)
{
    if (HasMemberRight(position))
        return true;
    ShowTipBox(kRightsRefusedText);
    return false;
}

namespace {

// DropRefresh finds the menu entry by this text, so both uses must share one constant, inner
// spaces included.
const QString kRefreshEntry = QStringLiteral("刷         新");

} // namespace

TMemberListPage::TMemberListPage(const QString &caption, const QString &gridName, QWidget *parent)
    : TListPage(caption, gridName, parent)
{
    KWPNGButton4 = AddCommand(QStringLiteral("刷新"), QStringLiteral("KWPNGButton4"), QString(), [this] { Reload(); });
    KWPNGButton8 = AddCommand(QStringLiteral("关闭"), QStringLiteral("KWPNGButton8"), QString(), [this] { close(); });
    KWPNGButton8->setVisible(false);
    SetMenuCaptions(QStringLiteral("添         加"), QStringLiteral("修         改"), QStringLiteral("删         除"));
    auto *columns = new QAction(QStringLiteral("设置显示列"), PopupMenu1);
    connect(columns, &QAction::triggered, this, [this] { ChooseGridColumns(cxGrid1); });
    // Puts the column entry on top. For an empty menu value(0) is null, and insertAction then
    // appends.
    PopupMenu1->insertAction(PopupMenu1->actions().value(0), columns);
    PopupMenu1->addAction(kRefreshEntry, this, [this] { Reload(); });
}

void TMemberListPage::DropRefresh()
{
    // The button is hidden, not deleted, so the pointer stays valid; the search line can still
    // call Reload.
    KWPNGButton4->setVisible(false);
    for (QAction *a : PopupMenu1->actions())
        if (a->text() == kRefreshEntry)
            a->setVisible(false);
}

QHBoxLayout *TMemberListPage::AddSearchLine(const QString &caption)
{
    auto *line = new QHBoxLayout;
    KWEdit1 = new TKWEdit(this);
    KWEdit1->setObjectName(QStringLiteral("KWEdit1"));
    btnQuery = new QPushButton(QStringLiteral("查询"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    btnQuery->setAutoDefault(false);
    line->addWidget(new QLabel(caption, this));
    line->addWidget(KWEdit1, 1);
    line->addWidget(btnQuery);
    // Index 1 places the line after the first item of Body.
    Body->insertLayout(1, line);
    RunOnEnter(KWEdit1, [this] { Reload(); });
    connect(btnQuery, &QPushButton::clicked, this, [this] { Reload(); });
    return line;
}

void TMemberListPage::AddPrintButton(std::function<void(bool preview)> print)
{
    PrintMenu = new QMenu(this);
    PrintMenu->setObjectName(QStringLiteral("PrintMenu"));
    // The lambdas hold their own copies of print, so it may outlive the caller's function object,
    // but whatever it refers to must live as long as the menu.
    PrintMenu->addAction(QStringLiteral("打印预览"), this, [print] { print(true); });
    PrintMenu->addAction(QStringLiteral("模板设置"), this, [print] { print(false); });
    // The lambda captures this and reads btnPrint at the click, since the member is assigned only
    // after AddCommand returns. The menu opens at the button's lower left corner.
    btnPrint = AddCommand(QStringLiteral("打印"), QStringLiteral("btnPrint"), QString(),
                          [this] { PrintMenu->popup(btnPrint->mapToGlobal(QPoint(0, btnPrint->height()))); });
}

void TMemberListPage::CloseButtonLast()
{
    // Commands added after the constructor land behind the close button, so call this after the
    // last of them. Removing a widget from a layout does not delete it.
    Toolbar->removeWidget(KWPNGButton8);
    Toolbar->addWidget(KWPNGButton8);
}

void TMemberListPage::PrintList(const QString &file, bool preview)
{
    // The designer needs no data, so this comes before the row check and a template can be edited
    // while the list is empty.
    if (!preview) {
        DesignReport(file);
        return;
    }
    if (!HasRow())
        return;
    ReportingFailure([&] {
        // The report gets a query of its own, opened by the derived form's OpenRows, so the grid's
        // rows are not touched. It must stay alive until RunReport returns.
        TQuery query;
        OpenRows(query);
        RunReport(file, QString(), QString(), query, true);
    });
}
