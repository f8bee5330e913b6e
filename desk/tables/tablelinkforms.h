#pragma once

// The link dialog "关联餐台" (linked bills by group on the left, unlinked bills on the right;
// tiles are dragged between them) and the dialog "选择要发送的关联餐台" that ticks the linked
// tables an order also goes to. The work itself is in service/tablelink.h.

#include "desk/map/tilepanel.h"
#include "foundation/baseform.h"

#include <QString>
#include <QStringList>

class QMenu;
class QPushButton;
class TKWRoomView;

class TLinkTablesForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TLinkTablesForm(QWidget *parent = nullptr);
    // Fills both panels from the open bills.
    void FillPanels();

    TKWRoomView *sb_Table;
    TKWRoomView *sb_Table2;
    TTilePanel Linked;
    TTilePanel Unlinked;
    QMenu *pop_RefreshTable;
    QMenu *pop_Set;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // A drag in progress: the panel it started on and its tile.
    struct TDrag {
        TTilePanel *From = nullptr;
        int Tile = -1;
    };
    void MouseDown(TTilePanel &panel, TTilePanel &other, Qt::MouseButton button, QPoint point);
    void MouseMove(TTilePanel &panel, QPoint point);
    void MouseUp(TTilePanel &panel, QPoint point);
    // The panel under a global point and the point in its picture; nullptr for none.
    TTilePanel *PanelAt(QPoint global, QPoint &local);
    void ClearDropTargets();
    void Drop(TTilePanel &target, QPoint point);

    TDrag m_drag;
};

class TSendToLinkedTableForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TSendToLinkedTableForm(QWidget *parent = nullptr);
    // Fills the panel with the other open bills of the bill's link group; false when there is
    // none.
    bool Prepare(const QString &billId);
    // The ticked bills, in tile order.
    QStringList Ticked() const;

    TKWRoomView *sb_Table;
    TTilePanel Tiles;
    QPushButton *bt_OK;
    QPushButton *bt_SelectAllAndClose;
    QPushButton *bt_All;
    QPushButton *bt_NotAll;
    QMenu *pop_Select;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    void TickAll(bool ticked);
};

// Shows the link dialog; its result (it closes with Cancel).
int LinkTablesCommand();
// Appends the bills ticked among the other open bills of the bill's link group; nothing when
// the bill is not linked, has no other open bill in its group, or the person cancels.
void ChooseLinkedTablesToSend(const QString &billId, QStringList &list);

// Registers the table command 4.
void RegisterTableLinkCommands();
