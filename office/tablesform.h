#pragma once

// The tables of the base settings "餐台设置", with the table dialog and the batch of tables.

#include "office/core/floordata.h"
#include "foundation/listpage.h"

class QCheckBox;
class TKWButton;
class TKWComboBox;
class TKWEdit;
class TKWIntEdit;

class TTableDialog : public TEditDialog {
    Q_OBJECT
public:
    // An empty table id adds a table.
    explicit TTableDialog(const TTable &table = {}, QWidget *parent = nullptr);
    TKWComboBox *KWComboBox1 = nullptr; // 所属餐厅 (values: room ids)
    TKWEdit *KWEdit1 = nullptr;         // 餐台编号
    TKWEdit *KWEdit2 = nullptr;         // 餐台名称
    TKWIntEdit *KWIntEdit1 = nullptr;   // 客 位 数
    QCheckBox *CheckBox1 = nullptr;     // 允许拼台
    TKWEdit *edtWaiter = nullptr;       // 服 务 员 (read-only; the chooser fills it)
    TKWButton *btnWaiter = nullptr;
    TKWButton *btnClearWaiter = nullptr; // 清除服务生
    QString WaiterId;
    // Opens the waiter chooser (a test may answer it through the chooser it receives).
    void ChooseWaiter();

protected:
    bool Save() override;

private:
    bool m_adding;
};

class TTablesBatchDialog : public TEditDialog {
    Q_OBJECT
public:
    explicit TTablesBatchDialog(QWidget *parent = nullptr);
    TKWComboBox *KWComboBox1 = nullptr; // 所属餐厅
    TKWEdit *KWEdit1 = nullptr;         // 餐台前缀
    TKWEdit *KWEdit2 = nullptr;         // 餐台范围
    TKWEdit *KWEdit3 = nullptr;         // 至
    TKWIntEdit *KWIntEdit1 = nullptr;   // 客 位 数
    QCheckBox *CheckBox1 = nullptr;     // 允许拼台

protected:
    bool Save() override;
};

class TTablesForm : public TListPage {
    Q_OBJECT
public:
    explicit TTablesForm(QWidget *parent = nullptr);
    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;
    void BatchClick();

protected:
    void OpenRows(TQuery &query) override;
};

// Fills a combo with the rooms by number (name, value the room id), the first selected.
void FillRoomCombo(TKWComboBox *combo);
