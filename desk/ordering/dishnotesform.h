#pragma once

// The dialog "菜品备注" over service/foodnotes.h.

#include "service/foodnotes.h"
#include "foundation/baseform.h"

class QListWidget;
class QPushButton;
class QTabBar;
class THouseGrid;
class TKWEdit;

// "菜品备注": predefined notes by tab, free text, and the bill's pending dishes to note alike.
class TDishNotesForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TDishNotesForm(QWidget *parent = nullptr);

    // Fills the lists for the bill; `entries` is the current line's note.
    void Setup(const QString &billId, const QString &dishName, const QStringList &entries);
    QStringList Entries() const;
    // The ticked dishes, as many as fit in 200 characters of list text.
    QStringList TickedNames() const;

    QTabBar *tab_Memo;
    TKWEdit *ed_Find;
    THouseGrid *grd_Memo;
    TKWEdit *ed_Memo;
    QPushButton *bt_AddMemo;
    QListWidget *lbx_Memo;
    QListWidget *lbx_Dishes;
    QPushButton *bt_OK;
    QPushButton *bt_Cancel;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    void SearchNotes();
    void AppendCurrentNote();
    void AddTypedNote();
    void MoveInNotes(int step);

    TQuery m_notes;
};
