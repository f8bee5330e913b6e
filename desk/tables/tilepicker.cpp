/*
 * Wires a table edit, a scrolling tile view and two buttons into one dialog. Mouse and keys end in
 * ChooseTile, Confirm or Cancel; the last two are left to the derived picker, which decides what
 * accepting a tile means. Panel holds both the tiles and the chosen index, so ShowTiles has to
 * fill it before there is anything to choose.
 */
#include "desk/tables/tilepicker.h"
#include "core/searchtext.h"

#include "controls/kwedit.h"
#include "controls/kwroomview.h"
#include "service/billguard.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

TTilePicker::TTilePicker(QWidget *parent) : TBaseForm(parent), Panel(nullptr)
{
    resize(760, 520);
    ed_Table = new TKWEdit(this);
    ed_Table->setObjectName(QStringLiteral("ed_Table"));
    sb_Table = new TKWRoomView(this);
    sb_Table->setObjectName(QStringLiteral("sb_Table"));
    const QColor back = kMapBackColor;
    // TColor is packed with blue in the high byte and red in the low one, the reverse of QColor's
    // order: red 0x10, green 0x20, blue 0x30 becomes 0x302010.
    sb_Table->SetBackColor(TColor(back.blue() << 16 | back.green() << 8 | back.red()));
    sb_Table->verticalScrollBar()->setSingleStep(qMax(1, gCurTableBox.BoxHeight + gCurTableBox.SpaceY));
    // Panel is constructed before sb_Table exists, so it receives its view here.
    Panel.View = sb_Table;
    bt_OK = new QPushButton(QStringLiteral("确定(PgDn)"), this);
    bt_Cancel = new QPushButton(QStringLiteral("取消(PgUp)"), this);
    connect(bt_OK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(bt_Cancel, &QPushButton::clicked, this, [this] { Cancel(); });
    connect(sb_Table, &TKWRoomView::OnMouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint point) { ChooseTile(Panel.TileAt(point)); });
    connect(sb_Table, &TKWRoomView::OnMouseMove, this, [this](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint point) {
        sb_Table->Image()->setCursor(Panel.TileAt(point) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
    // The double click passes no position on, so Confirm works from ChosenTile, which may be -1.
    connect(sb_Table, &TKWRoomView::OnDblClick, this, [this] { Confirm(); });
}

TTilePicker::~TTilePicker() = default;

// The index is not range-checked: pass -1 or a valid position in Panel.Tiles.
void TTilePicker::ChooseTile(int index)
{
    Panel.SelectedTile = index;
    Panel.Repaint();
    if (index >= 0)
        sb_Table->ensureVisible(Panel.Tiles[index].Rect.Left, Panel.Tiles[index].Rect.Top);
}

void TTilePicker::ShowTiles(const QList<TTableInfo> &tiles)
{
    Panel.Fill(tiles, false);
    ChooseTile(tiles.isEmpty() ? -1 : 0);
}

void TTilePicker::FormKeyDown(QKeyEvent *event)
{
    const int count = static_cast<int>(Panel.Tiles.size());
    int step = 0;
    switch (event->key()) {
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        Confirm();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_Escape:
        event->accept();
        Cancel();
        return;
    case Qt::Key_Control:
        event->accept();
        ed_Table->setFocus();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up: step = -1; break;
    case Qt::Key_Right:
    case Qt::Key_Down: step = 1; break;
    default: TBaseForm::FormKeyDown(event); return;
    }
    event->accept();
    // With nothing chosen (-1) either direction lands on tile 0, and at the ends the choice stays
    // put. An empty panel is skipped because the upper bound would be -1, below the lower one.
    if (count > 0)
        ChooseTile(qBound(0, ChosenTile() + step, count - 1));
}
