#pragma once

// The dialog "选择要发送的关联餐台" that ticks the linked tables an order also goes to. The work
// itself is in service/tablelink.h.

#include "desk/map/tilepanel.h"
#include "foundation/baseform.h"

#include <QString>
#include <QStringList>

class QMenu;
class QPushButton;
class TKWRoomView;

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

// Appends the bills ticked among the other open bills of the bill's link group; nothing when
// the bill is not linked, has no other open bill in its group, or the person cancels.
void ChooseLinkedTablesToSend(const QString &billId, QStringList &list);
