#pragma once

// Cooking notes of pending lines: the note as a list of entries, writing it to a line and to
// the same dishes elsewhere on the bill (without a window), and the dialog "菜品备注".
// A note is entries joined with commas; free text is kept in square brackets ("[少辣]").

#include "foundation/baseform.h"
#include "core/globals.h"
#include "core/sqlhelper.h"

#include <QSqlDatabase>
#include <QStringList>

class QListWidget;
class QPushButton;
class QTabBar;
class THouseGrid;
class TKWEdit;

// The entries of a stored note, split at the commas outside square brackets, so free text
// that holds a comma stays one entry.
QStringList SplitLineNote(const QString &note);
QString JoinLineNote(const QStringList &entries);

// Sets the note of the pending line `lineId` of the bill and appends it to the notes of the
// bill's pending lines named in `dishNames`, in one transaction; then the log row. Throws
// "更新 [" + dish + "] 的菜品备注时发生错误!原因:<br>" + reason; nothing is then written.
void SetLineNote(const QString &billId, int lineId, const QString &dishName, const QString &note,
                 const QStringList &dishNames, const QSqlDatabase &db = QSqlDatabase());

// "菜品备注": predefined notes by tab, free text, and the bill's pending dishes to note alike.
class TF_PosFoodMemo : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_PosFoodMemo(QWidget *parent = nullptr);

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
