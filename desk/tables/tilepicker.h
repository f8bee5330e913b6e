#pragma once

// What the table and bill pickers (desk/tables/tablepicker.h, desk/tables/tablebillpicker.h)
// share: tiles laid out and painted as the tile panels. A click or the arrow keys choose a tile;
// each picker keeps its chosen tile to itself, so the main window's selection stays where it was.

#include "desk/map/tilepanel.h"
#include "foundation/baseform.h"

#include <QString>
#include <QStringList>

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
