#pragma once

// The table and bill pickers: tiles of tables ("复制账单") or of one table's open bills
// ("请选择一个要操作的餐台"), laid out and painted as the tile panels. A click or the arrow
// keys choose a tile; each picker keeps its chosen tile to itself, so the main window's
// selection stays where it was.

#include "desk/map/tilepanel.h"
#include "foundation/baseform.h"

#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class TKWEdit;

// What both pickers share: the tile panel, the edit, OK and Cancel, the keys.
class TTilePicker : public TBaseForm {
    Q_OBJECT
public:
    explicit TTilePicker(QWidget *parent = nullptr);
    ~TTilePicker() override;

    // Chooses the tile (-1: none) and paints the panel again.
    void ChooseTile(int index);
    int ChosenTile() const { return Panel.SelectedTile; }

    TKWEdit *ed_Table;
    QPushButton *bt_OK;
    QPushButton *bt_Cancel;
    TKWRoomView *sb_Table;
    TTilePanel Panel;

protected:
    void FormKeyDown(QKeyEvent *event) override;
    // Fills the panel with the tiles and chooses the first.
    void ShowTiles(const QList<TTableInfo> &tiles);
    virtual void Confirm() = 0;
    virtual void Cancel() = 0;
};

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

class TTableBillPicker : public TTilePicker {
    Q_OBJECT
public:
    explicit TTableBillPicker(QWidget *parent = nullptr);

    QString SourceTableId;
    QString SelectedBillId;
    QString SelectedTableName;

    void FillTiles();

protected:
    void showEvent(QShowEvent *event) override;
    void Confirm() override;
    void Cancel() override;
};
