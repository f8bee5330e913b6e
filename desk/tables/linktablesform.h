#pragma once

// The link dialog "关联餐台" (linked bills by group on the left, unlinked bills on the right;
// tiles are dragged between them). The work itself is in service/tablelink.h.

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
    // The bills of the linked group of `master` as the left panel shows it.
    QStringList GroupBills(const QString &master) const;

    TDrag m_drag;
};

// Shows the link dialog; its result (it closes with Cancel).
int LinkTablesCommand();
// Registers the table command 4.
void RegisterTableLinkCommands();
