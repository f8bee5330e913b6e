/*
 * Links and unlinks open bills by dragging their tiles between two panels, and lets the person
 * tick linked bills as extra targets of an order. In TLinkTablesForm a press records the drag in
 * m_drag, moves scroll the panels and highlight a target, and the release passes to Drop, which
 * asks, writes through the link service and reloads both panels. TSendToLinkedTableForm writes
 * nothing; it only returns the bills ticked. Both forms build their tiles with TilesOf, and the
 * last function registers the link dialog as a table command.
 */
#include "desk/tables/tablelinkforms.h"

#include "controls/kwroomview.h"
#include "service/billguard.h"
#include "desk/deskregistry.h"
#include "service/tablelink.h"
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

// The tiles of the query's bills; `canJoin` sets each tile's marker.
QList<TTableInfo> TilesOf(TQuery &q, const std::function<bool(const TQuery &)> &canJoin)
{
    QList<TTableInfo> tiles;
    // Rewinds first, so the list is complete wherever the query's cursor stood, and leaves the
    // query at its end.
    for (q.First(); !q.Eof(); q.Next()) {
        // The panels' queries differ in what they show: a column a query lacks stays empty.
        const auto field = [&q](const char *name) {
            // Looks the column up before reading it; an absent one yields a default TField instead
            // of a lookup by a name the query does not have.
            return q.FieldIndex(QString::fromLatin1(name)) < 0 ? TField() : q.FieldByName(QString::fromLatin1(name));
        };
        TTableInfo tile;
        tile.BillId = field("bID").AsString();
        // Ids and names are put in upper case for the tiles, so compare them with database values
        // with that in mind.
        tile.TableId = field("bTableID").AsString().toUpper();
        tile.TableName = field("bTableName").AsString().toUpper();
        tile.State = 1;
        const QString mark = field("bUseUnite").AsString();
        tile.LinkMark = mark.isEmpty() ? QStringLiteral("*") : mark;
        tile.MasterBillNo = field("bMDocNo").AsString();
        tile.Guests = field("bManNum").AsInteger();
        tile.Amount = field("bAmount").AsMoney();
        // The callback reads the current row, so it has to run inside the loop, before the cursor
        // moves on.
        tile.CanJoin = canJoin(q);
        tiles << tile;
    }
    return tiles;
}

TKWRoomView *NewPanelView(QWidget *parent, const QString &name)
{
    auto *view = new TKWRoomView(parent);
    view->setObjectName(name);
    const QColor back = kMapBackColor;
    // The view's colour number holds blue in the high byte and red in the low one, the reverse of
    // the usual RGB order. Red 0x12, green 0x34, blue 0x56 becomes 0x563412.
    view->SetBackColor(TColor(back.blue() << 16 | back.green() << 8 | back.red()));
    // One scroll step is a third of a tile's height, and at least 1: a height of 90 gives 30,
    // while a height of 2 would divide to 0 and stop the bar from moving. Scrolling during a drag
    // uses the same step.
    view->verticalScrollBar()->setSingleStep(qMax(1, gCurTableBox.BoxHeight / 3));
    return view;
}

