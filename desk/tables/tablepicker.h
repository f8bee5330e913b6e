#pragma once

// The table picker: tiles of tables ("复制账单"), narrowed by room.

#include "desk/tables/tilepicker.h"

class QLabel;
class QListWidget;

class TTablePicker : public TTilePicker {
    Q_OBJECT
public:
    explicit TTablePicker(QWidget *parent = nullptr);

    // -1 any state, else only tables in that state.
    int StateFilter = -1;
    QString SelectedTableId;

    QLabel *pl_Title;
    QListWidget *lbx_RoomList;

    // Fills the rooms and the tiles; called on show.
    void Prepare();
    void FillTiles();

protected:
    void showEvent(QShowEvent *event) override;
    void Confirm() override;
    void Cancel() override;

private:
    QStringList m_roomIds;
    bool m_prepared = false;
};
