#pragma once

// The small lists of the base settings: cancel reasons, departments, duties and cooking notes,
// with their dialogs.

#include "foundation/listpage.h"

class QTabBar;
class TKWEdit;

class TCancelReasonDialog : public TEditDialog {
    Q_OBJECT
public:
    // `uid` 0 adds a reason, any other modifies that row.
    explicit TCancelReasonDialog(int uid = 0, const QString &text = QString(), QWidget *parent = nullptr);
    TKWEdit *KWEdit1 = nullptr; // 消单原因

protected:
    bool Save() override;

private:
    int m_uid;
    QString m_accepted; // the text as long as it fits
};

class TCancelReasonsForm : public TListPage {
    Q_OBJECT
public:
    explicit TCancelReasonsForm(QWidget *parent = nullptr);
    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;

protected:
    void OpenRows(TQuery &query) override;
};

class TDepartmentsForm : public TListPage {
    Q_OBJECT
public:
    explicit TDepartmentsForm(QWidget *parent = nullptr);
    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;

protected:
    void OpenRows(TQuery &query) override;
};

class TDutiesForm : public TListPage {
    Q_OBJECT
public:
    explicit TDutiesForm(QWidget *parent = nullptr);
    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;

protected:
    void OpenRows(TQuery &query) override;
};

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
