/*
 * Shows open bills as tiles in two panels and links or unlinks them by dragging. MouseDown records
 * the pressed tile in m_drag, MouseMove scrolls and highlights the possible target, and MouseUp
 * hands the release to Drop. Drop asks for confirmation, writes through Try and has FillPanels
 * read both panels again, so the tiles follow the database rather than being moved by hand.
 */
#include "desk/tables/linktablesform.h"

#include "desk/tables/linkpanels.h"
#include "controls/kwroomview.h"
#include "service/billguard.h"
#include "desk/deskregistry.h"
#include "service/tablelink.h"
#include "core/lookups.h"
#include "core/prompts.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

#include <functional>

namespace {

// Pixels from the top or bottom of a panel within which a drag scrolls it.
constexpr int kDragScrollBand = 80;

// Runs a write of the link dialog on `bills`; a database error is shown as the program shows
// any. A link changed tells every program of the bills' tables at once: a cashier's list shows
// a group's money on its master as soon as the group is made or taken apart.
template <typename Work>
void Try(Work work, const QStringList &bills)
{
    // Stays false when the write throws, so the other programs are told only after a write that
    // reported a change.
    bool changed = false;
    try {
        changed = work();
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    if (changed)
        NotifyTablesChanged(LinkedTablesText(bills));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TLinkTablesForm

TLinkTablesForm::TLinkTablesForm(QWidget *parent)
    : TBaseForm(parent), sb_Table(NewLinkPanelView(this, QStringLiteral("sb_Table"))),
      sb_Table2(NewLinkPanelView(this, QStringLiteral("sb_Table2"))), Linked(sb_Table), Unlinked(sb_Table2)
{
    // The views are declared ahead of the panels in the class, so they exist by the time Linked
    // and Unlinked are initialised from them. Keep that order.
    setObjectName(QStringLiteral("F_UniteTable"));
    setWindowTitle(QStringLiteral("关联餐台"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("已关联的餐台(拖至右侧取消关联)"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("未关联的餐台(拖至左侧分组或右侧餐台进行关联)"), this), 0, 1);
    grid->addWidget(sb_Table, 1, 0);
    grid->addWidget(sb_Table2, 1, 1);
    setFixedSize(900, 560);

    pop_RefreshTable = new QMenu(this);
    pop_RefreshTable->addAction(QStringLiteral("刷新餐台"));
    pop_Set = new QMenu(this);
    pop_Set->addAction(QStringLiteral("取消并台"));
    pop_Set->addAction(QStringLiteral("设为主餐台"));

    // Both panels share the same handlers. The captured references are to the members Linked and
    // Unlinked, which live as long as the dialog.
    const auto wire = [this](TTilePanel &panel, TTilePanel &other) {
        connect(panel.View, &TKWRoomView::OnMouseDown, this,
                [this, &panel, &other](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) {
                    MouseDown(panel, other, b, p);
                });
        connect(panel.View, &TKWRoomView::OnMouseMove, this,
                [this, &panel](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint p) { MouseMove(panel, p); });
        connect(panel.View, &TKWRoomView::OnMouseUp, this,
                [this, &panel](Qt::MouseButton, Qt::KeyboardModifiers, QPoint p) { MouseUp(panel, p); });
    };
    wire(Linked, Unlinked);
    // The left panel's menu follows its selection.
    sb_Table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sb_Table, &QWidget::customContextMenuRequested, this, [this](QPoint p) {
        (Linked.SelectedTile >= 0 ? pop_Set : pop_RefreshTable)->popup(sb_Table->mapToGlobal(p));
    });
    wire(Unlinked, Linked);
}

void TLinkTablesForm::FillPanels()
{
    // Applies a pending layout first, so the views have their real size when the tiles are put
    // into them.
    layout()->activate();
    TQuery q;
    OpenLinkedBills(q);
    // The marker shows a sub-bill of its table.
    const auto subBill = [](const TQuery &bill) {
        return bill.FieldByName(QStringLiteral("bSubTableID")).AsInteger() != 0;
    };
    Linked.Fill(LinkBillTiles(q, subBill), true);
    // The query object can be used again here because the linked bills have already been turned
    // into tiles.
    OpenUnlinkedBills(q);
    Unlinked.Fill(LinkBillTiles(q, subBill), false);
}

// The panels are filled first, since ViewHeight depends on the tiles. The right panel gets the
// focus only when its tiles do not fit and it has something to scroll.
void TLinkTablesForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    FillPanels();
    if (sb_Table2->ViewHeight() > sb_Table2->viewport()->height())
        sb_Table2->setFocus();
    else
        sb_Table->setFocus();
}

// A press with any button selects, and clears the other panel's selection, so at most one tile is
// selected in the two panels together. Only a left press on a tile starts a drag; any other press
// leaves m_drag empty, which MouseMove and MouseUp take as no drag.
void TLinkTablesForm::MouseDown(TTilePanel &panel, TTilePanel &other, Qt::MouseButton button, QPoint point)
{
    panel.SelectedTile = panel.TileAt(point);
    other.SelectedTile = -1;
    other.Repaint();
    panel.Repaint();
    m_drag = TDrag();
    if (button == Qt::LeftButton && panel.SelectedTile >= 0)
        m_drag = {&panel, panel.SelectedTile};
}

// The test uses the viewport, the part in view, while the point returned is in the whole scrolled
// picture: 50 pixels below the top of a panel scrolled down by 200, y is 250. On nullptr `local`
// is not touched.
TTilePanel *TLinkTablesForm::PanelAt(QPoint global, QPoint &local)
{
    for (TTilePanel *panel : {&Linked, &Unlinked}) {
        QWidget *viewport = panel->View->viewport();
        if (viewport->rect().contains(viewport->mapFromGlobal(global))) {
            local = panel->View->Image()->mapFromGlobal(global);
            return panel;
        }
    }
    return nullptr;
}

// Repaints a panel only if it had a target highlighted, since MouseMove calls this for each move
// outside the panels.
void TLinkTablesForm::ClearDropTargets()
{
    if (Linked.HighlightedGroup >= 0) {
        Linked.HighlightedGroup = -1;
        Linked.Repaint();
    }
    if (Unlinked.HighlightedTile >= 0) {
        Unlinked.HighlightedTile = -1;
        Unlinked.Repaint();
    }
}

void TLinkTablesForm::MouseMove(TTilePanel &panel, QPoint point)
{
    if (!m_drag.From) {
        panel.View->Image()->setCursor(panel.TileAt(point) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    // The press keeps the mouse: the point is on the panel the drag started from.
    QPoint local;
    TTilePanel *over = PanelAt(panel.View->Image()->mapToGlobal(point), local);
    if (!over) {
        ClearDropTargets();
        return;
    }
    // Goes back from the picture to the viewport, because the scroll band is measured from the
    // visible edges. In a viewport 400 pixels high, y under 80 scrolls up and y over 320 scrolls
    // down, one step for each move of the mouse.
    const int y = over->View->Image()->mapTo(over->View->viewport(), local).y();
    QScrollBar *bar = over->View->verticalScrollBar();
    if (y < kDragScrollBand)
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (y > over->View->viewport()->height() - kDragScrollBand)
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // -1 means no target. Only a tile from the right panel can light up a group on the left or
    // another tile on the right. A tile dragged from left to right highlights nothing, though
    // dropping it there does count.
    int group = -1;
    int tile = -1;
    if (over == &Linked && m_drag.From == &Unlinked)
        group = Linked.GroupAt(local);
    if (over == &Unlinked && m_drag.From == &Unlinked) {
        tile = Unlinked.TileAt(local);
        if (tile == m_drag.Tile)
            tile = -1;
    }
    if (group != Linked.HighlightedGroup) {
        Linked.HighlightedGroup = group;
        Linked.Repaint();
    }
    if (tile != Unlinked.HighlightedTile) {
        Unlinked.HighlightedTile = tile;
        Unlinked.Repaint();
    }
}

// Drop reads m_drag, so it is cleared afterwards. A release outside both panels only ends the
// drag.
void TLinkTablesForm::MouseUp(TTilePanel &panel, QPoint point)
{
    if (!m_drag.From)
        return;
    QPoint local;
    TTilePanel *over = PanelAt(panel.View->Image()->mapToGlobal(point), local);
    if (over)
        Drop(*over, local);
    m_drag = TDrag();
    ClearDropTargets();
}

// Reads the tiles on show, so it has to be called before FillPanels replaces them.
QStringList TLinkTablesForm::GroupBills(const QString &master) const
{
    QStringList bills;
    for (const TTableInfo &t : Linked.Tiles)
        if (t.MasterBillNo == master)
            bills << t.BillId;
    return bills;
}

// Three drops count: right to a group on the left attaches the bill to that group, right to
// another tile on the right links the two bills, and left to right unlinks the bill. Others, such
// as one within the left panel, return without a question.
void TLinkTablesForm::Drop(TTilePanel &target, QPoint point)
{
    const TTableInfo dragged = m_drag.From->Tiles.value(m_drag.Tile);
    if (&target == &Linked) {
        const int group = m_drag.From == &Unlinked ? Linked.GroupAt(point) : -1;
        if (group < 0)
            return;
        const QString master = Linked.Groups[group].MasterBillNo;
        // Fetches the master's table for the question. If the master bill is no longer in
        // BillInfo, nothing is asked or written.
        const TQuery m = OpenSqlOn(QSqlDatabase(), QStringLiteral("select bTableID from BillInfo where bID = :id"),
                                   {{QStringLiteral("id"), master}});
        if (m.IsEmpty())
            return;
        if (ShowConfirmDlg(QStringLiteral("确认将餐台 [") + dragged.TableName + QStringLiteral("] 关联至 [")
                           + m.Fields(0).AsString() + QStringLiteral("] 吗?"))
            != prOK)
            return;
        Try([&] { return AttachBillToMaster(master, dragged.BillId); }, GroupBills(master) << dragged.BillId);
        FillPanels();
        return;
    }
    if (m_drag.From == &Unlinked) {
        const int tile = Unlinked.TileAt(point);
        if (tile < 0 || tile == m_drag.Tile)
            return;
        const TTableInfo onto = Unlinked.Tiles[tile];
        if (ShowConfirmDlg(QStringLiteral("确认将餐台 [") + dragged.TableName + QStringLiteral("] 与 [")
                           + onto.TableName + QStringLiteral("] 关联吗?"))
            != prOK)
            return;
        Try([&] { return LinkBills(onto.BillId, dragged.BillId); }, {onto.BillId, dragged.BillId});
    } else if (ShowConfirmDlg(QStringLiteral("确认取消餐台 [") + dragged.TableName + QStringLiteral("] 的关联吗?"))
               == prOK) {
        // The group's bills are gathered from the tiles before the write, so the notice covers the
        // tables of the whole former group, not just the one taken out.
        Try([&] { return UnlinkBill(dragged.BillId); }, GroupBills(dragged.MasterBillNo));
    }
    FillPanels();
}

int LinkTablesCommand()
{
    TLinkTablesForm dialog;
    return dialog.exec();
}

void RegisterTableLinkCommands()
{
    RegisterTableCommand(4, [](const QString &) { return LinkTablesCommand(); });
}
