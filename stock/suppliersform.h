#pragma once

// The supplier list "供货商设置", also the purchase documents' supplier picker, with its edit
// dialog.

#include "foundation/listpage.h"

class QLabel;
class TKWComboBox;
class TKWFloatEdit;
class TKWMemo;

class TSupplierDialog : public TEditDialog {
    Q_OBJECT
public:
    explicit TSupplierDialog(QWidget *parent = nullptr);
    // Set by the caller before showing.
    TEditKind Mode = TEditKind::Add;
    TKWEdit *KWEdit1 = nullptr;           // 编  号
    TKWEdit *KWEdit2 = nullptr;           // 名  称
    TKWEdit *KWEdit3 = nullptr;           // 联系人
    TKWEdit *KWEdit4 = nullptr;           // 电  话
    TKWEdit *KWEdit5 = nullptr;           // 手  机
    TKWFloatEdit *KWFloatEdit1 = nullptr; // 欠  款
    TKWEdit *KWEdit6 = nullptr;           // 地  址
    TKWMemo *KWMemo1 = nullptr;           // 备  注

protected:
    bool Save() override;
};

class TSuppliersForm : public TListPage {
    Q_OBJECT
public:
    explicit TSuppliersForm(QWidget *parent = nullptr);
    TKWEdit *KWEdit1 = nullptr;           // 供货商信息：
    TKWButton *BitBtn1 = nullptr;         // 查询
    QLabel *lblHint = nullptr;            // 双击选中供货商。 (picker mode)
    TKWPNGButton *KWPNGButton4 = nullptr; // 导出
    TKWPNGButton *KWPNGButton5 = nullptr; // 关闭

    // Picker mode: a double-click closes the list with OK on that row.
    void SetPickerMode(bool on);
    void QueryClick();
    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;

protected:
    void OpenRows(TQuery &query) override;

private:
    bool m_picker = false;
};