// Runs a write of the link dialog; a database error is shown as the program shows any.
template <typename Work>
void Try(Work work)
{
    // The error ends here, so the caller carries on and reloads the panels whether or not the
    // write succeeded.
    try {
        work();
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TLinkTablesForm

TLinkTablesForm::TLinkTablesForm(QWidget *parent)
    : TBaseForm(parent), sb_Table(NewPanelView(this, QStringLiteral("sb_Table"))),
      sb_Table2(NewPanelView(this, QStringLiteral("sb_Table2"))), Linked(sb_Table), Unlinked(sb_Table2)
{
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

    // Connects one panel's mouse signals. The lambdas hold references to the form's own panel
    // members, which outlive this local helper; `other` is the panel whose selection a press
    // clears.
    const auto wire = [this](TTilePanel &panel, TTilePanel &other) {
        connect(panel.View, &TKWRoomView::OnMouseDown, this,
                [this, &panel, &other](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) { MouseDown(panel, other, b, p); });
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
    // Brings the views to their laid-out size before the tiles are placed in them.
    layout()->activate();
    TQuery q;
    OpenLinkedBills(q);
    // The marker shows a sub-bill of its table.
    const auto subBill = [](const TQuery &bill) { return bill.FieldByName(QStringLiteral("bSubTableID")).AsInteger() != 0; };
    // The flag is true only for the left panel, the one whose Groups the drop code reads.
    Linked.Fill(TilesOf(q, subBill), true);
    // The same query object is opened again; that is fine because the first list of tiles was
    // already built in full.
    OpenUnlinkedBills(q);
    Unlinked.Fill(TilesOf(q, subBill), false);
}

void TLinkTablesForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    FillPanels();
    // The wheel and keys should reach the right panel when its tiles do not fit: a content height
    // of 900 in a viewport of 480 gives it the focus, otherwise the left panel gets it.
    if (sb_Table2->ViewHeight() > sb_Table2->viewport()->height())
        sb_Table2->setFocus();
    else
        sb_Table->setFocus();
}

void TLinkTablesForm::MouseDown(TTilePanel &panel, TTilePanel &other, Qt::MouseButton button, QPoint point)
{
    // Any button selects the tile under it, or clears the selection on empty ground. The other
    // panel loses its selection, so at most one tile is selected across both.
    panel.SelectedTile = panel.TileAt(point);
    other.SelectedTile = -1;
    other.Repaint();
    panel.Repaint();
    // Drops whatever an earlier press left behind; a new drag begins only with the left button on
    // a tile.
    m_drag = TDrag();
    if (button == Qt::LeftButton && panel.SelectedTile >= 0)
        m_drag = {&panel, panel.SelectedTile};
}

TTilePanel *TLinkTablesForm::PanelAt(QPoint global, QPoint &local)
{
    for (TTilePanel *panel : {&Linked, &Unlinked}) {
        QWidget *viewport = panel->View->viewport();
        // The hit test uses the viewport, the visible part, while the point returned is relative
        // to the whole scrolled image, which is what TileAt and GroupAt are given. Testing against
        // the image would also match areas scrolled out of sight. When no panel matches, `local`
        // stays unchanged.
        if (viewport->rect().contains(viewport->mapFromGlobal(global))) {
            local = panel->View->Image()->mapFromGlobal(global);
            return panel;
        }
    }
    return nullptr;
}

void TLinkTablesForm::ClearDropTargets()
{
    // Each panel is repainted only if it really had a highlight.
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
    // With no drag under way a move only sets the cursor, a hand over a tile and an arrow
    // elsewhere.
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
    // The scroll bands are measured in the visible viewport, not in the image. With a height of
    // 480, y below 80 scrolls up, y above 400 scrolls down and 80 to 400 does nothing. Each move
    // event gives one step, so a mouse held still does not scroll.
    const int y = over->View->Image()->mapTo(over->View->viewport(), local).y();
    QScrollBar *bar = over->View->verticalScrollBar();
    if (y < kDragScrollBand)
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (y > over->View->viewport()->height() - kDragScrollBand)
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Only a tile from the right panel has a highlighted target: a group on the left, or another
    // tile on the right. A tile dragged from the left leaves both at -1, since unlinking accepts
    // any spot in the right panel.
    int group = -1;
    int tile = -1;
    if (over == &Linked && m_drag.From == &Unlinked)
        group = Linked.GroupAt(local);
    if (over == &Unlinked && m_drag.From == &Unlinked) {
        tile = Unlinked.TileAt(local);
        // A tile cannot be linked with itself, so the dragged one is not a target.
        if (tile == m_drag.Tile)
            tile = -1;
    }
    // Moves arrive in quick succession, so a panel is repainted only when its target changes; -1
    // also takes away the highlight of a target just left.
    if (group != Linked.HighlightedGroup) {
        Linked.HighlightedGroup = group;
        Linked.Repaint();
    }
    if (tile != Unlinked.HighlightedTile) {
        Unlinked.HighlightedTile = tile;
        Unlinked.Repaint();
    }
}

void TLinkTablesForm::MouseUp(TTilePanel &panel, QPoint point)
{
    // No drag was started, for example after a right click or a press on empty ground.
    if (!m_drag.From)
        return;
    QPoint local;
    TTilePanel *over = PanelAt(panel.View->Image()->mapToGlobal(point), local);
    // Drop reads m_drag, so the reset must come after it. Its early returns also lead back here,
    // so a declined or pointless drop is cleaned up in the same way, and a release outside both
    // panels changes nothing.
    if (over)
        Drop(*over, local);
    m_drag = TDrag();
    ClearDropTargets();
}

void TLinkTablesForm::Drop(TTilePanel &target, QPoint point)
{
    // A copy, because the reload at the end replaces the panel's tiles.
    const TTableInfo dragged = m_drag.From->Tiles.value(m_drag.Tile);
    if (&target == &Linked) {
        // Only tiles from the right panel can join a group; a linked tile dropped back on the left
        // gives -1 and is ignored.
        const int group = m_drag.From == &Unlinked ? Linked.GroupAt(point) : -1;
        if (group < 0)
            return;
        const QString master = Linked.Groups[group].MasterBillNo;
        // Fetches the master's table id for the question, and stops quietly if the master bill's
        // row is gone since the panels were filled.
        const TQuery m = OpenSqlOn(QSqlDatabase(), QStringLiteral("select bTableID from BillInfo where bID = :id"),
                                     {{QStringLiteral("id"), master}});
        if (m.IsEmpty())
            return;
        if (ShowConfirmDlg(QStringLiteral("确认将餐台 [") + dragged.TableName + QStringLiteral("] 关联至 [")
                           + m.Fields(0).AsString() + QStringLiteral("] 吗?"))
            != prOK)
            return;
        Try([&] { AttachBillToMaster(master, dragged.BillId); });
        // Reloads even after a failed write, so the panels show what the database holds.
        FillPanels();
        return;
    }
    if (m_drag.From == &Unlinked) {
        const int tile = Unlinked.TileAt(point);
        // Dropping on empty ground or back on the same tile is not a link.
        if (tile < 0 || tile == m_drag.Tile)
            return;
        const TTableInfo onto = Unlinked.Tiles[tile];
        if (ShowConfirmDlg(QStringLiteral("确认将餐台 [") + dragged.TableName + QStringLiteral("] 与 [") + onto.TableName
                           + QStringLiteral("] 关联吗?"))
            != prOK)
            return;
        // The bill dropped onto goes first and the dragged one second; keep that order when
        // changing the call.
        Try([&] { LinkBills(onto.BillId, dragged.BillId); });
    } else if (ShowConfirmDlg(QStringLiteral("确认取消餐台 [") + dragged.TableName + QStringLiteral("] 的关联吗?")) == prOK) {
        // Reached only for a tile dragged from the left panel to the right one; where exactly it
        // lands does not matter.
        Try([&] { UnlinkBill(dragged.BillId); });
    }
    // Also runs when the unlink question is declined, while a declined link returned earlier
    // without a reload.
    FillPanels();
}

int LinkTablesCommand()
{
    TLinkTablesForm dialog;
    // The value is the dialog's own result code, not the number of links made.
    return dialog.exec();
}

// ---------------------------------------------------------------------------------------------
// TSendToLinkedTableForm

TSendToLinkedTableForm::TSendToLinkedTableForm(QWidget *parent)
    : TBaseForm(parent), sb_Table(NewPanelView(this, QStringLiteral("sb_Table"))), Tiles(sb_Table)
{
    setObjectName(QStringLiteral("F_SendBill"));
    setWindowTitle(QStringLiteral("选择要发送的关联餐台"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(sb_Table, 0, 0, 1, 5);
    bt_OK = new QPushButton(QStringLiteral("确定(PgDn)"), this);
    bt_SelectAllAndClose = new QPushButton(QStringLiteral("全选并关闭(PgUp)"), this);
    bt_All = new QPushButton(QStringLiteral("全选(+)"), this);
    bt_NotAll = new QPushButton(QStringLiteral("全不选(-)"), this);
    grid->setColumnStretch(0, 1);
    grid->addWidget(bt_All, 1, 1);
    grid->addWidget(bt_NotAll, 1, 2);
    grid->addWidget(bt_SelectAllAndClose, 1, 3);
    grid->addWidget(bt_OK, 1, 4);
    setFixedSize(600, 400);
    pop_Select = new QMenu(this);
    pop_Select->addAction(QStringLiteral("全    选"));
    pop_Select->addAction(QStringLiteral("全不选"));
    connect(bt_OK, &QPushButton::clicked, this, &QDialog::accept);
    // The ticks have to be set before accept, because the caller reads them once exec has
    // returned.
    connect(bt_SelectAllAndClose, &QPushButton::clicked, this, [this] {
        TickAll(true);
        accept();
    });
    connect(bt_All, &QPushButton::clicked, this, [this] { TickAll(true); });
    connect(bt_NotAll, &QPushButton::clicked, this, [this] { TickAll(false); });
    connect(sb_Table, &TKWRoomView::OnMouseDown, this, [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint p) {
        const int tile = Tiles.TileAt(p);
        if (tile < 0)
            return;
        // A toggle on the tile itself; the repaint makes the new state visible.
        Tiles.Tiles[tile].Selected = !Tiles.Tiles[tile].Selected;
        Tiles.Repaint();
    });
}

bool TSendToLinkedTableForm::Prepare(const QString &billId)
{
    // A blank id or an empty result gives false before any tile is filled, and the caller then
    // skips the dialog.
    if (billId.trimmed().isEmpty())
        return false;
    TQuery q;
    OpenLinkedSendTargets(q, billId);
    if (q.IsEmpty())
        return false;
    const QList<TTableInfo> tiles =
        TilesOf(q, [](const TQuery &bill) { return bill.FieldByName(QStringLiteral("tCanJoin")).AsBoolean(); });
    layout()->activate();
    Tiles.Fill(tiles, false);
    return true;
}

QStringList TSendToLinkedTableForm::Ticked() const
{
    QStringList ids;
    // Collects bill ids, not table ids, so two bills of one table stay distinct.
    for (const TTableInfo &tile : Tiles.Tiles)
        if (tile.Selected)
            ids << tile.BillId;
    return ids;
}

void TSendToLinkedTableForm::TickAll(bool ticked)
{
    for (TTableInfo &tile : Tiles.Tiles)
        tile.Selected = ticked;
    Tiles.Repaint();
    // Takes the focus back from the button just pressed, so the view can go on receiving the keys.
    sb_Table->setFocus();
}

void TSendToLinkedTableForm::FormKeyDown(QKeyEvent *event)
{
    // Stays null for keys without a button, which then go to the base form. Enter confirms just as
    // PgDn does, whichever button has the focus, provided the key reaches this handler.
    QPushButton *button = nullptr;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown:
        button = bt_OK;
        break;
    case Qt::Key_PageUp:
        button = bt_SelectAllAndClose;
        break;
    case Qt::Key_Plus:
        button = bt_All;
        break;
    case Qt::Key_Minus:
        button = bt_NotAll;
        break;
    default:
        break;
    }
    if (!button) {
        TBaseForm::FormKeyDown(event);
        return;
    }
    event->accept();
    button->click();
}

void ChooseLinkedTablesToSend(const QString &billId, QStringList &list)
{
    TSendToLinkedTableForm dialog;
    // Prepare has to run first: it fills the tiles, and its false keeps exec from opening the
    // dialog.
    if (!dialog.Prepare(billId) || dialog.exec() != QDialog::Accepted)
        return;
    list << dialog.Ticked();
}

void RegisterTableLinkCommands()
{
    // The table id handed to the command is ignored, since the dialog loads its linked and
    // unlinked bills without reference to one table.
    RegisterTableCommand(4, [](const QString &) { return LinkTablesCommand(); });
}
