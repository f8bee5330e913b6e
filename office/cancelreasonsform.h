#pragma once

// The cancel reasons of the base settings "消单原因", with the reason dialog.

#include "foundation/listpage.h"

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
