#pragma once

// The cooking notes of the base settings "菜品备注" (a tab for each kind: tastes, ways of
// cooking, reasons and other notes), with the note dialog.

#include "foundation/listpage.h"

class QTabBar;
class TKWEdit;

class TCookingNoteDialog : public TEditDialog {
    Q_OBJECT
public:
    // An empty `id` adds a note of the kind under the next number.
    TCookingNoteDialog(int kind, const QString &id, const QString &text, const QString &py, QWidget *parent = nullptr);
    TKWEdit *edtID = nullptr;   // 编　号
    TKWEdit *edtMemo = nullptr; // the text
    TKWEdit *edtPY = nullptr;   // 简　码

protected:
    bool Save() override;

private:
    int m_kind;
    bool m_adding;
};

class TCookingNotesForm : public TListPage {
    Q_OBJECT
public:
    explicit TCookingNotesForm(QWidget *parent = nullptr);
    QTabBar *PageControl1 = nullptr;
    int Kind() const;
    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;

protected:
    void OpenRows(TQuery &query) override;
};
