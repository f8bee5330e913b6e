#pragma once

// The depot list "仓库设置" with its edit dialog.

#include "foundation/listpage.h"

class QLabel;
class TKWComboBox;
class TKWFloatEdit;
class TKWMemo;

class TDepotsForm;

class TDepotDialog : public TEditDialog {
    Q_OBJECT
public:
    // Works on the open depot list: its rows are the duplicate check, and it is read again and
    // positioned after a save. `keeper` is the keeper of the depot modified (chosen, and listed
    // even when stopped).
    explicit TDepotDialog(TDepotsForm *list, const QString &keeper = QString());
    TKWEdit *KWEdit1 = nullptr;         // 仓库编号 (enabled: add; disabled: modify)
    TKWEdit *KWEdit2 = nullptr;         // 仓库名称
    TKWComboBox *KWComboBox1 = nullptr; // 仓 管 员
    TKWMemo *KWMemo1 = nullptr;         // 备    注

protected:
    bool Save() override;

private:
    TDepotsForm *m_list;
};

class TDepotsForm : public TListPage {
    Q_OBJECT
public:
    explicit TDepotsForm(QWidget *parent = nullptr);
    TKWPNGButton *KWPNGButton4 = nullptr; // 关闭

    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;

protected:
    void OpenRows(TQuery &query) override;
};
