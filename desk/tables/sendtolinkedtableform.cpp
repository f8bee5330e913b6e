/*
 * Lets the person tick which linked bills an order is also sent to. ChooseLinkedTablesToSend first
 * calls Prepare, which loads the tiles and decides whether the dialog is worth showing, then runs
 * it and appends what Ticked collects. The ticks live in the Selected flag of the panel's tiles,
 * which mouse clicks and TickAll change and Ticked reads.
 */
#include "desk/tables/sendtolinkedtableform.h"

#include "desk/tables/linkpanels.h"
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

// The view must exist before the panel that is built on it; the members are declared in that
// order, and C++ initialises them by declaration order.
TSendToLinkedTableForm::TSendToLinkedTableForm(QWidget *parent)
    : TBaseForm(parent), sb_Table(NewLinkPanelView(this, QStringLiteral("sb_Table"))), Tiles(sb_Table)
{
    setObjectName(QStringLiteral("F_SendBill"));
    setWindowTitle(QStringLiteral("选择要发送的关联餐台"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(sb_Table, 0, 0, 1, 5);
    bt_OK = new QPushButton(QStringLiteral("确定(PgDn)"), this);
    bt_SelectAllAndClose = new QPushButton(QStringLiteral("全选并关闭(PgUp)"), this);
    bt_All = new QPushButton(QStringLiteral("全选(+)"), this);
    bt_NotAll = new QPushButton(QStringLiteral("全不选(-)"), this);
    // The empty first column takes all spare width, which pushes the four buttons to the right
    // under the view spanning all five columns.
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
    // Ticks before accepting, so Ticked returns every bill whatever was chosen before. PgUp lands
    // here too, so that key confirms and does not cancel.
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
        // Each click flips one tile and leaves the others, so several can be ticked at once.
        Tiles.Tiles[tile].Selected = !Tiles.Tiles[tile].Selected;
        Tiles.Repaint();
    });
}

bool TSendToLinkedTableForm::Prepare(const QString &billId)
{
    if (billId.trimmed().isEmpty())
        return false;
    TQuery q;
    OpenLinkedSendTargets(q, billId);
    if (q.IsEmpty())
        return false;
    // The tile's CanJoin marker comes from the query's tCanJoin column.
    const QList<TTableInfo> tiles =
        LinkBillTiles(q, [](const TQuery &bill) { return bill.FieldByName(QStringLiteral("tCanJoin")).AsBoolean(); });
    // The dialog is not shown yet, so the layout is applied by hand to give the view its final
    // geometry before the tiles are filled in.
    layout()->activate();
    Tiles.Fill(tiles, false);
    return true;
}

QStringList TSendToLinkedTableForm::Ticked() const
{
    QStringList ids;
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
    sb_Table->setFocus();
}

void TSendToLinkedTableForm::FormKeyDown(QKeyEvent *event)
{
    QPushButton *button = nullptr;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown: button = bt_OK; break;
    case Qt::Key_PageUp: button = bt_SelectAllAndClose; break;
    case Qt::Key_Plus: button = bt_All; break;
    case Qt::Key_Minus: button = bt_NotAll; break;
    default: break;
    }
    // Keys without a button keep their base form behaviour; the others are consumed and act
    // exactly like a click.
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
    // The order matters: when Prepare returns false, exec is not evaluated and no empty dialog
    // appears. In both that case and a cancel the list keeps its earlier entries untouched.
    if (!dialog.Prepare(billId) || dialog.exec() != QDialog::Accepted)
        return;
    list << dialog.Ticked();
}
